#pragma once

#include "BiquadCore.h"

// Resonant low-pass (audio-equaliser cookbook form); damping is 1/Q, so the
// gain at the cutoff is 1/damping.
struct BiquadLowpass : BiquadCore<BiquadLowpass> {
    static void FeedForward(double cosW, double sinW, double alpha, double invA0, double& b0,
                       double& b1, double& b2) noexcept;
};
