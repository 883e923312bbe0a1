#pragma once

#include "PV_ParamSpecMap.h"

// The wood drum's 24 model parameters (pad indices 75 to 98, row = index - 75); rows 16 to
// 23 are reserved.
class TaVo_WoodDrumParamMap : public PV_ParamSpecMap {
public:
    static constexpr UInt32 kRowCount = 24;

    TaVo_WoodDrumParamMap();

protected:
    void AddParameters() override;
};
