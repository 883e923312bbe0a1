#pragma once

#include "BiquadCore.h"

// Resonant low-pass (audio-equaliser cookbook form); damping is 1/Q, so the
// gain at the cutoff is 1/damping.
struct BiquadLowpass : BiquadCore<BiquadLowpass> {
    static void FeedForward(double cosW, double, double, double invA0, double& b0, double& b1, double& b2) noexcept
    {
        b1 = (1.0 - cosW) * invA0;
        b0 = b1 * 0.5;
        b2 = b0;
    }
};
