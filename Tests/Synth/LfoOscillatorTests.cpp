/*
 * Drives LfoOscillator block by block and compares its output with closed forms, exact binary
 * sequences and bounds. Render takes one rate for the whole block, while RenderModulated takes a
 * rate per sample; both get a shape number, a reset frame with -1 for none, and a pointer to the
 * frame count. The oscillator carries its state from call to call, so the order and length of the
 * calls in a test decide which values are due. Tests that loop over shapes build a fresh
 * oscillator for each, and longer runs go through RenderRun.
 */
#include "LfoOscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The order fixes the numbers handed to the oscillator. Some tests pass them raw, such as 1 for
// the triangle or 6 for a value past the last shape.
enum Shape : uint32_t { kSine = 0, kTriangle, kSquare, kRising, kFalling, kRandom };

// Renders `total` samples in blocks of `block` frames at a fixed rate.
std::vector<double> RenderRun(LfoOscillator& lfo, uint32_t shape, double rate, size_t total,
                              uint32_t block = 512)
{
    std::vector<double> out(total);
    for (size_t start = 0; start < total; start += block) {
        // The last block is cut to what is left, or it would write past the end of the vector:
        // 48000 samples in blocks of 512 are 93 full blocks and one of 384.
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(block, total - start));
        lfo.Render(out.data() + start, shape, rate, -1, &n);
    }
    return out;
}

TEST(LfoOscillator, QuarterPeriodsAt48kHz)
{
    constexpr double kRate = 48000.0;
    struct Case {
        uint32_t shape;
        double atZero, atQuarter, atHalf, atThreeQuarters;
    };
    // Values at samples 0, 12000, 24000 and 36000 of a 1 Hz period. The sine
    // runs one step ahead: sample i is sin((i + 1) w).
    const double w = 2.0 * M_PI / kRate;
    // The ramps cover 2 per period, hence 0.5 per quarter. The square is not in this table; its
    // samples are pinned in the exact sequences below.
    const Case cases[] = {
        {kSine, std::sin(w), std::sin(12001 * w), std::sin(24001 * w), std::sin(36001 * w)},
        {kTriangle, 0.0, 1.0, 0.0, -1.0},
        {kRising, -1.0, -0.5, 0.0, 0.5},
        {kFalling, 1.0, 0.5, 0.0, -0.5},
    };
    for (const Case& c : cases) {
        LfoOscillator lfo(kRate);
        const std::vector<double> out = RenderRun(lfo, c.shape, 1.0, 48000);
        // The sine's recursion gathers rounding error of order 1e-9 per period.
        const double tolerance = c.shape == kSine ? 1e-7 : 1e-9;
        EXPECT_NEAR(out[0], c.atZero, tolerance) << "shape " << c.shape;
        EXPECT_NEAR(out[12000], c.atQuarter, tolerance) << "shape " << c.shape;
        EXPECT_NEAR(out[24000], c.atHalf, tolerance) << "shape " << c.shape;
        EXPECT_NEAR(out[36000], c.atThreeQuarters, tolerance) << "shape " << c.shape;
    }
}

TEST(LfoOscillator, SineFollowsTheClosedFormAcrossBlocks)
{
    LfoOscillator lfo(44100.0);
    // 44100 is no multiple of 64: after 689 full blocks a block of 4 follows. The sine has to
    // carry its recursion over every one of these edges.
    const std::vector<double> out = RenderRun(lfo, kSine, 3.7, 44100, 64);
    const double w = 3.7 * 2.0 * M_PI / 44100.0;
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], std::sin((i + 1) * w), 1e-7) << "sample " << i;
    // The phase counts the steps already taken, reduced to one turn: 3.7 turns in this second
    // leave 0.7 of a turn, about 4.398.
    EXPECT_NEAR(lfo.sine.phase, std::fmod(44100 * w, 2.0 * M_PI), 1e-9);
}

// At 8 Hz sampling and 1 Hz every step is exact in binary.
TEST(LfoOscillator, ExactSequencesOverOneAndAHalfPeriods)
{
    struct Case {
        uint32_t shape;
        std::vector<double> expected;
    };
    // One period is 8 samples, so the triangle moves by 0.5 and the ramps by 0.25 per sample. The
    // ramps begin again at sample 8.
    const Case cases[] = {
        {kTriangle, {0, 0.5, 1, 0.5, 0, -0.5, -1, -0.5, 0, 0.5, 1, 0.5}},
        // The sample where the phase wraps is 0 although the new period began.
        {kSquare, {1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1}},
        {kRising, {-1, -0.75, -0.5, -0.25, 0, 0.25, 0.5, 0.75, -1, -0.75, -0.5, -0.25}},
        {kFalling, {1, 0.75, 0.5, 0.25, 0, -0.25, -0.5, -0.75, 1, 0.75, 0.5, 0.25}},
    };
    for (const Case& c : cases) {
        LfoOscillator lfo(8.0);
        // Blocks of 5, 5 and 2 put the edges in the middle of a slope. The comparison has no
        // tolerance, which works only because no step is rounded.
        EXPECT_EQ(RenderRun(lfo, c.shape, 1.0, 12, 5), c.expected) << "shape " << c.shape;
    }
}

TEST(LfoOscillator, RandomStepsHoldForSampleRateOverRate)
{
    LfoOscillator lfo(1000.0);
    // A step lasts 1000 / 100 = 10 samples and a block 16, so the step begun at sample 10 must
    // survive the block edge at 16.
    const std::vector<double> out = RenderRun(lfo, kRandom, 100.0, 40, 16);
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_GE(out[i], -1.0);
        EXPECT_LT(out[i], 1.0);
        if (i % 10 != 0) {
            EXPECT_EQ(out[i], out[i - 1]) << "sample " << i;
        }
    }
    // Two independent draws out of 2^23 possible values coincide about once in eight million
    // pairs.
    EXPECT_NE(out[0], out[10]);
}

TEST(LfoOscillator, ZeroRateWritesZerosForEveryShapeAndUnknownShapesToo)
{
    // The loop goes past the six named shapes, so that 6 and 7 stand for unknown ones.
    for (uint32_t shape = 0; shape < 8; ++shape) {
        LfoOscillator lfo(44100.0);
        RenderRun(lfo, shape, 2.0, 100);  // move off the start
        // 7.0 lies outside the range of every shape, so a sample left unwritten is noticed.
        std::vector<double> out(64, 7.0);
        const uint32_t n = 64;
        // A constant rate of 0 gives silence, even for a shape in mid-period. Zeros in a rate
        // block act differently: there a known shape holds its value, as the next test shows.
        lfo.Render(out.data(), shape, 0.0, -1, &n);
        EXPECT_EQ(out, std::vector<double>(64, 0.0)) << "shape " << shape;
        if (shape >= LfoOscillator::kShapeCount) {
            std::vector<double> rates(64, 3.0);
            std::vector<double> again(64, 7.0);
            lfo.Render(again.data(), shape, 2.0, -1, &n);
            EXPECT_EQ(again, std::vector<double>(64, 0.0));
            again.assign(64, 7.0);
            lfo.RenderModulated(again.data(), shape, rates.data(), -1, &n);
            EXPECT_EQ(again, std::vector<double>(64, 0.0));
        }
    }
}

TEST(LfoOscillator, ZeroRateBlockHoldsEveryShapeAtItsCurrentOutput)
{
    for (uint32_t shape = 0; shape < LfoOscillator::kShapeCount; ++shape) {
        LfoOscillator lfo(44100.0);
        // 3001 samples at 5 Hz end about 0.34 of the way through a period, away from the jumps of
        // the square and the ramps. A random step lasts 8820 samples here, so the first one is
        // still held.
        const std::vector<double> before = RenderRun(lfo, shape, 5.0, 3001);
        const std::vector<double> zeros(128, 0.0);
        std::vector<double> out(128, 7.0);
        const uint32_t n = 128;
        lfo.RenderModulated(out.data(), shape, zeros.data(), -1, &n);
        for (double s : out)
            ASSERT_EQ(s, out[0]) << "shape " << shape;
        // The held value is where the shape stood (random steps keep theirs).
        EXPECT_NEAR(out[0], before.back(), shape == kRandom ? 0.0 : 0.01) << "shape " << shape;
    }
}

TEST(LfoOscillator, ResetFrameRestartsTheRenderedShape)
{
    struct Case {
        uint32_t shape;
        double atReset;
    };
    const double w = 2.0 * 2.0 * M_PI / 44100.0;
    const Case cases[] = {{kSine, std::sin(w)}, {kTriangle, 0.0}, {kSquare, 1.0},
                          {kRising, -1.0},      {kFalling, 1.0}};
    for (const Case& c : cases) {
        LfoOscillator lfo(44100.0);
        // This leaves the shape about 0.35 of the way through its period. Without the reset a
        // rising ramp would read about -0.29 at frame 10 instead of -1.
        RenderRun(lfo, c.shape, 2.0, 7777);
        std::vector<double> out(64);
        const uint32_t n = 64;
        lfo.Render(out.data(), c.shape, 2.0, 10, &n);
        EXPECT_NEAR(out[10], c.atReset, 1e-12) << "shape " << c.shape;
        // The sine's reset frame already holds the first step, sin(w), so the frame after it must
        // hold the second.
        if (c.shape == kSine) {
            EXPECT_NEAR(out[11], std::sin(2 * w), 1e-12);
        }
    }

    LfoOscillator lfo(44100.0);
    RenderRun(lfo, kRandom, 1.0, 100);  // one long step
    // Copied before the render, so that its held value gives the frames before the reset and its
    // generator foretells the draw made at frame 10.
    RandomSteps copy = lfo.randomSteps;
    std::vector<double> out(64);
    const uint32_t n = 64;
    lfo.Render(out.data(), kRandom, 1.0, 10, &n);
    EXPECT_EQ(out[9], copy.held);
    EXPECT_EQ(out[10], TauswortheGenerator::Uniform(copy.generator.Next()));

    // A reset frame outside the block is no reset.
    LfoOscillator plain(8.0);
    std::vector<double> four(4);
    const uint32_t four_n = 4;
    // Frame 4 is one past the end of the block, and -5 is a negative other than -1. The second
    // block has to go on from 0; a reset would have brought back -1.
    plain.Render(four.data(), kRising, 1.0, 4, &four_n);
    plain.Render(four.data(), kRising, 1.0, -5, &four_n);
    EXPECT_EQ(four, (std::vector<double>{0, 0.25, 0.5, 0.75}));
}

TEST(LfoOscillator, SwitchingShapesContinuesEachWhereItStood)
{
    // Each shape keeps a position of its own, and rendering one leaves the others alone. After
    // three samples the triangle is due at 0.5 on its way down, and the ramp at -0.25, whatever
    // was rendered in between.
    LfoOscillator lfo(8.0);
    std::vector<double> out(3);
    const uint32_t n = 3;
    lfo.Render(out.data(), kTriangle, 1.0, -1, &n);
    EXPECT_EQ(out, (std::vector<double>{0, 0.5, 1}));
    lfo.Render(out.data(), kRising, 1.0, -1, &n);
    EXPECT_EQ(out, (std::vector<double>{-1, -0.75, -0.5}));
    lfo.Render(out.data(), kTriangle, 1.0, -1, &n);
    EXPECT_EQ(out, (std::vector<double>{0.5, 0, -0.5}));
    lfo.Render(out.data(), kRising, 1.0, -1, &n);
    EXPECT_EQ(out, (std::vector<double>{-0.25, 0, 0.25}));
}

TEST(LfoOscillator, SineFrequencyChangeAfterResetContinuesWithoutAJump)
{
    constexpr double kRate = 44100.0;
    LfoOscillator lfo(kRate);
    std::vector<double> out(64);
    const uint32_t n = 64;
    lfo.Render(out.data(), kSine, 3.0, -1, &n);
    lfo.Render(out.data(), kSine, 3.0, 10, &n);
    const double w1 = 3.0 * 2.0 * M_PI / kRate;
    // The reset at frame 10 leaves 54 samples, frames 10 to 63, so the block ends on the 54th
    // step.
    EXPECT_NEAR(out[63], std::sin(54 * w1), 1e-12);
    // The new frequency changes only the size of the step. The phase 54 * w1 is kept, and the
    // first sample of this block is already one step of w2 beyond it.
    lfo.Render(out.data(), kSine, 5.0, -1, &n);
    const double w2 = 5.0 * 2.0 * M_PI / kRate;
    for (uint32_t i = 0; i < n; ++i)
        EXPECT_NEAR(out[i], std::sin(54 * w1 + (i + 1) * w2), 1e-12) << "sample " << i;
}

TEST(LfoOscillator, ModulatedRateFollowsTheBlockAndSineTakesTheFirstRate)
{
    LfoOscillator lfo(8.0);
    // A sample is written before its own rate moves the ramp, so the last rate does not show in
    // this block.
    const std::vector<double> rates{1.0, 2.0, 0.0, 1.0, 4.0, 1.0};
    std::vector<double> out(6);
    const uint32_t n = 6;
    lfo.RenderModulated(out.data(), kRising, rates.data(), -1, &n);
    // Steps after each sample: 0.25, 0.5, 0, 0.25, 1.0 -> v wraps at 1.0.
    EXPECT_EQ(out, (std::vector<double>{-1, -0.75, -0.25, -0.25, 0.0, -1.0}));

    LfoOscillator sineLfo(44100.0);
    // Only the leading 10 Hz may count. If the sine followed the block, the 500 Hz entries would
    // pull the later samples off the closed form.
    const std::vector<double> sineRates{10.0, 500.0, 500.0, 500.0};
    std::vector<double> sine(4);
    const uint32_t four = 4;
    sineLfo.RenderModulated(sine.data(), kSine, sineRates.data(), -1, &four);
    const double w = 10.0 * 2.0 * M_PI / 44100.0;
    for (uint32_t i = 0; i < four; ++i)
        EXPECT_NEAR(sine[i], std::sin((i + 1) * w), 1e-12);
}

TEST(LfoOscillator, NonFiniteRatesNeitherPoisonNorEscape)
{
    const double bad[] = {std::nan(""), HUGE_VAL, -HUGE_VAL};
    for (uint32_t shape = 0; shape < LfoOscillator::kShapeCount; ++shape) {
        LfoOscillator lfo(44100.0);
        std::vector<double> out(64);
        std::vector<double> rates(64, 3.0);
        const uint32_t n = 64;
        for (double r : bad) {
            // A rate that is NaN or infinite is treated like 0 here and gives silence.
            lfo.Render(out.data(), shape, r, -1, &n);
            EXPECT_EQ(out, std::vector<double>(64, 0.0)) << "shape " << shape;
            // Index 0 is the rate the sine takes for the whole block, and index 20 strikes the
            // other shapes in mid-block. Only finite output is asked for.
            rates[0] = rates[20] = r;
            lfo.RenderModulated(out.data(), shape, rates.data(), -1, &n);
            for (double s : out)
                ASSERT_TRUE(std::isfinite(s)) << "shape " << shape;
        }
        // The same oscillator has now met all the bad rates. A NaN kept in its state would show in
        // this ordinary block.
        lfo.Render(out.data(), shape, 3.0, -1, &n);
        for (double s : out)
            ASSERT_TRUE(std::isfinite(s)) << "shape " << shape;
    }
}

TEST(LfoOscillator, LongRunsStayFiniteAndBounded)
{
    for (uint32_t shape = 0; shape < LfoOscillator::kShapeCount; ++shape) {
        LfoOscillator lfo(44100.0);
        // 20 seconds at 19.7 Hz are 394 periods. The slack of 1e-6 below leaves room for the
        // rounding that the sine's recursion gathers.
        const std::vector<double> out = RenderRun(lfo, shape, 19.7, 44100 * 20);
        for (double s : out) {
            ASSERT_TRUE(std::isfinite(s)) << "shape " << shape;
            ASSERT_LE(std::fabs(s), 1.0 + 1e-6) << "shape " << shape;
        }
    }
}

// Skipping blocks of a steady triangle leaves it where rendering them would:
// its output afterwards is the continuous one (the closed form of the phase
// is off only by the rounding of the per-sample sum: about 1e-12 after four
// seconds), over many periods and at
// rates whose period is no whole number of samples.
TEST(LfoOscillator, SkippedTriangleBlocksContinueWhereRenderingWould)
{
    constexpr double fs = 48000.0;
    const uint32_t n = 512;
    // The periods are 480000, 5000, about 3503.65 and 2400 samples, none a multiple of 512, so the
    // skipped blocks begin at varying points of the slopes.
    for (const double rate : {0.1, 9.6, 13.7, 20.0}) {
        LfoOscillator rendered(fs);
        LfoOscillator skipped(fs);
        std::vector<double> rateBlock(n, rate), a(n), b(n);
        for (int block = 0; block < 400; ++block) {
            rendered.RenderModulated(a.data(), 1, rateBlock.data(), -1, &n);
            // Four blocks out of five are skipped and the fifth is compared. Both oscillators have
            // then advanced by the same number of frames.
            if (block % 5 == 4) {
                skipped.RenderModulated(b.data(), 1, rateBlock.data(), -1, &n);
                for (uint32_t i = 0; i < n; ++i)
                    ASSERT_NEAR(a[i], b[i], 1e-10) << rate << " Hz, block " << block << ", sample " << i;
            } else {
                // A refused skip would leave this oscillator behind the other, and the comparisons
                // after it would mean nothing.
                ASSERT_TRUE(skipped.Skip(1, rate, n));
            }
        }
    }
}

TEST(LfoOscillator, OnlyTheTriangleSkips)
{
    LfoOscillator lfo(48000.0);
    for (uint32_t shape : {0u, 2u, 3u, 4u, 5u, 6u})
        EXPECT_FALSE(lfo.Skip(shape, 5.0, 512)) << shape;
    // Even the triangle refuses to skip at rate 0.
    EXPECT_FALSE(lfo.Skip(1, 0.0, 512));
    EXPECT_TRUE(lfo.Skip(1, 5.0, 512));
}

} // namespace

