#pragma once

#include "BiquadCore.h"

// Notch (cookbook form): zero gain at the centre, damping sets the width.
// Frequency as a scalar with damping as a block has no form here.
struct BiquadNotch : BiquadCore<BiquadNotch> {
    using BiquadCore<BiquadNotch>::Process;
    void Process(const double* in, double* out, double frequency, const double* damping,
                 const uint32_t* frames) noexcept = delete;

    static void FeedForward(double cosW, double, double, double invA0, double& b0, double& b1, double& b2) noexcept
    {
        b0 = invA0;
        b1 = -2.0 * cosW * invA0;
        b2 = invA0;
    }
};
