/*
 * Checks block arithmetic on small inputs with results worked by hand, and interpolation tables
 * against sines and Chebyshev polynomials computed here. The arithmetic functions work on a buffer
 * for a frame count passed by pointer, and most modify their first argument in place. The tables
 * hold pairs of value and slope, which one helper reads back, and their partials accumulate over
 * successive calls.
 */
#include "BlockArithmetic.h"
#include "HarmonicTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

template <size_t N>
using Block = std::array<double, N>;

TEST(BlockArithmetic, SumsAndOffset)
{
    // The arrays have three elements but only two frames are processed, so the last element, 77 or
    // 9, reveals a write past the count.
    const uint32_t n = 2;
    Block<3> a{1.0, 2.0, 77.0};
    const Block<3> b{0.5, -4.0, 1.0};
    addBuffer(a.data(), b.data(), &n);
    EXPECT_EQ(a, (Block<3>{1.5, -2.0, 77.0}));
    offsetBuffer(a.data(), 0.25, &n);
    EXPECT_EQ(a, (Block<3>{1.75, -1.75, 77.0}));

    Block<3> out{9.0, 9.0, 9.0};
    sum3Buffers(out.data(), a.data(), b.data(), b.data(), &n);
    EXPECT_EQ(out, (Block<3>{2.75, -9.75, 9.0}));
    const Block<3> c{1.0, 10.0, 0.0};
    sum6Buffers(out.data(), c.data(), c.data(), b.data(), c.data(), a.data(), c.data(), &n);
    EXPECT_EQ(out, (Block<3>{4.0 + 0.5 + 1.75, 40.0 - 4.0 - 1.75, 9.0}));
}

TEST(BlockArithmetic, SignedDepthScale)
{
    struct Case {
        double depth, m, expected;
    };
    const Case cases[] = {
        {0.0, 0.7, 0.0}, {-1.0, 1.0, 0.0}, {1.0, 1.0, 2.0},
        {0.5, 0.5, 0.5}, {-0.5, 0.25, -0.75},
    };
    for (const Case& c : cases) {
        double a = 2.0;
        const uint32_t n = 1;
        signedDepthScale(&a, &c.m, c.depth, &n);
        EXPECT_DOUBLE_EQ(a, c.expected) << "d " << c.depth << " m " << c.m;
    }
}

// With ratio 2 and a = 100, mode 1 moves linearly from a / 2 to a x 2 as m goes from -1 to 1, so m
// = 0 lands on 125 and not on 100. Mode 0 moves from a to a x 2. Mode 7 gives the mode 1 result.
TEST(BlockArithmetic, RatioModulation)
{
    struct Case {
        int32_t mode;
        double m, expected;
    };
    const Case cases[] = {
        {1, -1.0, 50.0}, {1, 0.0, 125.0}, {1, 1.0, 200.0},
        {0, -1.0, 100.0}, {0, 0.0, 150.0}, {0, 1.0, 200.0}, {7, -1.0, 50.0},
    };
    for (const Case& c : cases) {
        double a = 100.0;
        const uint32_t n = 1;
        ratioModulateBuffer(&a, &c.m, 2.0f, c.mode, &n);
        EXPECT_DOUBLE_EQ(a, c.expected) << "mode " << c.mode << " m " << c.m;
    }
    // Doubling would reach 30000, so the result stops at 20000.
    double high = 15000.0;
    const double m = 1.0;
    const uint32_t n = 1;
    ratioModulateBuffer(&high, &m, 2.0f, 1, &n);
    EXPECT_EQ(high, 20000.0);
}

// The expected value is a x 2^(b c), held between 20 and 20000: 1000 with 0.5 and -2 gives 500,
// and 30 halved to 15 is raised to 20. The last case shows that the limits apply even without
// modulation.
TEST(BlockArithmetic, FrequencyModulationWithLimits)
{
    struct Case {
        double a, b, c, expected;
    };
    const Case cases[] = {
        {1000.0, 1.0, 1.0, 2000.0}, {1000.0, -1.0, 1.0, 500.0}, {1000.0, 0.5, -2.0, 500.0},
        {1000.0, 0.0, 3.0, 1000.0}, {15000.0, 1.0, 1.0, 20000.0}, {30.0, -1.0, 1.0, 20.0},
        {10.0, 0.0, 0.0, 20.0},
    };
    for (const Case& c : cases) {
        double a = c.a;
        const uint32_t n = 1;
        frequencyModulateBuffer(&a, &c.b, &c.c, 1, &n);
        EXPECT_DOUBLE_EQ(a, c.expected) << c.a << " " << c.b << " " << c.c;
    }
}

TEST(BlockArithmetic, Glide)
{
    struct Case {
        double a, b, c, expected;
    };
    const Case cases[] = {
        {1000.0, 1.0, 1.0, 20000.0},  // to the upper bound in one sample
        {1001.0, 1.0, -0.5, 501.0},   // halfway to the lower bound
        {1000.0, 1.0, 0.0, 1000.0},
        {1000.0, 0.5, 0.5, 1000.0 + 19000.0 * 0.25},
    };
    for (const Case& c : cases) {
        double a = c.a;
        const uint32_t n = 1;
        glideBuffer(&a, &c.b, &c.c, 1.0, 20000.0, &n);
        EXPECT_DOUBLE_EQ(a, c.expected) << c.a << " " << c.b << " " << c.c;
    }
}

// value + slope (1 + f) at point j and fraction f.
double Interpolate(const HarmonicTable& t, uint32_t j, double f)
{
    // The stored value is the point less its slope, so even f = 0 needs one slope added. Points
    // 0.5 and 0.6 are stored as 0.4 and 0.1.
    return t.data[2 * j] + t.data[2 * j + 1] * (1.0 + f);
}

// Phases of a sine partial as defined: kept in single precision, each step
// added in double precision and rounded.
std::vector<double> SinglePrecisionPhases(uint32_t k)
{
    // One entry more than the 8192 points, so the last interval also has an end.
    std::vector<double> phases(8193);
    float phase = 0.0f;
    for (size_t j = 0; j < phases.size(); ++j) {
        phases[j] = phase;
        // Rounding to float at every step builds up a drift. Computing the phase directly from j
        // would miss it and break the 1e-6 comparisons.
        phase = static_cast<float>(static_cast<double>(phase) + 2.0 * M_PI * k / 8192.0);
    }
    return phases;
}

// The 16384 floats are 8192 pairs, so points 2048 and 6144 are a quarter and three quarters of the
// period, where the sine peaks.
TEST(HarmonicTable, SineTableHoldsOnePeriod)
{
    HarmonicTable table;
    ASSERT_EQ(table.ok, 1u);
    EXPECT_EQ(table.size, 16384u);
    EXPECT_EQ(table.partialCount, 32u);
    table.AddSinePartials(HarmonicTable::InstrumentAmplitudes(0));
    EXPECT_NEAR(Interpolate(table, 2048, 0.0), 1.0, 1e-6);
    EXPECT_NEAR(Interpolate(table, 6144, 0.0), -1.0, 1e-6);
    const std::vector<double> phase = SinglePrecisionPhases(1);
    for (uint32_t j = 0; j < 8192; j += 97) {
        for (double f : {0.0, 0.3, 0.9}) {
            const double expected = std::sin(phase[j]) + f * (std::sin(phase[j + 1]) - std::sin(phase[j]));
            ASSERT_NEAR(Interpolate(table, j, f), expected, 1e-6) << "point " << j << " fraction " << f;
            // The single-precision phase drifts by up to about 1e-3 over the period.
            ASSERT_NEAR(Interpolate(table, j, f), std::sin(2.0 * M_PI * (j + f) / 8192.0), 2e-3);
        }
    }
}

TEST(HarmonicTable, PartialsAddAndHigherPartialsCompleteKPeriods)
{
    HarmonicTable table;
    std::vector<float> amplitudes(32, 0.0f);
    // The index is the number of periods. Two calls at 0.5 must add up to amplitude 1.
    amplitudes[3] = 0.5f;
    table.AddSinePartials(amplitudes);
    table.AddSinePartials(amplitudes);
    const std::vector<double> phase = SinglePrecisionPhases(3);
    for (uint32_t j = 0; j < 8192; j += 61) {
        ASSERT_NEAR(Interpolate(table, j, 0.0), std::sin(phase[j]), 1e-6) << j;
        ASSERT_NEAR(Interpolate(table, j, 0.0), std::sin(2.0 * M_PI * 3.0 * j / 8192.0), 2e-3) << j;
    }
}

// Chebyshev polynomials in closed form.
double ChebyshevSum(double x, double t)
{
    // Each polynomial is raised by 1, which keeps its term from going negative on -1 to 1. There
    // is no fifth-order term, matching the zero at index 5 of the amplitude vectors.
    const double x2 = x * x;
    const double t1 = x, t2 = 2 * x2 - 1, t3 = 4 * x2 * x - 3 * x, t4 = 8 * x2 * x2 - 8 * x2 + 1;
    const double t6 = 32 * x2 * x2 * x2 - 48 * x2 * x2 + 18 * x2 - 1;
    return t * (0.69 * (t1 + 1) + 0.44 * (t2 + 1) + 0.29 * (t3 + 1) + 0.19 * (t4 + 1) + 0.125 * (t6 + 1));
}

TEST(HarmonicTable, ChebyshevTablesFollowTheirPolynomials)
{
    for (uint32_t t = 1; t <= 5; ++t) {
        HarmonicTable table;
        table.AddChebyshevPartials(HarmonicTable::InstrumentAmplitudes(t));
        for (uint32_t j = 0; j < 8192; j += 113) {
            // Maps the points onto -1 up to just below 1, with point 4096 at 0. The tolerance
            // below grows with t because the table values do.
            const double x = -1.0 + j * 2.0 / 8192.0;
            ASSERT_NEAR(Interpolate(table, j, 0.0), ChebyshevSum(x, t), 2e-5 * t) << "table " << t << " point " << j;
        }
    }
}

TEST(HarmonicTable, ZeroAmplitudesLeaveTheTableZeroAndShortVectorsThrow)
{
    HarmonicTable table;
    table.AddChebyshevPartials(std::vector<float>(32, 0.0f));
    table.AddSinePartials(std::vector<float>(32, 0.0f));
    for (uint32_t i = 0; i < table.size; ++i)
        ASSERT_EQ(table.data[i], 0.0f);
    // Even 31 entries are refused, so callers must supply all 32, including unused zeros.
    EXPECT_THROW(table.AddSinePartials(std::vector<float>(10, 0.0f)), std::out_of_range);
    EXPECT_THROW(table.AddChebyshevPartials(std::vector<float>(31, 1.0f)), std::out_of_range);
}

// Entries 1 to 6 are the weights of ChebyshevSum times 3, for example 0.69 x 3 = 2.07. Entry 0
// holds 3 itself, although ChebyshevSum matches the tables without a term for it.
TEST(HarmonicTable, InstrumentAmplitudeVectors)
{
    const std::vector<float> three = HarmonicTable::InstrumentAmplitudes(3);
    ASSERT_EQ(three.size(), 32u);
    EXPECT_EQ(three[0], 3.0f);
    EXPECT_FLOAT_EQ(three[1], 2.07f);
    EXPECT_FLOAT_EQ(three[2], 1.32f);
    EXPECT_FLOAT_EQ(three[3], 0.87f);
    EXPECT_FLOAT_EQ(three[4], 0.57f);
    EXPECT_EQ(three[5], 0.0f);
    EXPECT_FLOAT_EQ(three[6], 0.375f);
    EXPECT_EQ(three[7], 0.0f);
    const std::vector<float> sine = HarmonicTable::InstrumentAmplitudes(0);
    EXPECT_EQ(sine[1], 1.0f);
    EXPECT_EQ(sine[0], 0.0f);
}

}  // namespace
