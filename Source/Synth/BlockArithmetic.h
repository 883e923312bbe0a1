#pragma once

#include <cstdint>

// Sums, an offset and the modulation laws the drum models, the filter section
// and the distortion unit build on. In place unless an output block is named;
// samples 0 to n-1 in order. Render thread; no allocation.

// a += b
void addBuffer(double* a, const double* b, const uint32_t* frames) noexcept;
// a += k
void offsetBuffer(double* a, double k, const uint32_t* frames) noexcept;
// out = a + b + c
void sum3Buffers(double* out, const double* a, const double* b, const double* c,
                 const uint32_t* frames) noexcept;
// out = the six samples added in argument order
void sum6Buffers(double* out, const double* b1, const double* b2, const double* b3,
                 const double* b4, const double* b5, const double* b6,
                 const uint32_t* frames) noexcept;

// d >= 0: a = d m a; d < 0: a = d (1 - m) a.
void signedDepthScale(double* a, const double* m, double depth, const uint32_t* frames) noexcept;

// a = min(a (lo + h (1 + m)), 20000) with lo = 1 for mode 0 and 1/r otherwise,
// h = (r - lo) / 2 in single precision: m from -1 to 1 scales a by lo to r.
void ratioModulateBuffer(double* a, const double* m, float ratio, int32_t mode,
                         const uint32_t* frames) noexcept;

// p = b c; a = a (1 + p) for p > 0, a / (1 - p) otherwise, held to 20 to 20000 Hz.
// The mode is ignored.
void frequencyModulateBuffer(double* a, const double* b, const double* c, int32_t mode,
                             const uint32_t* frames) noexcept;

// c > 0: a += (upper - a) c b; c < 0: a += (a - lower) c b; c = 0: unchanged.
void glideBuffer(double* a, const double* b, const double* c, double lower, double upper,
                 const uint32_t* frames) noexcept;
