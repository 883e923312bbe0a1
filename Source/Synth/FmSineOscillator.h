#pragma once

#include <cstdint>

#include "SineOscillator.h"

// The bass drum's body: a SineOscillator state (set up with
// SineOscillator::Init) whose phase modulates itself by an index per frame.
// Render runs on the render thread and allocates nothing.
struct FmSineOscillator : SineOscillator {
    // frequency: Hz per frame; index: self-modulation depth per frame (0 or
    // below gives a plain sine). startPhase is taken at the first render.
    void Render(double* out, const double* frequency, double startPhase, const double* index,
                const uint32_t* frames) noexcept;
};
