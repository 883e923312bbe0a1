#pragma once

#include "PV_ParamSpecMap.h"

// The bass drum's 24 model parameters (pad indices 75 to 98, row = index - 75); rows 11 to
// 23 are reserved.
class TaVo_BassDrumParamMap : public PV_ParamSpecMap {
public:
    static constexpr UInt32 kRowCount = 24;

    TaVo_BassDrumParamMap();

protected:
    void AddParameters() override;
};
