/*
 * Builds the wood drum's part of a pad's parameter table. The constructor appends named rows and
 * then fixed filler rows, and lookups go by position, so an inserted row would shift the meaning
 * of those after it. A new parameter can take the first filler's place if the loop then starts one
 * row later.
 */
#include "TaVo_WoodDrumParamMap.h"

TaVo_WoodDrumParamMap::TaVo_WoodDrumParamMap()
{
    AddParameters();
}

// Columns: min, max, preset, curve, automate, realtime, mapping, unit, destination, name.
void TaVo_WoodDrumParamMap::AddParameters()
{
    AddSpec(1, 9, 1, 2, true, true, 4, 14, 1, "WD:Pitch Scalar");
    AddSpec(0, 1, 0, 0, true, true, 6, 0, 1, "WD:Pitch Modulation Source");
    AddSpec(0, 4, 0, 6, true, true, 1, 12, 1, "WD:Pitch Modulation");
    // Rows 3 to 5 repeat the layout of the pitch rows 0 to 2.
    AddSpec(1, 4, 1, 0, true, true, 4, 14, 1, "WD:Detune");
    AddSpec(0, 1, 0, 0, true, true, 6, 0, 1, "WD:Detune Modulation Source");
    AddSpec(0, 4, 0, 6, true, true, 1, 12, 1, "WD:Detune Modulation");
    AddSpec(1, 4, 1, 4, true, true, 1, 2, 1, "WD:Pitch Envelope Depth");
    AddSpec(0, 1, 0.5f, 0, true, true, 0, 16, 1, "WD:Expansion");
    AddSpec(0, 1, 0.5f, 0, true, true, 0, 16, 1, "WD:Variation");
    // Body and brightness share limits but not curves, 7 against 5, so one control position gives
    // different frequencies.
    AddSpec(10, 20000, 352, 7, true, true, 1, 7, 1, "WD:Body");
    AddSpec(10, 20000, 5000, 5, true, true, 1, 7, 1, "WD:Brightness");
    AddSpec(1, 4, 0, 0, true, true, 4, 13, 1, "WD:Scale");
    AddSpec(0.333f, 4.2f, 1, 2, true, true, 1, 10, 1, "WD:Gain");
    AddSpec(0, 3.23f, 0, 1, true, true, 0, 12, 1, "WD:Ring Modulation");
    AddSpec(0, 12, 1, 0, true, true, 0, 10, 1, "WD:Presence");
    AddSpec(0.25f, 3.2f, 1, 1, true, true, 2, 15, 1, "WD:Q");
    // Fill the table to 24 rows so that every pad has 99 parameters whatever its model.
    for (UInt32 row = 16; row < kRowCount; ++row)
        AddSpec(1, 1, 0, 0, false, false, 1, 0, 1, "<reserved>");
}
