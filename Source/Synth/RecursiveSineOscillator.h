#pragma once

#include "DspUnitHeader.h"

#include <cstdint>

// Sine by the two-term recursion y = k y1 - y2 with k = 2 cos(w): one multiply
// and one subtract per sample; sine and cosine are evaluated only at the
// first render, at a frequency change and at a reset. The output runs one
// step ahead of the stored phase: sin(phase + w), sin(phase + 2w), ...
// Render thread only; no allocation.
struct RecursiveSineOscillator {
    DspUnitHeader head;
    double frequency = 0.0;  // Hz, the one k, y1 and y2 were set up for
    double phase = 0.0;      // radians of the last output sample, in (-2pi, 2pi)
    double y1 = 0.0;         // last output
    double y2 = 0.0;         // output before it
    double k = 0.0;          // 2 cos(w)

    void Init(double sampleRate) noexcept;

    // Renders *frames samples at `hz`; at resetFrame (if within the block)
    // the phase restarts at 0, so that sample is sin(w).
    void Render(double* out, double hz, int32_t resetFrame, const uint32_t* frames) noexcept;
};
