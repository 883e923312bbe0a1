/*
 * Fills the base class's factory list with three envelope presets that each set the same eight
 * parameters. The names are keys and must be spelled as in the list given to initWithAU, since a
 * parameter that a preset lacks keeps its current value.
 */
#include "RK_EnvPresetController.h"

void RK_EnvPresetController::createFactoryPresets()
{
    // Without this, calling the method twice would leave six presets.
    removeFactoryPresets();
    addFactoryPreset("Short Envelope", {{"Env1 Attack Time", 0.001f},
                                        {"Env1 Decay Time", 0.02f},
                                        {"Env1 Sustain Level", 0.99f},
                                        {"Env1 Release Time", 0.5f},
                                        {"Env1 Attack Curve", 0},
                                        {"Env1 Release Curve", -2},
                                        {"Env1 Trigger Mode", 0},
                                        {"Env1 Exponential Mode", 1}});
    // Differs from "Short Envelope" in three values: decay 0.1 instead of 0.02, release 13 instead
    // of 0.5 and release curve 2 instead of -2.
    addFactoryPreset("Long Release", {{"Env1 Attack Time", 0.001f},
                                      {"Env1 Decay Time", 0.1f},
                                      {"Env1 Sustain Level", 0.99f},
                                      {"Env1 Release Time", 13},
                                      {"Env1 Attack Curve", 0},
                                      {"Env1 Release Curve", 2},
                                      {"Env1 Trigger Mode", 0},
                                      {"Env1 Exponential Mode", 1}});
    // The attack is 23 times that of the other two (0.023 against 0.001), with an attack curve of
    // 2 where they have 0.
    addFactoryPreset("Subtle Attack", {{"Env1 Attack Time", 0.023f},
                                       {"Env1 Decay Time", 0.03f},
                                       {"Env1 Sustain Level", 0.97f},
                                       {"Env1 Release Time", 1},
                                       {"Env1 Attack Curve", 2},
                                       {"Env1 Release Curve", 0},
                                       {"Env1 Trigger Mode", 0},
                                       {"Env1 Exponential Mode", 1}});
}
