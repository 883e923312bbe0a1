#pragma once

#include <cmath>
#include <cstdint>

#include "DspUnitHeader.h"

// Shared body of the two second-order Butterworth sections (direct form II,
// bilinear transform). `Kind` supplies
//   static double Warp(double t);            // K from t = tan(pi f / fs)
//   static constexpr double kFeedbackSign;   // sign of d1
//   static constexpr double kMiddleTap;      // +2 (low-pass) or -2 (high-pass)
// Frames go in groups of three and the block form reads its frequency only at
// the first frame of each group. The scalar form restarts from silence at each
// new frequency; the block form keeps its state. Render thread: no allocation.
template <class Kind>
struct ButterworthCore {
    static constexpr double kMinFrequencyHz = 10.0;
    static constexpr double kMaxFrequencyHz = 20000.0;
    static constexpr double kMaxFrequencyRatio = 0.49; // keeps tan() finite at low rates
    static constexpr double kSqrt2 = 1.4142135623730951;
    static constexpr double kFlushFloor = 1.0e-15;
    static constexpr double kFlushCeiling = 1.0e15;

    DspUnitHeader header;
    double lastFrequency = -1.0; // Hz, after clamping
    double w1 = 0.0, w2 = 0.0;
    double g = 0.0, d1 = 0.0, d2 = 0.0;
    double maxFrequency = kMaxFrequencyHz; // min(20 kHz, 0.49 sampleRate)
    int32_t designed = 0;                  // 0 until the first coefficients exist

    void Init(double sampleRate, double initialFrequency) noexcept
    {
        header.Init(sampleRate, 1.0);
        lastFrequency = initialFrequency;
        w1 = w2 = 0.0;
        g = d1 = d2 = 0.0;
        maxFrequency = std::fmin(kMaxFrequencyHz, kMaxFrequencyRatio * sampleRate);
        designed = 0;
    }

    void Process(const double* in, double* out, const double* frequency,
                 const uint32_t* frames) noexcept
    {
        const uint32_t n = *frames;
        const uint32_t groups = n / 3;
        const uint32_t rest = n % 3;
        if (n == 0)
            return;
        if (!designed)
            Design(frequency[0]);
        uint32_t i = 0;
        for (uint32_t k = 0; k < groups; ++k, i += 3) {
            if (frequency[i] != lastFrequency)
                Design(frequency[i]);
            out[i] = Step(in[i]);
            out[i + 1] = Step(in[i + 1]);
            out[i + 2] = Step(in[i + 2]);
        }
        for (uint32_t k = 0; k < rest; ++k, ++i)
            out[i] = Step(in[i]);
        Flush();
    }

    void Process(const double* in, double* out, double frequency, const uint32_t* frames) noexcept
    {
        const uint32_t n = *frames;
        if (n == 0)
            return;
        if (!designed || frequency != lastFrequency) {
            Design(frequency);
            w1 = w2 = 0.0;
        }
        for (uint32_t i = 0; i < n; ++i)
            out[i] = Step(in[i]);
        Flush();
    }

private:
    void Design(double frequency) noexcept
    {
        double f = frequency;
        if (!(f >= kMinFrequencyHz))
            f = kMinFrequencyHz;
        else if (f > maxFrequency)
            f = maxFrequency;
        const double k = Kind::Warp(std::tan(f * header.radiansPerHz2 * 0.5));
        const double k2 = k * k;
        g = 1.0 / (k2 + kSqrt2 * k + 1.0);
        d1 = Kind::kFeedbackSign * 2.0 * g * (1.0 - k2);
        d2 = -g * (k2 - kSqrt2 * k + 1.0);
        lastFrequency = f;
        designed = 1;
    }

    double Step(double x) noexcept
    {
        const double w = x + d1 * w1 + d2 * w2;
        const double y = g * (w + Kind::kMiddleTap * w1 + w2);
        w2 = w1;
        w1 = w;
        return y;
    }

    static double Flushed(double v) noexcept
    {
        const double m = std::fabs(v);
        return (m > kFlushFloor && m < kFlushCeiling) ? v : 0.0;
    }

    void Flush() noexcept
    {
        w1 = Flushed(w1);
        w2 = Flushed(w2);
    }
};
