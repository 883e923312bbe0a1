/*
 * Compares rendered envelope blocks with closed formulas for the attack, decay, sustain and
 * release. A fixture owns the block and the envelope writing into it, and gathers successive
 * blocks into one trace indexed from the first frame rendered. Settings are made first, then a
 * trigger or release is placed at a frame of the next block, then rendering follows. The cases
 * cover a one-shot run, a held note, a release in mid-attack and the exponential curve.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "SyncEnvelope.h"

namespace {

constexpr double kRate = 48000.0;
constexpr uint32_t kMax = 512;

// block must stay declared above env: members are built in that order, and env takes block.data()
// in its initialiser.
struct SyncEnvelopeFixture : ::testing::Test {
    std::vector<double> block = std::vector<double>(kMax, -7.0);
    SyncEnvelope env{kRate, block.data(), kMax};
    const uint32_t n = kMax;

    void Configure(int16_t triggerMode, int16_t exponentialMode = 0)
    {
        env.attackTime = 0.01f;
        env.decayTime = 0.1f;
        env.sustainLevel = 0.5f;
        env.releaseTime = 0.2f;
        env.attackCurve = 0.0f;
        env.releaseCurve = 0.0f;
        env.triggerMode = triggerMode;
        env.exponentialMode = exponentialMode;
    }

    std::vector<double> RenderBlocks(int count)
    {
        std::vector<double> all;
        for (int b = 0; b < count; ++b) {
            env.Render(&n);
            // Each render overwrites the same 512 frames, so they are copied out before the next
            // one.
            all.insert(all.end(), block.begin(), block.end());
        }
        return all;
    }
};

// A segment lasts its 32-bit time times the rate, truncated: 0.01 s is 479
// samples at 48 kHz (0.01f is just below 0.01), 0.1 s 4800, 0.2 s 9600.
double segmentLength(float seconds)
{
    return std::trunc(static_cast<double>(seconds) * kRate);
}

// Linear attack, decay and release from a trigger at frame t; 0 before it and
// after the release.
double oneShotReference(int64_t k, int64_t t)
{
    // Gives 479, 4800 and 9600 samples, so a one-shot run lasts 14879.
    const double attack = segmentLength(0.01f), decay = segmentLength(0.1f),
                 release = segmentLength(0.2f);
    const double j = static_cast<double>(k - t);
    if (j < 0)
        return 0.0;
    if (j <= attack)
        return j / attack;
    // Halfway through the decay, at j = 479 + 2400, this gives 0.75.
    if (j <= attack + decay)
        return 1.0 - 0.5 * (j - attack) / decay;
    if (j <= attack + decay + release)
        return 0.5 - 0.5 * (j - attack - decay) / release;
    return 0.0;
}

TEST_F(SyncEnvelopeFixture, OneShotTraceFromATriggerAtFrame100)
{
    Configure(0);
    env.Trigger(0);
    // 40 x 512 = 20480 samples, more than the 14879 needed, so the next trigger starts from a
    // finished envelope.
    RenderBlocks(40); // runs through once and finishes
    ASSERT_TRUE(env.envelope.finished);
    env.Trigger(100);
    const auto trace = RenderBlocks(32);
    for (size_t k = 0; k < trace.size(); ++k)
        ASSERT_NEAR(trace[k], oneShotReference(static_cast<int64_t>(k), 100), 1e-6) << k;
    EXPECT_EQ(env.lastFrames, n);
    EXPECT_TRUE(env.envelope.finished);
}

TEST_F(SyncEnvelopeFixture, TriggerModeHoldsUntilReleasedAndSettingsWaitForTheNextTrigger)
{
    Configure(1);
    env.Trigger(0);
    auto trace = RenderBlocks(30); // 15360 samples: long past the decay
    EXPECT_NEAR(trace.back(), 0.5, 1e-6);
    env.attackTime = 1.0f; // no effect while holding
    trace = RenderBlocks(2);
    for (double v : trace)
        ASSERT_NEAR(v, 0.5, 1e-6);
    env.ReleaseAt(10);
    // The release starts from 0.5 at frame 10, is halfway down 4800 samples later at 0.25, and
    // ends at frame 9610, within the 10240 rendered.
    trace = RenderBlocks(20);
    EXPECT_NEAR(trace[10], 0.5, 1e-6);
    EXPECT_NEAR(trace[10 + 4800], 0.25, 1e-6);
    EXPECT_NEAR(trace.back(), 0.0, 1e-6);
    // The new attack time applies from the next trigger: 48000 samples to 1.
    env.Trigger(0);
    trace = RenderBlocks(2);
    EXPECT_NEAR(trace[1000], 1000.0 / 48000.0, 1e-6);
}

TEST_F(SyncEnvelopeFixture, ReleaseDuringTheAttackFallsFromTheValueReached)
{
    Configure(1);
    env.attackTime = 0.1f; // 4800 samples
    env.Trigger(0);
    RenderBlocks(1);
    env.ReleaseAt(100); // frame 612 of the attack
    const auto trace = RenderBlocks(2);
    const double reached = 612.0 / 4800.0;
    EXPECT_NEAR(trace[99], 611.0 / 4800.0, 1e-9);
    EXPECT_NEAR(trace[100], reached, 1e-9);
    // The release keeps its full 9600 samples however low it starts: from 0.1275 it has fallen to
    // about 0.1207 after 512.
    EXPECT_NEAR(trace[100 + 512], reached - reached * 512 / 9600.0, 1e-9);
}

TEST_F(SyncEnvelopeFixture, ExponentialModePassesTheBlockThroughThe96dBCurve)
{
    Configure(0, 1);
    env.Trigger(0);
    const auto trace = RenderBlocks(2);
    // An envelope value of 0 maps to 10^-4.8, not to silence; the curve is 10^(4.8 (x - 1)), which
    // reaches 1 at x = 1.
    EXPECT_NEAR(trace[0], std::pow(10.0, -4.8), 1e-12);
    const double attack = segmentLength(0.01f);
    EXPECT_NEAR(trace[200], std::pow(10.0, 4.8 * (200.0 / attack - 1.0)), 1e-9);
    EXPECT_NEAR(trace[479], 1.0, 1e-9);
}

} // namespace
