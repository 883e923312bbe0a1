#pragma once

#include "PV_ParamSpecMap.h"

// The distortion unit's tone parameters: row 3 x algorithm + tone (tone 0 to 2, algorithm 0
// to 5). Names repeat across algorithms with different ranges, so a row is found by its
// position only.
class PV_DistortionParamMap : public PV_ParamSpecMap {
public:
    static constexpr UInt32 kRowCount = 18;

    PV_DistortionParamMap();

protected:
    void AddParameters() override;
};
