#pragma once

#include <bit>
#include <cstdint>
#include <limits>

// Sine and exponential for the per-sample loops of the drum models and filters:
// straight-line code (no calls, no branches on the data) that the compiler
// turns into vector code over a block, within a few units in the last place of
// the standard library's results.
//
// fastSin(x): |error| below 1e-15 for |x| up to 1e6 (the phases the
// oscillators keep are bounded to a few turns). fastExp(x): relative error
// below 1e-15; 0 below -708.39 (where the standard exponential is subnormal),
// +inf above 709.78. Both pass NaN through.
// Marks a function whose loops run these in vector code: on x86-64 it is built
// twice, for the baseline and for AVX2 (twice the lanes), and the loader picks
// the one the processor runs. The results are the same either way: AVX2 without
// FMA contracts nothing. The sanitizer builds keep one version: their runtimes
// are not yet set up when the loader makes its pick.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__)
#define TK_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TK_VECTOR_CLONES
#endif

namespace fast_math {

// Adding 1.5 x 2^52 rounds a double of magnitude below 2^51 to an integer, which
// then sits in the low bits of the sum's representation.
inline constexpr double kRoundingBias = 6755399441055744.0;

// pi in three parts: the first two hold 26 bits each, so that k times either is
// exact for every |k| below 2^26.
inline constexpr double kPiA = 3.1415926218032837;
inline constexpr double kPiB = 3.1786509424591713e-08;
inline constexpr double kPiC = 1.2246467991473532e-16;
inline constexpr double kInvPi = 0.31830988618379067;
inline constexpr double kHalfPi = 1.5707963267948966;

// ln 2 in two parts; the first holds 32 bits (exact times any exponent).
inline constexpr double kLn2Hi = 0.6931471803691238;
inline constexpr double kLn2Lo = 1.9082149292705877e-10;
inline constexpr double kInvLn2 = 1.4426950408889634;
inline constexpr double kExpMax = 709.782712893384;  // ln of the largest double
inline constexpr double kExpMin = -708.3964185322641; // ln of the smallest normal double

// sin(x) = (-1)^k sin(r) with x = k pi + r, |r| <= pi/2; the odd Taylor series
// to r^21 leaves a truncation error below 2e-18 there.
inline double fastSin(double x) noexcept
{
    const double biased = x * kInvPi + kRoundingBias;
    const double k = biased - kRoundingBias;
    const std::uint64_t oddTurn = std::bit_cast<std::uint64_t>(biased) << 63;
    const double r = ((x - k * kPiA) - k * kPiB) - k * kPiC;
    const double z = r * r;
    double q = 1.9572941063391263e-20;  //  1/21!
    q = q * z - 8.2206352466243295e-18; // -1/19!
    q = q * z + 2.8114572543455206e-15; //  1/17!
    q = q * z - 7.6471637318198164e-13; // -1/15!
    q = q * z + 1.6059043836821613e-10; //  1/13!
    q = q * z - 2.5052108385441720e-08; // -1/11!
    q = q * z + 2.7557319223985893e-06; //  1/9!
    q = q * z - 1.9841269841269841e-04; // -1/7!
    q = q * z + 8.3333333333333333e-03; //  1/5!
    q = q * z - 1.6666666666666667e-01; // -1/3!
    const double sine = r + r * z * q;
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(sine) ^ oddTurn);
}

inline double fastCos(double x) noexcept { return fastSin(x + kHalfPi); }

// exp(x) = 2^k exp(r) with x = k ln 2 + r, |r| <= ln 2 / 2; the Taylor series to
// r^13 leaves a relative truncation error below 2e-17 there.
inline double fastExp(double x) noexcept
{
    const double biased = x * kInvLn2 + kRoundingBias;
    const double k = biased - kRoundingBias;
    const std::int64_t exponent = static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(biased) -
                                                            std::bit_cast<std::uint64_t>(kRoundingBias));
    const double r = (x - k * kLn2Hi) - k * kLn2Lo;
    double p = 1.6059043836821613e-10; // 1/13!
    p = p * r + 2.0876756987868099e-09; // 1/12!
    p = p * r + 2.5052108385441720e-08; // 1/11!
    p = p * r + 2.7557319223985893e-07; // 1/10!
    p = p * r + 2.7557319223985893e-06; // 1/9!
    p = p * r + 2.4801587301587302e-05; // 1/8!
    p = p * r + 1.9841269841269841e-04; // 1/7!
    p = p * r + 1.3888888888888889e-03; // 1/6!
    p = p * r + 8.3333333333333333e-03; // 1/5!
    p = p * r + 4.1666666666666667e-02; // 1/4!
    p = p * r + 1.6666666666666667e-01; // 1/3!
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;
    // 2^(k - 1), doubled afterwards, so that k = 1024 at the top of the range
    // still has an exponent field.
    const double half = std::bit_cast<double>(static_cast<std::uint64_t>(exponent + 1022) << 52);
    double y = p * half * 2.0;
    y = x > kExpMax ? std::numeric_limits<double>::infinity() : y;
    y = x < kExpMin ? 0.0 : y;
    return y;
}

// sinh(x) for x >= 0 (the equalisers' bandwidth term): the odd Taylor series to
// x^13 below 0.5 (relative truncation error below 3e-17), (e^x - e^-x) / 2 above.
inline double fastSinhPositive(double x) noexcept
{
    const double z = x * x;
    double q = 1.6059043836821613e-10;  // 1/13!
    q = q * z + 2.5052108385441720e-08; // 1/11!
    q = q * z + 2.7557319223985893e-06; // 1/9!
    q = q * z + 1.9841269841269841e-04; // 1/7!
    q = q * z + 8.3333333333333333e-03; // 1/5!
    q = q * z + 1.6666666666666667e-01; // 1/3!
    const double series = x + x * z * q;
    const double e = fastExp(x);
    const double wide = 0.5 * (e - 1.0 / e);
    return x < 0.5 ? series : wide;
}

} // namespace fast_math
