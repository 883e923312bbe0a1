/*
 * Checks the map that gives each pad a low, a high and a root key. PadForNote is asked about one
 * pad at a time and answers that pad when the note lies in its zone, or -1. EffectiveRootKey
 * answers the stored root moved into the zone. For a pad outside the map these queries answer -1,
 * while the setters throw.
 */
#include "KeyZoneMap.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(KeyZoneMap, NewMapLetsEveryNotePlayEveryPad)
{
    KeyZoneMap map(3);
    for (int32_t pad = 0; pad < 3; ++pad) {
        for (int32_t note = 0; note <= 127; ++note)
            EXPECT_EQ(map.PadForNote(pad, note), pad) << pad << " " << note;
        // Even a zone that covers everything holds only notes 0 to 127.
        EXPECT_EQ(map.PadForNote(pad, 128), -1);
        EXPECT_EQ(map.PadForNote(pad, -1), -1);
        EXPECT_EQ(map.EffectiveRootKey(pad), 0);
    }
}

TEST(KeyZoneMap, PadsOutsideTheMapAnswerMinusOne)
{
    KeyZoneMap map(3);
    EXPECT_EQ(map.PadForNote(3, 36), -1);
    EXPECT_EQ(map.PadForNote(-1, 36), -1);
    EXPECT_EQ(map.EffectiveRootKey(3), -1);
    EXPECT_EQ(map.EffectiveRootKey(-1), -1);
}

TEST(KeyZoneMap, SettersRejectPadsOutsideTheMapAndChangeNothing)
{
    KeyZoneMap map(3);
    EXPECT_THROW(map.SetZone(3, 1, 2, 3), std::out_of_range);
    EXPECT_THROW(map.SetRootKey(-1, 5), std::out_of_range);
    EXPECT_THROW(map.SetLowKey(3, 5), std::out_of_range);
    EXPECT_THROW(map.SetHighKey(7, 5), std::out_of_range);
    // The rejected calls must leave the pads with the full zone and root 0 they started with.
    for (int32_t pad = 0; pad < 3; ++pad) {
        EXPECT_EQ(map.LowKey(pad), 0);
        EXPECT_EQ(map.HighKey(pad), 127);
        EXPECT_EQ(map.RootKey(pad), 0);
    }
}

struct ZoneCase {
    int32_t low, high, root;
    int32_t effectiveRoot;
    int32_t notePlayed;   // a note inside the zone, or -1 when none plays
    int32_t noteNotPlayed;
};

class KeyZoneCases : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(KeyZoneCases, RootIsClampedIntoTheZoneAndNotesFollowIt)
{
    const ZoneCase c = GetParam();
    KeyZoneMap map(3);
    map.SetZone(1, c.low, c.high, c.root);
    // In the inverted zone 50 to 40, roots 30 and 45 lie below the low key and give 50. Root 60
    // passes that test and is then cut to 40.
    EXPECT_EQ(map.EffectiveRootKey(1), c.effectiveRoot);
    if (c.notePlayed >= 0) {
        EXPECT_EQ(map.PadForNote(1, c.notePlayed), 1);
    }
    EXPECT_EQ(map.PadForNote(1, c.noteNotPlayed), -1);
    // The other pads keep their zones.
    EXPECT_EQ(map.PadForNote(0, c.noteNotPlayed), 0);
}

// Root below the low key gives the low key first, then a root above the high key
// gives the high key; an inverted zone plays no note.
INSTANTIATE_TEST_SUITE_P(Table, KeyZoneCases,
                         ::testing::Values(ZoneCase{40, 50, 30, 40, 40, 39},
                                           ZoneCase{40, 50, 60, 50, 50, 51},
                                           ZoneCase{40, 50, 45, 45, 45, 51},
                                           ZoneCase{40, 40, 40, 40, 40, 41},
                                           ZoneCase{50, 40, 30, 50, -1, 45},
                                           ZoneCase{50, 40, 45, 50, -1, 40},
                                           ZoneCase{50, 40, 60, 40, -1, 50}));

TEST(KeyZoneMap, InstrumentDefaultsPlayOnePadPerNote)
{
    KeyZoneMap map(3);
    for (int32_t pad = 0; pad < 3; ++pad)
        map.SetZone(pad, 36 + pad, 36 + pad, 36 + pad);
    EXPECT_EQ(map.PadForNote(0, 37), -1);
    EXPECT_EQ(map.PadForNote(1, 37), 1);
    EXPECT_EQ(map.PadForNote(2, 37), -1);
    EXPECT_EQ(map.EffectiveRootKey(2), 38);
}

TEST(KeyZoneMap, OverlappingZonesBothHoldTheNote)
{
    KeyZoneMap map(3);
    map.SetZone(0, 36, 40, 36);
    map.SetZone(1, 38, 45, 38);
    map.SetZone(2, 60, 60, 60);
    // The map does not choose between overlapping pads: note 39 belongs to both 36 to 40 and 38 to
    // 45, and a caller that asks each pad gets both.
    EXPECT_EQ(map.PadForNote(0, 39), 0);
    EXPECT_EQ(map.PadForNote(1, 39), 1);
    EXPECT_EQ(map.PadForNote(2, 39), -1);
}

TEST(KeyZoneMap, SingleKeySettersChangeOnlyTheirKey)
{
    KeyZoneMap map(3);
    map.SetZone(0, 36, 36, 36);
    map.SetHighKey(0, 48);
    EXPECT_EQ(map.PadForNote(0, 48), 0);
    EXPECT_EQ(map.PadForNote(0, 35), -1);
    map.SetLowKey(0, 30);
    EXPECT_EQ(map.PadForNote(0, 30), 0);
    map.SetRootKey(0, 100);
    // The root is moved into the zone when it is read, not when it is stored: 100 in the zone 30
    // to 48 answers 48, while RootKey still gives 100.
    EXPECT_EQ(map.EffectiveRootKey(0), 48);
    EXPECT_EQ(map.RootKey(0), 100);
}
