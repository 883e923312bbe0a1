#pragma once

#include <cstdint>

// Stateless level mappings, combiners and shapers over signal blocks of 64-bit
// samples. Each reads the frame count through its pointer and does nothing
// for 0. Called on the render thread; no allocation, no locks.

// The exponential curve through (x0, y0) and (x1, y1). Without such a curve
// (y0 <= 0, y1 / y0 <= 0, or x0 == x1) it returns y0.
double lin2exp(double x, double x0, double x1, double y0, double y1) noexcept;

// out = lin2exp(in, x0, x1, y0, y1) per sample.
void lin2expBuffer(const double* in, double* out, double x0, double x1, double y0, double y1,
                   const uint32_t* frames) noexcept;

// The 96 dB amplitude curve in place: 0 -> 10^-4.8, 1 -> 1.0.
void expCurve96(double* x, const uint32_t* frames) noexcept;

// out = a^2 b - a b^2
void diffProductBuffers(double* out, const double* a, const double* b,
                        const uint32_t* frames) noexcept;

// x *= 1 + depth * m
void amplitudeModulate(double* x, const double* m, double depth, const uint32_t* frames) noexcept;

// x = m x^e + (1 - m) x
void powerMixBuffer(double* x, const double* mix, int32_t exponent, const uint32_t* frames) noexcept;

// For 0 < t < 1: x = min(x, t) / t; otherwise the block stays as it is.
void clipTopNormalize(double* x, double t, const uint32_t* frames) noexcept;

// out = (1 + s) in / (1 + s |in|) with s = 2a / (1 - a). Amounts from 0 to 1
// saturate, negative ones expand; a = 1 is the law's limit, a hard limiter to
// +-1. An expanding curve follows the law on both sides of its pole
// (|in| = -1/s), flipping its sign past it; only the pole itself, a NaN input
// or amount and an overflow give 0.
void softSaturateBuffer(const double* in, double* out, double amount, const uint32_t* frames) noexcept;
void softSaturateBuffer(const double* in, double* out, const double* amount,
                        const uint32_t* frames) noexcept;

// x = q floor(x / q + 0.5) over 32-bit samples, with the platform's vector
// routines. A step that is zero, subnormal or not finite leaves x unchanged.
void quantizeBufferFloat(float* x, const float* step, const uint32_t* frames) noexcept;

// x = -x
void invertBuffer(double* x, const uint32_t* frames) noexcept;

// result = (1 - m) a + m b with m held to [0, 1]; in place into a, or into out.
void crossfadeBuffers(double* a, const double* b, double m, const uint32_t* frames) noexcept;
void crossfadeBuffers(double* out, const double* a, const double* b, double m,
                      const uint32_t* frames) noexcept;
void crossfadeBuffers(double* a, const double* b, const double* m, const uint32_t* frames) noexcept;
void crossfadeBuffers(double* out, const double* a, const double* b, const double* m,
                      const uint32_t* frames) noexcept;

// Per sample a running count c = trunc(c + in_k) over the six inputs in order
// (signed, toward zero, starting from 0); out = 0.9 for a count of 1, 0.2 for
// 2, 0.6 for 6, else 0.
double countCombine6Counted(double x1, double x2, double x3, double x4, double x5, double x6) noexcept;
inline double countCombine6(double x1, double x2, double x3, double x4, double x5, double x6) noexcept
{
    // While every input lies strictly inside (-1, 1) each partial count
    // truncates to 0 (the common case: the pulses reach 1 only near Nyquist).
    const auto magnitude = [](double x) { return x < 0.0 ? -x : x; };
    const double a = magnitude(x1) > magnitude(x2) ? magnitude(x1) : magnitude(x2);
    const double b = magnitude(x3) > magnitude(x4) ? magnitude(x3) : magnitude(x4);
    const double c = magnitude(x5) > magnitude(x6) ? magnitude(x5) : magnitude(x6);
    const double largest = (a > b ? a : b) > c ? (a > b ? a : b) : c;
    if (largest < 1.0)
        return 0.0;
    // (A NaN may hide an input before it from the maximum; it resets the count,
    // which drops that input anyway.)
    return countCombine6Counted(x1, x2, x3, x4, x5, x6);
}
void countCombine6(double* out, const double* in1, const double* in2, const double* in3,
                   const double* in4, const double* in5, const double* in6,
                   const uint32_t* frames) noexcept;
