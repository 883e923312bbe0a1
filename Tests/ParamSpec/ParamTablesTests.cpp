// Every row of every table against a transcription of the tables made apart from
// the code, in the tables' own column order: name, min, max, preset, curve,
// declared mapping, reported mapping, unit, automate, realtime, destination.
#include "PV_ParamSpecMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

// Computes the power in double and narrows once at the end, so the expected bound is the float
// nearest to the double result. ExpectRows compares floats with exact equality, so rounding at
// another stage could miss by one bit. Pow10f(0.5) gives about 3.1623, the top of the "Volume"
// range.
float Pow10f(double exponent) { return static_cast<float>(std::pow(10.0, exponent)); }

// A plain aggregate filled by position from the braces below, so the field order is the column
// order. Swapping two fields of the same type, such as min and max, would still compile and
// silently shift what each column means.
struct ExpectedRow {
    // Not a key: "Drive" occurs three times in the full distortion table and "<reserved>" many
    // times in the model tables. A row is identified by its index alone.
    const char* name;
    // The preset need not lie inside min..max. "WD:Scale" has preset 0 with range 1..4, and
    // "Threshold" has preset 1.0 with a maximum of 0.9999.
    float min, max, preset, curve;
    // Differs from the reported mapping only where mapping 1 is paired with curve 0: "Env3 Ratio"
    // declares 1 and reports 0. Other mappings keep their number whatever the curve, so
    // "WD:Detune" stays 4 with curve 0 and "Filter Modulation Source 2" stays 6 with curve 3.
    int declaredMapping;
    int mapping; // after an exponential row with curve 0 turns linear
    unsigned unit;
    bool automate, realtime;
    // 0 in the rows of the two distortion tables and 1 in the rows of the others.
    int destination;
};

// The position in the array is the parameter index, counted from 0: "Volume" is row 8 and "Filter
// Modulation Depth 2" is row 74. The tests below use such indexes as literals, so a row inserted
// in the middle shifts the ones after it and those literals must move too.
const ExpectedRow kStdRows[] = {
    {"Model", 0.0f, 2.0f, 0.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"MIDI Root Key", 0.0f, 127.0f, 36.0f, 0.0f, 6, 6, 1, false, false, 1},
    {"MIDI Low Key", 0.0f, 127.0f, 36.0f, 0.0f, 6, 6, 1, false, false, 1},
    {"MIDI High Key", 0.0f, 127.0f, 36.0f, 0.0f, 6, 6, 1, false, false, 1},
    {"Tuning", -12.0f, 12.0f, 0.0f, 0.0f, 0, 0, 16, true, false, 1},
    {"Pan", -1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 5, true, false, 1},
    {"Output Switch", 0.0f, 1.0f, 0.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"Mono/Poly Mode", 0.0f, 1.0f, 0.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"Volume", Pow10f(-10), Pow10f(0.5), 1.0f, 5.0f, 7, 7, 11, true, false, 1},
    {"Mute", 0.0f, 1.0f, 1.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"Solo", 0.0f, 1.0f, 0.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"Dynamic Accent Switch", 0.0f, 1.0f, 1.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"Dynamic Accent Threshold", 0.0f, 127.0f, 100.0f, 0.0f, 6, 6, 1, true, true, 1},
    {"Dynamic Accent Depth", 0.0f, 1.0f, 0.0f, 0.0f, 0, 0, 12, true, true, 1},
    {"Env1 Attack Time", 0.0f, 9.0f, 0.003f, 8.0f, 1, 1, 6, true, true, 1},
    {"Env1 Decay Time", 0.0f, 1.0f, 0.03f, 4.0f, 1, 1, 6, true, true, 1},
    {"Env1 Sustain Level", 0.0f, 1.0f, 0.95f, -3.0f, 1, 1, 9, true, true, 1},
    {"Env1 Release Time", 0.0f, 23.0f, 0.5f, 4.0f, 1, 1, 6, true, true, 1},
    {"Env1 Attack Curve", -4.0f, 4.0f, 0.0f, 0.0f, 0, 0, 13, true, true, 1},
    {"Env1 Release Curve", -8.0f, 8.0f, 0.0f, 0.0f, 0, 0, 13, true, true, 1},
    {"Env1 Trigger Mode", 0.0f, 1.0f, 0.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"Env1 Exponential Mode", 0.0f, 1.0f, 1.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"Env2 Attack Time", 0.0f, 9.0f, 0.0f, 8.0f, 1, 1, 6, true, true, 1},
    {"Env2 Decay Time", 0.0f, 1.0f, 0.1f, 4.0f, 1, 1, 6, true, true, 1},
    {"Env2 Sustain Level", Pow10f(-4.8), 1.0f, 0.8f, -3.0f, 1, 1, 9, true, true, 1},
    {"Env2 Release Time", 0.0f, 23.0f, 2.0f, 4.0f, 1, 1, 6, true, true, 1},
    {"Env2 Attack Curve", -4.0f, 4.0f, 0.0f, 0.0f, 0, 0, 13, true, true, 1},
    {"Env2 Release Curve", -8.0f, 8.0f, 0.0f, 0.0f, 0, 0, 13, true, true, 1},
    {"Env2 Trigger Mode", 0.0f, 1.0f, 0.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"Env2 Exponential Mode", 0.0f, 1.0f, 0.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"Env3 Attack Time", 0.0f, 9.0f, 0.0f, 8.0f, 1, 1, 6, true, true, 1},
    {"Env3 Ratio", 0.0f, 1.0f, 1.0f, 0.0f, 1, 0, 16, true, true, 1},
    {"Env3 Decay Time", 0.0f, 1.0f, 0.08f, 4.0f, 1, 1, 6, true, true, 1},
    {"Env3 Bend", 0.0f, 1.0f, 0.5f, 0.0f, 1, 0, 16, true, true, 1},
    {"Env3 Attack Curve", -4.0f, 4.0f, 0.0f, 0.0f, 0, 0, 13, true, true, 1},
    {"Env3 Release Curve", -8.0f, 8.0f, 0.0f, 0.0f, 0, 0, 13, true, true, 1},
    {"Env3 Trigger Mode", 0.0f, 1.0f, 0.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"Env3 Exponential Mode", 0.0f, 1.0f, 1.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"LFO1 Switch", 0.0f, 1.0f, 1.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"LFO1 Shape", 0.0f, 5.0f, 1.0f, 0.0f, 6, 6, 1, true, true, 1},
    {"LFO1 Frequency Scalar", 0.0f, 3.0f, 1.0f, 0.0f, 1, 0, 1, true, false, 1},
    {"LFO1 Frequency", 0.1f, 20.0f, 9.6f, 1.0f, 1, 1, 7, true, true, 1},
    {"LFO1 Global LFO Source", 0.0f, 1.0f, 0.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"LFO1 Global LFO Blend", 0.0f, 1.0f, 0.0f, 1.0f, 1, 1, 12, true, true, 1},
    {"LFO1 Envelope Mod Source", 0.0f, 2.0f, 0.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"LFO1 Envelope Mod Shape", -1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 13, true, true, 1},
    {"LFO1 Retrigger", 0.0f, 1.0f, 1.0f, 0.0f, 6, 6, 1, false, false, 1},
    {"LFO2 Switch", 0.0f, 1.0f, 1.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"LFO2 Shape", 0.0f, 5.0f, 1.0f, 0.0f, 6, 6, 1, true, true, 1},
    {"LFO2 Frequency Scalar", 0.0f, 3.0f, 1.0f, 0.0f, 1, 0, 1, true, false, 1},
    {"LFO2 Frequency", 0.1f, 20.0f, 2.3f, 1.0f, 1, 1, 7, true, true, 1},
    {"LFO2 Global LFO Source", 0.0f, 1.0f, 0.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"LFO2 Global LFO Blend", 0.0f, 1.0f, 0.0f, 1.0f, 1, 1, 12, true, true, 1},
    {"LFO2 Envelope Mod Source", 0.0f, 1.0f, 0.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"LFO2 Envelope Mod Shape", -1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 13, true, true, 1},
    {"LFO2 Retrigger", 0.0f, 1.0f, 1.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"Distortion Switch", 0.0f, 1.0f, 0.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"Distortion Filter Switch", 0.0f, 1.0f, 1.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"Distortion Filter Mode", 0.0f, 5.0f, 0.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"Distortion Filter Frequency", 20.0f, 20000.0f, 1000.0f, 6.0f, 1, 1, 7, true, true, 1},
    {"Distortion Algorithm", 0.0f, 1.0f, 0.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"Distortion Tone 1", 0.0f, 1.0f, 0.0f, 0.0f, 0, 0, 12, true, true, 1},
    {"Distortion Tone 2", 0.0f, 1.0f, 0.0f, 0.0f, 0, 0, 12, true, true, 1},
    {"Distortion Tone 3", 0.0f, 1.0f, 0.0f, 0.0f, 0, 0, 12, true, true, 1},
    {"Distortion Mix", 0.0f, 1.0f, 0.5f, 0.0f, 0, 0, 12, true, true, 1},
    {"Filter Switch", 0.0f, 1.0f, 0.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"Filter Type", 0.0f, 1.0f, 0.0f, 0.0f, 6, 6, 1, true, true, 1},
    {"Filter Slope", 0.0f, 0.0f, 0.0f, 0.0f, 6, 6, 1, true, true, 1},
    {"Filter Cutoff", 10.0f, 22022.0f, 20002.0f, 5.0f, 1, 1, 7, true, true, 1},
    {"Filter Q", 0.001f, 3.0f, 3.0f, 2.0f, 2, 2, 15, true, true, 1},
    {"Filter Saturation", 0.0f, 3.0f, 0.0f, 0.0f, 1, 0, 12, true, true, 1},
    {"Filter Modulation Source 1", 0.0f, 1.0f, 0.0f, 0.0f, 6, 6, 1, true, false, 1},
    {"Filter Modulation Depth 1", 0.0f, 1.0f, 0.0f, 0.0f, 1, 0, 12, true, true, 1},
    {"Filter Modulation Source 2", 0.0f, 1.0f, 0.0f, 3.0f, 6, 6, 1, true, false, 1},
    {"Filter Modulation Depth 2", 0.0f, 1.0f, 0.0f, 0.0f, 1, 0, 12, true, true, 1},
};
// Stays an array even with a single row, so that ExpectRows can deduce N as 1 and check the count
// in the same way as for the larger tables.
const ExpectedRow kGlobalRows[] = {
    {"Velocity Curve", -2.0f, 6.0f, 2.0f, 0.0f, 0, 0, 10, true, false, 1},
};
// Eleven named rows, 0 to 10, then thirteen reserved ones that fill the table to 24. The reserved
// rows here have automate set to true, unlike those of the other two model tables, and
// ModelTablesHaveEveryRow checks that difference again at index 23.
const ExpectedRow kBassDrumRows[] = {
    {"BD:Pitch", 13.0f, 2332.0f, 50.0f, 6.0f, 1, 1, 7, true, true, 1},
    {"BD:Pitch Modulation Source", 0.0f, 1.0f, 0.0f, 0.0f, 6, 6, 0, true, true, 1},
    {"BD:Pitch Modulation", 0.0f, 4.0f, 0.0f, 6.0f, 1, 1, 12, true, true, 1},
    {"BD:Pitch Envelope Depth", 1.0f, 20.0f, 4.0f, 4.0f, 1, 1, 2, true, true, 1},
    {"BD:Warp Mode", 0.0f, 3.0f, 0.0f, 0.0f, 6, 6, 0, true, true, 1},
    {"BD:Warp Frequency", 0.0f, 2332.0f, 20.0f, 5.0f, 1, 1, 7, true, true, 1},
    {"BD:Warp Mix", 0.0f, 1.0f, 0.0f, 1.0f, 1, 1, 12, true, true, 1},
    {"BD:Oscillator Tone", 0.0f, 1.0f, 0.0f, 1.0f, 1, 1, 12, true, true, 1},
    {"BD:Click Level", 0.0f, 1.0f, 0.0f, 3.0f, 1, 1, 12, true, true, 1},
    {"BD:Emphasis", 0.0f, 12.0f, 2.3f, 0.0f, 0, 0, 10, true, true, 1},
    {"BD:FM", 0.0f, 6.2831855f, 0.0f, 0.0f, 0, 0, 12, true, true, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, true, false, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, true, false, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, true, false, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, true, false, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, true, false, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, true, false, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, true, false, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, true, false, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, true, false, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, true, false, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, true, false, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, true, false, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, true, false, 1},
};
// Sixteen named rows, then reserved rows 16 to 23, again 24 in all. The reserved rows have
// automate set to false here. Row 11, "WD:Scale", has a preset below its minimum, which
// ModelDefaultsArePositionsInTheUnitInterval relies on.
const ExpectedRow kWoodDrumRows[] = {
    {"WD:Pitch Scalar", 1.0f, 9.0f, 1.0f, 2.0f, 4, 4, 14, true, true, 1},
    {"WD:Pitch Modulation Source", 0.0f, 1.0f, 0.0f, 0.0f, 6, 6, 0, true, true, 1},
    {"WD:Pitch Modulation", 0.0f, 4.0f, 0.0f, 6.0f, 1, 1, 12, true, true, 1},
    {"WD:Detune", 1.0f, 4.0f, 1.0f, 0.0f, 4, 4, 14, true, true, 1},
    {"WD:Detune Modulation Source", 0.0f, 1.0f, 0.0f, 0.0f, 6, 6, 0, true, true, 1},
    {"WD:Detune Modulation", 0.0f, 4.0f, 0.0f, 6.0f, 1, 1, 12, true, true, 1},
    {"WD:Pitch Envelope Depth", 1.0f, 4.0f, 1.0f, 4.0f, 1, 1, 2, true, true, 1},
    {"WD:Expansion", 0.0f, 1.0f, 0.5f, 0.0f, 0, 0, 16, true, true, 1},
    {"WD:Variation", 0.0f, 1.0f, 0.5f, 0.0f, 0, 0, 16, true, true, 1},
    {"WD:Body", 10.0f, 20000.0f, 352.0f, 7.0f, 1, 1, 7, true, true, 1},
    {"WD:Brightness", 10.0f, 20000.0f, 5000.0f, 5.0f, 1, 1, 7, true, true, 1},
    {"WD:Scale", 1.0f, 4.0f, 0.0f, 0.0f, 4, 4, 13, true, true, 1},
    {"WD:Gain", 0.333f, 4.2f, 1.0f, 2.0f, 1, 1, 10, true, true, 1},
    {"WD:Ring Modulation", 0.0f, 3.23f, 0.0f, 1.0f, 0, 0, 12, true, true, 1},
    {"WD:Presence", 0.0f, 12.0f, 1.0f, 0.0f, 0, 0, 10, true, true, 1},
    {"WD:Q", 0.25f, 3.2f, 1.0f, 1.0f, 2, 2, 15, true, true, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, false, false, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, false, false, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, false, false, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, false, false, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, false, false, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, false, false, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, false, false, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, false, false, 1},
};
// Eighteen named rows, then reserved rows 18 to 23. The total is 24 as in the other model tables,
// so index 23 is the last valid one in all three.
const ExpectedRow kElectroHiHatRows[] = {
    {"EHH:Pitch Mode", 0.0f, 1.0f, 0.0f, 0.0f, 6, 6, 0, true, true, 1},
    {"EHH:Pitch Scalar", 1.0f, 4.0f, 1.0f, 4.0f, 4, 4, 14, true, true, 1},
    {"EHH:Pitch Modulation Source", 0.0f, 1.0f, 0.0f, 0.0f, 6, 6, 0, true, true, 1},
    {"EHH:Pitch Modulation", 0.0f, 3.0f, 0.0f, 5.0f, 1, 1, 12, true, true, 1},
    {"EHH:Pitch Envelope Depth", 1.0f, 4.0f, 1.0f, 4.0f, 1, 1, 2, true, true, 1},
    {"EHH:Expansion", 0.0f, 1.0f, 0.5f, 0.0f, 0, 0, 16, true, true, 1},
    {"EHH:Variation", 0.0f, 1.0f, 0.5f, 0.0f, 0, 0, 16, true, true, 1},
    {"EHH:Mid Band Frequency", 100.0f, 20000.0f, 5000.0f, 2.3f, 1, 1, 7, true, true, 1},
    {"EHH:High Band Frequency", 100.0f, 20000.0f, 7000.0f, 2.3f, 1, 1, 7, true, true, 1},
    {"EHH:Band Q", 0.125f, 3.0f, 2.0f, 1.0f, 2, 2, 15, true, true, 1},
    {"EHH:Band Gain", 1.0f, 3.0f, 2.0f, 1.0f, 1, 1, 10, true, true, 1},
    {"EHH:Noise Source", 0.0f, 1.0f, 0.0f, 0.0f, 6, 6, 0, true, true, 1},
    {"EHH:Noise", 0.0f, 1.0f, 0.0f, 2.0f, 1, 1, 12, true, true, 1},
    {"EHH:Comb Frequency 1", 0.0f, 1.0f, 0.0f, 0.0f, 0, 0, 7, true, true, 1},
    {"EHH:Comb Frequency 2", 0.0f, 1.0f, 0.0f, 0.0f, 0, 0, 7, true, true, 1},
    {"EHH:Comb Decay", 0.0f, 1.0f, 0.0f, 0.0f, 0, 0, 6, true, true, 1},
    {"EHH:Comb Depth", 0.0f, 1.0f, 0.0f, 0.0f, 0, 0, 12, true, true, 1},
    {"EHH:Presence", 0.0f, 12.0f, 0.0f, 0.0f, 0, 0, 10, true, true, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, false, false, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, false, false, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, false, false, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, false, false, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, false, false, 1},
    {"<reserved>", 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, false, false, 1},
};
// The rows run in groups of three, one group per algorithm counted from 0: algorithm 1 is rows 3
// to 5 and algorithm 4 is rows 12 to 14. Names repeat between groups with other ranges and
// presets, for instance "A-sym" with preset 1.0 in row 0 and 0.0 in row 3.
const ExpectedRow kDistortionRows[] = {
    {"A-sym", 0.0f, 1.0f, 1.0f, 0.0f, 1, 0, 12, true, true, 0},
    {"Drive", 0.5f, 13.0f, 1.0f, 5.0f, 1, 1, 10, true, true, 0},
    {"Edge", 1.0f, 13.0f, 1.0f, 2.0f, 1, 1, 12, true, true, 0},
    {"A-sym", 0.0f, 1.0f, 0.0f, 0.0f, 1, 0, 12, true, true, 0},
    {"Pusher", 0.0f, 0.9999f, 0.5f, -2.0f, 1, 1, 12, true, true, 0},
    {"Damp", 0.0f, 0.9999f, 0.0f, 0.0f, 1, 0, 12, true, true, 0},
    {"Drive", 1.0f, 10.0f, 1.0f, 2.0f, 1, 1, 12, true, true, 0},
    {"Knee 1", 1.0f, 100.0f, 25.0f, 1.0f, 1, 1, 12, true, true, 0},
    {"Knee 2", 1.0f, 100.0f, 25.0f, 1.0f, 1, 1, 12, true, true, 0},
    {"Threshold", 0.00001f, 0.9999f, 1.0f, -9.0f, 1, 1, 12, true, true, 0},
    {"Shape", 0.0f, 1.0f, 0.5f, 0.0f, 1, 0, 12, true, true, 0},
    {"Spread", 0.0f, 0.125f, 0.0f, 2.0f, 1, 1, 12, true, true, 0},
    {"Rate", 1.0f, 512.0f, 4.0f, 4.0f, 1, 1, 12, true, true, 0},
    {"Bits", 0.0f, 0.99f, 0.0f, 4.0f, 1, 1, 12, true, true, 0},
    {"Noise", 0.0f, 0.01f, 0.0f, -1.0f, 1, 1, 12, true, true, 0},
    {"Drive", 1.0f, 9.0f, 1.0f, 0.0f, 1, 0, 10, true, true, 0},
    {"Rate", 9.0f, 22000.0f, 200.0f, 4.0f, 1, 1, 7, true, true, 0},
    {"Wave", 0.0f, 1.0f, 0.0f, 0.0f, 1, 0, 12, true, true, 0},
};
// Rows 0 to 2 match rows 3 to 5 of the full table, and rows 3 to 5 match its rows 12 to 14. A
// change to one of those rows in either list has to be made in both, or
// DistortionTablesHaveEveryRow fails.
const ExpectedRow kMiniDistortionRows[] = {
    {"A-sym", 0.0f, 1.0f, 0.0f, 0.0f, 1, 0, 12, true, true, 0},
    {"Pusher", 0.0f, 0.9999f, 0.5f, -2.0f, 1, 1, 12, true, true, 0},
    {"Damp", 0.0f, 0.9999f, 0.0f, 0.0f, 1, 0, 12, true, true, 0},
    {"Rate", 1.0f, 512.0f, 4.0f, 4.0f, 1, 1, 12, true, true, 0},
    {"Bits", 0.0f, 0.99f, 0.0f, 4.0f, 1, 1, 12, true, true, 0},
    {"Noise", 0.0f, 0.01f, 0.0f, -1.0f, 1, 1, 12, true, true, 0},
};

// Taking the array by reference lets the compiler deduce N, so the expected row count cannot drift
// from the rows listed. With a pointer parameter the length would be lost and would have to be
// passed by hand.
template <std::size_t N>
void ExpectRows(const PV_ParamSpecMap& table, const ExpectedRow (&rows)[N], const char* tableName)
{
    // Fatal on purpose of order: with fewer rows than expected, the accessors below would throw
    // std::out_of_range instead of giving a readable mismatch. ASSERT_EQ returns from this helper
    // only, so the calling test carries on with its remaining checks.
    ASSERT_EQ(table.count, N) << tableName;
    for (UInt32 i = 0; i < N; ++i) {
        const ExpectedRow& row = rows[i];
        // The EXPECT lines below sit in a shared helper, so their own location does not tell which
        // table or row failed. This adds text such as "TaVo_StdParamMap row 8 Volume" to each
        // failure in the iteration.
        SCOPED_TRACE(std::string(tableName) + " row " + std::to_string(i) + " " + row.name);
        // Compares the characters. EXPECT_EQ on C strings would compare addresses, which differ
        // between the table's text and the literal in the expected row.
        EXPECT_STREQ(table.Name(i), row.name);
        // Exact equality, not a tolerance, for the float columns: the table must hold the very
        // float that the literal in the expected row rounds to.
        EXPECT_EQ(table.Min(i), row.min);
        EXPECT_EQ(table.Max(i), row.max);
        EXPECT_EQ(table.Preset(i), row.preset);
        EXPECT_EQ(table.Curve(i), row.curve);
        // Checks the mapping after adjustment, not the declared one. For "LFO1 Frequency Scalar",
        // declared 1 with curve 0, the table has to answer 0.
        EXPECT_EQ(table.Mapping(i), row.mapping);
        EXPECT_EQ(table.Unit(i), row.unit);
        EXPECT_EQ(table.Automate(i), row.automate);
        EXPECT_EQ(table.RealTime(i), row.realtime);
        EXPECT_EQ(table.Destination(i), row.destination);
    }
}

// Every per-index operation refuses the first index past the end and the largest index.
void ExpectCheckedPastTheEnd(const PV_ParamSpecMap& table)
{
    // For a 24-row table the indexes are 24, 25 and 4294967295. The last one catches a bounds
    // check that adds to the index first, because the maximum plus one wraps to 0 and would pass
    // as valid.
    for (UInt32 index : {table.count, table.count + 1, std::numeric_limits<UInt32>::max()}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(table.Min(index), std::out_of_range);
        EXPECT_THROW(table.Max(index), std::out_of_range);
        EXPECT_THROW(table.Preset(index), std::out_of_range);
        EXPECT_THROW(table.Curve(index), std::out_of_range);
        EXPECT_THROW(table.Mapping(index), std::out_of_range);
        EXPECT_THROW(table.Name(index), std::out_of_range);
        EXPECT_THROW(table.Automate(index), std::out_of_range);
        EXPECT_THROW(table.RealTime(index), std::out_of_range);
        EXPECT_THROW(table.Unit(index), std::out_of_range);
        EXPECT_THROW(table.Destination(index), std::out_of_range);
        EXPECT_THROW(table.Map(index, 0.5f), std::out_of_range);
        EXPECT_THROW(table.UnMap(index, 0.5f), std::out_of_range);
        // A marker value that neither call may overwrite. If it is still -7 after both throws, the
        // index was checked before anything was written through the pointer.
        float out = -7.0f;
        EXPECT_THROW(table.Map(index, 0.5f, &out), std::out_of_range);
        EXPECT_THROW(table.UnMap(index, 0.5f, &out), std::out_of_range);
        EXPECT_EQ(out, -7.0f);
        // Starts as null and must stay null, which shows that a refused index hands no string to
        // the caller and so leaves nothing to release.
        CFStringRef text = nullptr;
        EXPECT_THROW(table.MapLinearValueCreatingDisplayString(index, 0.5f, &text), std::out_of_range);
        EXPECT_THROW(table.UnMapValueCreatingDisplayString(index, 0.5f, &text), std::out_of_range);
        EXPECT_EQ(text, nullptr);
    }
    // Needs a table with at least one row: count is unsigned, so 0 - 1 would wrap to the largest
    // index. Together with the loop above, this fixes the limit from both sides: count - 1 is
    // accepted and count is refused.
    const UInt32 last = table.count - 1;
    EXPECT_NO_THROW(table.Min(last));
    EXPECT_NO_THROW(table.Destination(last));
}

TEST(ParamTables, StandardTableHasEveryRow)
{
    const TaVo_StdParamMap table;
    ExpectRows(table, kStdRows, "TaVo_StdParamMap");
    ExpectCheckedPastTheEnd(table);
    // Index 74 is the last of 75 rows, so a row lost or added earlier in the table shows up here
    // as a wrong name.
    EXPECT_STREQ(table.Name(74), "Filter Modulation Depth 2");
    // The two outcomes for a declared mapping of 1: row 31, "Env3 Ratio", has curve 0 and reads
    // back as 0, while row 41, "LFO1 Frequency", has curve 1 and keeps 1.
    EXPECT_EQ(table.Mapping(31), 0);
    EXPECT_EQ(table.Mapping(41), 1);
}

TEST(ParamTables, GlobalTableHasEveryRow)
{
    const TaVo_GlobalParamMap table;
    ExpectRows(table, kGlobalRows, "TaVo_GlobalParamMap");
    ExpectCheckedPastTheEnd(table);
}

TEST(ParamTables, ModelTablesHaveEveryRow)
{
    const TaVo_BassDrumParamMap bassDrum;
    const TaVo_WoodDrumParamMap woodDrum;
    const TaVo_ElectroHiHatParamMap hiHat;
    ExpectRows(bassDrum, kBassDrumRows, "TaVo_BassDrumParamMap");
    ExpectRows(woodDrum, kWoodDrumRows, "TaVo_WoodDrumParamMap");
    ExpectRows(hiHat, kElectroHiHatRows, "TaVo_ElectroHiHatParamMap");
    // The casts give the braced list a single element type. From three different derived pointer
    // types the loop could not deduce one.
    for (const PV_ParamSpecMap* table : {static_cast<const PV_ParamSpecMap*>(&bassDrum),
                                         static_cast<const PV_ParamSpecMap*>(&woodDrum),
                                         static_cast<const PV_ParamSpecMap*>(&hiHat)}) {
        ExpectCheckedPastTheEnd(*table);
        for (UInt32 i = 0; i < table->count; ++i) EXPECT_EQ(table->Destination(i), 1);
    }
    // Row 23 is reserved in all three tables, but only the bass drum's reserved rows can be
    // automated. Treating reserved rows as one shared definition would break one side of this.
    EXPECT_TRUE(bassDrum.Automate(23));
    EXPECT_FALSE(woodDrum.Automate(23));
    EXPECT_FALSE(hiHat.Automate(23));
}

TEST(ParamTables, DistortionTablesHaveEveryRow)
{
    const PV_DistortionParamMap full;
    const PV_MiniDistortionParamMap mini;
    ExpectRows(full, kDistortionRows, "PV_DistortionParamMap");
    ExpectRows(mini, kMiniDistortionRows, "PV_MiniDistortionParamMap");
    ExpectCheckedPastTheEnd(full);
    ExpectCheckedPastTheEnd(mini);
    // The same names with different ranges: rows are found by position.
    EXPECT_STREQ(full.Name(1), "Drive");
    EXPECT_STREQ(full.Name(6), "Drive");
    EXPECT_STREQ(full.Name(15), "Drive");
    // "Drive" ends at 13, 10 or 9 depending on the row, so a lookup by name that stops at the
    // first match would return 13 for all three.
    EXPECT_EQ(full.Max(1), 13.0f);
    EXPECT_EQ(full.Max(6), 10.0f);
    EXPECT_EQ(full.Max(15), 9.0f);
    // Row 4 is "Pusher", range 0 to 0.9999 with curve -2. The midpoint of the control must land
    // strictly between the ends, so a negative curve may neither collapse the range nor overshoot
    // it.
    const float pusher = full.Map(4, 0.5f);
    EXPECT_GT(pusher, 0.0f);
    EXPECT_LT(pusher, 0.9999f);
    // The small table repeats algorithms 1 and 4 of the full one.
    for (UInt32 i = 0; i < 3; ++i)
        for (UInt32 k : {i + 3, i + 12}) {
            // Turns the full table's row k back into the small table's row m. With i = 1, k is 4
            // and then 13, giving m = 1 ("Pusher") and m = 4 ("Bits"). Comparing with 12 is enough
            // to tell the groups apart, since the first one ends at k = 5.
            const UInt32 m = k < 12 ? i : i + 3;
            EXPECT_STREQ(mini.Name(m), full.Name(k));
            EXPECT_EQ(mini.Min(m), full.Min(k));
            EXPECT_EQ(mini.Max(m), full.Max(k));
            // Exact equality is fair here because both tables have the same range, curve and
            // mapping for the row, so the same arithmetic must give the same float.
            EXPECT_EQ(mini.Map(m, 0.3f), full.Map(k, 0.3f));
        }
}

TEST(ParamTables, VolumeIsTheFaderLaw)
{
    const TaVo_StdParamMap table;
    // Row 8 starts at a tiny positive value rather than 0. Both this literal and Pow10f(-10) are
    // doubles narrowed to float.
    EXPECT_EQ(table.Min(8), static_cast<float>(1e-10));
    // Position 0.76 must give a gain of exactly 1, not merely close to it. The way back is
    // compared with EXPECT_FLOAT_EQ, which allows 4 units in the last place, since 0.76 has no
    // exact float.
    EXPECT_EQ(table.Map(8, 0.76f), 1.0f);
    EXPECT_FLOAT_EQ(table.UnMap(8, 1.0f), 0.76f);
    // Starts at 0 so that a call that only returned the value, without storing it, would fail the
    // check on out. This overload must do both.
    float out = 0;
    EXPECT_EQ(table.Map(8, 0.76f, &out), 1.0f);
    EXPECT_EQ(out, 1.0f);
}

TEST(ParamTables, ModelDefaultsArePositionsInTheUnitInterval)
{
    // The instrument stores each model parameter's default as UnMap of its preset;
    // reserved rows and out-of-range presets still give a usable position.
    const TaVo_BassDrumParamMap bassDrum;
    const TaVo_WoodDrumParamMap woodDrum;
    const TaVo_ElectroHiHatParamMap hiHat;
    for (const PV_ParamSpecMap* table : {static_cast<const PV_ParamSpecMap*>(&bassDrum),
                                         static_cast<const PV_ParamSpecMap*>(&woodDrum),
                                         static_cast<const PV_ParamSpecMap*>(&hiHat)})
        for (UInt32 i = 0; i < table->count; ++i) {
            // A preset is a value in the parameter's own units, and UnMap turns it into a control
            // position. For "BD:Pitch" that takes 50 in the range 13 to 2332 to a place between 0
            // and 1.
            const float position = table->UnMap(i, table->Preset(i));
            EXPECT_TRUE(std::isfinite(position)) << table->Name(i);
            // The exponential laws meet their ends to within a rounding.
            EXPECT_GE(position, -1e-6f) << table->Name(i);
            // The same small allowance as at the lower end, so a preset equal to the maximum may
            // come out a hair above 1.
            EXPECT_LE(position, 1.0f + 1e-6f) << table->Name(i);
        }
    EXPECT_EQ(woodDrum.UnMap(11, 0.0f), 0.0f); // "WD:Scale" preset 0 lies below its 1..4 range
    // The width of this range is max - min = 0, so a plain (value - min) / (max - min) would
    // divide by zero. The expected answer is position 0.
    EXPECT_EQ(bassDrum.UnMap(11, 0.0f), 0.0f); // reserved: range 1..1
    // The round trip has to bring the preset back to within 0.001 of 50, which shows that Map and
    // UnMap are inverses of each other on this curve.
    EXPECT_NEAR(bassDrum.Map(0, bassDrum.UnMap(0, 50.0f)), 50.0f, 1e-3f);
}

TEST(ParamTables, EveryRowMapsToFiniteValuesAcrossTheControl)
{
    // The render thread maps model and distortion positions every block.
    const TaVo_StdParamMap std;
    const TaVo_GlobalParamMap global;
    const TaVo_BassDrumParamMap bassDrum;
    const TaVo_WoodDrumParamMap woodDrum;
    const TaVo_ElectroHiHatParamMap hiHat;
    const PV_DistortionParamMap distortion;
    const PV_MiniDistortionParamMap mini;
    // The local table named std does not get in the way: a name in front of :: is looked up among
    // namespaces and types only, so std:: still means the library.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const PV_ParamSpecMap* table : {static_cast<const PV_ParamSpecMap*>(&std),
                                         static_cast<const PV_ParamSpecMap*>(&global),
                                         static_cast<const PV_ParamSpecMap*>(&bassDrum),
                                         static_cast<const PV_ParamSpecMap*>(&woodDrum),
                                         static_cast<const PV_ParamSpecMap*>(&hiHat),
                                         static_cast<const PV_ParamSpecMap*>(&distortion),
                                         static_cast<const PV_ParamSpecMap*>(&mini)})
        for (UInt32 i = 0; i < table->count; ++i) {
            // 65 positions from 0/64 to 64/64. Each multiple of 1/64 is exact in binary, so the
            // loop hits both ends of the control precisely, where an exponential formula is most
            // likely to go wrong.
            for (int k = 0; k <= 64; ++k) {
                const float mapped = table->Map(i, static_cast<float>(k) / 64.0f);
                EXPECT_TRUE(std::isfinite(mapped)) << table->Name(i) << " at " << k / 64.0;
            }
            // Feeds UnMap the row's own limits, its preset, values far outside the range, both
            // infinities and NaN. NaN compares false with everything, so a clamp built from < and
            // > alone can let it through; the result must be finite even then.
            for (float v : {table->Min(i), table->Max(i), table->Preset(i), 0.0f, -1.0f, 1e30f, -1e30f, inf,
                            -inf, nan})
                EXPECT_TRUE(std::isfinite(table->UnMap(i, v))) << table->Name(i) << " of " << v;
        }
}

TEST(ParamTables, ReservedRowsShareOneName)
{
    const TaVo_BassDrumParamMap bassDrum;
    const TaVo_WoodDrumParamMap woodDrum;
    const TaVo_ElectroHiHatParamMap hiHat;
    // Compares the two pointers, not the characters, so it passes only if both rows refer to the
    // same string. The strcmp lines below check the text itself.
    EXPECT_EQ(bassDrum.Name(11), bassDrum.Name(23));
    EXPECT_EQ(std::strcmp(woodDrum.Name(16), "<reserved>"), 0);
    EXPECT_EQ(std::strcmp(hiHat.Name(18), "<reserved>"), 0);
    // With min and max both 1 the range has no width, so position 0.7, like any other, maps to 1.
    EXPECT_EQ(bassDrum.Map(15, 0.7f), 1.0f);
}

TEST(ParamTables, CopyHoldsTheSameRows)
{
    const TaVo_ElectroHiHatParamMap original;
    const TaVo_ElectroHiHatParamMap copy(original);
    // The copy is checked against the expected rows, not just against the original, so a fault
    // common to both objects would still show.
    ExpectRows(copy, kElectroHiHatRows, "copy of TaVo_ElectroHiHatParamMap");
    EXPECT_EQ(copy.Map(7, 0.3f), original.Map(7, 0.3f));
}

TEST(ParamTables, DestroyedThroughTheBaseType)
{
    // The editor's wrappers own their tables through a base pointer.
    for (int kind = 0; kind < 7; ++kind) {
        // Holds the derived object through the base type, so the delete below is valid only if
        // PV_ParamSpecMap has a virtual destructor. Without one, deleting through this pointer is
        // undefined behaviour.
        PV_ParamSpecMap* table = nullptr;
        switch (kind) {
        case 0: table = new TaVo_StdParamMap; break;
        case 1: table = new TaVo_GlobalParamMap; break;
        case 2: table = new TaVo_BassDrumParamMap; break;
        case 3: table = new TaVo_WoodDrumParamMap; break;
        case 4: table = new TaVo_ElectroHiHatParamMap; break;
        case 5: table = new PV_DistortionParamMap; break;
        // Handles kind 6. Being the default, it also makes sure table is set on every path before
        // it is dereferenced.
        default: table = new PV_MiniDistortionParamMap; break;
        }
        // Indexed by kind, so the order must follow the switch above: kind 5 is the full
        // distortion table with 18 rows, kind 6 the small one with 6. A new table needs a case, an
        // entry here and a higher loop limit.
        const UInt32 counts[] = {75, 1, 24, 24, 24, 18, 6};
        // EXPECT rather than ASSERT, because a fatal failure would return before the delete and
        // leak the table.
        EXPECT_EQ(table->count, counts[kind]);
        delete table;
    }
}

} // namespace
