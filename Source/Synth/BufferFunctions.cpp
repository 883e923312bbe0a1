#include "BufferFunctions.h"

#include "FastMath.h"
#include "LevelConstants.h"
#include "SaturatingCast.h"

#include <Accelerate/Accelerate.h>

#include <cmath>
#include <limits>

namespace {

bool hasExponentialCurve(double x0, double x1, double y0, double y1) noexcept
{
    return y0 > 0.0 && y1 / y0 > 0.0 && x1 != x0;
}

// The curve (1 + s) x / (1 + s |x|) wherever it is finite. An expanding curve
// (s < 0) has a pole at |x| = -1/s; past it the curve goes on with the opposite
// sign, falling back towards (1 + s) / s. The pole itself, an input or an
// amount that is not a number, and an overflow give 0.
double saturate(double x, double s) noexcept
{
    const double y = (1.0 + s) * x / (1.0 + s * std::fabs(x));
    return std::isfinite(y) ? y : 0.0;
}

double hardLimit(double x) noexcept
{
    return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0);
}

// The shaping slope s = 2a / (1 - a) for an amount a. At a = 1 the slope is
// infinite and the curve is its limit, the sign of the input. Beyond |a| = 1 the
// slope is written 2 / (1/a - 1) so that a huge (or infinite) amount gives the
// curve's limit -2 instead of overflowing. A NaN amount gives a NaN slope.
double saturationSlope(double amount) noexcept
{
    if (amount == 1.0)
        return std::numeric_limits<double>::infinity();
    if (std::fabs(amount) > 1.0)
        return 2.0 / (1.0 / amount - 1.0);
    return 2.0 * amount / (1.0 - amount);
}

double shape(double x, double s) noexcept
{
    return std::isinf(s) ? hardLimit(x) : saturate(x, s);
}

double clampUnit(double m) noexcept
{
    return m > 1.0 ? 1.0 : (m > 0.0 ? m : 0.0);
}

double power(double x, int32_t e) noexcept
{
    if (e < 0)
        return std::pow(x, e);
    double result = 1.0;
    for (int32_t k = 0; k < e; ++k)
        result *= x;
    return result;
}

}  // namespace

double lin2exp(double x, double x0, double x1, double y0, double y1) noexcept
{
    if (!hasExponentialCurve(x0, x1, y0, y1))
        return y0;
    return y0 * std::pow(y1 / y0, (x - x0) / (x1 - x0));
}

TK_VECTOR_CLONES void lin2expBuffer(const double* in, double* out, double x0, double x1, double y0, double y1,
                   const uint32_t* frames) noexcept
{
    if (!hasExponentialCurve(x0, x1, y0, y1)) {
        for (uint32_t i = 0; i < *frames; ++i)
            out[i] = y0;
        return;
    }
    const double logRatio = std::log(y1 / y0);
    const double invSpan = 1.0 / (x1 - x0);
    for (uint32_t i = 0; i < *frames; ++i)
        out[i] = y0 * fast_math::fastExp(logRatio * (in[i] - x0) * invSpan);
}

TK_VECTOR_CLONES void expCurve96(double* x, const uint32_t* frames) noexcept
{
    for (uint32_t i = 0; i < *frames; ++i)
        x[i] = kLevelMinus96dB * fast_math::fastExp(x[i] * kLnRange96dB);
}

void diffProductBuffers(double* out, const double* a, const double* b,
                        const uint32_t* frames) noexcept
{
    for (uint32_t i = 0; i < *frames; ++i)
        out[i] = a[i] * a[i] * b[i] - a[i] * b[i] * b[i];
}

void amplitudeModulate(double* x, const double* m, double depth, const uint32_t* frames) noexcept
{
    for (uint32_t i = 0; i < *frames; ++i)
        x[i] *= 1.0 + depth * m[i];
}

TK_VECTOR_CLONES void powerMixBuffer(double* x, const double* mix, int32_t exponent,
                                     const uint32_t* frames) noexcept
{
    const uint32_t n = *frames;
    if (exponent == 5) {
        // The bass drum's tone: the same products in the same order as power().
        for (uint32_t i = 0; i < n; ++i) {
            const double v = x[i];
            const double fifth = (((v * v) * v) * v) * v;
            x[i] = mix[i] * fifth + (1.0 - mix[i]) * v;
        }
        return;
    }
    for (uint32_t i = 0; i < n; ++i)
        x[i] = mix[i] * power(x[i], exponent) + (1.0 - mix[i]) * x[i];
}

void clipTopNormalize(double* x, double t, const uint32_t* frames) noexcept
{
    // t <= 0 has no meaningful normalisation (and would divide by zero).
    if (!(t < 1.0 && t > 0.0))
        return;
    for (uint32_t i = 0; i < *frames; ++i)
        x[i] = (x[i] < t ? x[i] : t) / t;
}

void softSaturateBuffer(const double* in, double* out, double amount, const uint32_t* frames) noexcept
{
    const double s = saturationSlope(amount);
    for (uint32_t i = 0; i < *frames; ++i)
        out[i] = shape(in[i], s);
}

void softSaturateBuffer(const double* in, double* out, const double* amount,
                        const uint32_t* frames) noexcept
{
    for (uint32_t i = 0; i < *frames; ++i)
        out[i] = shape(in[i], saturationSlope(amount[i]));
}

void quantizeBufferFloat(float* x, const float* step, const uint32_t* frames) noexcept
{
    if (!std::isnormal(*step))
        return;
    const vDSP_Length count = *frames;
    const float half = 0.5f;
    vDSP_vsdiv(x, 1, step, x, 1, count);
    vDSP_vsadd(x, 1, &half, x, 1, count);
    const int floorCount = saturatingCast<int>(static_cast<double>(*frames));
    vvfloorf(x, x, &floorCount);
    vDSP_vsmul(x, 1, step, x, 1, count);
}

void invertBuffer(double* x, const uint32_t* frames) noexcept
{
    for (uint32_t i = 0; i < *frames; ++i)
        x[i] = -x[i];
}

void crossfadeBuffers(double* a, const double* b, double m, const uint32_t* frames) noexcept
{
    crossfadeBuffers(a, a, b, m, frames);
}

void crossfadeBuffers(double* out, const double* a, const double* b, double m,
                      const uint32_t* frames) noexcept
{
    const double mix = clampUnit(m);
    for (uint32_t i = 0; i < *frames; ++i)
        out[i] = (1.0 - mix) * a[i] + mix * b[i];
}

void crossfadeBuffers(double* a, const double* b, const double* m, const uint32_t* frames) noexcept
{
    crossfadeBuffers(a, a, b, m, frames);
}

void crossfadeBuffers(double* out, const double* a, const double* b, const double* m,
                      const uint32_t* frames) noexcept
{
    for (uint32_t i = 0; i < *frames; ++i) {
        const double mix = clampUnit(m[i]);
        out[i] = (1.0 - mix) * a[i] + mix * b[i];
    }
}

double countCombine6Counted(double x1, double x2, double x3, double x4, double x5, double x6) noexcept
{
    int32_t c = saturatingSignedCast<int32_t>(x1);
    c = saturatingSignedCast<int32_t>(c + x2);
    c = saturatingSignedCast<int32_t>(c + x3);
    c = saturatingSignedCast<int32_t>(c + x4);
    c = saturatingSignedCast<int32_t>(c + x5);
    c = saturatingSignedCast<int32_t>(c + x6);
    return c == 1 ? 0.9 : (c == 2 ? 0.2 : (c == 6 ? 0.6 : 0.0));
}

void countCombine6(double* out, const double* in1, const double* in2, const double* in3,
                   const double* in4, const double* in5, const double* in6,
                   const uint32_t* frames) noexcept
{
    for (uint32_t i = 0; i < *frames; ++i)
        out[i] = countCombine6(in1[i], in2[i], in3[i], in4[i], in5[i], in6[i]);
}
