#pragma once

#include "DspUnitHeader.h"

#include <cstdint>

// Linear smoother for one unit setting. The owning unit calls Render once per
// block with the setting's value as target; render thread only, no allocation.
struct ParamRamp {
    DspUnitHeader head;
    double target = -1.0;    // value the ramp moves to
    double current = 0.0;    // last value produced
    double rampTime = 0.0;   // seconds, fixed by the first Render after Init
    double increment = 0.0;  // step per sample of the running ramp
    uint32_t samplesLeft = 0;

    // Set-up, off the render thread or in the owner's own set-up.
    void Init(double sampleRate) noexcept;

    // Writes *frames samples of the ramp towards newTarget into out. Returns 1
    // while the block holds a moving ramp (use out sample by sample), 0 when
    // the value is steady (current equals the target); a steady call writes
    // out only when fill is non-zero. The first call after Init jumps to the
    // target and fixes the ramp time; later times are ignored.
    int32_t Render(double* out, double newTarget, double time, const uint32_t* frames,
                   int32_t fill) noexcept;
};
