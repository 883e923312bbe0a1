#pragma once

#include "BiquadCore.h"

// Resonant high-pass with the cookbook's magnitude response but inverted
// polarity (its feed-forward terms negated); damping is 1/Q.
struct BiquadHighpass : BiquadCore<BiquadHighpass> {
    static void FeedForward(double cosW, double sinW, double alpha, double invA0, double& b0,
                       double& b1, double& b2) noexcept;
};
