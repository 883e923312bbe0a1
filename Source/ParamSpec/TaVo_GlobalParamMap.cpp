#include "TaVo_GlobalParamMap.h"

TaVo_GlobalParamMap::TaVo_GlobalParamMap()
{
    AddParameters();
}

// Columns: min, max, preset, curve, automate, realtime, mapping, unit, destination, name.
void TaVo_GlobalParamMap::AddParameters()
{
    AddSpec(-2, 6, 2, 0, true, false, 0, 10, 1, "Velocity Curve");
}
