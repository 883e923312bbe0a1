/*
 * Drives a DistortionUnit block by block and compares the output with reference values computed in
 * the tests. On enables the unit, sets the mix and picks an algorithm; Run then advances the ramps
 * and processes the block in place. SetTone maps a control position to a toneValue, and
 * SetAlgorithm maps the stored positions again, so tests that need an exact toneValue write it
 * after those calls. Hold and ramp state carries from one Run to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "BiquadBandpass.h"
#include "DistortionUnit.h"
#include "PV_DistortionParamMap.h"

namespace {

constexpr uint32_t kMax = 512;

// Owns the unit together with the buffers it works in. Members are initialised in declaration
// order, so scratch and floats must stay above unit, whose constructor takes scratch.data().
// Neither vector may be resized later, because the unit keeps pointing into them.
struct Unit {
    explicit Unit(double rate) : unit(rate, scratch.data(), kMax) { unit.floatScratch = floats.data(); }
    std::vector<double> scratch = std::vector<double>(12 * kMax, 0.0);
    std::vector<float> floats = std::vector<float>(kMax, 0.0f);
    DistortionUnit unit;

    void On(uint32_t algorithm, float mix = 1.0f)
    {
        unit.enabled = 1;
        unit.mix = mix;
        unit.UpdateWetLevel();
        unit.SetAlgorithm(algorithm);
    }

    // One render call as the instrument makes it.
    void Run(std::vector<double>& block)
    {
        const uint32_t n = static_cast<uint32_t>(block.size());
        // The ramps advance even while the unit is off; IsActive is asked afterwards, and a 0
        // leaves the block untouched.
        unit.UpdateRamps(&n);
        if (unit.IsActive())
            unit.Process(block.data(), &n);
    }
};

// (1 + s) x / (1 + s |x|) with s = 2a / (1 - a)
double softSaturate(double x, double a)
{
    const double s = 2.0 * a / (1.0 - a);
    return (1.0 + s) * x / (1.0 + s * std::fabs(x));
}

TEST(DistortionUnit, FollowerCoefficientsAt44100Hz)
{
    Unit u(44100.0);
    u.On(0);
    std::vector<double> block(64, 0.25);
    u.Run(block);
    // The coefficient makes a one-pole decay fall to a tenth in 12 ms, which is 529.2 samples:
    // exp(-2.302585 / 529.2) = 0.99566. The release does the same over 23 ms.
    EXPECT_EQ(u.unit.follower.attackCoefficient,
              static_cast<float>(std::exp(std::log(0.1) / (44100.0 * 0.012))));
    EXPECT_EQ(u.unit.follower.releaseCoefficient,
              static_cast<float>(std::exp(std::log(0.1) / (44100.0 * 0.023))));
    EXPECT_NEAR(u.unit.follower.attackCoefficient, 0.9956583, 1e-6);
}

TEST(DistortionUnit, SoftClipOfASteadyLevel)
{
    Unit u(44100.0);
    u.On(0);
    u.unit.SetTone(0, 0.4f); // A-sym, linear 0 to 1
    u.unit.SetTone(1, 0.6f); // Pusher
    u.unit.SetTone(2, 0.1f); // Damp, linear 0 to 0.9999
    const double a1 = u.unit.toneValue[0], a2 = u.unit.toneValue[1], a3 = u.unit.toneValue[2];
    EXPECT_NEAR(a1, 0.4, 1e-6);
    EXPECT_NEAR(a3, 0.09999, 1e-6);
    // The follower starts at the first sample and stays on a steady level.
    std::vector<double> block(256, 0.5);
    u.Run(block);
    // The chain in order: A-sym adds its share of the followed level, here 0.5 + 0.4 * 0.5 = 0.7,
    // then the Pusher saturates, then Damp applies the same law with a negative amount.
    const double expected = softSaturate(softSaturate(0.5 + a1 * 0.5, a2), -a3);
    for (double v : block)
        ASSERT_NEAR(v, expected, 1e-12);
}

TEST(DistortionUnit, AnEqualDampUndoesThePusher)
{
    Unit u(48000.0);
    u.On(0);
    u.unit.SetTone(0, 0.0f);
    u.unit.SetTone(1, 0.5f);
    const float pusher = u.unit.toneValue[1];
    ASSERT_GT(pusher, 0.0f);
    ASSERT_LT(pusher, 0.9999f);
    // Saturating by a and then by -a is the identity, as the two factors 1 + s are (1 + a) / (1 -
    // a) and its inverse. The asserts above keep this position within 0 to 1.
    u.unit.SetTone(2, pusher / 0.9999f); // the Damp row is linear up to 0.9999
    ASSERT_NEAR(u.unit.toneValue[2], pusher, 1e-6);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> d(-0.9, 0.9);
    std::vector<double> in(kMax), block;
    for (auto& v : in)
        v = d(rng);
    block = in;
    u.Run(block);
    for (uint32_t i = 0; i < kMax; ++i)
        ASSERT_NEAR(block[i], in[i], 1e-5) << i;
}

// Damp above the Pusher with a loud input: the expanding curve's pole lies
// below the level, and past it the law goes on with the opposite sign.
TEST(DistortionUnit, ALevelPastTheDampPoleFollowsTheLaw)
{
    Unit u(44100.0);
    u.On(0);
    u.unit.SetTone(0, 0.0f); // no A-sym offset
    u.unit.SetTone(1, 0.0f); // Pusher 0: the identity
    u.unit.SetTone(2, 0.6f); // Damp 0.59994: s = -0.74996, the pole at 1.3334
    const double a3 = u.unit.toneValue[2];
    ASSERT_NEAR(a3, 0.59994, 1e-6);
    // The law gives about -3 for 1.5 and +1 for -2.0, both past the pole, and about +3 for 1.2,
    // just before it.
    for (const double level : {1.5, -2.0, 1.2}) {
        std::vector<double> block(128, level);
        u.Run(block);
        const double expected = softSaturate(level, -a3);
        ASSERT_TRUE(std::fabs(level) < 1.3334 || expected * level < 0.0) << level;
        for (double v : block)
            ASSERT_NEAR(v, expected, 1e-12) << level;
    }
}

TEST(DistortionUnit, AlgorithmSelectionRemapsTheTones)
{
    Unit u(44100.0);
    PV_DistortionParamMap map;
    u.unit.SetTone(0, 0.3f);
    u.unit.SetTone(1, 0.3f);
    u.unit.SetTone(2, 0.3f);
    struct Case { uint32_t value, algorithm; };
    // The selector value is not the stored algorithm: 0 selects 1, 1 selects 4, and the unknown 7
    // falls back to 1. Tone k then uses map row 3 * algorithm + k, so algorithm 4 reads rows 12 to
    // 14.
    for (const Case c : {Case{0, 1}, Case{1, 4}, Case{7, 1}}) {
        u.unit.SetAlgorithm(c.value);
        EXPECT_EQ(u.unit.algorithm, c.algorithm);
        for (uint32_t k = 0; k < 3; ++k)
            EXPECT_EQ(u.unit.toneValue[k], map.Map(3 * c.algorithm + k, 0.3f));
    }
    u.unit.SetAlgorithm(1);
    EXPECT_NE(u.unit.toneValue[0], map.Map(3, 0.3f)); // "Rate", not "A-sym"
    u.unit.SetTone(3, 0.9f); // ignored
    u.unit.SetTone(-1, 0.9f);
    EXPECT_EQ(u.unit.tonePosition[2], 0.3f);
}

std::vector<double> decimate(double rate, float rateValue, uint32_t frames)
{
    Unit u(rate);
    u.On(1);
    u.unit.SetTone(1, 0.0f); // Bits 0: no quantising
    u.unit.SetTone(2, 0.0f); // Noise 0
    // Must follow On and SetTone, which would map over it.
    u.unit.toneValue[0] = rateValue; // a "Rate" value, as the table maps it
    std::vector<double> block(frames);
    // A rising ramp makes every input distinct, so an output value tells which input sample was
    // held.
    for (uint32_t i = 0; i < frames; ++i)
        block[i] = 0.001 * (i + 1);
    u.Run(block);
    return block;
}

TEST(DistortionUnit, DecimateHoldLengthsCountSamplesAt44100Hz)
{
    // The integer division finds the start of each hold: samples 0 to 7 give 0.001 and samples 8
    // to 15 give 0.009. At 88200 Hz the hold doubles to 16 samples and lasts the same time.
    const auto at44 = decimate(44100.0, 8.0f, 64);
    for (uint32_t i = 0; i < 64; ++i)
        ASSERT_DOUBLE_EQ(at44[i], 0.001 * ((i / 8) * 8 + 1)) << i;
    const auto at88 = decimate(88200.0, 8.0f, 64);
    for (uint32_t i = 0; i < 64; ++i)
        ASSERT_DOUBLE_EQ(at88[i], 0.001 * ((i / 16) * 16 + 1)) << i;
    const auto unheld = decimate(44100.0, 1.0f, 16);
    for (uint32_t i = 0; i < 16; ++i)
        ASSERT_DOUBLE_EQ(unheld[i], 0.001 * (i + 1));
    const auto fraction = decimate(44100.0, 1.5f, 8); // trunc 1, at least 2
    EXPECT_DOUBLE_EQ(fraction[1], fraction[0]);
    EXPECT_DOUBLE_EQ(fraction[2], 0.003);
}

TEST(DistortionUnit, HoldCarriesAcrossBlocks)
{
    Unit u(44100.0);
    u.On(1);
    u.unit.SetTone(1, 0.0f);
    u.unit.SetTone(2, 0.0f);
    u.unit.toneValue[0] = 8.0f;
    // A hold of 8 covers the 5 samples of the first block and 3 of the second, so b[3] is the
    // first to take the new input.
    std::vector<double> a(5, 1.0), b(5, 2.0);
    u.Run(a);
    u.Run(b);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(b[i], 1.0);
    EXPECT_EQ(b[3], 2.0);
}

TEST(DistortionUnit, BitsQuantiseInSteps)
{
    Unit u(44100.0);
    u.On(1);
    u.unit.SetTone(0, 0.0f); // Rate 1: no holding
    u.unit.SetTone(2, 0.0f);
    u.unit.toneValue[1] = 0.25f;
    // In steps of 0.25, 0.13 is 0.52 steps and rounds to one, and -0.3 is -1.2 steps and rounds to
    // -0.25. Multiples of a quarter are exact in binary, so the blocks can be compared for
    // equality.
    std::vector<double> block = {0.1, 0.13, 0.4, -0.3, 0.9};
    u.Run(block);
    const std::vector<double> expected = {0.0, 0.25, 0.5, -0.25, 1.0};
    EXPECT_EQ(block, expected);
}

TEST(DistortionUnit, SwitchingOnRampsTheWetShareOver551Samples)
{
    Unit u(44100.0);
    u.unit.SetAlgorithm(1);
    u.unit.SetTone(0, 0.0f);
    u.unit.SetTone(1, 0.0f);
    u.unit.SetTone(2, 0.0f);
    u.unit.toneValue[1] = 1.0f; // quantise to whole numbers: wet = 0 for an input of 0.4
    std::vector<double> block(kMax, 0.4);
    // Runs once while off so that the later switch-on ramps. The other tests call On before their
    // first Run and expect the full wet share from sample 0.
    u.Run(block);
    EXPECT_EQ(u.unit.IsActive(), 0);
    EXPECT_EQ(block[0], 0.4); // off: untouched
    u.unit.enabled = 1;
    u.unit.mix = 0.5f;
    u.unit.UpdateWetLevel();
    std::vector<double> trace;
    for (int b = 0; b < 2; ++b) {
        block.assign(kMax, 0.4);
        u.Run(block);
        trace.insert(trace.end(), block.begin(), block.end());
    }
    // The first sample already carries 1/551 of the target share, and the full 0.5 is reached at k
    // = 550. That is longer than one block of 512, so the ramp must continue into the second. With
    // wet at 0, the output falls from 0.4 to 0.2.
    for (uint32_t k = 0; k < 2 * kMax; ++k) {
        const double m = k < 551 ? 0.5 * (k + 1) / 551.0 : 0.5;
        ASSERT_NEAR(trace[k], (1.0 - m) * 0.4, 1e-9) << k;
    }
}

TEST(DistortionUnit, FilterModesPreFilterTheWetCopy)
{
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> d(-0.5, 0.5);
    std::vector<double> in(kMax);
    for (auto& v : in)
        v = d(rng);
    // Mode 3: a band-pass with damping 2.32 at the filter frequency, then Soft
    // Clip with every tone 0 (the identity).
    Unit u(44100.0);
    u.On(0);
    u.unit.SetTone(0, 0.0f);
    u.unit.SetTone(1, 0.0f);
    u.unit.SetTone(2, 0.0f);
    u.unit.filterMode = 3;
    u.unit.filterFrequency = 2000.0f;
    std::vector<double> block = in;
    u.Run(block);
    // A separate filter starting from its own fresh state, as the unit's does. The mix is 1, so
    // the output holds only the filtered copy.
    BiquadBandpass bp;
    bp.Init(44100.0);
    std::vector<double> expected(kMax);
    const uint32_t n = kMax;
    bp.Process(in.data(), expected.data(), 2000.0, 2.32, &n);
    for (uint32_t i = 0; i < kMax; ++i)
        ASSERT_NEAR(block[i], expected[i], 1e-9) << i;
    // Mode 5 filters nothing.
    Unit v(44100.0);
    v.On(0);
    v.unit.SetTone(0, 0.0f);
    v.unit.SetTone(1, 0.0f);
    v.unit.SetTone(2, 0.0f);
    v.unit.filterMode = 5;
    v.unit.filterFrequency = 2000.0f;
    block = in;
    v.Run(block);
    for (uint32_t i = 0; i < kMax; ++i)
        ASSERT_NEAR(block[i], in[i], 1e-12) << i;
}

TEST(DistortionUnit, ExtremeTonesStayFinite)
{
    for (uint32_t algorithm : {0u, 1u}) {
        for (float position : {0.0f, 1.0f}) {
            Unit u(96000.0);
            u.On(algorithm);
            for (int32_t k = 0; k < 3; ++k)
                u.unit.SetTone(k, position);
            u.unit.filterMode = 1;
            u.unit.filterFrequency = 30000.0f;
            std::mt19937 rng(2);
            std::uniform_real_distribution<double> d(-4.0, 4.0);
            for (int b = 0; b < 50; ++b) {
                std::vector<double> block(kMax);
                for (auto& v : block)
                    v = d(rng);
                // Jumps the third tone to its opposite end between blocks, with state already
                // built up from ten blocks of loud noise.
                if (b == 10)
                    u.unit.SetTone(2, 1.0f - position); // a moving Damp or Noise
                u.Run(block);
                for (double v : block)
                    ASSERT_TRUE(std::isfinite(v)) << algorithm << " " << position;
            }
        }
    }
}

} // namespace
