#include "PV_MiniDistortionParamMap.h"

PV_MiniDistortionParamMap::PV_MiniDistortionParamMap()
{
    AddParameters();
}

// Columns: min, max, preset, curve, automate, realtime, mapping, unit, destination, name.
// Every row is declared exponential; those with curve 0 become linear.
void PV_MiniDistortionParamMap::AddParameters()
{
    // Algorithm 1
    AddSpec(0, 1, 0, 0, true, true, 1, 12, 0, "A-sym");
    AddSpec(0, 0.9999f, 0.5f, -2, true, true, 1, 12, 0, "Pusher");
    AddSpec(0, 0.9999f, 0, 0, true, true, 1, 12, 0, "Damp");
    // Algorithm 4
    AddSpec(1, 512, 4, 4, true, true, 1, 12, 0, "Rate");
    AddSpec(0, 0.99f, 0, 4, true, true, 1, 12, 0, "Bits");
    AddSpec(0, 0.01f, 0, -1, true, true, 1, 12, 0, "Noise");
}
