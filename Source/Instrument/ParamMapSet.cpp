/*
 * Chooses which model table describes a pad, with the bass drum's as fallback for any unknown
 * model.
 */
#include "ParamMapSet.h"

#include "SaturatingCast.h"

const PV_ParamSpecMap& ParamMapSet::ModelMap(int32_t model) const noexcept
{
    switch (model) {
    case 1:
        return mWoodDrum;
    case 2:
        return mElectroHiHat;
    default:
        return mBassDrum;
    }
}

const PV_ParamSpecMap& ParamMapSet::ModelMapForValue(float modelValue) const noexcept
{
    // A stored 1.9 truncates to 1, the wood drum; 7.0 becomes 0, the bass drum.
    const uint32_t model = saturatingCast<uint32_t>(modelValue);
    return ModelMap(model <= 2 ? static_cast<int32_t>(model) : 0);
}
