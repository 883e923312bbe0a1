// The straight-line sine and exponential against the standard library's.
#include "FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using fast_math::fastCos;
using fast_math::fastExp;
using fast_math::fastSin;

TEST(FastMath, SineMatchesTheStandardSineOverManyTurns)
{
    std::mt19937_64 random(7);
    double worst = 0.0;
    // Dense near 0 and the quarter turns, then phases up to 1e6 radians.
    for (int i = -200000; i <= 200000; ++i) {
        // The grid runs from -20 to 20 radians, a little over three turns each way, so both signs
        // and each quadrant are met many times.
        const double x = i * 1.0e-4;
        worst = std::max(worst, std::fabs(fastSin(x) - std::sin(x)));
    }
    std::uniform_real_distribution<double> wide(-1.0e6, 1.0e6);
    for (int i = 0; i < 200000; ++i) {
        const double x = wide(random);
        worst = std::max(worst, std::fabs(fastSin(x) - std::sin(x)));
    }
    // The bound is on absolute error, about nine times the spacing of doubles just below 1, so
    // results near a zero crossing are not held to a relative accuracy.
    EXPECT_LT(worst, 1.0e-15);
}

TEST(FastMath, SineAtExactPointsAndSpecialValues)
{
    EXPECT_EQ(fastSin(0.0), 0.0);
    // Doubles just below 1 lie about 1.1e-16 apart, so a tolerance of 1e-16 admits nothing but
    // exactly 1.0.
    EXPECT_NEAR(fastSin(M_PI / 2), 1.0, 1e-16);
    EXPECT_NEAR(fastSin(-M_PI / 2), -1.0, 1e-16);
    EXPECT_NEAR(fastSin(M_PI / 6), 0.5, 2e-16);
    EXPECT_NEAR(fastSin(7 * M_PI / 6), -0.5, 1e-15);
    EXPECT_NEAR(fastCos(0.0), 1.0, 1e-16);
    EXPECT_NEAR(fastCos(M_PI), -1.0, 1e-16);
    EXPECT_NEAR(fastCos(M_PI / 3), 0.5, 1e-15);
    EXPECT_TRUE(std::isnan(fastSin(std::numeric_limits<double>::quiet_NaN())));
}

TEST(FastMath, ExponentialMatchesTheStandardExponential)
{
    std::mt19937_64 random(11);
    double worst = 0.0;
    for (int i = -70000; i <= 70000; ++i) {
        const double x = i * 1.0e-2;
        const double reference = std::exp(x);
        // The error is relative because the reference runs from about 1e-304 to 1e304 over this
        // grid; its ends at -700 and 700 keep the divisor finite and nonzero.
        worst = std::max(worst, std::fabs(fastExp(x) - reference) / reference);
    }
    std::uniform_real_distribution<double> small(-30.0, 30.0);
    for (int i = 0; i < 200000; ++i) {
        const double x = small(random);
        const double reference = std::exp(x);
        worst = std::max(worst, std::fabs(fastExp(x) - reference) / reference);
    }
    EXPECT_LT(worst, 1.0e-15);
}

TEST(FastMath, ExponentialAtItsLimits)
{
    EXPECT_EQ(fastExp(0.0), 1.0);
    EXPECT_NEAR(fastExp(1.0), M_E, 1e-15);
    EXPECT_NEAR(fastExp(709.0) / std::exp(709.0), 1.0, 1e-14);
    // The largest double is about exp(709.783), so 709.78 must still be finite while 710 must
    // overflow to infinity.
    EXPECT_NEAR(fastExp(709.78) / std::exp(709.78), 1.0, 1e-14);
    EXPECT_EQ(fastExp(710.0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(fastExp(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
    // The smallest positive double is near exp(-744.4), so -800 must underflow to exactly zero.
    EXPECT_EQ(fastExp(-800.0), 0.0);
    EXPECT_EQ(fastExp(-std::numeric_limits<double>::infinity()), 0.0);
    EXPECT_NEAR(fastExp(-700.0) / std::exp(-700.0), 1.0, 1e-14);
    EXPECT_TRUE(std::isnan(fastExp(std::numeric_limits<double>::quiet_NaN())));
}

} // namespace
