#pragma once

#include <cstdint>

#include "DspUnitHeader.h"

// Sine with a per-sample frequency and an optional silent start: the wood
// drum's modes. The same state drives the bass drum's self-modulated body
// (FmSineOscillator). Init runs when the owning model is built; Render runs on
// the render thread and allocates nothing.
struct SineOscillator {
    DspUnitHeader header;    // unitScale 1.0
    double phase = 0.0;      // radians
    uint32_t startDelay = 0; // samples still to stay silent

    void Init(double sampleRate) noexcept;

    // frequency: Hz per frame. startPhase (radians) and startDelay (seconds)
    // are taken at the first render only.
    void Render(double* out, const double* frequency, float startPhase, float startDelaySeconds,
                const uint32_t* frames) noexcept;

protected:
    // Writes the phase of frames [from, n) into phases (which may be the
    // frequency block itself) and keeps the phase that follows, reduced to
    // one turn, so that it stays bounded however long a note is held.
    void AdvancePhase(double* phases, const double* frequency, uint32_t from, uint32_t n) noexcept;
};
