/*
 * Builds the distortion section's factory presets as lists of parameter names and values, which
 * the base class keeps and applies to the edited pad when one is chosen. The three presets name
 * the same eight parameters, so choosing one leaves no setting of the preset before it in place.
 */
#include "RK_DistortionPresetController.h"

void RK_DistortionPresetController::createFactoryPresets()
{
    // Empties the list first, so that a second call rebuilds the three presets instead of adding
    // three more.
    removeFactoryPresets();
    // The filter frequency is given although the switch is 0: chosen after "Overdrive", this
    // preset brings it from 500 back to 3000.
    addFactoryPreset("Analog Drive", {{"Distortion Filter Frequency", 3000},
                                      {"Distortion Filter Switch", 0},
                                      {"Distortion Filter Mode", 0},
                                      {"Distortion Algorithm", 0},
                                      {"Distortion Tone 1", 0.25f},
                                      {"Distortion Tone 2", 0.5f},
                                      {"Distortion Tone 3", 0},
                                      {"Distortion Mix", 1}});
    addFactoryPreset("Bit Crush", {{"Distortion Filter Frequency", 3000},
                                   {"Distortion Filter Switch", 0},
                                   {"Distortion Filter Mode", 0},
                                   {"Distortion Algorithm", 4},
                                   {"Distortion Tone 1", 0.32f},
                                   {"Distortion Tone 2", 0.075f},
                                   {"Distortion Tone 3", 0.05f},
                                   {"Distortion Mix", 0.5f}});
    addFactoryPreset("Overdrive", {{"Distortion Filter Frequency", 500},
                                   {"Distortion Filter Switch", 1},
                                   {"Distortion Filter Mode", 2},
                                   {"Distortion Algorithm", 1},
                                   {"Distortion Tone 1", 0.1f},
                                   {"Distortion Tone 2", 0.95f},
                                   {"Distortion Tone 3", 0.09f},
                                   {"Distortion Mix", 1}});
}
