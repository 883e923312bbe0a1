/*
 * Checks the block functions against mostly hand-worked values. The functions take raw pointers
 * and a pointer to the frame count, so each test owns its arrays and keeps the count in a local.
 * Some write to a separate output and others change their block in place, so a test that calls
 * twice must either expect the earlier result or reset its array.
 */
#include "BufferFunctions.h"
#include "LevelConstants.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

template <size_t N>
using Block = std::array<double, N>;

TEST(Lin2exp, WorkedValuesAndEnds)
{
    // The curve is geometric, start * (end / start)^t: halfway from 1 to 100 gives 100^0.5 = 10,
    // not 50.5.
    EXPECT_NEAR(lin2exp(0.5, 0.0, 1.0, 1.0, 100.0), 10.0, 1e-12);
    EXPECT_DOUBLE_EQ(lin2exp(2.0, 2.0, 7.0, 3.0, 300.0), 3.0);
    EXPECT_DOUBLE_EQ(lin2exp(7.0, 2.0, 7.0, 3.0, 300.0), 300.0);
    EXPECT_NEAR(lin2exp(0.25, 0.0, 1.0, 100.0, 1000.0), 100.0 * std::pow(10.0, 0.25), 1e-9);
}

TEST(Lin2exp, WithoutACurveReturnsTheStartLevel)
{
    // The ratio end / start gives no curve when start is 0 or the signs differ, and in the last
    // case the input range has zero width. Each yields the start level.
    EXPECT_EQ(lin2exp(0.5, 0.0, 1.0, 0.0, 1.0), 0.0);
    EXPECT_EQ(lin2exp(0.5, 0.0, 1.0, -2.0, 1.0), -2.0);
    EXPECT_EQ(lin2exp(0.5, 0.0, 1.0, 2.0, -1.0), 2.0);
    EXPECT_EQ(lin2exp(0.5, 1.0, 1.0, 2.0, 8.0), 2.0);
}

TEST(Lin2expBuffer, FollowsTheScalarLaw)
{
    const Block<4> in{0.0, 0.5, 1.0, 0.25};
    Block<4> out{};
    const uint32_t n = 4;
    lin2expBuffer(in.data(), out.data(), 0.0, 1.0, 1.0, 100.0, &n);
    EXPECT_NEAR(out[0], 1.0, 1e-12);
    EXPECT_NEAR(out[1], 10.0, 1e-12);
    EXPECT_NEAR(out[2], 100.0, 1e-12);
    EXPECT_NEAR(out[3], std::sqrt(10.0), 1e-12);
    // out still holds the results of the first call, so the zeros show that a start level of 0 is
    // written out rather than skipped.
    lin2expBuffer(in.data(), out.data(), 0.0, 1.0, 0.0, 100.0, &n);
    EXPECT_EQ(out, (Block<4>{0.0, 0.0, 0.0, 0.0}));
}

TEST(ExpCurve96, MapsTheUnitRangeOnto96dB)
{
    Block<3> x{0.0, 0.5, 1.0};
    const uint32_t n = 3;
    expCurve96(x.data(), &n);
    // The law is 10^(4.8 (x - 1)), where 4.8 is 96 dB / 20, so 0.5 gives 10^-2.4. The tolerances
    // shrink with the values.
    EXPECT_NEAR(x[0], std::pow(10.0, -4.8), 1e-18);
    EXPECT_NEAR(x[1], std::pow(10.0, -2.4), 1e-15);
    EXPECT_NEAR(x[2], 1.0, 1e-14);
}

TEST(BlockLaws, DiffProductAmplitudeModulationPowerMixInvert)
{
    const uint32_t n = 3;
    const Block<3> a{2.0, -1.0, 0.5};
    const Block<3> b{3.0, 2.0, 0.5};
    Block<3> out{};
    // Each output is a * b * (a - b): 2 and 3 give 6 * -1 = -6, and equal inputs cancel to 0.
    diffProductBuffers(out.data(), a.data(), b.data(), &n);
    EXPECT_EQ(out, (Block<3>{12.0 - 18.0, 2.0 + 4.0, 0.0}));

    Block<3> x{1.0, 2.0, -4.0};
    const Block<3> m{1.0, -0.5, 0.0};
    // The gain is 1 + depth * m: 2.0 with m = -0.5 and depth 0.5 gives 2 * 0.75 = 1.5.
    amplitudeModulate(x.data(), m.data(), 0.5, &n);
    EXPECT_EQ(x, (Block<3>{1.5, 1.5, -4.0}));

    Block<3> p{2.0, -0.5, 3.0};
    const Block<3> mix{1.0, 0.5, 0.0};
    // Blends x^5 with x itself: a mix of 1 gives 2^5 = 32 and a mix of 0 keeps 3.0.
    powerMixBuffer(p.data(), mix.data(), 5, &n);
    EXPECT_DOUBLE_EQ(p[0], 32.0);
    EXPECT_DOUBLE_EQ(p[1], 0.5 * -0.03125 + 0.5 * -0.5);
    EXPECT_DOUBLE_EQ(p[2], 3.0);

    invertBuffer(p.data(), &n);
    EXPECT_DOUBLE_EQ(p[0], -32.0);
    EXPECT_DOUBLE_EQ(p[2], -3.0);
}

TEST(ClipTopNormalize, ClipsAndNormalisesBelowOne)
{
    Block<3> x{0.25, 0.8, -0.5};
    const uint32_t n = 3;
    clipTopNormalize(x.data(), 0.5, &n);
    EXPECT_EQ(x, (Block<3>{0.5, 1.0, -1.0}));
    // Thresholds of 1 and above, or 0 and below, leave the block alone; at 1.5 even the 2.0 passes
    // unclipped.
    for (double t : {1.0, 1.5, 0.0, -0.5}) {
        Block<3> y{0.25, 0.8, 2.0};
        clipTopNormalize(y.data(), t, &n);
        EXPECT_EQ(y, (Block<3>{0.25, 0.8, 2.0})) << "t " << t;
    }
}

TEST(SoftSaturate, WorkedValues)
{
    struct Case {
        double amount, in, expected;
    };
    // The law is (1 + s) x / (1 + s |x|) with s = 2a / (1 - a): a = 0.5 gives s = 2, so 0.5 maps
    // to 1.5 / 2 = 0.75. At a = 1, s would divide by zero and the sign of x is expected instead;
    // at a = -1 the numerator vanishes.
    const Case cases[] = {
        {0.0, 0.3, 0.3},   {0.0, -2.0, -2.0}, {0.5, 1.0, 1.0},  {0.5, 0.5, 0.75},
        {0.5, -0.5, -0.75}, {-0.5, 0.5, 0.25}, {-0.5, 1.0, 1.0}, {1.0, 0.2, 1.0},
        {1.0, -3.0, -1.0}, {1.0, 0.0, 0.0},   {-1.0, 0.5, 0.0},
        // Past the pole of a = -0.5 (s = -2/3, pole at 1.5) the curve flips its sign.
        {-0.5, 2.0, -2.0}, {-0.5, -2.0, 2.0}, {-0.5, 3.0, -1.0}, {-0.5, 1.6, -8.0},
        // a = 3: s = -3, pole at 1/3; 0.5 gives -2 x 0.5 / (1 - 1.5) = 2.
        {3.0, 0.5, 2.0},   {3.0, 0.1, -0.2 / 0.7},
    };
    const uint32_t n = 1;
    for (const Case& c : cases) {
        double out = 123.0;
        softSaturateBuffer(&c.in, &out, c.amount, &n);
        EXPECT_NEAR(out, c.expected, 1e-12) << "a " << c.amount << " x " << c.in;
        double perSample = 123.0;
        // Passing the amount by pointer selects the form with one amount per sample, which must
        // agree exactly with the single-amount form.
        softSaturateBuffer(&c.in, &perSample, &c.amount, &n);
        EXPECT_EQ(perSample, out);
    }
}

// Against the law itself, (1 + s) x / (1 + s |x|) with s = 2a / (1 - a), on a
// grid that crosses every expanding curve's pole; only the pole gives 0.
TEST(SoftSaturate, FollowsTheLawOnBothSidesOfThePole)
{
    const uint32_t n = 1;
    for (const double a : {-0.9999, -0.9, -0.6, -0.5, -0.25, -0.01, 0.3, 0.9999, 1.5}) {
        const double s = 2.0 * a / (1.0 - a);
        // A step of 1/16 is exact in binary, so x lands on 1.5, the pole of a = -0.5. There the
        // expected value and the tolerance are both infinite, so the value at the pole is pinned
        // separately below.
        for (double x = -5.0; x <= 5.0; x += 0.0625) {
            const double expected = (1.0 + s) * x / (1.0 + s * std::fabs(x));
            double out = 0.0;
            softSaturateBuffer(&x, &out, a, &n);
            ASSERT_NEAR(out, expected, 1e-12 * std::fmax(1.0, std::fabs(expected))) << "a " << a << " x " << x;
        }
    }
    // The pole of a = -0.5 (s = -2/3) lies at 1.5, where the law divides by zero.
    const double at[] = {1.5, -1.5, 2.0, std::numeric_limits<double>::quiet_NaN()};
    double out[4] = {9.0, 9.0, 9.0, 9.0};
    const uint32_t four = 4;
    const double amount = -0.5;
    // The checks below need the rounded denominator to be exactly 0 at +-1.5 and at no other
    // entry. The NaN compares unequal to 0, so it counts as off the pole.
    for (uint32_t i = 0; i < 4; ++i)
        ASSERT_EQ(1.0 + (2.0 * amount / (1.0 - amount)) * std::fabs(at[i]) == 0.0, i < 2) << i;
    softSaturateBuffer(at, out, amount, &four);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[1], 0.0);
    EXPECT_NEAR(out[2], -2.0, 1e-12);
    EXPECT_EQ(out[3], 0.0);
    const double nanAmount = std::numeric_limits<double>::quiet_NaN();
    softSaturateBuffer(at + 2, out, nanAmount, &n);
    EXPECT_EQ(out[0], 0.0);
}

TEST(SoftSaturate, StaysFiniteOverAmountsAndLevels)
{
    std::vector<double> in;
    for (double x = -4.0; x <= 4.0; x += 0.01)
        in.push_back(x);
    std::vector<double> out(in.size());
    const uint32_t n = static_cast<uint32_t>(in.size());
    // The amounts -2, -0.5 and 3 put their poles at 0.75, 1.5 and 1/3, all inside the input range.
    for (double a : {-2.0, -1.0, -0.99, -0.5, 0.0, 0.5, 0.999, 1.0, 3.0,
                     std::numeric_limits<double>::quiet_NaN()}) {
        softSaturateBuffer(in.data(), out.data(), a, &n);
        for (double y : out)
            ASSERT_TRUE(std::isfinite(y)) << "a " << a;
    }
}

TEST(QuantizeBufferFloat, RoundsToTheNearestStep)
{
    // Halves round upwards: 0.125 / 0.25 = 0.5 goes to one step, while -0.5 steps go to 0.
    std::array<float, 6> x{0.26f, 0.24f, -0.26f, 0.125f, -0.125f, 7.0f};
    const float q = 0.25f;
    const uint32_t n = 5;
    quantizeBufferFloat(x.data(), &q, &n);
    EXPECT_EQ(x, (std::array<float, 6>{0.25f, 0.25f, -0.25f, 0.25f, 0.0f, 7.0f}));

    std::array<float, 2> y{0.3f, -0.7f};
    const uint32_t two = 2;
    // An unusable step leaves the block alone. 1e-40f is positive but below the normal float
    // range, and its reciprocal overflows a float.
    for (float bad : {0.0f, std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity(), 1e-40f}) {
        quantizeBufferFloat(y.data(), &bad, &two);
        EXPECT_EQ(y, (std::array<float, 2>{0.3f, -0.7f}));
    }
}

TEST(CrossfadeBuffers, AllFourFormsClampTheMix)
{
    const uint32_t n = 2;
    const Block<2> a{1.0, -2.0};
    const Block<2> b{3.0, 4.0};
    struct Case {
        double m;
        Block<2> expected;
    };
    // The mix is held to 0 to 1 and a NaN counts as 0. At 0.25 the first sample is 1 + 0.25 * (3 -
    // 1) = 1.5.
    const Case cases[] = {
        {1.5, {3.0, 4.0}}, {-0.2, {1.0, -2.0}}, {0.25, {1.5, -0.5}},
        {std::numeric_limits<double>::quiet_NaN(), {1.0, -2.0}},
    };
    for (const Case& c : cases) {
        Block<2> out{};
        crossfadeBuffers(out.data(), a.data(), b.data(), c.m, &n);
        EXPECT_EQ(out, c.expected) << "m " << c.m;
        // The shorter forms use their first block as both source and destination, so it is copied
        // from a again before each call.
        Block<2> inPlace = a;
        crossfadeBuffers(inPlace.data(), b.data(), c.m, &n);
        EXPECT_EQ(inPlace, c.expected);
        const Block<2> mBlock{c.m, c.m};
        crossfadeBuffers(out.data(), a.data(), b.data(), mBlock.data(), &n);
        EXPECT_EQ(out, c.expected);
        inPlace = a;
        crossfadeBuffers(inPlace.data(), b.data(), mBlock.data(), &n);
        EXPECT_EQ(inPlace, c.expected);
    }
}

TEST(CountCombine6, TruncatesEachPartialSum)
{
    struct Case {
        std::array<double, 6> in;
        double expected;
    };
    // The fraction is dropped after every addition, not at the end, so 0.6 and 0.6 count as 0
    // rather than 1. The final count picks the output: 1 gives 0.9, 2 gives 0.2, 6 gives 0.6, and
    // 0 and 3 give 0.
    const Case cases[] = {
        {{1, 0, 0, 0, 0, 0}, 0.9},
        {{1, 1, 1, 1, 1, 1}, 0.6},
        {{0.6, 0.6, 0, 0, 0, 0}, 0.0},
        {{0, 1, 0, 1, 0, 0}, 0.2},
        {{1, 1, 1, 0, 0, 0}, 0.0},
        {{0.9, 0.9, 1.9, 0, 0, 0}, 0.9},      // 0, 0, 1
        {{-1, 2, 0, 0, 0, 0}, 0.9},           // signed: -1 + 2 = 1
        {{-1.5, 0.6, 1.2, 0, 0, 0}, 0.9},     // -1, trunc(-0.4) = 0, 1
        {{std::numeric_limits<double>::quiet_NaN(), 1, 0, 0, 0, 0}, 0.9},
        {{1e30, -1e30, 1, 0, 0, 0}, 0.0},
        // A NaN counts as 0 and resets the count; beside a large input it must
        // neither hide a later one nor leave an earlier one counted.
        {{1.5, std::numeric_limits<double>::quiet_NaN(), 1.2, 0, 0, 0}, 0.9},
        {{0, 0, 1.5, std::numeric_limits<double>::quiet_NaN(), 0, 0}, 0.0},
        {{0, 0, 0, 0, 1.5, std::numeric_limits<double>::quiet_NaN()}, 0.0},
        {{0, 0, 0, std::numeric_limits<double>::quiet_NaN(), 0, 2.5}, 0.2},
        {{0.5, -0.5, 0.99, 0.2, -0.999, 0.3}, 0.0}, // all inside (-1, 1)
    };
    for (const Case& c : cases) {
        double out = 42.0;
        const uint32_t n = 1;
        countCombine6(&out, &c.in[0], &c.in[1], &c.in[2], &c.in[3], &c.in[4], &c.in[5], &n);
        EXPECT_EQ(out, c.expected) << c.in[0] << " " << c.in[1] << " " << c.in[2];
    }
}

TEST(BufferFunctions, ZeroFramesWriteNothing)
{
    const uint32_t none = 0;
    // Any of the calls below would change one of these values if it processed even a single frame.
    Block<1> x{5.0};
    Block<1> out{6.0};
    expCurve96(x.data(), &none);
    invertBuffer(x.data(), &none);
    clipTopNormalize(x.data(), 0.5, &none);
    lin2expBuffer(x.data(), out.data(), 0, 1, 1, 2, &none);
    softSaturateBuffer(x.data(), out.data(), 0.5, &none);
    countCombine6(out.data(), x.data(), x.data(), x.data(), x.data(), x.data(), x.data(), &none);
    EXPECT_EQ(x[0], 5.0);
    EXPECT_EQ(out[0], 6.0);
}

}  // namespace
