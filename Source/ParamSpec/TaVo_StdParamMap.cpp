/*
 * Builds the table of pad settings that do not depend on the drum model. The constructor appends
 * the rows in groups: general pad settings, three envelopes, two LFOs, distortion and filter. A
 * row's position is its index, counted from 0, so the order is as binding as the names: the last
 * row is 74 and the model rows follow at 75.
 */
#include "TaVo_StdParamMap.h"

#include <cmath>

TaVo_StdParamMap::TaVo_StdParamMap()
{
    // Runs once the base part exists, so the rows land in constructed vectors and virtual dispatch
    // picks this class's override.
    AddParameters();
}

// Columns: min, max, preset, curve, automate, realtime, mapping, unit, destination, name.
// The names are the keys of the kit and pad files.
void TaVo_StdParamMap::AddParameters()
{
    // The bottom and the top of the fader law, -200 dB and +10 dB, and the second
    // envelope's sustain floor, -96 dB: computed once in double precision.
    static const float kVolumeMin = static_cast<float>(std::pow(10.0, -10.0));
    // An amplitude a is 20 log10(a) dB, so +10 dB gives 10^(10/20) = 10^0.5, about 3.162.
    static const float kVolumeMax = static_cast<float>(std::pow(10.0, 0.5));
    // By the same rule 10^(-96/20) is about 0.0000158, small but still with a finite level in dB.
    static const float kEnv2SustainMin = static_cast<float>(std::pow(10.0, -4.8));

    AddSpec(0, 2, 0, 0, true, false, 6, 1, 1, "Model");
    AddSpec(0, 127, 36, 0, false, false, 6, 1, 1, "MIDI Root Key");
    // Each key row has fixed limits of its own, so the table does not keep the low key at or below
    // the high key. The equal presets make a span of one key, 36.
    AddSpec(0, 127, 36, 0, false, false, 6, 1, 1, "MIDI Low Key");
    AddSpec(0, 127, 36, 0, false, false, 6, 1, 1, "MIDI High Key");
    AddSpec(-12, 12, 0, 0, true, false, 0, 16, 1, "Tuning");
    AddSpec(-1, 1, 0, 0, true, false, 0, 5, 1, "Pan");
    AddSpec(0, 1, 0, 0, true, false, 6, 1, 1, "Output Switch");
    AddSpec(0, 1, 0, 0, true, false, 6, 1, 1, "Mono/Poly Mode");
    // Preset 1 is 20 log10(1) = 0 dB, so the default is unity gain with 10 dB left above it.
    AddSpec(kVolumeMin, kVolumeMax, 1, 5, true, false, 7, 11, 1, "Volume");
    AddSpec(0, 1, 1, 0, true, false, 6, 1, 1, "Mute");
    AddSpec(0, 1, 0, 0, true, false, 6, 1, 1, "Solo");
    AddSpec(0, 1, 1, 0, true, false, 6, 1, 1, "Dynamic Accent Switch");
    AddSpec(0, 127, 100, 0, true, true, 6, 1, 1, "Dynamic Accent Threshold");
    AddSpec(0, 1, 0, 0, true, true, 0, 12, 1, "Dynamic Accent Depth");

    AddSpec(0, 9, 0.003f, 8, true, true, 1, 6, 1, "Env1 Attack Time");
    AddSpec(0, 1, 0.03f, 4, true, true, 1, 6, 1, "Env1 Decay Time");
    AddSpec(0, 1, 0.95f, -3, true, true, 1, 9, 1, "Env1 Sustain Level");
    AddSpec(0, 23, 0.5f, 4, true, true, 1, 6, 1, "Env1 Release Time");
    AddSpec(-4, 4, 0, 0, true, true, 0, 13, 1, "Env1 Attack Curve");
    AddSpec(-8, 8, 0, 0, true, true, 0, 13, 1, "Env1 Release Curve");
    AddSpec(0, 1, 0, 0, true, false, 6, 1, 1, "Env1 Trigger Mode");
    AddSpec(0, 1, 1, 0, true, false, 6, 1, 1, "Env1 Exponential Mode");

    // Rows 22 to 29 repeat the order of rows 14 to 21, so an Env1 index plus 8 is its Env2
    // counterpart.
    AddSpec(0, 9, 0, 8, true, true, 1, 6, 1, "Env2 Attack Time");
    AddSpec(0, 1, 0.1f, 4, true, true, 1, 6, 1, "Env2 Decay Time");
    // Env1's sustain may go down to 0, while this row stops at the floor computed above.
    AddSpec(kEnv2SustainMin, 1, 0.8f, -3, true, true, 1, 9, 1, "Env2 Sustain Level");
    AddSpec(0, 23, 2, 4, true, true, 1, 6, 1, "Env2 Release Time");
    AddSpec(-4, 4, 0, 0, true, true, 0, 13, 1, "Env2 Attack Curve");
    AddSpec(-8, 8, 0, 0, true, true, 0, 13, 1, "Env2 Release Curve");
    AddSpec(0, 1, 0, 0, true, false, 6, 1, 1, "Env2 Trigger Mode");
    AddSpec(0, 1, 0, 0, true, false, 6, 1, 1, "Env2 Exponential Mode");

    // Rows 30 to 37 keep the group's length but not its order: the ratio comes second, so decay is
    // at offset 2 here (row 32) and at offset 1 in Env1 (row 15). Code that steps from one
    // envelope to another by a fixed distance would read the wrong row.
    AddSpec(0, 9, 0, 8, true, true, 1, 6, 1, "Env3 Attack Time");
    AddSpec(0, 1, 1, 0, true, true, 1, 16, 1, "Env3 Ratio");
    AddSpec(0, 1, 0.08f, 4, true, true, 1, 6, 1, "Env3 Decay Time");
    AddSpec(0, 1, 0.5f, 0, true, true, 1, 16, 1, "Env3 Bend");
    AddSpec(-4, 4, 0, 0, true, true, 0, 13, 1, "Env3 Attack Curve");
    AddSpec(-8, 8, 0, 0, true, true, 0, 13, 1, "Env3 Release Curve");
    AddSpec(0, 1, 0, 0, true, false, 6, 1, 1, "Env3 Trigger Mode");
    AddSpec(0, 1, 1, 0, true, false, 6, 1, 1, "Env3 Exponential Mode");

    AddSpec(0, 1, 1, 0, true, false, 6, 1, 1, "LFO1 Switch");
    AddSpec(0, 5, 1, 0, true, true, 6, 1, 1, "LFO1 Shape");
    AddSpec(0, 3, 1, 0, true, false, 1, 1, 1, "LFO1 Frequency Scalar");
    AddSpec(0.1f, 20, 9.6f, 1, true, true, 1, 7, 1, "LFO1 Frequency");
    AddSpec(0, 1, 0, 0, true, false, 6, 1, 1, "LFO1 Global LFO Source");
    AddSpec(0, 1, 0, 1, true, true, 1, 12, 1, "LFO1 Global LFO Blend");
    // Allows 0 to 2 while the LFO2 row stops at 1, so a value of 2 has no LFO2 counterpart.
    AddSpec(0, 2, 0, 0, true, false, 6, 1, 1, "LFO1 Envelope Mod Source");
    AddSpec(-1, 1, 0, 0, true, true, 1, 13, 1, "LFO1 Envelope Mod Shape");
    AddSpec(0, 1, 1, 0, false, false, 6, 1, 1, "LFO1 Retrigger");

    // Rows 47 to 55 follow the order of rows 38 to 46, an offset of 9, but some limits, presets
    // and flags differ.
    AddSpec(0, 1, 1, 0, true, false, 6, 1, 1, "LFO2 Switch");
    AddSpec(0, 5, 1, 0, true, true, 6, 1, 1, "LFO2 Shape");
    AddSpec(0, 3, 1, 0, true, false, 1, 1, 1, "LFO2 Frequency Scalar");
    AddSpec(0.1f, 20, 2.3f, 1, true, true, 1, 7, 1, "LFO2 Frequency");
    AddSpec(0, 1, 0, 0, true, false, 6, 1, 1, "LFO2 Global LFO Source");
    AddSpec(0, 1, 0, 1, true, true, 1, 12, 1, "LFO2 Global LFO Blend");
    AddSpec(0, 1, 0, 0, true, false, 6, 1, 1, "LFO2 Envelope Mod Source");
    AddSpec(-1, 1, 0, 0, true, true, 1, 13, 1, "LFO2 Envelope Mod Shape");
    AddSpec(0, 1, 1, 0, true, false, 6, 1, 1, "LFO2 Retrigger");

    AddSpec(0, 1, 0, 0, true, false, 6, 1, 1, "Distortion Switch");
    AddSpec(0, 1, 1, 0, true, false, 6, 1, 1, "Distortion Filter Switch");
    AddSpec(0, 5, 0, 0, true, false, 6, 1, 1, "Distortion Filter Mode");
    AddSpec(20, 20000, 1000, 6, true, true, 1, 7, 1, "Distortion Filter Frequency");
    AddSpec(0, 1, 0, 0, true, false, 6, 1, 1, "Distortion Algorithm");
    AddSpec(0, 1, 0, 0, true, true, 0, 12, 1, "Distortion Tone 1");
    AddSpec(0, 1, 0, 0, true, true, 0, 12, 1, "Distortion Tone 2");
    AddSpec(0, 1, 0, 0, true, true, 0, 12, 1, "Distortion Tone 3");
    AddSpec(0, 1, 0.5f, 0, true, true, 0, 12, 1, "Distortion Mix");

    AddSpec(0, 1, 0, 0, true, false, 6, 1, 1, "Filter Switch");
    AddSpec(0, 1, 0, 0, true, true, 6, 1, 1, "Filter Type");
    // Both limits are 0, so the row offers a single value; it still holds index 67 and so keeps
    // the cutoff at 68.
    AddSpec(0, 0, 0, 0, true, true, 6, 1, 1, "Filter Slope");
    AddSpec(10, 22022, 20002, 5, true, true, 1, 7, 1, "Filter Cutoff");
    AddSpec(0.001f, 3, 3, 2, true, true, 2, 15, 1, "Filter Q");
    AddSpec(0, 3, 0, 0, true, true, 1, 12, 1, "Filter Saturation");
    AddSpec(0, 1, 0, 0, true, false, 6, 1, 1, "Filter Modulation Source 1");
    AddSpec(0, 1, 0, 0, true, true, 1, 12, 1, "Filter Modulation Depth 1");
    AddSpec(0, 1, 0, 3, true, false, 6, 1, 1, "Filter Modulation Source 2");
    // A row appended after this one would get index 75, which the first model parameter already
    // uses.
    AddSpec(0, 1, 0, 0, true, true, 1, 12, 1, "Filter Modulation Depth 2");
}
