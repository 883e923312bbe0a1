#pragma once

#include "DspUnitHeader.h"
#include "TauswortheGenerator.h"

#include <cstdint>

// Uniform white noise in [-1, 1). Init off the render thread or in the
// owner's set-up; Render on the render thread, no allocation.
struct WhiteNoise {
    DspUnitHeader head;
    TauswortheGenerator generator;

    void Init(double sampleRate) noexcept;
    void Render(double* out, const uint32_t* frames) noexcept;
};
