#pragma once

#include "PV_ParamSpecMap.h"

// The 75 standard parameters every pad has (pad indices 0 to 74).
class TaVo_StdParamMap : public PV_ParamSpecMap {
public:
    static constexpr UInt32 kRowCount = 75;

    TaVo_StdParamMap();

protected:
    void AddParameters() override;
};
