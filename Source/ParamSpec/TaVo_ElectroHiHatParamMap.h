#pragma once

#include "PV_ParamSpecMap.h"

// The electro hi-hat's 24 model parameters (pad indices 75 to 98, row = index - 75); rows 18
// to 23 are reserved.
class TaVo_ElectroHiHatParamMap : public PV_ParamSpecMap {
public:
    static constexpr UInt32 kRowCount = 24;

    TaVo_ElectroHiHatParamMap();

protected:
    void AddParameters() override;
};
