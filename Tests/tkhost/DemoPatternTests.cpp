/*
 * Walks the generated events once to check their order, their keys and that note-ons and note-offs
 * are equal in number.
 */
#include "DemoPattern.h"

#include <gtest/gtest.h>

#include <set>

TEST(DemoPattern, UsesAllThreePadsInTimeOrder)
{
    const auto events = tkhost::DemoPattern::Events(44100.0);
    std::set<UInt8> keys;
    int ons = 0, offs = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (i > 0) {
            ASSERT_LE(events[i - 1].sampleTime, events[i].sampleTime);
        }
        if ((events[i].status & 0xF0) == 0x90) {
            ++ons;
            keys.insert(events[i].data1);
            EXPECT_GT(events[i].data2, 0);
        } else {
            EXPECT_EQ(events[i].status & 0xF0, 0x80);
            ++offs;
        }
    }
    EXPECT_EQ(keys, (std::set<UInt8>{36, 37, 38}));
    EXPECT_EQ(ons, offs);
    // Four bars at 110 bpm, about 8.7 s.
    EXPECT_NEAR(events.back().sampleTime / 44100.0, 4 * 4 * 60.0 / 110.0 + 60.0 / 110.0 / 4.0, 0.01);
}
