// Where a render ends: after a fixed tail, or once the output has stayed below
// -120 dBFS for 100 ms after the last event, at most 60 s after it. At 1000 frames a
// second the quiet stretch is 100 frames and the longest tail 60000.
#include "RenderEnd.h"

#include <gtest/gtest.h>

#include <vector>

using tkhost::RenderEnd;

namespace {

constexpr UInt32 kRate = 1000;
constexpr float kLoud = 1.0e-6f; // -120 dBFS itself is not below it
constexpr float kQuiet = 0.99e-6f;

// Feeds blocks of one level per frame (stereo, the level on the right channel only)
// until the end says it is done; the frames it keeps.
std::int64_t Feed(RenderEnd& end, const std::vector<float>& levels, std::size_t blockFrames)
{
    std::int64_t kept = 0;
    std::vector<float> block;
    for (std::size_t first = 0; first < levels.size() && !end.Done(); first += blockFrames) {
        block.clear();
        for (std::size_t i = first; i < std::min(levels.size(), first + blockFrames); ++i) {
            block.push_back(0.0f);
            block.push_back(levels[i]);
        }
        const std::size_t taken = end.Take(static_cast<std::int64_t>(first), block.data(), block.size() / 2, 2);
        kept += static_cast<std::int64_t>(taken);
        if (taken < block.size() / 2) {
            EXPECT_TRUE(end.Done());
        }
    }
    return kept;
}

} // namespace

TEST(RenderEnd, AFixedTailEndsThatLongAfterTheLastEventWhateverItHolds)
{
    RenderEnd end = RenderEnd::Fixed(1234, 500);
    EXPECT_EQ(end.MaxFrames(), 1734);
    EXPECT_EQ(Feed(end, std::vector<float>(5000, 0.5f), 256), 1734);
    RenderEnd empty = RenderEnd::Fixed(0, 0);
    EXPECT_EQ(Feed(empty, std::vector<float>(10, 0.0f), 4), 1); // a file holds at least one frame
}

TEST(RenderEnd, TheAutomaticTailEndsAfterAQuietStretchThatFollowsTheLastEvent)
{
    // Sound until frame 2999, the last event at frame 1000: the output is quiet from
    // 3000 on, so the render keeps frames 0 to 3099.
    std::vector<float> levels(10000, kQuiet);
    std::fill(levels.begin(), levels.begin() + 3000, kLoud);
    RenderEnd end = RenderEnd::Automatic(1000, kRate);
    EXPECT_EQ(Feed(end, levels, 64), 3100);
}

TEST(RenderEnd, QuietBeforeTheLastEventAndShortPausesDoNotEndIt)
{
    // Silence before the last event at 500 and for 50 frames after it, then a sound
    // with a pause of 99 frames in it: quiet from 850 on.
    std::vector<float> levels(10000, kQuiet);
    std::fill(levels.begin() + 550, levels.begin() + 650, kLoud);
    std::fill(levels.begin() + 749, levels.begin() + 850, kLoud);
    RenderEnd end = RenderEnd::Automatic(500, kRate);
    EXPECT_EQ(Feed(end, levels, 100), 950);
    // A quiet start right at the last event counts from there.
    RenderEnd atOnce = RenderEnd::Automatic(500, kRate);
    EXPECT_EQ(Feed(atOnce, std::vector<float>(10000, kQuiet), 512), 600);
}

TEST(RenderEnd, TheAutomaticTailStopsAMinuteAfterTheLastEvent)
{
    RenderEnd end = RenderEnd::Automatic(250, kRate);
    EXPECT_EQ(end.MaxFrames(), 60250);
    EXPECT_EQ(Feed(end, std::vector<float>(70000, kLoud), 4096), 60250);
}
