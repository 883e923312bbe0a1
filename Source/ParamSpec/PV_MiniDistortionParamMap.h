#pragma once

#include "PV_ParamSpecMap.h"

// Tones of distortion algorithm 1 (rows 0 to 2) and algorithm 4 (rows 3 to 5), as in the
// full table.
class PV_MiniDistortionParamMap : public PV_ParamSpecMap {
public:
    static constexpr UInt32 kRowCount = 6;

    PV_MiniDistortionParamMap();

protected:
    void AddParameters() override;
};
