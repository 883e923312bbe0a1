#pragma once

#include <cmath>
#include <cstdint>

// The segment law shared by BreakpointEnvelope and EnvelopeSegment: how a
// segment of `length` samples moves from `start` to `target` for a curve value.
namespace EnvelopeSegmentLaw {

enum Mode : int16_t { kLinear = 0, kRatio = 1, kCurved = 2 };

inline constexpr float kRatioCurve = 100.0f;      // marks a ratio (exponential) segment
inline constexpr float kLinearBelow = 0.001f;     // curves smaller in magnitude are linear

struct Coefficients {
    int16_t mode = kLinear;
    double step = 0.0;         // increment, ratio or multiplier per sample
    double curveOffset = 0.0;
    double curveState = 0.0;
};

// Per-sample ratio for a ratio segment. A start of 0 or of the other sign
// than the target has no finite ratio: the segment then falls silent (ratio 0).
inline double ratioStep(double start, double target, uint32_t length) noexcept
{
    const double base = target / start;
    if (!(base >= 0.0) || !std::isfinite(base))
        return 0.0;
    return std::pow(base, 1.0 / static_cast<double>(length));
}

// Linear when |curve| < 0.001 (or the curve is not a number), ratio for
// exactly 100, otherwise the curved law value = offset - state with state
// multiplied by e^(curve / length) per sample: after length samples it has
// moved start + k (1 - e^curve) = target. The quotient curve / length is
// formed in single precision.
inline Coefficients curvedOrLinear(double start, double target, uint32_t length, float curve) noexcept
{
    Coefficients c;
    if (!(std::fabs(curve) >= kLinearBelow)) {
        c.mode = kLinear;
        c.step = (target - start) / static_cast<double>(length);
    } else if (curve == kRatioCurve) {
        c.mode = kRatio;
        c.step = ratioStep(start, target, length);
    } else {
        const double k = (target - start) / (1.0 - std::exp(static_cast<double>(curve)));
        c.mode = kCurved;
        c.curveState = k;
        c.curveOffset = start + k;
        c.step = std::exp(static_cast<double>(curve / static_cast<float>(length)));
    }
    return c;
}

}  // namespace EnvelopeSegmentLaw
