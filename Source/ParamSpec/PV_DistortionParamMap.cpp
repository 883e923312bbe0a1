#include "PV_DistortionParamMap.h"

PV_DistortionParamMap::PV_DistortionParamMap()
{
    AddParameters();
}

// Columns: min, max, preset, curve, automate, realtime, mapping, unit, destination, name.
// Every row is declared exponential; those with curve 0 become linear.
void PV_DistortionParamMap::AddParameters()
{
    // Algorithm 0
    AddSpec(0, 1, 1, 0, true, true, 1, 12, 0, "A-sym");
    AddSpec(0.5f, 13, 1, 5, true, true, 1, 10, 0, "Drive");
    AddSpec(1, 13, 1, 2, true, true, 1, 12, 0, "Edge");
    // Algorithm 1
    AddSpec(0, 1, 0, 0, true, true, 1, 12, 0, "A-sym");
    AddSpec(0, 0.9999f, 0.5f, -2, true, true, 1, 12, 0, "Pusher");
    AddSpec(0, 0.9999f, 0, 0, true, true, 1, 12, 0, "Damp");
    // Algorithm 2
    AddSpec(1, 10, 1, 2, true, true, 1, 12, 0, "Drive");
    AddSpec(1, 100, 25, 1, true, true, 1, 12, 0, "Knee 1");
    AddSpec(1, 100, 25, 1, true, true, 1, 12, 0, "Knee 2");
    // Algorithm 3
    AddSpec(0.00001f, 0.9999f, 1, -9, true, true, 1, 12, 0, "Threshold");
    AddSpec(0, 1, 0.5f, 0, true, true, 1, 12, 0, "Shape");
    AddSpec(0, 0.125f, 0, 2, true, true, 1, 12, 0, "Spread");
    // Algorithm 4
    AddSpec(1, 512, 4, 4, true, true, 1, 12, 0, "Rate");
    AddSpec(0, 0.99f, 0, 4, true, true, 1, 12, 0, "Bits");
    AddSpec(0, 0.01f, 0, -1, true, true, 1, 12, 0, "Noise");
    // Algorithm 5
    AddSpec(1, 9, 1, 0, true, true, 1, 10, 0, "Drive");
    AddSpec(9, 22000, 200, 4, true, true, 1, 7, 0, "Rate");
    AddSpec(0, 1, 0, 0, true, true, 1, 12, 0, "Wave");
}
