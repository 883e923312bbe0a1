#include "PeakingEq.h"

#include <cmath>

#include "LevelConstants.h"

namespace {
constexpr double kMinFrequencyHz = 10.0;
constexpr double kMaxFrequencyHz = 20000.0;
constexpr double kMaxFrequencyRatio = 0.49; // keeps the design below Nyquist at low rates
constexpr double kFlushFloor = 1.0e-15;
constexpr double kFlushCeiling = 1.0e15;

double flushed(double v) noexcept
{
    const double m = std::fabs(v);
    return (m > kFlushFloor && m < kFlushCeiling) ? v : 0.0;
}
} // namespace

void PeakingEq::Init(double sampleRate) noexcept
{
    header.Init(sampleRate, 1.0);
    lastFrequency = -1.0;
    lastGain = -1.0;
    x1 = x2 = y1 = y2 = 0.0;
    invA0 = b0 = b1 = b2 = c1 = c2 = 0.0;
    amplitude = omega = cosOmega = sinOmega = alpha = 0.0;
    maxFrequency = std::fmin(kMaxFrequencyHz, kMaxFrequencyRatio * sampleRate);
    designed = 0;
}

double PeakingEq::ClampFrequency(double f) const noexcept
{
    if (!(f >= kMinFrequencyHz))
        return kMinFrequencyHz;
    return f > maxFrequency ? maxFrequency : f;
}

void PeakingEq::SetGain(double gainDb) noexcept
{
    amplitude = std::exp(gainDb * 0.025 * kLn10);
    lastGain = gainDb;
}

void PeakingEq::SetFrequency(double clampedFrequency, double bandwidthOctaves) noexcept
{
    omega = DspUnitHeader::kTwoPi * clampedFrequency * header.invSampleRate;
    cosOmega = std::cos(omega);
    sinOmega = std::sin(omega);
    alpha = sinOmega * std::sinh(omega * (bandwidthOctaves * 0.5 * kLn2) / sinOmega);
    lastFrequency = clampedFrequency;
}

void PeakingEq::UpdateProducts() noexcept
{
    const double alphaA = alpha * amplitude;
    const double alphaOverA = alpha / amplitude;
    invA0 = 1.0 / (1.0 + alphaOverA);
    b0 = (1.0 - alphaA) * invA0;
    b1 = -2.0 * cosOmega * invA0;
    b2 = (1.0 + alphaA) * invA0;
    c1 = 2.0 * cosOmega * invA0;
    c2 = (alphaOverA - 1.0) * invA0;
}

void PeakingEq::Process(const double* in, double* out, const double* frequency,
                        double bandwidthOctaves, const double* gainDb,
                        const uint32_t* frames) noexcept
{
    if (*frames == 0)
        return;
    if (!designed) {
        SetGain(gainDb[0]);
        SetFrequency(ClampFrequency(frequency[0]), bandwidthOctaves);
        UpdateProducts();
        designed = 1;
    }
    for (uint32_t i = 0; i < *frames; ++i) {
        bool changed = false;
        if (gainDb[i] != lastGain) {
            SetGain(gainDb[i]);
            changed = true;
        }
        const double f = ClampFrequency(frequency[i]);
        if (f != lastFrequency) {
            SetFrequency(f, bandwidthOctaves);
            changed = true;
        }
        if (changed)
            UpdateProducts();
        const double x = in[i];
        const double y = b0 * x + b1 * x1 + b2 * x2 + c1 * y1 + c2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        out[i] = y;
    }
    x1 = flushed(x1);
    x2 = flushed(x2);
    y1 = flushed(y1);
    y2 = flushed(y2);
}
