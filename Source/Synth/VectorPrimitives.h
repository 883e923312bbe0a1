#pragma once

#include <cstdint>

// Elementwise operations over signal blocks; the frame count is read through
// its pointer. Render thread; no allocation.

// a[i] *= b[i]
inline void multiplyBuffer(double* a, const double* b, const uint32_t* frames) noexcept
{
    for (uint32_t i = 0; i < *frames; ++i)
        a[i] *= b[i];
}

// a[i] *= k
inline void scaleBuffer(double* a, double k, const uint32_t* frames) noexcept
{
    for (uint32_t i = 0; i < *frames; ++i)
        a[i] *= k;
}

// a[i] = k1 * k2
inline void fillBuffer(double* a, double k1, double k2, const uint32_t* frames) noexcept
{
    const double value = k1 * k2;
    for (uint32_t i = 0; i < *frames; ++i)
        a[i] = value;
}

// out[i] = k * in[i]
inline void scaleCopyBuffer(double* out, const double* in, double k, const uint32_t* frames) noexcept
{
    for (uint32_t i = 0; i < *frames; ++i)
        out[i] = k * in[i];
}

// out[i] = a[i] * b[i]
inline void multiplyBuffers(double* out, const double* a, const double* b,
                            const uint32_t* frames) noexcept
{
    for (uint32_t i = 0; i < *frames; ++i)
        out[i] = a[i] * b[i];
}
