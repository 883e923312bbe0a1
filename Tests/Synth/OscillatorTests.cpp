/*
 * Compares four audio oscillators with closed forms and known pulse patterns, and checks that odd
 * frequencies keep them bounded. Each is given its sample rate by Init and then rendered in
 * consecutive blocks that continue from the stored phase. SineOscillator takes its start phase and
 * delay, and PulseOscillator its duty, at the first Render and ignores them later. PulseOscillator
 * gets one frequency per block, the others one per sample, and the two pulse types also accept a
 * reset frame, with -1 for none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "DpwPulseOscillator.h"
#include "FmSineOscillator.h"
#include "PulseOscillator.h"
#include "SineOscillator.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

TEST(SineOscillator, FollowsItsFrequencyAcrossBlocks)
{
    constexpr double fs = 48000.0;
    SineOscillator osc;
    osc.Init(fs);
    const uint32_t n = 256;
    std::vector<double> freq(n, 1000.0), out(n);
    // 0.3f is about 1.2e-8 away from 0.3, more than the tolerance used below.
    const double start = 0.3f; // the start phase travels as a 32-bit float
    for (uint32_t block = 0; block < 8; ++block) {
        osc.Render(out.data(), freq.data(), 0.3f, 0.0f, &n);
        for (uint32_t i = 0; i < n; ++i) {
            // Counts samples from the very first block, so a phase lost at a block edge would
            // show.
            const double k = block * n + i;
            ASSERT_NEAR(out[i], std::sin(start + kTwoPi * 1000.0 * k / fs), 1e-9) << k;
        }
    }
}

TEST(SineOscillator, StartDelayIsSilentThenStartsAtTheStartPhase)
{
    SineOscillator osc;
    osc.Init(48000.0);
    const uint32_t n = 512;
    std::vector<double> freq(n, 440.0), out(n, 7.0);
    osc.Render(out.data(), freq.data(), 1.0f, 0.01f, &n);
    // 0.01 s at 48 kHz are 480 frames of silence. Frame 480 then holds the sine of the start phase
    // itself, not of one step beyond it.
    for (uint32_t i = 0; i < 480; ++i)
        ASSERT_EQ(out[i], 0.0) << i;
    EXPECT_DOUBLE_EQ(out[480], std::sin(1.0));
    EXPECT_NEAR(out[481], std::sin(1.0 + kTwoPi * 440.0 / 48000.0), 1e-12);
    // Later renders ignore the start arguments.
    osc.Render(out.data(), freq.data(), 0.0f, 1.0f, &n);
    // A delay of one second taken up now would have silenced the whole block.
    EXPECT_NE(out[0], 0.0);
}

TEST(SineOscillator, PhaseIsReducedToOneTurnAfterEveryBlockAndOutputUnaffected)
{
    constexpr double fs = 1000.0;
    SineOscillator osc;
    osc.Init(fs);
    const uint32_t n = 10;
    std::vector<double> freq(n, 300.0), out(n); // 3 turns per block
    osc.Render(out.data(), freq.data(), 0.0f, 0.0f, &n);
    // Ten steps of 0.3 turns make three whole turns, which are taken off, so the phase ends near
    // 0.
    EXPECT_NEAR(osc.phase, 10 * kTwoPi * 0.3 - 3 * kTwoPi, 1e-9);
    osc.Render(out.data(), freq.data(), 0.0f, 0.0f, &n);
    for (uint32_t i = 0; i < n; ++i)
        EXPECT_NEAR(out[i], std::sin(kTwoPi * 0.3 * (n + i)), 1e-9);
}

// A note held for minutes at a high frequency keeps its phase within one turn,
// and its sine stays on the exact one (the phase counted in whole cycles).
TEST(SineOscillator, HeldNoteKeepsItsPhaseBoundedAndItsSineExact)
{
    constexpr double fs = 48000.0;
    constexpr double hz = 4987.0; // an odd number of Hz: the phase never repeats within a block
    const uint32_t n = 512;
    std::vector<double> freq(n, hz), out(n);
    SineOscillator sine;
    FmSineOscillator body;
    sine.Init(fs);
    body.Init(fs);
    const std::vector<double> index(n, 0.0);
    std::vector<double> bodyOut(n);
    // Exactly 5625 blocks.
    const uint32_t blocks = 60 * 48000 / n; // a minute
    double worst = 0.0;
    for (uint32_t b = 0; b < blocks; ++b) {
        sine.Render(out.data(), freq.data(), 0.0f, 0.0f, &n);
        body.Render(bodyOut.data(), freq.data(), 0.0, index.data(), &n);
        // The bounds are checked after every block, but the samples only in every 500th block and
        // in the last, where the accumulated error has had the longest time to grow.
        ASSERT_GE(sine.phase, 0.0);
        ASSERT_LT(sine.phase, kTwoPi);
        ASSERT_LT(body.phase, kTwoPi);
        if (b % 500 == 0 || b == blocks - 1) {
            for (uint32_t i = 0; i < n; ++i) {
                const uint64_t sample = uint64_t(b) * n + i;
                // hz x sample / fs cycles; its fraction exactly, in integers.
                const uint64_t cycles48k = uint64_t(hz) * sample % uint64_t(fs);
                // The sine is only ever taken of an angle within one turn, so the reference does
                // not lose precision as the note goes on. The product in the line above reaches
                // about 1.4e10, which needs 64 bits.
                const double exact = std::sin(kTwoPi * double(cycles48k) / fs);
                // With index 0 the FM oscillator is a plain sine, so both outputs are held against
                // the same value.
                worst = std::max({worst, std::fabs(out[i] - exact), std::fabs(bodyOut[i] - exact)});
            }
        }
    }
    // What is left is the rounding of the per-sample increment, summed over a minute.
    EXPECT_LT(worst, 1e-8);
}

TEST(FmSineOscillator, ZeroOrNegativeIndexIsAPlainSinePositiveIndexSelfModulates)
{
    constexpr double fs = 44100.0;
    const uint32_t n = 300;
    std::vector<double> freq(n, 220.0), zero(n, 0.0), negative(n, -2.0), index(n, 1.5);
    std::vector<double> a(n), b(n), c(n);
    FmSineOscillator plain, neg, fm;
    plain.Init(fs);
    neg.Init(fs);
    fm.Init(fs);
    plain.Render(a.data(), freq.data(), 0.25, zero.data(), &n);
    neg.Render(b.data(), freq.data(), 0.25, negative.data(), &n);
    fm.Render(c.data(), freq.data(), 0.25, index.data(), &n);
    for (uint32_t i = 0; i < n; ++i) {
        const double p = 0.25 + kTwoPi * 220.0 * i / fs;
        ASSERT_NEAR(a[i], std::sin(p), 1e-9);
        // A negative index must act as exactly 0, so there is no tolerance.
        ASSERT_EQ(a[i], b[i]);
        // The inner sine uses the phase of the same sample, not the previous output.
        ASSERT_NEAR(c[i], std::sin(p + 1.5 * std::sin(p)), 1e-9);
    }
}

// 1024 Hz at 65536 Hz steps the phase by exactly 1/64 of a cycle.
std::vector<double> renderPulse(float duty, uint32_t blocks, uint32_t n, int32_t resetFrame = -1)
{
    PulseOscillator osc;
    osc.Init(65536.0);
    std::vector<double> all, out(n);
    for (uint32_t b = 0; b < blocks; ++b) {
        // The reset goes to the second block only, so it always meets an oscillator that is
        // already running.
        osc.Render(out.data(), 1024.0, duty, &n, b == 1 ? resetFrame : -1);
        all.insert(all.end(), out.begin(), out.end());
    }
    return all;
}

TEST(PulseOscillator, ExactPeriodAndDutyWithTheWrapSampleRule)
{
    // Duty 0.25: 16 high, 48 low, every period; the wrap sample is high.
    const auto q = renderPulse(0.25f, 4, 100);
    // A quarter of 64 samples is 16. Blocks of 100 end in mid-period, so the pattern must carry
    // over their edges.
    for (size_t i = 0; i < q.size(); ++i)
        ASSERT_EQ(q[i], (i % 64) < 16 ? 1.0 : 0.0) << i;
    // Duty 0.5: starts high for 32 samples; each later wrap sample is low.
    const auto h = renderPulse(0.5f, 4, 100);
    for (size_t i = 0; i < h.size(); ++i) {
        const size_t k = i % 64;
        // Sample 0 starts the oscillator and is high. Samples 64, 128 and so on are reached by
        // wrapping and are low at this duty.
        const double expected = (i >= 64 && k == 0) ? 0.0 : (k < 32 ? 1.0 : 0.0);
        ASSERT_EQ(h[i], expected) << i;
    }
}

TEST(PulseOscillator, DutyIsTakenAtTheFirstRenderAndResetRestartsThePeriod)
{
    PulseOscillator osc;
    osc.Init(65536.0);
    const uint32_t n = 64;
    std::vector<double> out(n);
    osc.Render(out.data(), 1024.0, 0.25f, &n, -1);
    osc.Render(out.data(), 1024.0, 0.75f, &n, -1); // ignored duty
    // A duty of 0.75 would have kept the pulse high up to sample 47, so the low sample 16 shows
    // that 0.25 still holds.
    EXPECT_EQ(out[15], 1.0);
    EXPECT_EQ(out[16], 0.0);
    const auto r = renderPulse(0.25f, 2, 40, 10); // reset at frame 10 of block 1
    for (size_t i = 40; i < 80; ++i) {
        // Block 1 starts at sample 40, so the reset falls on sample 50. Up to there the old period
        // goes on, and from there positions count from 0 again.
        const size_t k = i < 50 ? i : i - 50;
        ASSERT_EQ(r[i], (k % 64) < 16 ? 1.0 : 0.0) << i;
    }
}

TEST(PulseOscillator, BassDrumClickSourceStaysHighForFiveSeconds)
{
    PulseOscillator osc;
    osc.Init(44100.0);
    const uint32_t n = 44100;
    std::vector<double> out(n);
    for (int s = 0; s < 5; ++s) {
        // At 0.1 Hz a period is 441000 samples and its high half 220500, exactly these five
        // blocks. The last sample checked is the last one before the fall.
        osc.Render(out.data(), 0.1, 0.5f, &n, -1);
        for (double v : out)
            ASSERT_EQ(v, 1.0);
    }
}

TEST(DpwPulseOscillator, LevelZeroMeanAndTwoSignChangesPerPeriod)
{
    constexpr double fs = 48000.0;
    constexpr double f = 100.0; // 480 samples per period
    DpwPulseOscillator osc;
    osc.Init(fs);
    const uint32_t n = 480;
    std::vector<double> freq(n, f), out(n);
    for (int period = 0; period < 10; ++period) {
        osc.Render(out.data(), freq.data(), 0.55f, &n, -1);
        if (period == 0) {
            EXPECT_NEAR(out[0], 0.45, 1e-3); // already at level, no spike
        }
        double sum = 0.0;
        int changes = 0, high = 0;
        for (uint32_t i = 0; i < n; ++i) {
            sum += out[i];
            if (out[i] > 0.0) {
                ++high;
                // The levels are 1 - duty and -duty. Weighted by their shares of the period, 0.55
                // * 0.45 - 0.45 * 0.55, they cancel, which gives the zero mean tested below.
                ASSERT_NEAR(out[i], 0.45, 2e-2) << i;
            } else {
                ASSERT_NEAR(out[i], -0.55, 2e-2) << i;
            }
            if (i > 0 && (out[i] > 0.0) != (out[i - 1] > 0.0))
                ++changes;
        }
        EXPECT_NEAR(sum / n, 0.0, 3e-3);
        // 0.55 of 480 samples are 264; each edge may be off by a sample.
        EXPECT_NEAR(high, 0.55 * n, 2.0);
        EXPECT_LE(changes, 2);
        // A change that falls between two blocks is not counted, because the comparison starts at
        // i = 1.
        EXPECT_GE(changes, 1);
    }
}

TEST(DpwPulseOscillator, ResetRestartsWithoutASpike)
{
    DpwPulseOscillator osc;
    osc.Init(48000.0);
    const uint32_t n = 200;
    std::vector<double> freq(n, 100.0), out(n);
    osc.Render(out.data(), freq.data(), 0.55f, &n, -1);
    osc.Render(out.data(), freq.data(), 0.55f, &n, 50); // in the low part
    // 0.6 is just above the larger level of 0.55, so a spike at the reset would not fit under it.
    for (uint32_t i = 0; i < n; ++i)
        ASSERT_LT(std::fabs(out[i]), 0.6) << i;
    EXPECT_NEAR(out[50], 0.45, 1e-3);
}

TEST(DpwPulseOscillator, OutOfRangeFrequenciesStayFiniteAndBounded)
{
    constexpr double fs = 44100.0;
    // The scale divides by f * (1 - f / fs), which is 0 both at 0 Hz and at the sample rate. The
    // other values are negative, huge, NaN, tiny, at half the sample rate and high but ordinary.
    const double settings[] = {0.0, -1000.0, fs / 2, fs, 1.0e9, NAN, 1.0e-12, 20000.0};
    for (double f : settings) {
        DpwPulseOscillator osc;
        osc.Init(fs);
        const uint32_t n = 4410;
        std::vector<double> freq(n, f), out(n);
        for (int b = 0; b < 20; ++b) {
            // One reset in the fourth block covers the restart at these frequencies too.
            osc.Render(out.data(), freq.data(), 0.55f, &n, b == 3 ? 7 : -1);
            for (double v : out)
                ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 4.0) << f << " " << v;
        }
    }
}

TEST(DpwPulseOscillator, ScaleFollowsAFrequencyChangingEverySample)
{
    constexpr double fs = 48000.0;
    DpwPulseOscillator osc;
    osc.Init(fs);
    const uint32_t n = 3;
    const double freq[] = {100.0, 200.0, 300.0};
    double out[3];
    osc.Render(out, freq, 0.55f, &n, -1);
    // After the block the cache holds the frequency of the last sample. The scale must belong to
    // it: 48000 / (2400 * 0.99375), about 20.13.
    EXPECT_EQ(osc.cachedFrequency, 300.0);
    EXPECT_DOUBLE_EQ(osc.scale, fs / (8.0 * 300.0 * (1.0 - 300.0 / fs)));
}

TEST(PulseOscillator, OutOfRangeFrequenciesStayBinary)
{
    const double settings[] = {0.0, -5.0, 22050.0, 1.0e12, NAN};
    for (double f : settings) {
        PulseOscillator osc;
        osc.Init(44100.0);
        const uint32_t n = 1000;
        std::vector<double> out(n);
        for (int b = 0; b < 10; ++b) {
            osc.Render(out.data(), f, 0.3f, &n, -1);
            for (double v : out)
                ASSERT_TRUE(v == 0.0 || v == 1.0);
        }
        // A NaN phase fails both comparisons. The upper bound of 1.5 lets the phase stand a little
        // past a full cycle, but not pile up at 1e12 Hz.
        EXPECT_GE(osc.phase, 0.0);
        EXPECT_LT(osc.phase, 1.5);
    }
}

} // namespace
