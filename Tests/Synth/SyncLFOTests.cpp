/*
 * Checks the LFO against a triangle computed sample by sample in the test. The reference has to be
 * stepped once for each frame in which the LFO's phase moves, including frames whose output is not
 * compared, or the two drift apart. The cases cover switching off and on, a frequency ramp, a
 * retrigger inside a block, and fields that must not affect the sound.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "SyncLFO.h"

namespace {

constexpr double kRate = 44100.0;
constexpr uint32_t kMax = 512;

// Triangle reference: phase p steps by rate * 4 / fs, folds at 1, wraps at 3.
struct TriangleReference {
    double p = 0.0;
    double Next(double rate)
    {
        // A cycle is 4 units long: p rises from -1 to 1, then 2 - p falls back to -1 at p = 3,
        // where the wrap to -1 gives the same output and so no jump.
        const double out = p <= 1.0 ? p : 2.0 - p;
        p += rate * 4.0 / kRate;
        if (p >= 3.0)
            p -= 4.0;
        return out;
    }
};

struct SyncLFOFixture : ::testing::Test {
    // The first half receives the output, the second the rate of each frame. Declared before lfo,
    // which takes its address.
    std::vector<double> blocks = std::vector<double>(2 * kMax, 0.0);
    SyncLFO lfo{kRate, blocks.data(), kMax};
    const uint32_t n = kMax;

    void SetUp() override
    {
        lfo.enabled = 1;
        lfo.shape = 1; // triangle
    }
};

TEST_F(SyncLFOFixture, DisabledWritesZerosAndSwitchingOnContinuesThePhase)
{
    TriangleReference ref;
    lfo.frequency = 3.0f;
    lfo.Render(&n);
    for (uint32_t i = 0; i < n; ++i)
        ASSERT_NEAR(blocks[i], ref.Next(3.0), 1e-12);
    lfo.enabled = 0;
    lfo.retriggerFrame = 5; // left pending while off
    lfo.Render(&n);
    for (uint32_t i = 0; i < n; ++i)
        ASSERT_EQ(blocks[i], 0.0);
    EXPECT_EQ(lfo.retriggerFrame, 5);
    // Cleared before switching on; a pending 5 would restart the phase and break the match with
    // the reference, which stood still while the LFO was off.
    lfo.retriggerFrame = -1;
    lfo.enabled = 1;
    lfo.Render(&n);
    for (uint32_t i = 0; i < n; ++i)
        ASSERT_NEAR(blocks[i], ref.Next(3.0), 1e-12);
}

TEST_F(SyncLFOFixture, FrequencyChangeRampsLinearlyOver551Samples)
{
    TriangleReference ref;
    lfo.frequency = 2.0f;
    lfo.Render(&n);
    for (uint32_t i = 0; i < n; ++i)
        ref.Next(2.0);
    lfo.frequency = 4.0f;
    std::vector<double> rates;
    for (int b = 0; b < 3; ++b) {
        lfo.Render(&n);
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t k = b * n + i;
            // The first frame already has one step, 2 + 2 / 551, and frame 550 reaches 4. That is
            // frame 38 of the second block, so the third runs at a steady rate.
            const double rate = k < 551 ? 2.0 + 2.0 * (k + 1) / 551.0 : 4.0;
            if (b < 2) { // the rate block holds the ramp while it moves
                ASSERT_NEAR(blocks[kMax + i], rate, 1e-9) << k;
            }
            ASSERT_NEAR(blocks[i], ref.Next(rate), 1e-9) << k;
        }
    }
}

TEST_F(SyncLFOFixture, RetriggerRestartsAtItsFrameOnce)
{
    lfo.frequency = 10.0f;
    lfo.Render(&n);
    lfo.retriggerFrame = 100;
    lfo.Render(&n);
    // The first block has moved the phase to about 0.46, so an exact 0 here comes from the
    // retrigger.
    EXPECT_EQ(blocks[100], 0.0);
    EXPECT_NEAR(blocks[101], 10.0 * 4.0 / kRate, 1e-12);
    EXPECT_EQ(lfo.retriggerFrame, -1);
}

TEST_F(SyncLFOFixture, StoredOnlySettingsDoNotChangeTheOutput)
{
    std::vector<double> other(2 * kMax);
    SyncLFO twin{kRate, other.data(), kMax};
    twin.enabled = 1;
    twin.shape = 1;
    twin.frequencyScalar = 7;
    twin.blend = 0.8f;
    twin.envelopeModShape = 0.3f;
    lfo.Render(&n);
    twin.Render(&n);
    for (uint32_t i = 0; i < n; ++i)
        ASSERT_EQ(blocks[i], other[i]);
}

} // namespace
