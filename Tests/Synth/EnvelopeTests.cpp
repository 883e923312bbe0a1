/*
 * Drives two envelope generators block by block and compares their samples with values worked out
 * by hand or by formula. A BreakpointEnvelope gets its tables through Setup, then events placed at
 * frames of a coming block; Render writes the block, acts on the events that fall in it and moves
 * the state on. Tests also read the envelope's fields between blocks, since pending events,
 * holding and the end show up there. EnvelopeSegment is tried on its own at the end: it takes its
 * arguments at the first Render and then carries on from its state.
 */
#include "BreakpointEnvelope.h"
#include "EnvelopeSegment.h"
#include "EnvelopeSegmentLaw.h"
#include "LevelConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Times are 32-bit floats and lengths truncate: 0.01f s at 1000 Hz is 9
// samples. At 1024 Hz, k / 1024 s is exactly k samples.
constexpr double kFs = 1024.0;
// Dividing by a power of two is exact in binary. S(3) is 0.0029296875, and times 1024 it is 3
// again, with nothing lost to truncation.
constexpr float S(int samples)
{
    return static_cast<float>(samples) / 1024.0f;
}

// Tables on the heap, sized exactly, so that a read past them shows under
// AddressSanitizer.
struct Tables {
    // Segment i runs from levels[i] to levels[i + 1], so levels has one entry more than times and
    // curves. The number of segments is taken from times.
    std::vector<float> levels, times, curves;
};

class EnvelopeTest : public ::testing::Test {
protected:
    // The defaults mean no sustain point, raw output and the sustain flag off. Modes 2 and 3 put
    // the output through an exponential curve; without flag 1 a sustain index has no effect.
    void Setup(BreakpointEnvelope& env, const Tables& t, int32_t sustain = -1, int16_t mode = 0,
               int16_t flag = 0)
    {
        env.Setup(t.levels.data(), t.times.data(), t.curves.data(),
                  static_cast<int32_t>(t.times.size()), sustain, mode, flag);
    }

    // Renders `frames` samples as one block and returns them.
    static std::vector<double> Block(BreakpointEnvelope& env, uint32_t frames)
    {
        std::vector<double> out(frames, -99.0);
        env.Render(out.data(), &frames);
        return out;
    }

    // Renders `total` samples in blocks of `block`.
    static std::vector<double> Run(BreakpointEnvelope& env, size_t total, uint32_t block)
    {
        std::vector<double> out;
        while (out.size() < total) {
            const uint32_t n = static_cast<uint32_t>(std::min<size_t>(block, total - out.size()));
            const std::vector<double> b = Block(env, n);
            out.insert(out.end(), b.begin(), b.end());
        }
        return out;
    }
};

TEST_F(EnvelopeTest, ConstructorState)
{
    // Frame 0 is a valid place for an event, so -1 marks one that is not pending.
    BreakpointEnvelope env(1000.0);
    EXPECT_EQ(env.currentSegment, 0);
    EXPECT_EQ(env.sustainSegment, -1);
    EXPECT_EQ(env.triggerFrame, -1);
    EXPECT_EQ(env.releaseFrame, -1);
    EXPECT_EQ(env.fastReleaseFrame, -1);
    EXPECT_EQ(env.finished, 0);
    EXPECT_EQ(env.holding, 0);
}

// Levels 0, 1, 0 over 0.5 s and 0.25 s at 1000 Hz.
TEST_F(EnvelopeTest, AttackDecayTraceAndEndFrame)
{
    BreakpointEnvelope env(1000.0);
    const Tables t{{0, 1, 0}, {0.5f, 0.25f}, {0, 0}};
    Setup(env, t);
    EXPECT_EQ(env.minLevel, 0.0);
    EXPECT_EQ(env.maxLevel, 1.0);
    EXPECT_EQ(env.penultimateSegment, 0);

    // The first block ends at frame 512, twelve samples into the decay, so the second must carry
    // on from the state. The decay ends at frame 750, which is 238 in the second block.
    const std::vector<double> first = Block(env, 512);
    EXPECT_EQ(env.finished, 0);
    const std::vector<double> second = Block(env, 300);
    EXPECT_EQ(env.finished, 1);
    EXPECT_EQ(env.endFrame, 300u);  // the frame count of the block it finished in

    std::vector<double> all = first;
    all.insert(all.end(), second.begin(), second.end());
    for (int i = 0; i <= 500; ++i)
        ASSERT_NEAR(all[i], i / 500.0, 1e-12) << "frame " << i;
    for (int i = 500; i <= 750; ++i)
        ASSERT_NEAR(all[i], 1.0 - (i - 500) / 250.0, 1e-12) << "frame " << i;
    // After the end the envelope repeats its last value bit for bit. That value need not be
    // exactly 0, as many small steps can leave a rounding error.
    for (size_t i = 750; i < all.size(); ++i)
        ASSERT_EQ(all[i], all[750]) << "frame " << i;
    EXPECT_NEAR(all[750], 0.0, 1e-12);

    const std::vector<double> after = Block(env, 64);
    for (double s : after)
        EXPECT_EQ(s, all[750]);
}

// Small traces at 1024 Hz: tables, events given before one block, the block.
TEST_F(EnvelopeTest, StateMachineTraces)
{
    enum Event { kNone, kTrigger, kRelease, kFastRelease };
    struct Case {
        const char* name;
        Tables tables;
        int32_t sustain;
        int16_t flag;
        Event event;
        int32_t frame;
        std::vector<double> expected;
        int32_t finished;
    };
    // A release at frame 1 of the attack finds 0.25 and runs the last segment from that value:
    // 0.125, then 0. A trigger goes back to levels[0] at its frame and does not start from the
    // current level. The ratio segment goes from 1 to 0.25 in two equal factors of 0.5.
    const Case cases[] = {
        {"attack and decay", {{0, 1, 0}, {S(4), S(2)}, {0, 0}}, -1, 0, kNone, -1,
         {0, 0.25, 0.5, 0.75, 1, 0.5, 0, 0, 0, 0}, 1},
        {"hold, release at 6", {{0, 1, 0.5f, 0}, {S(2), S(2), S(2)}, {0, 0, 0}}, 1, 1, kRelease, 6,
         {0, 0.5, 1, 0.75, 0.5, 0.5, 0.5, 0.25, 0, 0, 0, 0}, 1},
        {"hold, no release", {{0, 1, 0.5f, 0}, {S(2), S(2), S(2)}, {0, 0, 0}}, 1, 1, kNone, -1,
         {0, 0.5, 1, 0.75, 0.5, 0.5, 0.5, 0.5}, 0},
        {"release during attack", {{0, 1, 0.5f, 0}, {S(4), S(2), S(2)}, {0, 0, 0}}, 1, 1, kRelease, 1,
         {0, 0.25, 0.125, 0, 0, 0}, 1},
        {"release without sustain flag", {{0, 1, 0.5f, 0}, {S(2), S(2), S(2)}, {0, 0, 0}}, 1, 0,
         kRelease, 1, {0, 0.5, 1, 0.75, 0.5, 0.25, 0, 0}, 1},
        {"trigger in mid attack", {{0, 1, 0}, {S(4), S(4)}, {0, 0}}, -1, 0, kTrigger, 3,
         {0, 0.25, 0.5, 0, 0.25, 0.5, 0.75, 1, 0.75, 0.5, 0.25, 0}, 1},
        {"ratio segment", {{1, 0.25f}, {S(2)}, {100.0f}}, -1, 0, kNone, -1, {1, 0.5, 0.25, 0.25}, 1},
        {"zero-length first segment", {{0, 1, 0}, {0.0f, S(2)}, {0, 0}}, -1, 0, kNone, -1,
         {0, 1, 0.5, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        BreakpointEnvelope env(kFs);
        Setup(env, c.tables, c.sustain, 0, c.flag);
        if (c.event == kTrigger)
            env.TriggerAt(c.frame);
        else if (c.event == kRelease)
            env.ReleaseAt(c.frame);
        else if (c.event == kFastRelease)
            env.FastReleaseAt(c.frame);
        const std::vector<double> out = Block(env, static_cast<uint32_t>(c.expected.size()));
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(out[i], c.expected[i], 1e-12) << c.name << ", frame " << i;
        EXPECT_EQ(env.finished, c.finished) << c.name;
        if (c.finished != 0) {
            EXPECT_EQ(env.endFrame, c.expected.size()) << c.name;
        }
    }
}

// A segment lasts at least one sample, so zero and negative times behave alike: levels[0] at frame
// 0, levels[1] at frame 1, and the next segment from there.
TEST_F(EnvelopeTest, ZeroAndNegativeTimesGiveOneSampleSegments)
{
    for (float time : {0.0f, -0.3f}) {
        BreakpointEnvelope env(kFs);
        const Tables t{{0, 1, 0.5f}, {time, S(2)}, {0, 0}};
        Setup(env, t);
        const std::vector<double> out = Block(env, 5);
        EXPECT_EQ(out[0], 0.0);
        EXPECT_EQ(out[1], 1.0);  // segment 0 took one sample
        EXPECT_NEAR(out[2], 0.75, 1e-12);
        EXPECT_NEAR(out[3], 0.5, 1e-12);
    }
}

TEST_F(EnvelopeTest, CurveValueChoosesTheSegmentLaw)
{
    struct Case {
        float curve;
        int16_t mode;
    };
    // A magnitude below 0.001 is linear, exactly 100 is the ratio law, and the other values are
    // curved; 99 and -100 show that 100 is a code and not a limit. Setup already starts segment 0,
    // so the mode can be read without a Render.
    const Case cases[] = {{0.0f, 0}, {0.0009f, 0}, {-0.0009f, 0}, {0.001f, 2},
                          {-0.001f, 2}, {100.0f, 1}, {99.0f, 2}, {-100.0f, 2}};
    for (const Case& c : cases) {
        BreakpointEnvelope env(kFs);
        const Tables t{{0.5f, 1}, {0.1f}, {c.curve}};
        Setup(env, t);
        EXPECT_EQ(env.segmentMode, c.mode) << "curve " << c.curve;
    }
    // Equal ends are linear with no step, whatever the curve.
    BreakpointEnvelope env(kFs);
    const Tables flat{{0.5f, 0.5f}, {0.1f}, {4.0f}};
    Setup(env, flat);
    EXPECT_EQ(env.segmentMode, 0);
    EXPECT_EQ(env.step, 0.0);
}

// At half length a curved segment from 0 to 1 with curve c has moved
// (1 - e^(c/2)) / (1 - e^c) = 1 / (1 + e^(c/2)).
TEST_F(EnvelopeTest, CurvedSegmentAtHalfLength)
{
    for (float c : {4.0f, -4.0f}) {
        BreakpointEnvelope env(1000.0);
        const Tables t{{0, 1}, {1.0f}, {c}};
        Setup(env, t);
        // The formula gives 0.1192 for curve 4 and 0.8808 for -4. Frame 500 lies in the fourth
        // block of 128, so the curve is also checked across block edges.
        const std::vector<double> out = Run(env, 1001, 128);
        EXPECT_NEAR(out[500], 1.0 / (1.0 + std::exp(c / 2.0)), 1e-6) << "curve " << c;
        EXPECT_NEAR(out[1000], 1.0, 1e-6);
        if (c > 0) {
            EXPECT_LT(out[250], 0.25);  // slow start
        } else {
            EXPECT_GT(out[250], 0.25);  // steep start
        }
    }
}

TEST_F(EnvelopeTest, RatioSegmentIsExponential)
{
    // 0.1f is slightly above 0.1, so 0.1f x 1000 truncates to 100 samples and not to 99. Each
    // sample multiplies the level by 0.001^(1/100), about 0.933, which gives 0.0316 at frame 50.
    BreakpointEnvelope env(1000.0);
    const Tables t{{1, 0.001f}, {0.1f}, {100.0f}};
    Setup(env, t);
    const std::vector<double> out = Block(env, 101);
    for (int i = 0; i <= 100; ++i)
        ASSERT_NEAR(out[i], std::pow(0.001f, i / 100.0), 1e-9) << "frame " << i;
}

TEST_F(EnvelopeTest, RatioSegmentWithoutAFiniteRatioIsSilent)
{
    // From 0 the ratio would be 1 / 0, and from -1 it is negative, with no real tenth root. The
    // start level still comes out at frame 0; after that the output is 0 and does not reach the
    // end level of 1.
    const Tables cases[] = {
        {{0, 1}, {S(10)}, {100.0f}},
        {{-1, 1}, {S(10)}, {100.0f}},
    };
    for (const Tables& t : cases) {
        BreakpointEnvelope env(kFs);
        Setup(env, t);
        const std::vector<double> out = Block(env, 20);
        EXPECT_EQ(out[0], t.levels[0]);
        for (int i = 1; i < 20; ++i)
            ASSERT_EQ(out[i], 0.0) << "frame " << i;
    }
}

// Levels 0, 1, 0.5, 0 over 10, 10 and 20 samples, holding at the end of segment 1.
TEST_F(EnvelopeTest, SustainHoldsUntilReleaseAndReleaseRunsTheLastSegment)
{
    BreakpointEnvelope env(kFs);
    const Tables t{{0, 1, 0.5f, 0}, {S(10), S(10), S(20)}, {0, 0, 0}};
    Setup(env, t, 1, 0, 1);
    EXPECT_EQ(env.sustainEnabled, 1);
    std::vector<double> out = Block(env, 64);
    EXPECT_NEAR(out[10], 1.0, 1e-12);
    for (int i = 20; i < 64; ++i)
        ASSERT_NEAR(out[i], 0.5, 1e-12) << "frame " << i;
    EXPECT_EQ(env.holding, 1);

    out = Block(env, 64);  // still holding, nothing pending
    for (double s : out)
        ASSERT_NEAR(s, 0.5, 1e-12);

    // Frames up to 5 still hold; then 0.5 falls by 0.025 a sample and reaches 0 at frame 25. Both
    // loops below include frame 5, where the two formulas agree.
    env.ReleaseAt(5);
    out = Block(env, 64);
    for (int i = 0; i <= 5; ++i)
        EXPECT_NEAR(out[i], 0.5, 1e-12) << "frame " << i;
    for (int i = 5; i <= 25; ++i)
        EXPECT_NEAR(out[i], 0.5 - (i - 5) * 0.025, 1e-12) << "frame " << i;
    EXPECT_EQ(env.released, 1);
    EXPECT_EQ(env.finished, 1);
    EXPECT_EQ(env.endFrame, 64u);
    for (int i = 25; i < 64; ++i)
        EXPECT_NEAR(out[i], 0.0, 1e-12);
}

TEST_F(EnvelopeTest, ReleaseWithoutAnEnabledSustainPointDoesNothing)
{
    struct Case {
        int32_t sustain;
        int16_t flag;
    };
    // Three ways to have no usable sustain point: flag off, no index, and index 3 in a table whose
    // segments are 0 to 2. The request is dropped when made, not kept for later. Frame 30 is ten
    // samples into the last segment, at 0.5 - 10 x 0.025 = 0.25.
    for (const Case c : {Case{1, 0}, Case{-1, 1}, Case{3, 1}}) {
        BreakpointEnvelope env(kFs);
        const Tables t{{0, 1, 0.5f, 0}, {S(10), S(10), S(20)}, {0, 0, 0}};
        Setup(env, t, c.sustain, 0, c.flag);
        env.ReleaseAt(3);
        EXPECT_EQ(env.releaseFrame, -1) << c.sustain << " " << c.flag;
        const std::vector<double> out = Block(env, 64);
        EXPECT_NEAR(out[30], 0.25, 1e-12);  // ran straight through
    }
}

TEST_F(EnvelopeTest, ReleaseDuringAttackJumpsToTheLastSegment)
{
    BreakpointEnvelope env(kFs);
    const Tables t{{0, 1, 0.5f, 0}, {S(10), S(10), S(20)}, {0, 0, 0}};
    Setup(env, t, 1, 0, 1);
    // At frame 4 the attack has reached 0.4. The last segment takes its full 20 samples from
    // there, 0.02 a sample, and ends at frame 24; segment 1 is skipped.
    env.ReleaseAt(4);
    const std::vector<double> out = Block(env, 40);
    EXPECT_NEAR(out[4], 0.4, 1e-12);
    EXPECT_NEAR(out[5], 0.4 - 0.4 / 20, 1e-12);
    EXPECT_NEAR(out[24], 0.0, 1e-12);
    EXPECT_EQ(env.finished, 1);
}

TEST_F(EnvelopeTest, TriggerInsideABlockRestartsThereAndSecondTriggerIsIgnored)
{
    BreakpointEnvelope env(kFs);
    const Tables t{{0, 1, 0}, {S(10), S(10)}, {0, 0}};
    Setup(env, t);
    Block(env, 40);
    ASSERT_EQ(env.finished, 1);

    // The first trigger stands even though the second asks for an earlier frame. It clears the
    // finished mark at once, before a block is rendered.
    env.TriggerAt(7);
    env.TriggerAt(3);
    EXPECT_EQ(env.triggerFrame, 7);
    EXPECT_EQ(env.finished, 0);
    const std::vector<double> out = Block(env, 40);
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(out[i], 0.0, 1e-12) << "frame " << i;
    for (int i = 7; i <= 17; ++i)
        EXPECT_NEAR(out[i], (i - 7) / 10.0, 1e-12) << "frame " << i;
    EXPECT_NEAR(out[22], 0.5, 1e-12);
    EXPECT_EQ(env.triggerFrame, -1);
}

TEST_F(EnvelopeTest, TriggerPastTheBlockStaysPendingForTheNextBlock)
{
    BreakpointEnvelope env(kFs);
    const Tables t{{0, 1, 0}, {S(1), S(1)}, {0, 0}};
    Setup(env, t);
    env.TriggerAt(20);
    std::vector<double> out = Block(env, 16);
    // The 16 frames just rendered are not subtracted: frame 20 is looked for again in the next
    // block, counted from that block's start.
    EXPECT_EQ(env.triggerFrame, 20);
    EXPECT_EQ(env.finished, 0);  // waits for its trigger
    out = Block(env, 32);
    EXPECT_EQ(out[19], 0.0);
    EXPECT_EQ(out[20], 0.0);
    EXPECT_EQ(out[21], 1.0);
    EXPECT_EQ(env.triggerFrame, -1);
}

// The last segment lasts one sample; Setup restarts it from levels[0] and
// the trigger at frame 100 restarts the whole envelope.
TEST_F(EnvelopeTest, SetupAgainThenTriggerAtFrame100)
{
    BreakpointEnvelope env(kFs);
    const Tables t{{0, 1, 0.25f}, {S(10), 0.0f}, {0, 0}};
    Setup(env, t);
    Block(env, 64);
    ASSERT_EQ(env.finished, 1);

    for (int round = 0; round < 3; ++round) {
        Setup(env, t);
        env.TriggerAt(100);
        // The envelope stands in its last segment, and Setup does not go back to segment 0. It
        // runs that segment from levels[0] to 0.25 in one sample, hence 0.25 from frame 1. The
        // attack comes only with the trigger: 0.5 at frame 105 and 1 at 110.
        const std::vector<double> out = Block(env, 200);
        EXPECT_EQ(out[0], 0.0) << "round " << round;
        for (int i = 1; i < 100; ++i)
            ASSERT_EQ(out[i], 0.25f) << "frame " << i;
        EXPECT_EQ(out[100], 0.0);
        EXPECT_NEAR(out[105], 0.5, 1e-12);
        EXPECT_NEAR(out[110], 1.0, 1e-12);
        EXPECT_NEAR(out[111], 0.25, 1e-12);
        EXPECT_EQ(env.finished, 1);
    }
}

// Holding at 1; a fast release at frame 10 falls by ratio to 10^-3 in 25 ms.
TEST_F(EnvelopeTest, FastReleaseEndsHoldAndFallsToMinus60dB)
{
    BreakpointEnvelope env(kFs);
    const Tables t{{0, 1, 1, 0}, {S(1), S(1), 0.5f}, {0, 0, 0}};
    Setup(env, t, 1, 0, 1);
    Block(env, 16);
    ASSERT_EQ(env.holding, 1);

    // 1024 x 0.025 is 25.6, truncated to 25 steps, so the fall ends at frame 35. The table's own
    // last segment of 0.5 s is not used, and the level then rests at 10^-3 instead of going on to
    // 0.
    env.FastReleaseAt(10);
    EXPECT_EQ(env.holding, 0);  // at once
    std::vector<double> out = Block(env, 64);
    EXPECT_EQ(env.fastReleasing, 1);
    for (int j = 0; j <= 25; ++j)
        EXPECT_NEAR(out[10 + j], std::pow(1e-3, j / 25.0), 1e-12) << "step " << j;
    EXPECT_EQ(env.finished, 1);
    for (int i = 36; i < 64; ++i)
        EXPECT_NEAR(out[i], 1e-3, 1e-15);

    env.FastReleaseAt(3);  // still marked fast-releasing: ignored
    EXPECT_EQ(env.fastReleaseFrame, -1);
}

TEST_F(EnvelopeTest, FastReleaseLengthIs25msAndASecondOneIsIgnored)
{
    BreakpointEnvelope env(44100.0);
    const Tables t{{0, 1, 0.5f}, {S(1), 2.0f}, {0, 0}};
    Setup(env, t);
    Block(env, 100);
    env.FastReleaseAt(0);
    Block(env, 1);
    EXPECT_EQ(env.samplesLeft, 1102u - 1u);  // 44100 x 0.025 = 1102.5
    const double stepBefore = env.step;
    // Were this second request accepted, the count would start again at 1102 and show 1092 after
    // ten more samples, not 1091.
    env.FastReleaseAt(0);
    EXPECT_EQ(env.fastReleaseFrame, -1);
    Block(env, 10);
    EXPECT_EQ(env.step, stepBefore);
    EXPECT_EQ(env.samplesLeft, 1091u);
}

TEST_F(EnvelopeTest, FastReleaseFromZeroIsSilent)
{
    BreakpointEnvelope env(kFs);
    const Tables t{{0, 1, 0}, {S(10), S(10)}, {0, 0}};
    Setup(env, t);
    env.FastReleaseAt(0);
    const std::vector<double> out = Block(env, 64);
    for (double s : out)
        ASSERT_EQ(s, 0.0);
}

TEST_F(EnvelopeTest, ExponentialOutputModes)
{
    {
        BreakpointEnvelope env(1000.0);
        // Mode 2 turns the position between the lowest and highest level into an exponential path
        // between them. Halfway, at a raw value of 550, the output is 100 x 10^0.5, about 316.
        const Tables t{{100, 1000}, {1.0f}, {0}};
        Setup(env, t, -1, 2);
        const std::vector<double> out = Run(env, 1001, 256);
        for (int i = 0; i <= 1000; i += 50)
            EXPECT_NEAR(out[i], 100.0 * std::pow(10.0, i / 1000.0), 1e-9) << "frame " << i;
        EXPECT_NEAR(env.value, 1000.0, 1e-9);  // state stays raw
    }
    {
        BreakpointEnvelope env(1000.0);
        // Mode 3 maps 0 to 1 onto -96 dB to 0 dB by 10^(-4.8 (1 - v)). A raw 0 gives about 1.58e-5
        // and not silence; 0.5 gives 10^-2.4.
        const Tables t{{0, 1}, {0.1f}, {0}};
        Setup(env, t, -1, 3);
        const std::vector<double> out = Block(env, 150);
        EXPECT_NEAR(out[0], kLevelMinus96dB, 1e-18);
        EXPECT_NEAR(out[50], std::pow(10.0, -2.4), 1e-12);
        EXPECT_NEAR(out[120], 1.0, 1e-12);  // finished, through the curve too
        EXPECT_NEAR(Block(env, 4)[3], 1.0, 1e-12);
    }
    // With equal extremes there is no range to divide by, so the level has to pass through as it
    // is.
    for (int16_t mode : {int16_t{2}, int16_t{3}}) {
        BreakpointEnvelope env(1000.0);
        const Tables t{{0.3f, 0.3f}, {0.1f}, {0}};
        Setup(env, t, -1, mode);
        EXPECT_EQ(Block(env, 4)[2], 0.3f);  // equal extremes: raw
    }
}

TEST_F(EnvelopeTest, OneSegmentEnvelopeRetriggersWithinItsTables)
{
    BreakpointEnvelope env(kFs);
    const Tables t{{0, 1}, {S(10)}, {0}};
    Setup(env, t);
    // A single segment is first and last at once, and none comes before it. Retriggering must
    // still find indices inside the tables.
    EXPECT_EQ(env.inLastSegment, 1);
    for (int round = 0; round < 3; ++round) {
        const std::vector<double> out = Block(env, 32);
        EXPECT_NEAR(out[10], 1.0, 1e-12);
        EXPECT_EQ(env.finished, 1);
        env.TriggerAt(0);
    }
}

TEST_F(EnvelopeTest, ShorterTableAfterLongerOneStaysInside)
{
    BreakpointEnvelope env(kFs);
    const Tables longer{{0, 1, 0.5f, 0.2f, 0}, {S(1), S(1), S(1), 0.5f}, {0, 0, 0, 0}};
    Setup(env, longer);
    Block(env, 10);
    // Segment 3 does not exist in the two-segment table that comes next. Setup has to bring the
    // old index back into range, or Render would read past the arrays.
    ASSERT_EQ(env.currentSegment, 3);
    const Tables shorter{{0, 1, 0}, {S(1), S(2)}, {0, 0}};
    Setup(env, shorter);
    const std::vector<double> out = Block(env, 16);
    EXPECT_EQ(env.finished, 1);
    for (double s : out)
        ASSERT_TRUE(std::isfinite(s));
}

TEST_F(EnvelopeTest, RandomTablesAndEventsStayFinite)
{
    // The seed is fixed, so the random draws do not change from run to run and a failing trial can
    // be repeated.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> level(-1.0f, 2.0f);
    std::uniform_real_distribution<float> time(-S(10), 0.05f);
    std::uniform_int_distribution<int> pick(0, 9);
    for (int trial = 0; trial < 300; ++trial) {
        const int n = 1 + trial % 5;
        Tables t;
        for (int i = 0; i <= n; ++i)
            t.levels.push_back(pick(rng) == 0 ? 0.0f : level(rng));
        for (int i = 0; i < n; ++i) {
            t.times.push_back(time(rng));
            const int c = pick(rng);
            t.curves.push_back(c == 0 ? 100.0f : (c == 1 ? 0.0f : level(rng) * 6.0f));
        }
        BreakpointEnvelope env(44100.0);
        const int16_t modes[] = {0, 2, 3};
        Setup(env, t, pick(rng) % n, modes[trial % 3], static_cast<int16_t>(trial % 2));
        for (int b = 0; b < 12; ++b) {
            // Events land at frames 0 to 90 of a 256-frame block, and about seven blocks in ten
            // get none, so events meet the envelope in varied states.
            switch (pick(rng)) {
            case 0: env.TriggerAt(pick(rng) * 10); break;
            case 1: env.ReleaseAt(pick(rng) * 10); break;
            case 2: env.FastReleaseAt(pick(rng) * 10); break;
            default: break;
            }
            const std::vector<double> out = Block(env, 256);
            for (double s : out)
                ASSERT_TRUE(std::isfinite(s)) << "trial " << trial << " block " << b;
        }
    }
}

TEST(EnvelopeSegment, RatioDecayToTheMinus96dBFloorThenHolds)
{
    EnvelopeSegment seg;
    seg.Init(1000.0);
    std::vector<double> out(16);
    const uint32_t n = 16;
    // Curve 200 falls by ratio to the -96 dB level, since a ratio cannot reach the 0 given as the
    // end. Unlike in BreakpointEnvelope, the first sample is already one step in, hence i + 1
    // below: sample 4 is at 10^-2.4 and sample 9 at the floor.
    seg.Render(out.data(), 1.0, 0.0, &n, 0.01, 200.0);
    EXPECT_EQ(seg.segmentMode, 1);
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(out[i], std::pow(kLevelMinus96dB, (i + 1) / 10.0), 1e-15) << "sample " << i;
    for (int i = 10; i < 16; ++i)
        EXPECT_EQ(out[i], kLevelMinus96dB);
}

TEST(EnvelopeSegment, TableOfSegments)
{
    struct Case {
        double start, end, time, curve;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {0.0, 1.0, 0.004, 0.0, {0.25, 0.5, 0.75, 1.0, 1.0, 1.0}},
        {0.0, 1.0, 0.0, 0.0, {1.0, 1.0, 1.0}},      // at least one sample
        {0.0, 1.0, -2.0, 5.0, {1.0, 1.0}},
        {0.2, 1.0, 0.002, 200.0, {0.6, 1.0, 1.0}},  // rising under 200: linear
        {1.0, 1.0, 0.002, 3.0, {1.0, 1.0, 1.0}},    // equal ends
        {1.0, 4.0, 0.002, 100.0, {2.0, 4.0, 4.0}},  // ratio: sqrt(4) per sample
    };
    for (const Case& c : cases) {
        // Each case needs a new segment, because one that has started ignores later arguments.
        EnvelopeSegment seg;
        seg.Init(1000.0);
        std::vector<double> out(c.expected.size());
        const uint32_t n = static_cast<uint32_t>(out.size());
        seg.Render(out.data(), c.start, c.end, &n, c.time, c.curve);
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(out[i], c.expected[i], 1e-12) << "time " << c.time << " sample " << i;
    }
}

TEST(EnvelopeSegment, CurvedHalfLengthAndLaterArgumentsIgnored)
{
    EnvelopeSegment seg;
    seg.Init(1000.0);
    std::vector<double> out(500);
    const uint32_t n = 500;
    // One second is 1000 samples, so this call stops halfway, at 0.1192. The second call goes on
    // from there to 1 at sample 1000; had it taken its own arguments, it would have been at -5
    // after one sample.
    seg.Render(out.data(), 0.0, 1.0, &n, 1.0, 4.0);
    EXPECT_NEAR(out[499], 1.0 / (1.0 + std::exp(2.0)), 1e-6);
    seg.Render(out.data(), 5.0, -5.0, &n, 0.001, 0.0);  // ignored: continues
    EXPECT_NEAR(out[499], 1.0, 1e-6);
    EXPECT_LT(out[0], 1.0);
    EXPECT_GT(out[0], 1.0 / (1.0 + std::exp(2.0)));
}

}  // namespace
