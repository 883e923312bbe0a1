// Section presets of the distortion: three factory presets of the filter, algorithm,
// tone and mix parameters, in the parameters' units. "Bit Crush" names algorithm 4,
// which the algorithm's range (0 to 1) holds to 1 when it is applied.
#pragma once

#include "PV_PresetController.h"

class RK_DistortionPresetController : public NSSubclass<RK_DistortionPresetController, PV_PresetController> {
public:
    void createFactoryPresets() override;
};
