#pragma once

#include <cstdint>

#include "DspUnitHeader.h"

// Unipolar pulse (0 or 1), the source of the bass drum's click. The duty is
// fixed at the first render. Render runs on the render thread and allocates
// nothing.
struct PulseOscillator {
    DspUnitHeader header; // unitScale 1 / sampleRate: the phase is in cycles
    double duty = 0.0;    // fraction of the period at 1
    double phase = 0.0;   // cycles, 0 to 1

    void Init(double sampleRate) noexcept;

    // frequency in Hz, kept inside (0, 0.49 sampleRate); resetFrame restarts
    // the period at that frame of this block, -1 for none.
    void Render(double* out, double frequency, float dutyCycle, const uint32_t* frames,
                int32_t resetFrame) noexcept;
};
