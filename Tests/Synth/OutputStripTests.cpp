/*
 * Drives a mono-in output stage and its windowed peak meter with constant or hand-placed samples
 * and compares what they write with exact figures. Each strip is given a working buffer and a
 * pointer to the frame limit at construction; after that, targets for gain and pan are set before
 * a block is rendered as mono, panned or interleaved. The renders add to their outputs, so the
 * tests zero these wherever sample values are checked. Gain and meter state carry over from block
 * to block, which the fade and window tests rely on by feeding one object many blocks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "OutputStrip.h"
#include "PeakMeter.h"

#include <limits>

namespace {

struct StripFixture : ::testing::Test {
    static constexpr double kRate = 44100.0;
    static constexpr uint32_t kMax = 512;
    // Declared before the strip because members are built in declaration order, and the strip's
    // constructor receives pointers to this storage and to maxFrames.
    std::vector<double> buffer = std::vector<double>(2 * kMax, 0.0);
    uint32_t maxFrames = kMax;
    OutputStrip strip{kRate, buffer.data(), &maxFrames, 0.025f};
};

TEST_F(StripFixture, PanLawIsALinearBalance)
{
    struct Case { double pan, left, right; };
    // The side panned away from is turned down and the other stays at 1: left is min(1, 1 - pan)
    // and right is min(1, 1 + pan). Pan -0.25 therefore gives 1 and 0.75.
    const Case cases[] = {{0.0, 1.0, 1.0}, {0.5, 0.5, 1.0}, {-1.0, 1.0, 0.0}, {-0.25, 1.0, 0.75},
                          {1.0, 0.0, 1.0}};
    for (const auto& c : cases) {
        std::vector<double> buf(2 * kMax, 0.0);
        OutputStrip s{kRate, buf.data(), &maxFrames, 0.025f};
        const uint32_t n = 64;
        // An input of 0.5 times the gain of 2 is 1, so each output sample equals its side's pan
        // factor directly.
        std::vector<double> block(n, 0.5);
        std::vector<float> left(n, 0.0f), right(n, 0.0f), inter(2 * n, 0.0f);
        s.SetTargets(2.0, c.pan, &n); // the first targets are taken without a ramp
        s.RenderPanned(left.data(), right.data(), block.data(), &n);
        for (uint32_t i = 0; i < n; ++i) {
            ASSERT_FLOAT_EQ(left[i], c.left);
            ASSERT_FLOAT_EQ(right[i], c.right);
        }
        // A fresh input keeps the interleaved check independent of anything the panned render did
        // to the first block.
        std::vector<double> block2(n, 0.5);
        s.SetTargets(2.0, c.pan, &n);
        s.RenderInterleaved(inter.data(), block2.data(), &n);
        for (uint32_t i = 0; i < n; ++i) {
            ASSERT_FLOAT_EQ(inter[2 * i], c.left);
            ASSERT_FLOAT_EQ(inter[2 * i + 1], c.right);
        }
    }
}

TEST_F(StripFixture, GainChangeFadesLinearlyOverAnEighthOfASecond)
{
    const uint32_t n = kMax;
    std::vector<float> out(n);
    std::vector<double> block(n);
    std::vector<float> trace;
    strip.SetTargets(1.0, 0.0, &n);
    for (int b = 0; b < 14; ++b) {
        std::fill(block.begin(), block.end(), 1.0);
        std::fill(out.begin(), out.end(), 0.0f);
        // Block 0 sits at gain 1, and block 1 is the first with target 0. The remaining 13 blocks
        // hold 6656 frames, enough for the whole fade and 1144 frames of silence after it.
        strip.SetTargets(b == 0 ? 1.0 : 0.0, 0.0, &n);
        strip.RenderMono(out.data(), block.data(), &n);
        trace.insert(trace.end(), out.begin(), out.end());
    }
    const size_t steps = 5512; // 0.125 s at 44.1 kHz, truncated
    // The first faded sample has already moved one step: at k = 0 the expected value is 1 -
    // 1/5512, and at k = 5511 it is 0.
    for (size_t k = 0; k < steps; ++k)
        ASSERT_NEAR(trace[n + k], 1.0 - double(k + 1) / steps, 1e-6) << k;
    // An exact comparison, so the fade must land on zero and leave no rounding residue.
    for (size_t k = n + steps; k < trace.size(); ++k)
        ASSERT_EQ(trace[k], 0.0f) << k;
    // The last sample but one is still 1/5512, about 0.00018, which shows that the fade does not
    // finish early.
    EXPECT_GT(trace[n + steps - 2], 0.0f);
}

TEST_F(StripFixture, RendersAddIntoTheOutputAndMonoIgnoresPan)
{
    const uint32_t n = 32;
    std::vector<float> out(n, 0.25f);
    std::vector<double> a(n, 0.5), b(n, 0.125);
    std::vector<double> buf2(2 * kMax);
    OutputStrip other{kRate, buf2.data(), &maxFrames, 0.025f};
    // The two strips have opposite hard pans. If mono applied the pan, one side's factor would be
    // 0 and a contribution would vanish from the sum of 1.
    strip.SetTargets(1.0, 1.0, &n);
    other.SetTargets(2.0, -1.0, &n);
    strip.RenderMono(out.data(), a.data(), &n);
    other.RenderMono(out.data(), b.data(), &n);
    for (float v : out)
        ASSERT_FLOAT_EQ(v, 0.25f + 0.5f + 0.25f);
}

TEST_F(StripFixture, MeterWindowsRunAcrossBlocks)
{
    // 1102-sample windows (0.025 s at 44.1 kHz) over 512-frame blocks; each
    // window's peak is its index + 1, so a report tells which window completed.
    constexpr uint32_t kWindow = 1102;
    const uint32_t n = kMax;
    std::vector<double> block(n);
    std::vector<float> left(n), right(n);
    strip.SetTargets(1.0, 0.5, &n);
    uint64_t frame = 0;
    for (int b = 0; b < 40; ++b) {
        for (uint32_t i = 0; i < n; ++i) {
            const uint64_t k = frame + i;
            const double peak = double(k / kWindow + 1);
            // The peak is negative, so the meter has to use magnitudes. Frame 1402, the peak of
            // the second window, lies in the same block as frame 1101, the end of the first, so
            // that block must report 1 and not 2.
            block[i] = (k % kWindow == 300) ? -peak : 0.001;
        }
        strip.SetTargets(1.0, 0.5, &n);
        strip.RenderPanned(left.data(), right.data(), block.data(), &n);
        // Whole windows finished before and after this block. A block is shorter than a window, so
        // the two differ by one at most; the first difference is at frame 1024, where windowEnd is
        // 1101 - 1024 = 77.
        const uint64_t before = frame / kWindow, after = (frame + n) / kWindow;
        if (after == before) {
            EXPECT_EQ(strip.meterPeak, -1.0f) << b;
        } else {
            EXPECT_EQ(strip.meterPeak, float(after)) << b; // the last completed window
            EXPECT_EQ(strip.meterLeft, 0.5f * float(after));
            EXPECT_EQ(strip.meterRight, float(after));
            EXPECT_EQ(strip.meter.windowEnd, uint32_t(after * kWindow - 1 - frame));
        }
        frame += n;
    }
}

TEST_F(StripFixture, InterleavedRenderLeavesTheMeterFields)
{
    const uint32_t n = 2048;
    std::vector<double> block(n, 0.3);
    std::vector<float> out(2 * n);
    strip.SetTargets(1.0, 0.0, &n);
    strip.RenderInterleaved(out.data(), block.data(), &n);
    // 2048 frames are longer than one 1102-sample window, so a metered render would have reported
    // a peak near 0.3 here.
    EXPECT_EQ(strip.meterPeak, 1.0f);
    EXPECT_EQ(strip.meterLeft, 0.0f);
    EXPECT_EQ(strip.meterRight, 0.0f);
}

TEST(PeakMeter, ZeroLengthWindowCountsAsOneSample)
{
    PeakMeter meter;
    meter.Init(44100.0);
    const uint32_t n = 4;
    const double block[4] = {0.1, -0.9, 0.2, -0.4};
    EXPECT_EQ(meter.Process(block, 0.0, &n), 0.4f);
    EXPECT_EQ(meter.windowEnd, 3u);
    // This hold is far below one sample (about 0.00004 at this rate), so it too counts as one
    // sample and the last magnitude is reported.
    EXPECT_EQ(meter.Process(block, 1.0e-9, &n), 0.4f);
}

// Windows of 5 samples over blocks of 13: several windows complete in one
// block (the last one reports), a window runs on into the next block, and a
// NaN sample leaves a window's peak as it is.
TEST(PeakMeter, ReportsTheLastWindowCompletedInABlockAndSkipsNaN)
{
    PeakMeter meter;
    meter.Init(1000.0);
    const double hold = 0.005; // 5 samples
    const uint32_t n = 13;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Windows: [0.1 .. -0.7] [0.2 nan -0.3 ..] [0.9 | ...] across the two blocks.
    const double first[13] = {0.1, -0.7, 0.2, 0.0, 0.3, 0.2, nan, -0.3, 0.1, 0.0, 0.05, 0.9, -0.2};
    // The first window's 0.7 is larger, but a later window completed in the same block replaces
    // it. The NaN lies inside the reported window, so it would show in the result if it were not
    // skipped.
    EXPECT_EQ(meter.Process(first, hold, &n), 0.3f); // windows end at 4 and 9; the second's peak
    EXPECT_EQ(meter.windowEnd, 9u);
    const double second[13] = {0.4, -0.6, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    // The window of 0.05, 0.9, -0.2 ends at frame 1 with 0.4, -0.6; windows of
    // zeros end at 6 and 11.
    EXPECT_EQ(meter.Process(second, hold, &n), 0.0f);
    EXPECT_EQ(meter.windowEnd, 11u);
    const uint32_t three = 3;
    // The zero at frame 12 of the previous block had already opened a window, so these three
    // samples bring it to four of five.
    EXPECT_EQ(meter.Process(first, hold, &three), -1.0f); // nothing completes
    const uint32_t two = 2;
    EXPECT_EQ(meter.Process(second, hold, &two), 0.7f); // 0, then 0.1, -0.7, 0.2, then 0.4
}

} // namespace
