#pragma once

#include "ButterworthCore.h"

// Second-order Butterworth high-pass: -3.01 dB at the cutoff, no resonance.
struct ButterworthHighpass : ButterworthCore<ButterworthHighpass> {
    static constexpr double kFeedbackSign = 1.0;
    static constexpr double kMiddleTap = -2.0;
    static double Warp(double tanHalfOmega) noexcept { return tanHalfOmega; }

    void Init(double sampleRate) noexcept;
};
