/*
 * Builds the electro hi-hat's part of a pad's parameter table. Construction appends the rows in
 * source order and a row is found by position alone, so pad index 86 is row 11, the noise source.
 * A new parameter belongs after the last named row, with the filler loop's start raised to match.
 */
#include "TaVo_ElectroHiHatParamMap.h"

TaVo_ElectroHiHatParamMap::TaVo_ElectroHiHatParamMap()
{
    // Virtual calls in a constructor stop at the class being built, so the base constructor could
    // not reach these rows.
    AddParameters();
}

// Columns: min, max, preset, curve, automate, realtime, mapping, unit, destination, name.
void TaVo_ElectroHiHatParamMap::AddParameters()
{
    AddSpec(0, 1, 0, 0, true, true, 6, 0, 1, "EHH:Pitch Mode");
    AddSpec(1, 4, 1, 4, true, true, 4, 14, 1, "EHH:Pitch Scalar");
    AddSpec(0, 1, 0, 0, true, true, 6, 0, 1, "EHH:Pitch Modulation Source");
    AddSpec(0, 3, 0, 5, true, true, 1, 12, 1, "EHH:Pitch Modulation");
    AddSpec(1, 4, 1, 4, true, true, 1, 2, 1, "EHH:Pitch Envelope Depth");
    AddSpec(0, 1, 0.5f, 0, true, true, 0, 16, 1, "EHH:Expansion");
    AddSpec(0, 1, 0.5f, 0, true, true, 0, 16, 1, "EHH:Variation");
    // Both band rows have equal limits and curves, and nothing here keeps the mid frequency below
    // the high one.
    AddSpec(100, 20000, 5000, 2.3f, true, true, 1, 7, 1, "EHH:Mid Band Frequency");
    AddSpec(100, 20000, 7000, 2.3f, true, true, 1, 7, 1, "EHH:High Band Frequency");
    AddSpec(0.125f, 3, 2, 1, true, true, 2, 15, 1, "EHH:Band Q");
    AddSpec(1, 3, 2, 1, true, true, 1, 10, 1, "EHH:Band Gain");
    AddSpec(0, 1, 0, 0, true, true, 6, 0, 1, "EHH:Noise Source");
    AddSpec(0, 1, 0, 2, true, true, 1, 12, 1, "EHH:Noise");
    AddSpec(0, 1, 0, 0, true, true, 0, 7, 1, "EHH:Comb Frequency 1");
    AddSpec(0, 1, 0, 0, true, true, 0, 7, 1, "EHH:Comb Frequency 2");
    AddSpec(0, 1, 0, 0, true, true, 0, 6, 1, "EHH:Comb Decay");
    AddSpec(0, 1, 0, 0, true, true, 0, 12, 1, "EHH:Comb Depth");
    AddSpec(0, 12, 0, 0, true, true, 0, 10, 1, "EHH:Presence");
    // Fill the table to 24 rows so that every pad has 99 parameters whatever its model.
    for (UInt32 row = 18; row < kRowCount; ++row)
        AddSpec(1, 1, 0, 0, false, false, 1, 0, 1, "<reserved>");
}
