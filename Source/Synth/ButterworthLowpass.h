#pragma once

#include "ButterworthCore.h"

// Second-order Butterworth low-pass: -3.01 dB at the cutoff, no resonance.
struct ButterworthLowpass : ButterworthCore<ButterworthLowpass> {
    static constexpr double kFeedbackSign = -1.0;
    static constexpr double kMiddleTap = 2.0;
    static double Warp(double tanHalfOmega) noexcept { return 1.0 / tanHalfOmega; }

    void Init(double sampleRate) noexcept;
};
