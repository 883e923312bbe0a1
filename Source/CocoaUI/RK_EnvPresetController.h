// Section presets of the first envelope: three factory presets of "Env1 Attack Time"
// to "Env1 Exponential Mode", in the parameters' units.
#pragma once

#include "PV_PresetController.h"

class RK_EnvPresetController : public NSSubclass<RK_EnvPresetController, PV_PresetController> {
public:
    void createFactoryPresets() override;
};
