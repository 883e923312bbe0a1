// The mapping laws of one parameter spec, against closed forms evaluated here in
// long double and against the worked values of the laws.
#include "PV_ParamSpec.h"

#include <gtest/gtest.h>

#include <TestSupport/AllocationCounter.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using LD = long double;

// min + range (1 - e^(c x)) / (1 - e^c): 0 gives min, 1 gives max.
LD ExpCurve(LD min, LD max, LD c, LD x) { return min + (max - min) * (1 - std::exp(c * x)) / (1 - std::exp(c)); }

// The position x at which ExpCurve reaches v.
LD ExpCurveInverse(LD min, LD max, LD c, LD v) { return std::log(1 - (v - min) * (1 - std::exp(c)) / (max - min)) / c; }

// The decibel fader with exact slopes: +10 dB at the top, 0 dB at 0.76, silence at 0.
LD FaderAmplitude(LD x)
{
    // Distance from the top in percent of the travel, so the segments run downward: x = 0.76 gives
    // p = 24 and 10 - 24 * 20 / 48 = 0 dB.
    const LD p = 100 - 100 * x;
    LD dB;
    if (p <= 0)
        dB = 10;
    else if (p <= 48)
        dB = 10 - p * 20 / 48;
    else if (p <= 84)
        dB = -10 - (p - 48) * 30 / 36;
    else if (p <= 96)
        dB = -40 - (p - 84) * 20 / 12;
    else if (p <= 100)
        dB = -60 - (p - 96) * 140 / 4;
    else
        dB = -200;
    // The -200 dB floor becomes an amplitude of 1e-10, not 0, which is why the fader cases expect
    // 1e-10 at and below position 0.
    return std::pow(10.0L, dB / 20);
}

// Not-a-number compares unequal even to itself, so it serves here only as an input; the expected
// results are ordinary numbers.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A float result agrees with its exact value to a few float roundings.
void ExpectClose(float got, LD expected, const char* what)
{
    // The tolerance is relative, about 34 float epsilons, so that 22022 and 1e-10 are held to the
    // same precision. It would shrink to nothing for an expected 0, hence the absolute bound
    // there.
    const LD tolerance = expected == 0 ? 1e-6L : 4e-6L * std::fabs(expected);
    EXPECT_NEAR(static_cast<LD>(got), expected, tolerance) << what;
}

// One row for either direction: the argument is a position when the row is used with Map and a
// parameter value when it is used with UnMap.
struct LawCase {
    const char* what;
    float min, max, curve;
    std::int32_t mapping;
    float argument;
    // Kept in long double so that the closed form is not rounded to float before the comparison.
    LD expected;
};

// The step rows show truncation, not rounding: 0.49 * 2 = 0.98 gives 0 and 0.5 * 127 = 63.5 gives
// 63. The reversed law reads the curve at 1 - x. The ratio law reads it at 2x - 1 above the centre
// and takes the reciprocal at 1 - 2x below it: for 1..4 without curve, 0.25 gives 1 / (1 + 3 *
// 0.5) = 0.4.
const LawCase kMapCases[] = {
    {"exp 10..22022 c5 at 0", 10, 22022, 5, 1, 0.0f, 10},
    {"exp 10..22022 c5 at 1", 10, 22022, 5, 1, 1.0f, 22022},
    {"exp 10..22022 c5 at 0.5", 10, 22022, 5, 1, 0.5f, ExpCurve(10, 22022, 5, 0.5L)},
    {"exp 10..22022 c5 at 0.25", 10, 22022, 5, 1, 0.25f, ExpCurve(10, 22022, 5, 0.25L)},
    {"exp 10..22022 c5 past the top", 10, 22022, 5, 1, 1.2f, ExpCurve(10, 22022, 5, 1.2L)},
    {"exp 0..1 c0.5 stays exponential", 0, 1, 0.5f, 1, 0.5f, ExpCurve(0, 1, 0.5L, 0.5L)},
    {"exp 0..1 c-3 (sustain)", 0, 1, -3, 1, 0.5f, ExpCurve(0, 1, -3, 0.5L)},
    {"exp with curve 0 is linear", 0, 10, 0, 1, 0.3f, 3},
    {"reversed exp 0.001..3 c2 at 0", 0.001f, 3, 2, 2, 0.0f, 3},
    {"reversed exp 0.001..3 c2 at 0.5", 0.001f, 3, 2, 2, 0.5f, ExpCurve(0.001L, 3, 2, 0.5L)},
    {"reversed exp 0.001..3 c2 at 1", 0.001f, 3, 2, 2, 1.0f, 0.001L},
    {"reversed exp 0.001..3 c2 at 0.2", 0.001f, 3, 2, 2, 0.2f, ExpCurve(0.001L, 3, 2, 0.8L)},
    {"ratio 1..9 c2 at 0", 1, 9, 2, 4, 0.0f, 1.0L / 9},
    {"ratio 1..9 c2 at 0.5", 1, 9, 2, 4, 0.5f, 1},
    {"ratio 1..9 c2 at 1", 1, 9, 2, 4, 1.0f, 9},
    {"ratio 1..9 c2 at 0.75", 1, 9, 2, 4, 0.75f, ExpCurve(1, 9, 2, 0.5L)},
    {"ratio 1..9 c2 at 0.25", 1, 9, 2, 4, 0.25f, 1 / ExpCurve(1, 9, 2, 0.5L)},
    {"ratio 1..4 c0 at 0.25", 1, 4, 0, 4, 0.25f, 0.4L},
    {"ratio 1..4 c0 at 0.75", 1, 4, 0, 4, 0.75f, 2.5L},
    {"ratio 1..4 flat curve 0.0005 is linear", 1, 4, 0.0005f, 4, 0.75f, 2.5L},
    {"ratio 1..4 curve 0.002 is exponential", 1, 4, 0.002f, 4, 0.75f, ExpCurve(1, 4, 0.002L, 0.5L)},
    {"steps 0..2 at 0.49", 0, 2, 0, 6, 0.49f, 0},
    {"steps 0..2 at 0.5", 0, 2, 0, 6, 0.5f, 1},
    {"steps 0..2 at 0.99", 0, 2, 0, 6, 0.99f, 1},
    {"steps 0..2 at 1", 0, 2, 0, 6, 1.0f, 2},
    {"steps 0..127 at 0.5", 0, 127, 0, 6, 0.5f, 63},
    {"fader at 1", 1e-10f, 3.1622777f, 5, 7, 1.0f, std::pow(10.0L, 0.5L)},
    {"fader at 0.76", 1e-10f, 3.1622777f, 5, 7, 0.76f, 1},
    {"fader at 0", 1e-10f, 3.1622777f, 5, 7, 0.0f, 1e-10L},
    {"fader below 0", 1e-10f, 3.1622777f, 5, 7, -0.1f, 1e-10L},
    {"linear 0..1 not clamped", 0, 1, 0, 0, 1.5f, 1.5L},
    {"linear -12..12 below 0", -12, 12, 0, 0, -0.25f, -18},
    {"identity code 3", 0, 2, 0, 3, 0.37f, 0.37f},
    {"identity code 5", 0, 2, 1, 5, 0.37f, 0.37f},
    {"identity code 8", 0, 2, 0, 8, 0.37f, 0.37f},
    {"identity code 9", 0, 2, 0, 9, -7.0f, -7},
    {"identity code 42", 0, 2, 0, 42, 5.0f, 5},
};

const LawCase kUnMapCases[] = {
    {"exp 10..22022 c5 of 20002", 10, 22022, 5, 1, 20002, ExpCurveInverse(10, 22022, 5, 20002)},
    {"exp 10..22022 c5 of 10", 10, 22022, 5, 1, 10, 0},
    {"exp 10..22022 c5 of 22022", 10, 22022, 5, 1, 22022, 1},
    {"exp 0..1 c-3 of 0.5", 0, 1, -3, 1, 0.5f, ExpCurveInverse(0, 1, -3, 0.5L)},
    {"exp with curve 0 is linear", 0, 10, 0, 1, 3, 0.3L},
    {"reversed exp 0.001..3 c2 of 3", 0.001f, 3, 2, 2, 3, 0},
    {"reversed exp 0.001..3 c2 of 0.001", 0.001f, 3, 2, 2, 0.001f, 1},
    {"reversed exp 0.001..3 c2 of 0.5", 0.001f, 3, 2, 2, 0.5f, 1 - ExpCurveInverse(0.001L, 3, 2, 0.5L)},
    {"ratio 1..9 c2 of 1", 1, 9, 2, 4, 1, 0.5L},
    {"ratio 1..9 c2 of 9", 1, 9, 2, 4, 9, 1},
    {"ratio 1..9 c2 of 1/9", 1, 9, 2, 4, 1.0f / 9, 0},
    {"ratio 1..9 c2 of 3", 1, 9, 2, 4, 3, 0.5L + 0.5L * ExpCurveInverse(1, 9, 2, 3)},
    {"ratio 1..9 c2 of 1/3", 1, 9, 2, 4, 1.0f / 3, 0.5L - 0.5L * ExpCurveInverse(1, 9, 2, 3)},
    {"ratio 1..4 c0 of 0.5", 1, 4, 0, 4, 0.5f, 1.0L / 3},
    {"ratio 1..4 c0 of 2.5", 1, 4, 0, 4, 2.5f, 0.75L},
    {"steps 0..2 of 1", 0, 2, 0, 6, 1, 0.5L},
    {"steps 0..127 of 36", 0, 127, 0, 6, 36, 36.0L / 127},
    {"fader of 1", 1e-10f, 3.1622777f, 5, 7, 1, 0.76L},
    {"fader of 0", 1e-10f, 3.1622777f, 5, 7, 0, 0},
    {"fader of 5", 1e-10f, 3.1622777f, 5, 7, 5, 1},
    {"fader of -10 dB", 1e-10f, 3.1622777f, 5, 7, static_cast<float>(std::pow(10.0, -0.5)), 0.52L},
    {"fader of -40 dB", 1e-10f, 3.1622777f, 5, 7, 0.01f, 0.16L},
    {"fader of -60 dB", 1e-10f, 3.1622777f, 5, 7, 0.001f, 0.04L},
    {"fader of -100 dB", 1e-10f, 3.1622777f, 5, 7, 1e-5f, (100 - (96 + 40.0L / 35)) / 100},
    {"linear 0..1 of 1.5 not clamped", 0, 1, 0, 0, 1.5f, 1.5L},
    {"identity code 3", 0, 2, 0, 3, 123, 123},
    {"identity code 8", 0, 2, 0, 8, -0.5f, -0.5L},
};

TEST(PV_ParamSpecLaws, MapGivesTheLawsValues)
{
    for (const LawCase& c : kMapCases) {
        // The preset is passed as 0 throughout, since no expected value depends on it.
        const PV_ParamSpec spec(c.min, c.max, 0, c.curve, c.mapping, "t");
        ExpectClose(spec.Map(c.argument), c.expected, c.what);
    }
}

TEST(PV_ParamSpecLaws, UnMapGivesTheLawsPositions)
{
    for (const LawCase& c : kUnMapCases) {
        const PV_ParamSpec spec(c.min, c.max, 0, c.curve, c.mapping, "t");
        ExpectClose(spec.UnMap(c.argument), c.expected, c.what);
    }
}

TEST(PV_ParamSpecLaws, OutFormsWriteWhatTheyReturn)
{
    const PV_ParamSpec spec(10, 22022, 20002, 5, 1, "Filter Cutoff");
    // Neither call can produce -1 for these arguments, so an output left unwritten fails the
    // comparison.
    float mapped = -1, linear = -1;
    EXPECT_EQ(spec.Map(0.3f, &mapped), spec.Map(0.3f));
    EXPECT_EQ(mapped, spec.Map(0.3f));
    EXPECT_EQ(spec.UnMap(500.0f, &linear), spec.UnMap(500.0f));
    EXPECT_EQ(linear, spec.UnMap(500.0f));
    // A null output pointer is allowed: the result is then only returned.
    EXPECT_EQ(spec.Map(0.3f, nullptr), spec.Map(0.3f));
    EXPECT_EQ(spec.UnMap(500.0f, nullptr), spec.UnMap(500.0f));
}

TEST(PV_ParamSpecLaws, ExponentialWithoutCurveBecomesLinear)
{
    // The rows on either side of 0.001 pin the size of curve, of either sign, below which law 1
    // reports itself as 0. The exponential form divides by 1 - e^c, which vanishes at c = 0. The
    // other laws keep their code even with curve 0.
    struct { float curve; std::int32_t declared, reported; } cases[] = {
        {0.0f, 1, 0},   {0.0009f, 1, 0}, {-0.0009f, 1, 0}, {0.0011f, 1, 1},
        {0.5f, 1, 1},   {-3.0f, 1, 1},   {0.0f, 2, 2},     {0.0f, 4, 4},
        {0.0f, 6, 6},   {0.0f, 7, 7},    {0.0f, 3, 3},
    };
    for (const auto& c : cases) {
        const PV_ParamSpec spec(0, 1, 0, c.curve, c.declared, "t");
        EXPECT_EQ(spec.Mapping(), c.reported) << "curve " << c.curve << " declared " << c.declared;
    }
    // Redefine has to make the same substitution as the constructor; the middle of 2..12 is then
    // 7.
    PV_ParamSpec spec;
    spec.Redefine(2, 12, 4, 0, 1, "r");
    EXPECT_EQ(spec.Mapping(), 0);
    ExpectClose(spec.Map(0.5f), 7, "redefined linear");
}

TEST(PV_ParamSpecLaws, DefaultSpecIsTheUnitRange)
{
    // Values such as 0.25 and 0.5 are exact in float, so the identity of the default law can be
    // checked without a tolerance.
    const PV_ParamSpec spec;
    EXPECT_EQ(spec.Min(), 0.0f);
    EXPECT_EQ(spec.Max(), 1.0f);
    EXPECT_EQ(spec.Preset(), 0.5f);
    EXPECT_EQ(spec.Curve(), 0.0f);
    EXPECT_EQ(spec.Mapping(), 0);
    EXPECT_EQ(spec.Name(), nullptr);
    EXPECT_EQ(spec.Map(0.25f), 0.25f);
    EXPECT_EQ(spec.UnMap(0.25f), 0.25f);
}

TEST(PV_ParamSpecLaws, AccessorsReturnTheDeclaredValues)
{
    // The name is compared by address, so the spec must hand back the caller's pointer and not a
    // copy of the text. The array is static and outlives the spec.
    static const char kName[] = "Env1 Release Time";
    const PV_ParamSpec spec(0, 23, 0.5f, 4, 1, kName);
    EXPECT_EQ(spec.Min(), 0.0f);
    EXPECT_EQ(spec.Max(), 23.0f);
    EXPECT_EQ(spec.Preset(), 0.5f);
    EXPECT_EQ(spec.Curve(), 4.0f);
    EXPECT_EQ(spec.Mapping(), 1);
    EXPECT_EQ(spec.Name(), kName);
}

TEST(PV_ParamSpecLaws, FaderFollowsItsFiveSegments)
{
    // Every segment, its joins (where float and double segments meet) and both ends.
    const float positions[] = {1.2f, 1.0f, 0.9f, 0.76f, 0.6f, 0.52f, 0.4f, 0.2f, 0.16f, 0.15f,
                               0.1f, 0.05f, 0.04f, 0.03f, 0.01f, 0.0f, -0.5f};
    // The float position is widened, not retyped as a decimal, so both sides work from the same
    // rounded x. The joins are 0.52 (-10 dB), 0.16 (-40 dB) and 0.04 (-60 dB).
    for (float x : positions)
        ExpectClose(PV_ParamSpec::Fader2Amp(x), FaderAmplitude(x), "fader");
    // Unity must be exact, because a fader at its 0 dB mark should leave the signal unchanged.
    EXPECT_EQ(PV_ParamSpec::Fader2Amp(0.76f), 1.0f);
    EXPECT_FLOAT_EQ(PV_ParamSpec::Fader2Amp(1.0f), 3.1622777f);
    EXPECT_FLOAT_EQ(PV_ParamSpec::Fader2Amp(kNaN), 1e-10f);
}

TEST(PV_ParamSpecLaws, FaderInverseReturnsThePosition)
{
    for (int i = 1; i <= 200; ++i) {
        const float x = static_cast<float>(i) / 200.0f;
        // The amplitude comes from the closed form and not from Fader2Amp, so matching errors in
        // the two directions cannot cancel out. Position 0 is left to the checks below.
        EXPECT_NEAR(PV_ParamSpec::Amp2Fader(static_cast<float>(FaderAmplitude(x))), x, 2e-5f) << x;
    }
    EXPECT_EQ(PV_ParamSpec::Amp2Fader(0.0f), 0.0f);
    EXPECT_EQ(PV_ParamSpec::Amp2Fader(-1.0f), 0.0f);
    // Not-a-number goes to the silent end, so a bad amplitude cannot turn into a fader at the top.
    EXPECT_EQ(PV_ParamSpec::Amp2Fader(kNaN), 0.0f);
    EXPECT_EQ(PV_ParamSpec::Amp2Fader(kInf), 1.0f);
    EXPECT_EQ(PV_ParamSpec::Amp2Fader(5.0f), 1.0f);
    EXPECT_FLOAT_EQ(PV_ParamSpec::Amp2Fader(1.0f), 0.76f);
}

TEST(PV_ParamSpecLaws, MapThenUnMapReturnsThePosition)
{
    // The step law is absent because truncation loses the position between steps. The curve of -9
    // is the hardest row: near the top its slope is about 9 * e^-9 = 0.0011, so one float step of
    // 6e-8 in the value moves the position by about 5e-5. The tolerance of 2e-4 leaves room for
    // that.
    struct { float min, max, curve; std::int32_t mapping; } specs[] = {
        {10, 22022, 5, 1}, {0, 9, 8, 1}, {0, 1, -3, 1}, {0.001f, 3, 2, 2}, {0.25f, 3.2f, 1, 2},
        {1, 9, 2, 4},      {1, 4, 0, 4}, {1, 4, 4, 4},  {-12, 12, 0, 0},   {0.00001f, 0.9999f, -9, 1},
    };
    for (const auto& s : specs) {
        const PV_ParamSpec spec(s.min, s.max, 0, s.curve, s.mapping, "t");
        for (int i = 0; i <= 20; ++i) {
            const float x = static_cast<float>(i) / 20.0f;
            EXPECT_NEAR(spec.UnMap(spec.Map(x)), x, 2e-4f) << "law " << s.mapping << " " << s.min << ".." << s.max
                                                            << " at " << x;
        }
    }
}

TEST(PV_ParamSpecLaws, EveryStepSurvivesUnMapThenMap)
{
    // The editor unmaps a stored key or selector to place its control and maps the
    // position back when it sends: each whole step must come back as itself.
    for (float max : {1.0f, 2.0f, 3.0f, 5.0f, 127.0f}) {
        // Map truncates, so a position that came back a hair low would lose a whole step: 35.99999
        // would turn into 35. That is why the comparison is exact and covers each key up to 127.
        const PV_ParamSpec spec(0, max, 0, 0, 6, "t");
        for (int k = 0; k <= static_cast<int>(max); ++k)
            EXPECT_EQ(spec.Map(spec.UnMap(static_cast<float>(k))), static_cast<float>(k)) << max << " " << k;
    }
}

TEST(PV_ParamSpecLaws, UnMapGivesTheNearestEndForNonFinitePositions)
{
    // Infinite results go to the end on their side and not-a-number goes to 0. For the range 1..1,
    // the value 2 gives 1/0 and so position 1, while 1 gives 0/0 and so 0. With curve -2, the
    // value 100 makes the logarithm's argument negative, so the answer is 0 although the value
    // lies above the range.
    struct { const char* what; float min, max, curve; std::int32_t mapping; float value, expected; } cases[] = {
        {"zero range at its value (0/0)", 1, 1, 0, 1, 1, 0},
        {"zero range below (-inf)", 1, 1, 0, 1, 0, 0},
        {"zero range above (+inf)", 1, 1, 0, 1, 2, 1},
        {"zero-range steps", 0, 0, 0, 6, 0, 0},
        {"ratio preset 0 (1/0)", 1, 4, 0, 4, 0, 0},
        {"ratio of +inf", 1, 4, 0, 4, kInf, 1},
        {"exp far below the range (log of a negative)", 10, 22022, 5, 1, -1e6f, 0},
        {"exp of 0 with curve -2 past the range", 0, 0.9999f, -2, 1, 100, 0},
        {"reversed exp of not-a-number", 0.001f, 3, 2, 2, kNaN, 0},
        {"linear of +inf", 0, 1, 0, 0, kInf, 1},
        {"linear of -inf", 0, 1, 0, 0, -kInf, 0},
        {"identity of not-a-number", 0, 1, 0, 3, kNaN, 0},
        {"identity of +inf", 0, 1, 0, 8, kInf, 1},
        {"fader of not-a-number", 1e-10f, 3.1622777f, 5, 7, kNaN, 0},
    };
    for (const auto& c : cases) {
        const PV_ParamSpec spec(c.min, c.max, 0, c.curve, c.mapping, "t");
        const float got = spec.UnMap(c.value);
        EXPECT_TRUE(std::isfinite(got)) << c.what;
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(PV_ParamSpecLaws, MapIsSafeOnTheRenderThread)
{
    // The operand is never evaluated; the check covers the whole expression, so constructing and
    // destroying the spec must not throw either.
    static_assert(noexcept(PV_ParamSpec().Map(0.5f)));
    static_assert(noexcept(PV_ParamSpec().UnMap(0.5f)));
    // Built before counting starts, because the vector itself allocates. The last spec has a zero
    // range, which sends UnMap through its 0/0 case.
    std::vector<PV_ParamSpec> specs = {
        PV_ParamSpec(10, 22022, 0, 5, 1, "a"), PV_ParamSpec(0.001f, 3, 0, 2, 2, "b"),
        PV_ParamSpec(1, 9, 0, 2, 4, "c"),      PV_ParamSpec(0, 127, 0, 0, 6, "d"),
        PV_ParamSpec(1e-10f, 3.1622777f, 0, 5, 7, "e"), PV_ParamSpec(1, 1, 0, 0, 1, "f"),
    };
    AllocationCounter::Start();
    // Results are gathered in a flag and asserted after the count has stopped, so the test
    // framework's own allocations cannot be mistaken for those of Map and UnMap.
    bool allFinite = true;
    for (const PV_ParamSpec& spec : specs)
        for (int i = 0; i <= 1000; ++i) {
            const float mapped = spec.Map(static_cast<float>(i) / 1000.0f);
            allFinite = allFinite && std::isfinite(mapped) && std::isfinite(spec.UnMap(mapped));
        }
    EXPECT_EQ(AllocationCounter::Stop(), 0u);
    EXPECT_TRUE(allFinite);
}

} // namespace
