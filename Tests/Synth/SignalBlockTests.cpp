/*
 * Checks the small numeric helpers of the signal code: clamping casts, level constants, rate
 * terms, a sample buffer, elementwise vector calls and a parameter ramp. Expected values are
 * worked out by hand or with the maths library, so a changed rounding rule or limit shows up as a
 * wrong number. The ramp tests share a fixture whose ramp carries its state from one block to the
 * next. The order of calls matters there, because the first call fixes the ramp time and takes its
 * target without ramping.
 */
#include "DspUnitHeader.h"
#include "LevelConstants.h"
#include "ParamRamp.h"
#include "SampleBuffer.h"
#include "SaturatingCast.h"
#include "VectorPrimitives.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(SaturatingCast, TableOfConversions)
{
    struct Case {
        double in;
        uint32_t expected;
    };
    // Fractions are cut towards zero, so 3.99 gives 3 and 4294967294.5 gives 4294967294. NaN and
    // negative inputs give 0, and 4294967296.0, one past the largest 32-bit value, stays at
    // 4294967295 instead of wrapping to 0.
    const Case cases[] = {
        {kNaN, 0u},        {-kNaN, 0u},          {-1.0, 0u},         {-0.0, 0u},
        {-kInf, 0u},       {0.0, 0u},            {0.999, 0u},        {3.99, 3u},
        {551.25, 551u},    {4294967294.5, 4294967294u},              {4294967295.0, 4294967295u},
        {4294967296.0, 4294967295u},             {1e300, 4294967295u}, {kInf, 4294967295u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(saturatingCast<uint32_t>(c.in), c.expected) << "input " << c.in;
}

TEST(SaturatingCast, OtherTypesSaturateAtTheirOwnRange)
{
    EXPECT_EQ(saturatingCast<int16_t>(40000.0), int16_t{32767});
    // The lower limit is 0 even for a signed type that could hold -5.
    EXPECT_EQ(saturatingCast<int16_t>(-5.5), int16_t{0});
    EXPECT_EQ(saturatingCast<int32_t>(2.5e9), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(saturatingCast<uint64_t>(1e30), std::numeric_limits<uint64_t>::max());
    // The largest int64_t is about 9.223e18, so 9.3e18 lies just above it.
    EXPECT_EQ(saturatingCast<int64_t>(9.3e18), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(saturatingCast<uint8_t>(5.9f), uint8_t{5});
    EXPECT_EQ(saturatingCast<uint32_t>(std::numeric_limits<float>::quiet_NaN()), 0u);
}

TEST(SaturatingCast, LengthIsNeverBelowOneSample)
{
    // A length is the truncated count raised to at least 1: 0.7 truncates to 0 and NaN converts to
    // 0, yet both give 1, so a division by the length stays defined.
    EXPECT_EQ(saturatingLength(0.0), 1u);
    EXPECT_EQ(saturatingLength(-3.0), 1u);
    EXPECT_EQ(saturatingLength(kNaN), 1u);
    EXPECT_EQ(saturatingLength(0.7), 1u);
    EXPECT_EQ(saturatingLength(500.9), 500u);
    EXPECT_EQ(saturatingLength(1e12), 4294967295u);
}

TEST(LevelConstants, MatchTheirDefinitions)
{
    EXPECT_DOUBLE_EQ(kLn10, std::log(10.0));
    EXPECT_DOUBLE_EQ(kLn2, std::log(2.0));
    EXPECT_DOUBLE_EQ(kLnTenth, std::log(0.1));
    // Levels are amplitude ratios, 10^(dB / 20): +10 dB is 10^0.5 and -96 dB is 10^-4.8.
    EXPECT_DOUBLE_EQ(kLevelPlus10dB, std::pow(10.0, 0.5));
    EXPECT_DOUBLE_EQ(kLevelMinus60dB, std::pow(10.0, -3.0));
    EXPECT_DOUBLE_EQ(kLevelMinus96dB, std::pow(10.0, -4.8));
    EXPECT_DOUBLE_EQ(kLevelMinus200dB, std::pow(10.0, -10.0));
    EXPECT_DOUBLE_EQ(kLnRange96dB, std::log(1.0 / std::pow(10.0, -4.8)));
}

TEST(DspUnitHeader, InitFillsRateTerms)
{
    DspUnitHeader h;
    h.Init(48000.0);
    EXPECT_EQ(h.isNew, 1);
    EXPECT_DOUBLE_EQ(h.invSampleRate, 1.0 / 48000.0);
    EXPECT_DOUBLE_EQ(h.radiansPerHz, 2.0 * M_PI / 48000.0);
    EXPECT_DOUBLE_EQ(h.radiansPerHz2, 2.0 * M_PI / 48000.0);
    EXPECT_EQ(h.unitScale, 1.0);
}

TEST(SampleBuffer, AllocatesZeroedSamplesAndFreesOnce)
{
    SampleBuffer buffer(64);
    ASSERT_NE(buffer.data, nullptr);
    EXPECT_EQ(buffer.allocated, 1u);
    EXPECT_EQ(buffer.frames, 64u);
    EXPECT_EQ(buffer.bytes, 512u);
    for (uint32_t i = 0; i < buffer.frames; ++i)
        EXPECT_EQ(buffer.data[i], 0.0);
    buffer.Free();
    EXPECT_EQ(buffer.allocated, 0u);
    buffer.Free();  // second free does nothing
    EXPECT_EQ(buffer.allocated, 0u);
}

TEST(SampleBuffer, SizePastThirtyTwoBitBytesFailsWithoutAllocating)
{
    // 2^30 frames of 8 bytes are 2^33 bytes, which would wrap to 0 in 32 bits. The buffer then
    // stays empty, and Free has to accept that state.
    SampleBuffer buffer(0x40000000u);  // 8 GiB would not fit the byte count
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.allocated, 0u);
    buffer.Free();
    EXPECT_EQ(buffer.allocated, 0u);
}

TEST(VectorPrimitives, ElementwiseLawsTouchOnlyTheGivenFrames)
{
    // The fourth element lies just past the n = 3 frames handed over, so a loop that runs one
    // frame too far changes it.
    constexpr double kGuard = 99.0;
    const uint32_t n = 3;
    std::array<double, 4> a{1.0, -2.0, 3.0, kGuard};
    const std::array<double, 4> b{2.0, 0.5, -1.0, 7.0};
    std::array<double, 4> out{kGuard, kGuard, kGuard, kGuard};

    multiplyBuffer(a.data(), b.data(), &n);
    EXPECT_EQ(a, (std::array<double, 4>{2.0, -1.0, -3.0, kGuard}));
    // Works on the result of the call before: {2, -1, -3} x -2 gives {-4, 2, 6}. The later product
    // reads this array too, so the calls can't be reordered without new expected values.
    scaleBuffer(a.data(), -2.0, &n);
    EXPECT_EQ(a, (std::array<double, 4>{-4.0, 2.0, 6.0, kGuard}));
    scaleCopyBuffer(out.data(), b.data(), 4.0, &n);
    EXPECT_EQ(out, (std::array<double, 4>{8.0, 2.0, -4.0, kGuard}));
    multiplyBuffers(out.data(), a.data(), b.data(), &n);
    EXPECT_EQ(out, (std::array<double, 4>{-8.0, 1.0, -6.0, kGuard}));
    fillBuffer(out.data(), 0.25, 12.0, &n);
    EXPECT_EQ(out, (std::array<double, 4>{3.0, 3.0, 3.0, kGuard}));

    const uint32_t none = 0;
    // With a count of zero, out[0] keeps 3.0 from the fill above; a loop that ran once would store
    // 1.0.
    fillBuffer(out.data(), 1.0, 1.0, &none);
    EXPECT_EQ(out[0], 3.0);
}

// Holds one ramp at 44100 Hz and a block prefilled with -7.0, a value outside the ramps used here,
// so a frame that was not written can be told from one that was.
class ParamRampTest : public ::testing::Test {
protected:
    static constexpr double kRate = 44100.0;
    static constexpr double kTime = 0.0125;
    static constexpr uint32_t kBlock = 512;

    void SetUp() override
    {
        ramp.Init(kRate);
        block.assign(kBlock, -7.0);
    }

    // Returns what Render returns: 1 if the ramp was still moving when the call began, 0 if the
    // value was steady. A non-zero fill asks for the block to be written even when steady.
    int32_t Run(double target, uint32_t frames = kBlock, int32_t fill = 0, double time = kTime)
    {
        return ramp.Render(block.data(), target, time, &frames, fill);
    }

    ParamRamp ramp;
    std::vector<double> block;
};

TEST_F(ParamRampTest, InitialState)
{
    EXPECT_EQ(ramp.head.isNew, 1);
    EXPECT_EQ(ramp.target, -1.0);
    EXPECT_EQ(ramp.increment, 0.0);
    EXPECT_EQ(ramp.samplesLeft, 0u);
    EXPECT_EQ(ramp.head.unitScale, 1.0);
}

TEST_F(ParamRampTest, FirstCallJumpsToTargetAndFills)
{
    EXPECT_EQ(Run(0.3, kBlock, 1), 0);
    for (double s : block)
        EXPECT_EQ(s, 0.3);
    EXPECT_EQ(ramp.current, 0.3);
    EXPECT_EQ(ramp.head.isNew, 0);
}

TEST_F(ParamRampTest, SteadyCallWithoutFillLeavesBlockUntouched)
{
    // The first call takes the target at once, so it counts as steady, and without fill it writes
    // nothing.
    EXPECT_EQ(Run(0.3), 0);
    for (double s : block)
        EXPECT_EQ(s, -7.0);
}

// 44100 Hz x 0.0125 s = 551.25 samples, truncated to 551 steps.
TEST_F(ParamRampTest, RampOf551StepsAcrossTwoBlocks)
{
    ASSERT_EQ(Run(0.0, kBlock, 1), 0);

    EXPECT_EQ(Run(1.0), 1);
    EXPECT_EQ(ramp.samplesLeft, 551u - 512u);
    EXPECT_DOUBLE_EQ(ramp.increment, 1.0 / 551.0);
    for (uint32_t i = 0; i < kBlock; ++i)
        EXPECT_NEAR(block[i], (i + 1) / 551.0, 1e-12) << "frame " << i;
    EXPECT_NEAR(ramp.current, 512.0 / 551.0, 1e-12);

    // 551 - 512 = 39 steps remain. The rest of the block is filled with the target although fill
    // is 0, because the ramp was moving when the block began.
    EXPECT_EQ(Run(1.0), 1);
    for (uint32_t i = 0; i < 39; ++i)
        EXPECT_NEAR(block[i], (513 + i) / 551.0, 1e-12) << "frame " << i;
    for (uint32_t i = 39; i < kBlock; ++i)
        ASSERT_EQ(block[i], 1.0) << "frame " << i;  // the target exactly
    EXPECT_EQ(ramp.current, 1.0);

    EXPECT_EQ(Run(1.0, kBlock, 1), 0);
    for (double s : block)
        EXPECT_EQ(s, 1.0);
}

TEST_F(ParamRampTest, ChangeInMidRampRestartsFullLengthFromReachedValue)
{
    Run(0.0, kBlock, 1);
    Run(1.0, 100);
    const double reached = ramp.current;
    EXPECT_NEAR(reached, 100.0 / 551.0, 1e-12);

    EXPECT_EQ(Run(0.0, 10), 1);
    // A new target starts a full 551 steps from the value reached, not the 451 that were left; the
    // 10 frames rendered here leave 541.
    EXPECT_EQ(ramp.samplesLeft, 541u);
    EXPECT_DOUBLE_EQ(ramp.increment, -reached / 551.0);
    EXPECT_NEAR(block[9], reached - 10.0 * reached / 551.0, 1e-12);
}

TEST_F(ParamRampTest, RampShorterThanOneSampleTakesOneStep)
{
    Run(0.0, kBlock, 1, 1e-5);  // 0.441 samples
    // 0.441 samples are raised to one step, so the first frame already holds the target. The call
    // still returns 1 because it moved; the next one returns 0.
    EXPECT_EQ(Run(2.0, 4, 0, 1e-5), 1);
    EXPECT_EQ(block[0], 2.0);
    EXPECT_EQ(block[3], 2.0);
    EXPECT_EQ(Run(2.0, 4, 0, 1e-5), 0);
}

TEST_F(ParamRampTest, TimeAfterFirstCallIsIgnored)
{
    Run(0.0, kBlock, 1, kTime);
    Run(1.0, 1, 0, 1.0);  // a 1 s time would give 44100 steps
    EXPECT_EQ(ramp.rampTime, kTime);
    EXPECT_EQ(ramp.samplesLeft, 550u);
}

TEST_F(ParamRampTest, ZeroFramesKeepsRunningRampState)
{
    Run(0.0, kBlock, 1);
    Run(1.0, 10);
    const double current = ramp.current;
    block.assign(kBlock, -7.0);
    // An empty block still reports the running ramp but uses up no steps: 551 - 10 = 541 are left
    // before and after.
    EXPECT_EQ(Run(1.0, 0), 1);
    EXPECT_EQ(ramp.current, current);
    EXPECT_EQ(ramp.samplesLeft, 541u);
    EXPECT_EQ(block[0], -7.0);
}

}  // namespace
