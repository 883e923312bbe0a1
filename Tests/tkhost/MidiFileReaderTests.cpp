/*
 * Checks the event lists that MidiFileReader and DemoPattern hand out: sample times, status bytes
 * and data bytes. The reader's tests first put their input in the temporary folder, one file
 * through libsmf and one as plain text, then read it at a given sample rate. The pattern takes no
 * file; its events are checked for order, keys, note balance and length.
 */
#include "DemoPattern.h"
#include "MidiFileReader.h"

#include "MidiFileWriting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using tkhost::MidiFileReader;

TEST(MidiFileReader, HonoursTheTempoMapAndKeepsChannels)
{
    // 96 pulses per quarter note; 120 bpm for the first quarter, then 60 bpm.
    const std::string path = testing::TempDir() + "tempo.mid";
    MidiFileWriting::Write(path, 96,
                           {{0, MidiFileWriting::Tempo(500000)},
                            {0, {0x90, 36, 100}},
                            {96, MidiFileWriting::Tempo(1000000)},
                            {96, {0x99, 37, 80}},
                            {144, {0x89, 37, 0}},
                            {192, {0x90, 36, 0}}});
    // Pulse 192 lies 96 pulses past the tempo change, one second at 60 bpm, so the last event
    // falls at 24000 + 48000 = 72000.
    const auto events = MidiFileReader::Read(path, 48000.0);
    // Six messages go in and four events come out: the tempo changes shape the times but are not
    // returned.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].sampleTime, 0);
    EXPECT_EQ(events[0].status, 0x90);
    EXPECT_EQ(events[0].data1, 36);
    EXPECT_EQ(events[0].data2, 100);
    // One quarter at 120 bpm is 0.5 s.
    EXPECT_EQ(events[1].sampleTime, 24000);
    EXPECT_EQ(events[1].status, 0x99);
    // Half a quarter at 60 bpm more: 0.5 s.
    EXPECT_EQ(events[2].sampleTime, 48000);
    EXPECT_EQ(events[2].status, 0x89);
    // A note-on with velocity 0 is a note-off, on its own channel.
    EXPECT_EQ(events[3].sampleTime, 72000);
    EXPECT_EQ(events[3].status, 0x80);
    EXPECT_EQ(events[3].data1, 36);
}

TEST(MidiFileReader, MissingAndMalformedFilesAreErrorsNamingTheFile)
{
    const std::string missing = testing::TempDir() + "no-such-file.mid";
    try {
        MidiFileReader::Read(missing, 44100);
        // Reached only when Read returns; FAIL also leaves the test, so the garbage case is then
        // not tried.
        FAIL() << "no error";
    } catch (const tkhost::MidiFileError& error) {
        EXPECT_NE(std::string(error.what()).find(missing), std::string::npos);
    }
    const std::string garbage = testing::TempDir() + "garbage.mid";
    FILE* file = std::fopen(garbage.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("this is not a MIDI file at all", file);
    std::fclose(file);
    EXPECT_THROW(MidiFileReader::Read(garbage, 44100), tkhost::MidiFileError);
}

TEST(DemoPattern, UsesAllThreePadsInTimeOrder)
{
    const auto events = tkhost::DemoPattern::Events(44100.0);
    std::set<UInt8> keys;
    int ons = 0, offs = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (i > 0) {
            ASSERT_LE(events[i - 1].sampleTime, events[i].sampleTime);
        }
        // The mask drops the channel, so 0x99 counts as a note-on just as 0x90 does.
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
    // Compares totals only, without pairing an off with its key.
    EXPECT_EQ(ons, offs);
    // Four bars at 110 bpm, about 8.7 s.
    EXPECT_NEAR(events.back().sampleTime / 44100.0, 4 * 4 * 60.0 / 110.0 + 60.0 / 110.0 / 4.0, 0.01);
}
