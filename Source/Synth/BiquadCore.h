#pragma once

#include <cmath>
#include <cstdint>

#include "DspUnitHeader.h"

// Shared body of the four resonant biquads. `Kind` supplies
//   static void FeedForward(double cosW, double sinW, double alpha, double invA0,
//                      double& b0, double& b1, double& b2);
// the feedback terms are the same for every kind. The process forms differ
// only in whether frequency and damping arrive per frame (a block) or for the
// whole call (a scalar); the same block may be input and output. Render thread:
// no allocation; coefficients are recomputed only when a setting changes.
template <class Kind>
struct BiquadCore {
    static constexpr double kMinFrequencyHz = 10.0;
    static constexpr double kMaxFrequencyHz = 20000.0;
    // Resonances below this upper frequency limit stay clear of Nyquist at low sample rates.
    static constexpr double kMaxFrequencyRatio = 0.49;
    // States outside (1e-15, 1e15) are flushed at the end of each call: no
    // subnormals or runaway values reach the next block.
    static constexpr double kFlushFloor = 1.0e-15;
    static constexpr double kFlushCeiling = 1.0e15;

    DspUnitHeader header;
    double lastFrequency = -1.0; // Hz, after clamping
    double lastDamping = -1.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    double invA0 = 0.0, c1 = 0.0, c2 = 0.0, b0 = 0.0, b1 = 0.0, b2 = 0.0;
    double maxFrequency = kMaxFrequencyHz; // min(20 kHz, 0.49 sampleRate)
    int32_t designed = 0;                  // 0 until the first coefficients exist

    void Init(double sampleRate) noexcept
    {
        header.Init(sampleRate, 1.0);
        lastFrequency = -1.0;
        lastDamping = -1.0;
        x1 = x2 = y1 = y2 = 0.0;
        invA0 = c1 = c2 = b0 = b1 = b2 = 0.0;
        maxFrequency = std::fmin(kMaxFrequencyHz, kMaxFrequencyRatio * sampleRate);
        designed = 0;
    }

    void Process(const double* in, double* out, const double* frequency, const double* damping,
                 const uint32_t* frames) noexcept
    {
        if (*frames == 0)
            return;
        if (!designed)
            Design(frequency[0], damping[0]);
        for (uint32_t i = 0; i < *frames; ++i) {
            if (frequency[i] != lastFrequency || damping[i] != lastDamping)
                Design(frequency[i], damping[i]);
            out[i] = Step(in[i]);
        }
        Flush();
    }

    void Process(const double* in, double* out, const double* frequency, double damping,
                 const uint32_t* frames) noexcept
    {
        if (*frames == 0)
            return;
        if (!designed)
            Design(frequency[0], damping);
        for (uint32_t i = 0; i < *frames; ++i) {
            if (frequency[i] != lastFrequency || damping != lastDamping)
                Design(frequency[i], damping);
            out[i] = Step(in[i]);
        }
        Flush();
    }

    void Process(const double* in, double* out, double frequency, const double* damping,
                 const uint32_t* frames) noexcept
    {
        if (*frames == 0)
            return;
        if (!designed)
            Design(frequency, damping[0]);
        for (uint32_t i = 0; i < *frames; ++i) {
            if (frequency != lastFrequency || damping[i] != lastDamping)
                Design(frequency, damping[i]);
            out[i] = Step(in[i]);
        }
        Flush();
    }

    void Process(const double* in, double* out, double frequency, double damping,
                 const uint32_t* frames) noexcept
    {
        if (*frames == 0)
            return;
        if (!designed || frequency != lastFrequency || damping != lastDamping)
            Design(frequency, damping);
        for (uint32_t i = 0; i < *frames; ++i)
            out[i] = Step(in[i]);
        Flush();
    }

private:
    double ClampFrequency(double f) const noexcept
    {
        if (!(f >= kMinFrequencyHz)) // also catches NaN
            return kMinFrequencyHz;
        return f > maxFrequency ? maxFrequency : f;
    }

    void Design(double frequency, double damping) noexcept
    {
        const double f = ClampFrequency(frequency);
        const double w = DspUnitHeader::kTwoPi * f * header.invSampleRate;
        const double cosW = std::cos(w);
        const double sinW = std::sin(w);
        const double alpha = sinW * damping * 0.5;
        invA0 = 1.0 / (1.0 + alpha);
        c1 = 2.0 * cosW * invA0;
        c2 = (alpha - 1.0) * invA0;
        Kind::FeedForward(cosW, sinW, alpha, invA0, b0, b1, b2);
        lastFrequency = f;
        lastDamping = damping;
        designed = 1;
    }

    double Step(double x) noexcept
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 + c1 * y1 + c2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    static double Flushed(double v) noexcept
    {
        const double m = std::fabs(v);
        return (m > kFlushFloor && m < kFlushCeiling) ? v : 0.0;
    }

    void Flush() noexcept
    {
        x1 = Flushed(x1);
        x2 = Flushed(x2);
        y1 = Flushed(y1);
        y2 = Flushed(y2);
    }
};
