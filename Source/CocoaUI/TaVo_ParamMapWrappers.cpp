/*
 * Each init passes its table class to initWithNewTable, which runs the base init and then
 * allocates the table, so a non-nil wrapper holds a table from the start and the base's dealloc
 * deletes it. The downcast holds because the template answers this object or nil, and a cast nil
 * stays nil.
 */
#include "TaVo_ParamMapWrappers.h"

#include <PV_ParamSpecMap.h>

TaVo_StdParamMapWrapper* TaVo_StdParamMapWrapper::init()
{
    return static_cast<TaVo_StdParamMapWrapper*>(initWithNewTable<TaVo_StdParamMap>());
}

TaVo_GlobalParamMapWrapper* TaVo_GlobalParamMapWrapper::init()
{
    return static_cast<TaVo_GlobalParamMapWrapper*>(initWithNewTable<TaVo_GlobalParamMap>());
}

TaVo_BassDrumParamMapWrapper* TaVo_BassDrumParamMapWrapper::init()
{
    return static_cast<TaVo_BassDrumParamMapWrapper*>(initWithNewTable<TaVo_BassDrumParamMap>());
}

TaVo_WoodDrumParamMapWrapper* TaVo_WoodDrumParamMapWrapper::init()
{
    return static_cast<TaVo_WoodDrumParamMapWrapper*>(initWithNewTable<TaVo_WoodDrumParamMap>());
}

TaVo_ElectroHiHatParamMapWrapper* TaVo_ElectroHiHatParamMapWrapper::init()
{
    return static_cast<TaVo_ElectroHiHatParamMapWrapper*>(initWithNewTable<TaVo_ElectroHiHatParamMap>());
}

TaVo_DistortionParamMapWrapper* TaVo_DistortionParamMapWrapper::init()
{
    return static_cast<TaVo_DistortionParamMapWrapper*>(initWithNewTable<PV_DistortionParamMap>());
}
