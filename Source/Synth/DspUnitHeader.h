#pragma once

#include <cstdint>

// The first fields of every signal unit. Filled once at the unit's set-up
// (off the render thread); `isNew` tells the unit's first render to take its
// inputs as they are instead of smoothing towards them.
struct DspUnitHeader {
    static constexpr double kTwoPi = 6.283185307179586;

    double sampleRate = 0.0;     // Hz
    int32_t isNew = 0;
    double invSampleRate = 0.0;  // seconds per sample
    double radiansPerHz = 0.0;   // invSampleRate * 2pi: phase step per Hz
    double unitScale = 1.0;      // 1.0, or 1 / sampleRate in units keeping a phase in cycles
    double radiansPerHz2 = 0.0;  // 2pi / sampleRate, formed by division

    void Init(double rate, double scale = 1.0) noexcept
    {
        sampleRate = rate;
        isNew = 1;
        invSampleRate = 1.0 / rate;
        radiansPerHz = invSampleRate * kTwoPi;
        unitScale = scale;
        radiansPerHz2 = kTwoPi / rate;
    }
};
