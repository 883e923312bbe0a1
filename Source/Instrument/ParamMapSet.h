#pragma once

#include "PV_ParamSpecMap.h"

#include <cstdint>

// The five parameter tables of an instrument, built and destroyed together. The
// instrument holds one set and its kit manager another. The tables are read-only
// after construction, so every thread, the render thread included, may map
// through them at once.
struct ParamMapSet {
    TaVo_StdParamMap mStd;
    TaVo_GlobalParamMap mGlobal;
    TaVo_BassDrumParamMap mBassDrum;
    TaVo_WoodDrumParamMap mWoodDrum;
    TaVo_ElectroHiHatParamMap mElectroHiHat;

    // The model table for a pad's "Model" value: the wood drum's for 1, the
    // hi-hat's for 2 and the bass drum's for every other value.
    const PV_ParamSpecMap& ModelMap(int32_t model) const noexcept;
    // The same for a stored "Model" value, converted by the saturating cast.
    const PV_ParamSpecMap& ModelMapForValue(float modelValue) const noexcept;
};
