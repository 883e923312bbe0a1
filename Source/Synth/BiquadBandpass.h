#pragma once

#include "BiquadCore.h"

// Band-pass with constant skirt gain (cookbook form): the gain at the centre
// is 1/damping.
struct BiquadBandpass : BiquadCore<BiquadBandpass> {
    static void FeedForward(double, double sinW, double, double invA0, double& b0, double& b1, double& b2) noexcept
    {
        b0 = sinW * 0.5 * invA0;
        b1 = 0.0;
        b2 = -b0;
    }
};
