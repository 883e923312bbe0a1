#pragma once

#include "BiquadCore.h"

// Resonant high-pass with the cookbook's magnitude response but inverted
// polarity (its feed-forward terms negated); damping is 1/Q.
struct BiquadHighpass : BiquadCore<BiquadHighpass> {
    static void FeedForward(double cosW, double, double, double invA0, double& b0, double& b1, double& b2) noexcept
    {
        b1 = (1.0 + cosW) * invA0;
        b0 = -b1 * 0.5;
        b2 = b0;
    }
};
