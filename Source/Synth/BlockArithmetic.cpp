/*
 * Per-sample arithmetic on blocks of doubles: plain sums, and modulation that bends one block by
 * others. No state is kept between calls. The sum3 and sum6 forms write to a separate output; the
 * rest overwrite their first argument.
 */
#include "BlockArithmetic.h"

#include "FastMath.h"

namespace {

constexpr double kMinFrequencyHz = 20.0;
constexpr double kMaxFrequencyHz = 20000.0;

}  // namespace

void addBuffer(double* a, const double* b, const uint32_t* frames) noexcept
{
    for (uint32_t i = 0; i < *frames; ++i)
        a[i] += b[i];
}

void offsetBuffer(double* a, double k, const uint32_t* frames) noexcept
{
    for (uint32_t i = 0; i < *frames; ++i)
        a[i] += k;
}

void sum3Buffers(double* out, const double* a, const double* b, const double* c,
                 const uint32_t* frames) noexcept
{
    for (uint32_t i = 0; i < *frames; ++i)
        out[i] = a[i] + b[i] + c[i];
}

void sum6Buffers(double* out, const double* b1, const double* b2, const double* b3,
                 const double* b4, const double* b5, const double* b6,
                 const uint32_t* frames) noexcept
{
    for (uint32_t i = 0; i < *frames; ++i)
        out[i] = b1[i] + b2[i] + b3[i] + b4[i] + b5[i] + b6[i];
}

// A negative depth also flips the modulator: depth -0.5 with m 0.25 scales by -0.375, and m at 1
// gives silence.
void signedDepthScale(double* a, const double* m, double depth, const uint32_t* frames) noexcept
{
    if (depth >= 0.0) {
        for (uint32_t i = 0; i < *frames; ++i)
            a[i] = depth * m[i] * a[i];
    } else {
        for (uint32_t i = 0; i < *frames; ++i)
            a[i] = depth * (1.0 - m[i]) * a[i];
    }
}

void ratioModulateBuffer(double* a, const double* m, float ratio, int32_t mode,
                         const uint32_t* frames) noexcept
{
    // For m from -1 to 1 the factor runs linearly from lo to ratio: with ratio 2, m = 0 gives 1.5
    // in mode 0 and 1.25 otherwise.
    const float lo = mode == 0 ? 1.0f : 1.0f / ratio;
    const float h = (ratio - lo) * 0.5f;
    for (uint32_t i = 0; i < *frames; ++i) {
        const double product = a[i] * (lo + h * (1.0 + m[i]));
        a[i] = product < kMaxFrequencyHz ? product : kMaxFrequencyHz;
    }
}

TK_VECTOR_CLONES void frequencyModulateBuffer(double* a, const double* b, const double* c, int32_t /*mode*/,
                             const uint32_t* frames) noexcept
{
    const uint32_t n = *frames;
    for (uint32_t i = 0; i < n; ++i) {
        const double p = b[i] * c[i];
        const double up = 1.0 + p;
        // Mirrors the upward curve: p = 1 doubles the frequency, p = -1 halves it. At p = 1 this
        // divides by zero, but the select below discards the result.
        const double down = 1.0 / (1.0 - p);
        double f = a[i] * (p > 0.0 ? up : down);
        f = f < kMinFrequencyHz ? kMinFrequencyHz : f;
        f = f > kMaxFrequencyHz ? kMaxFrequencyHz : f;
        a[i] = f;
    }
}

void glideBuffer(double* a, const double* b, const double* c, double lower, double upper,
                 const uint32_t* frames) noexcept
{
    // Moves a by a fraction of its distance to a bound: 100 with upper 300, c 0.5 and b 1 becomes
    // 200. Zero c leaves a unchanged.
    for (uint32_t i = 0; i < *frames; ++i) {
        if (c[i] > 0.0)
            a[i] += (upper - a[i]) * c[i] * b[i];
        else if (c[i] < 0.0)
            a[i] += (a[i] - lower) * c[i] * b[i];
    }
}
