#pragma once

#include "PV_ParamSpecMap.h"

// The one global parameter, "Velocity Curve".
class TaVo_GlobalParamMap : public PV_ParamSpecMap {
public:
    static constexpr UInt32 kRowCount = 1;

    TaVo_GlobalParamMap();

protected:
    void AddParameters() override;
};
