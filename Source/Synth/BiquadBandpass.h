#pragma once

#include "BiquadCore.h"

// Band-pass with constant skirt gain (cookbook form): the gain at the centre
// is 1/damping.
struct BiquadBandpass : BiquadCore<BiquadBandpass> {
    static void FeedForward(double cosW, double sinW, double alpha, double invA0, double& b0,
                       double& b1, double& b2) noexcept;
};
