#include "TaVo_BassDrumParamMap.h"

TaVo_BassDrumParamMap::TaVo_BassDrumParamMap()
{
    AddParameters();
}

// Columns: min, max, preset, curve, automate, realtime, mapping, unit, destination, name.
void TaVo_BassDrumParamMap::AddParameters()
{
    AddSpec(13, 2332, 50, 6, true, true, 1, 7, 1, "BD:Pitch");
    AddSpec(0, 1, 0, 0, true, true, 6, 0, 1, "BD:Pitch Modulation Source");
    AddSpec(0, 4, 0, 6, true, true, 1, 12, 1, "BD:Pitch Modulation");
    AddSpec(1, 20, 4, 4, true, true, 1, 2, 1, "BD:Pitch Envelope Depth");
    AddSpec(0, 3, 0, 0, true, true, 6, 0, 1, "BD:Warp Mode");
    AddSpec(0, 2332, 20, 5, true, true, 1, 7, 1, "BD:Warp Frequency");
    AddSpec(0, 1, 0, 1, true, true, 1, 12, 1, "BD:Warp Mix");
    AddSpec(0, 1, 0, 1, true, true, 1, 12, 1, "BD:Oscillator Tone");
    AddSpec(0, 1, 0, 3, true, true, 1, 12, 1, "BD:Click Level");
    AddSpec(0, 12, 2.3f, 0, true, true, 0, 10, 1, "BD:Emphasis");
    AddSpec(0, 6.2831855f, 0, 0, true, true, 0, 12, 1, "BD:FM");
    // Fill the table to 24 rows so that every pad has 99 parameters whatever its model.
    for (UInt32 row = 11; row < kRowCount; ++row)
        AddSpec(1, 1, 0, 0, true, false, 1, 0, 1, "<reserved>");
}
