/*
 * Converts a parameter between control position and value, in both directions, by the law its spec
 * holds. Redefine stores the description and InitSpec derives the coefficients from it; both run
 * in every constructor, so Map and UnMap only read finished fields. The exponential laws use B - A
 * * e^(curve * x), whose coefficients give min at x = 0 and max at x = 1. UnMap inverts the law,
 * and its result passes through FinitePosition before it leaves.
 */
#include "PV_ParamSpec.h"

#include <cmath>

namespace {

// Below this a curve counts as none: an exponential law falls back to linear.
constexpr double kFlatCurve = 0.001;

float FinitePosition(float position) noexcept
{
    if (std::isnan(position)) return 0.0f;
    if (std::isinf(position)) return position > 0.0f ? 1.0f : 0.0f;
    return position;
}

} // namespace

PV_ParamSpec::PV_ParamSpec() noexcept
    : PV_ParamSpec(0.0f, 1.0f, 0.5f, 0.0f, kLinear, nullptr)
{
}

PV_ParamSpec::PV_ParamSpec(float min, float max, float preset, float curve, std::int32_t mapping,
                           const char* name) noexcept
{
    Redefine(min, max, preset, curve, mapping, name);
}

void PV_ParamSpec::Redefine(float min, float max, float preset, float curve, std::int32_t mapping,
                            const char* name) noexcept
{
    mMin = min;
    mMax = max;
    mPreset = preset;
    mCurve = curve;
    mMapping = mapping;
    mName = name;
    // Comes last because it reads the fields just stored. It may also change mMapping to linear,
    // so the law is stored afresh on each call.
    InitSpec();
}

void PV_ParamSpec::InitSpec() noexcept
{
    mRange = mMax - mMin;
    mExpCurve = std::exp(static_cast<double>(mCurve));
    mLogExpCurve = std::log(mExpCurve);
    // A curve of 0 divides by zero here. Law 1 then turns linear below and law 4 tests the curve
    // before using the coefficients.
    mCoeffA = static_cast<double>(mRange) / (1.0 - mExpCurve);
    mCoeffB = mCoeffA + static_cast<double>(mMin);
    // A law-2 spec is left alone: it needs a curve other than 0.
    if (mMapping == kExponential && std::fabs(static_cast<double>(mCurve)) < kFlatCurve)
        mMapping = kLinear;
}

float PV_ParamSpec::Map(float linear) const noexcept
{
    const float x = linear;
    switch (mMapping) {
    case kLinear:
        return mMin + x * mRange;
    case kExponential:
        // With range 0.5 to 13 and curve 5, position 0.5 gives about 1.45: a positive curve spends
        // more of the travel on low values, a negative one on high values.
        return static_cast<float>(mCoeffB - mCoeffA * std::exp(static_cast<double>(x) * mLogExpCurve));
    case kReversedExponential:
        // Runs the same curve from the other end, so position 0 gives max and position 1 gives
        // min.
        return static_cast<float>(mCoeffB -
                                  mCoeffA * std::exp((1.0 - static_cast<double>(x)) * mLogExpCurve));
    case kBipolarRatio: {
        // Distance from the centre, 0 to 1 on either half of the control.
        const float y = static_cast<float>(2.0 * std::fabs(static_cast<double>(x) - 0.5));
        double v;
        if (std::fabs(static_cast<double>(mCurve)) > kFlatCurve)
            v = mCoeffB - mCoeffA * std::exp(static_cast<double>(y) * mLogExpCurve);
        else
            v = mMin + y * mRange;
        // The lower half divides by the factor the upper half multiplies by.
        if (!(x >= 0.5f)) v = 1.0 / v;
        return static_cast<float>(v);
    }
    case kStepped:
        // With range 0 to 3, position 0.5 gives 1; UnMap turns 1 into 1/3, the start of that step,
        // not the original position.
        return std::floor(mMin + x * mRange);
    case kFader:
        return Fader2Amp(x);
    default:
        return x;
    }
}

float PV_ParamSpec::Map(float linear, float* out) const noexcept
{
    const float mapped = Map(linear);
    if (out) *out = mapped;
    return mapped;
}

float PV_ParamSpec::UnMap(float mapped) const noexcept
{
    const float v = mapped;
    const double c = mCurve;
    float linear;
    switch (mMapping) {
    case kLinear:
    case kStepped:
        linear = (v - mMin) / mRange;
        break;
    case kExponential:
        // A value at or past mCoeffB, the level the curve approaches but never reaches, makes the
        // logarithm infinite or not a number; FinitePosition settles that case.
        linear = static_cast<float>(std::log((mCoeffB - v) / mCoeffA) / c);
        break;
    case kReversedExponential:
        linear = static_cast<float>(1.0 - std::log((mCoeffB - v) / mCoeffA) / c);
        break;
    case kBipolarRatio: {
        // Decided by the value, not the position: a value below 1 lies on the lower half.
        const bool lowerHalf = v < 1.0f;
        // Undoes Map's division: with range 1 to 4 and curve 0, position 0.25 maps to 0.4, which
        // becomes 2.5 here, then t = 0.5 and position 0.25 again.
        const float w = lowerHalf ? 1.0f / v : v;
        double t;
        if (std::fabs(c) > kFlatCurve)
            t = std::log((mCoeffB - w) / mCoeffA) / c;
        else
            t = (w - mMin) / mRange;
        linear = static_cast<float>(lowerHalf ? 0.5 - 0.5 * t : 0.5 + 0.5 * t);
        break;
    }
    case kFader:
        linear = Amp2Fader(v);
        break;
    default:
        linear = v;
        break;
    }
    return FinitePosition(linear);
}

float PV_ParamSpec::UnMap(float mapped, float* out) const noexcept
{
    const float linear = UnMap(mapped);
    if (out) *out = linear;
    return linear;
}

float PV_ParamSpec::Fader2Amp(float position) noexcept
{
    // Distance from the top of the fader, in percent of its travel.
    const float p = 100.0f - 100.0f * position;
    float dB;
    if (p <= 0.0f)
        dB = 10.0f;
    else if (p <= 48.0f)
        dB = 10.0f - 0.41666666f * p;
    else if (p <= 84.0f)
        dB = -10.0f - 0.8333333f * (p - 48.0f);
    else if (p <= 96.0f)
        dB = static_cast<float>(-40.0 - 1.6666666666666667 * (static_cast<double>(p) - 84.0));
    else if (p <= 100.0f)
        dB = -60.0f - 35.0f * (p - 96.0f);
    else // below the bottom, or not a number
        dB = -200.0f;
    // The bottom of the fader gives 1e-10, very small but not 0.
    return static_cast<float>(std::pow(10.0, static_cast<double>(dB) / 20.0));
}

float PV_ParamSpec::Amp2Fader(float amplitude) noexcept
{
    // Each slope below is the reciprocal of the matching one in Fader2Amp, so both must change
    // together. Amplitude 0.1 is -20 dB, which gives p = 60 and position 0.4.
    const float dB = 20.0f * std::log10(amplitude);
    float p;
    if (dB >= 10.0f)
        return 1.0f;
    else if (dB > -10.0f)
        p = (dB - 10.0f) * -2.4f;
    else if (dB > -40.0f)
        p = (dB + 10.0f) * -1.2f + 48.0f;
    else if (dB > -60.0f)
        p = (dB + 40.0f) * -0.6f + 84.0f;
    else if (dB > -200.0f)
        p = (dB + 60.0f) * -0.028571429f + 96.0f;
    else // silence, a negative amplitude or not a number
        return 0.0f;
    return (100.0f - p) / 100.0f;
}
