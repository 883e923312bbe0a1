// The wrappers of the editor's tables, one per table (TaVo_ParamSpecMapWrapper.h):
// each makes its table in init and adds nothing else.
#pragma once

#include "TaVo_ParamSpecMapWrapper.h"

// The 75 standard pad parameters.
class TaVo_StdParamMapWrapper : public NSSubclass<TaVo_StdParamMapWrapper, TaVo_ParamSpecMapWrapper> {
public:
    TaVo_StdParamMapWrapper* init() override;
};

// The global parameter (the velocity curve).
class TaVo_GlobalParamMapWrapper : public NSSubclass<TaVo_GlobalParamMapWrapper, TaVo_ParamSpecMapWrapper> {
public:
    TaVo_GlobalParamMapWrapper* init() override;
};

// The 24 model parameters of each drum model.
class TaVo_BassDrumParamMapWrapper : public NSSubclass<TaVo_BassDrumParamMapWrapper, TaVo_ParamSpecMapWrapper> {
public:
    TaVo_BassDrumParamMapWrapper* init() override;
};

class TaVo_WoodDrumParamMapWrapper : public NSSubclass<TaVo_WoodDrumParamMapWrapper, TaVo_ParamSpecMapWrapper> {
public:
    TaVo_WoodDrumParamMapWrapper* init() override;
};

class TaVo_ElectroHiHatParamMapWrapper
    : public NSSubclass<TaVo_ElectroHiHatParamMapWrapper, TaVo_ParamSpecMapWrapper> {
public:
    TaVo_ElectroHiHatParamMapWrapper* init() override;
};

// The distortion unit's table; the editor makes none.
class TaVo_DistortionParamMapWrapper : public NSSubclass<TaVo_DistortionParamMapWrapper, TaVo_ParamSpecMapWrapper> {
public:
    TaVo_DistortionParamMapWrapper* init() override;
};
