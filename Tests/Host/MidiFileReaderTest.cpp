// The standard MIDI file reader: formats 0, 1 and 2, running status, system-exclusive
// packets and escapes, meta events, metrical and SMPTE time; frames checked against
// the times worked out by hand; damaged files refused at the byte where they break.
#include <Host/MidiFileReader.h>
#include <Host/MidiTempoMap.h>

#include "MidiFileWriting.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Host::MidiEvent;
using Host::MidiFileError;
using Host::MidiFileReader;
using namespace MidiFileWriting;

std::vector<MidiEvent> Parse(const Bytes& bytes, UInt32 rate = 48000) { return MidiFileReader::Parse(bytes, rate); }

struct Expected {
    std::int64_t frame;
    UInt8 status;
    UInt8 data1;
    UInt8 data2;
};

void ExpectEvents(const std::vector<MidiEvent>& events, const std::vector<Expected>& expected) {
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].sampleTime, expected[i].frame);
        EXPECT_EQ(events[i].status, expected[i].status);
        EXPECT_EQ(events[i].data1, expected[i].data1);
        EXPECT_EQ(events[i].data2, expected[i].data2);
    }
}

TEST(MidiFileReader, HonoursTheTempoMapAndKeepsChannels) {
    // 96 ticks per quarter note; 120 bpm for the first quarter, then 60 bpm.
    const Bytes file = File(0, 96,
                            {Track({{0, Tempo(500000)},
                                    {0, {0x90, 36, 100}},
                                    {96, Tempo(1000000)},
                                    {96, {0x99, 37, 80}},
                                    {144, {0x89, 37, 0}},
                                    {192, {0x90, 36, 0}}})});
    // One quarter at 120 bpm is 0.5 s; half a quarter at 60 bpm 0.5 s more; a
    // note-on of velocity 0 is a note-off on its own channel.
    ExpectEvents(Parse(file), {{0, 0x90, 36, 100}, {24000, 0x99, 37, 80}, {48000, 0x89, 37, 0}, {72000, 0x80, 36, 0}});
}

TEST(MidiFileReader, RunningStatusCarriesAcrossMessagesAndOverMetaAndSystemExclusiveEvents) {
    const Bytes file = File(0, 480,
                            {Track({{0, {0x91, 40, 90}},
                                    {0, {41, 91}},                              // running note-on
                                    {480, {0xC1, 5}},                           // program change, one data byte
                                    {480, {6}},                                 // running program change
                                    {480, {0xFF, 0x01, 0x03, 'a', 'b', 'c'}},   // text
                                    {960, {0xF0, 0x03, 0x7E, 0x01, 0xF7}},      // a whole system-exclusive message
                                    {960, {0xC1, 7}},
                                    {960, {8}}})});                             // running status after them
    ExpectEvents(Parse(file),
                 {{0, 0x91, 40, 90}, {0, 0x91, 41, 91}, {24000, 0xC1, 5, 0}, {24000, 0xC1, 6, 0},
                  {48000, 0xC1, 7, 0}, {48000, 0xC1, 8, 0}});
}

TEST(MidiFileReader, SystemExclusivePacketsContinuationsAndEscapesAreStepped) {
    // An F0 packet continued by F7 packets, and an F7 escape that sends raw bytes.
    const Bytes file = File(0, 1,
                            {Track({{0, {0xF0, 0x02, 0x43, 0x12}},
                                    {1, {0xF7, 0x02, 0x00, 0x01}},
                                    {2, {0xF7, 0x01, 0xF7}},
                                    {2, {0x90, 60, 1}},
                                    {3, {0xF7, 0x03, 0xF8, 0xFA, 0xFC}},
                                    {4, {0x80, 60, 0}}})});
    // A tick is half a second at 120 bpm and 1 tick per quarter.
    ExpectEvents(Parse(file, 1000), {{1000, 0x90, 60, 1}, {2000, 0x80, 60, 0}});
}

TEST(MidiFileReader, UnusualFilesStillPlay) {
    // No End of Track; a header two bytes longer than it must be; a chunk of another
    // kind between the tracks; bytes after the last announced track.
    Bytes header = BigEndian(1, 2);
    Append(header, BigEndian(2, 2));
    Append(header, BigEndian(2, 2));
    Append(header, {0xAB, 0xCD});
    Bytes file = Chunk("MThd", header);
    Append(file, Track({{1, {0x90, 36, 100}}}, false));
    Append(file, Chunk("XFIH", {1, 2, 3, 4, 5}));
    Append(file, Track({{3, {0x92, 38, 100}}, {5, {0xFF, 0x2F, 0x00}}, {6, {0x92, 39, 1}}}));
    Append(file, {'j', 'u', 'n', 'k'});
    // Events after End of Track are not part of the track.
    ExpectEvents(Parse(file, 1000), {{250, 0x90, 36, 100}, {750, 0x92, 38, 100}});
    // A file of no tracks plays nothing.
    EXPECT_TRUE(Parse(File(1, 96, {})).empty());
}

TEST(MidiFileReader, Format1TracksShareTheTempoMapAndMergeInTrackOrder) {
    // 2 ticks per quarter. The tempo lives in the first track, the notes in the others.
    const Bytes file = File(1, 2,
                            {Track({{2, Tempo(250000)}}),
                             Track({{0, {0x90, 1, 1}}, {4, {0x90, 2, 1}}}),
                             Track({{0, {0x91, 3, 1}}, {3, {0x91, 4, 1}}, {4, {0x91, 5, 1}}})});
    // Ticks 0 and 1 last 0.25 s each (120 bpm), later ticks 0.125 s (240 bpm).
    ExpectEvents(Parse(file, 8000), {{0, 0x90, 1, 1},
                                     {0, 0x91, 3, 1},
                                     {5000, 0x91, 4, 1},
                                     {6000, 0x90, 2, 1},
                                     {6000, 0x91, 5, 1}});
}

TEST(MidiFileReader, Format2PlaysItsTracksOneAfterTheOtherEachUnderItsOwnTempo) {
    const Bytes file = File(2, 1,
                            {Track({{0, {0x90, 1, 1}}, {2, {0xFF, 0x2F, 0x00}}}, false), // 1 s long at 120 bpm
                             Track({{0, Tempo(1000000)}, {1, {0x90, 2, 1}}}),             // 60 bpm
                             Track({{1, {0x90, 3, 1}}})});                                // 120 bpm again
    // Track 2 starts at 1 s, its note 1 s later and its end then; track 3's note
    // comes half a second after that.
    ExpectEvents(Parse(file, 100), {{0, 0x90, 1, 1}, {200, 0x90, 2, 1}, {250, 0x90, 3, 1}});
}

TEST(MidiFileReader, SmpteTimeCountsFramesOfTheTimeCode) {
    // 25 frames a second of 40 ticks: a millisecond a tick.
    const auto smpte = [](int framesPerSecond, int ticksPerFrame) {
        return static_cast<std::uint16_t>(((256 - framesPerSecond) << 8) | ticksPerFrame);
    };
    const Bytes tempoIgnored = File(0, smpte(25, 40), {Track({{0, Tempo(100)}, {1500, {0x90, 60, 9}}})});
    ExpectEvents(Parse(tempoIgnored, 44100), {{66150, 0x90, 60, 9}});
    // 29 is drop-frame time code, 30000/1001 frames a second: 30 frames take 1.001 s.
    ExpectEvents(Parse(File(0, smpte(29, 2), {Track({{60, {0x90, 60, 9}}})}), 48000), {{48048, 0x90, 60, 9}});
    ExpectEvents(Parse(File(0, smpte(24, 1), {Track({{24, {0x90, 60, 9}}})}), 1000), {{1000, 0x90, 60, 9}});
    ExpectEvents(Parse(File(0, smpte(30, 1), {Track({{3, {0x90, 60, 9}}})}), 1000), {{100, 0x90, 60, 9}});
}

TEST(MidiFileReader, FramesAreTheExactTimeRoundedToTheNearestFrame) {
    // 441 ticks per quarter at 44.1 kHz: a tick of a tempo of T microseconds is
    // T / 10000 frames.
    struct Case {
        std::uint32_t tempo;
        std::uint32_t ticks;
        std::int64_t frame;
    };
    for (const Case& c : {Case{4999, 1, 0}, Case{5000, 1, 1}, Case{15000, 1, 2}, Case{14999, 1, 1},
                          Case{10000, 7, 7}, Case{16777215, 3, 5033}, Case{1, 10000, 1}}) {
        SCOPED_TRACE(c.tempo);
        const Bytes file = File(0, 441, {Track({{0, Tempo(c.tempo)}, {c.ticks, {0x90, 60, 1}}})});
        EXPECT_EQ(Parse(file, 44100).at(0).sampleTime, c.frame);
    }
    // The longest delta time at the slowest tempo, 2^28 - 1 ticks of 16.777215 s each
    // at 1 tick per quarter, some 143 years: still placed exactly, at 216172768423575.6
    // frames rounded up.
    const Bytes far = File(0, 1, {Track({{0, Tempo(16777215)}, {0x0FFFFFFF, {0x90, 60, 1}}})});
    EXPECT_EQ(Parse(far, 48000).at(0).sampleTime, std::int64_t{216172768423576});
}

TEST(MidiTempoMap, OfSeveralChangesAtOneTickTheLastHoldsWhateverTheirOrder) {
    const Host::MidiTempoMap map = Host::MidiTempoMap::Metrical(
        10, {{20, 1000000}, {10, 2000000}, {10, 250000}, {0, 1000000}});
    // Ticks 0 to 10 at 0.1 s, 10 to 20 at 0.025 s, then 0.1 s again.
    EXPECT_EQ(map.FrameAt(0, 1000), 0);
    EXPECT_EQ(map.FrameAt(10, 1000), 1000);
    EXPECT_EQ(map.FrameAt(20, 1000), 1250);
    EXPECT_EQ(map.FrameAt(25, 1000), 1750);
    EXPECT_EQ(map.FrameAt(std::uint64_t{1} << 62, 4000000000u), std::numeric_limits<std::int64_t>::max());
}

// Damaged files: refused with the byte where the damage lies.
struct DamagedFile {
    const char* name;
    Bytes bytes;
    std::size_t offset;
    const char* words; // part of the message
};

Bytes WithTrack(const Bytes& trackData, std::uint16_t tracks = 1) {
    Bytes file = File(0, 96, {});
    file[11] = static_cast<std::uint8_t>(tracks);
    Append(file, Chunk("MTrk", trackData));
    return file;
}

class DamagedMidiFiles : public ::testing::TestWithParam<DamagedFile> {};

TEST_P(DamagedMidiFiles, AreRefusedAtTheByteWhereTheyBreak) {
    const DamagedFile& damaged = GetParam();
    try {
        Parse(damaged.bytes);
        FAIL() << "accepted";
    } catch (const MidiFileError& error) {
        const std::string message = error.what();
        EXPECT_EQ(error.Offset(), damaged.offset) << message;
        EXPECT_NE(message.find("byte " + std::to_string(damaged.offset)), std::string::npos) << message;
        EXPECT_NE(message.find(damaged.words), std::string::npos) << message;
    }
}

// Track data begins at byte 22 of a WithTrack file.
constexpr std::size_t kTrackData = 22;

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedMidiFiles,
    ::testing::Values(
        DamagedFile{"NotAMidiFile", {'R', 'I', 'F', 'F', 0, 0, 0, 0}, 0, "does not begin with \"MThd\""},
        DamagedFile{"CutHeader", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0}, 10, "ends inside its header"},
        DamagedFile{"ShortHeader", {'M', 'T', 'h', 'd', 0, 0, 0, 5, 0, 0, 0, 1, 0, 96}, 4, "at least 6"},
        DamagedFile{"HeaderPastTheEnd", {'M', 'T', 'h', 'd', 0, 0, 0, 9, 0, 0, 0, 1, 0, 96}, 4, "past the end"},
        DamagedFile{"Format3", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 3, 0, 0, 0, 96}, 8, "format 3"},
        DamagedFile{"NoTicksPerQuarter", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 0, 0, 0}, 12, "0 ticks"},
        DamagedFile{"UnknownFrameRate", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 0, 0xE9, 4}, 12,
                    "23 frames a second"},
        DamagedFile{"NoTicksPerFrame", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 0, 0xE7, 0}, 13, "0 ticks per frame"},
        DamagedFile{"TrackLengthFarPastTheEnd",
                    [] {
                        Bytes file = WithTrack({0, 0x90, 60, 1});
                        file[18] = 0x7F;
                        return file;
                    }(),
                    18, "runs past the end of the file"},
        DamagedFile{"FewerTracksThanAnnounced", WithTrack({0, 0x90, 60, 1}, 2), 26, "1 of the 2 tracks"},
        DamagedFile{"DataByteWithoutRunningStatus", WithTrack({0, 60, 1}), kTrackData + 1, "no running status"},
        DamagedFile{"DataByteAbove7F", WithTrack({0, 0x90, 60, 0x85}), kTrackData + 3, "0x85 is not below 0x80"},
        DamagedFile{"DeltaTimeOfFiveBytes", WithTrack({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 1}), kTrackData,
                    "longer than 4 bytes"},
        DamagedFile{"DeltaTimeCutByTheTrackEnd", WithTrack({0, 0x90, 60, 1, 0x81}), kTrackData + 4,
                    "ends inside the delta time"},
        DamagedFile{"EventMissingAfterItsDeltaTime", WithTrack({0, 0x90, 60, 1, 5}), kTrackData + 5,
                    "without its event"},
        DamagedFile{"CutNoteMessage", WithTrack({0, 0x90, 60}), kTrackData + 1, "inside a note-on"},
        DamagedFile{"SystemExclusivePastTheTrack", WithTrack({0, 0xF0, 0x05, 1, 2}), kTrackData + 1,
                    "system-exclusive event of 5 bytes"},
        DamagedFile{"EscapePastTheTrack", WithTrack({0, 0xF7, 0x83, 0x00}), kTrackData + 1,
                    "of 384 bytes runs past the end of its track"},
        DamagedFile{"MetaPastTheTrack", WithTrack({0, 0xFF, 0x01, 0x09, 'a'}), kTrackData + 1, "meta event of 9"},
        DamagedFile{"TempoOfTwoBytes", WithTrack({0, 0xFF, 0x51, 0x02, 1, 2}), kTrackData + 1, "this one 2"},
        DamagedFile{"TempoOfZero", WithTrack({0, 0xFF, 0x51, 0x03, 0, 0, 0}), kTrackData + 4, "a tempo of 0"},
        DamagedFile{"SystemCommonMessage", WithTrack({0, 0xF2, 1, 2}), kTrackData + 1, "status byte 0xF2"}),
    [](const ::testing::TestParamInfo<DamagedFile>& info) { return std::string(info.param.name); });

TEST(MidiFileReader, DamageInsideATrackNamesTheTrack) {
    const Bytes file = File(1, 96, {Track({{0, {0x90, 60, 1}}}), Chunk("MTrk", {0, 0xF4})});
    try {
        Parse(file);
        FAIL() << "accepted";
    } catch (const MidiFileError& error) {
        EXPECT_NE(std::string(error.what()).find("(track 2 of 2)"), std::string::npos) << error.what();
    }
}

class MidiFileReading : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return mFolder.Path(name); }

    // The message the reader gives for path; "" when it reads the file.
    static std::string Refusal(const std::string& path) {
        try {
            MidiFileReader::Read(path, 44100);
        } catch (const MidiFileError& error) {
            return error.what();
        }
        return {};
    }

    TestFolder mFolder{"midi-reading"};
};

TEST_F(MidiFileReading, ReadsARegularFileAndNamesItInEveryRefusal) {
    const std::string good = Path("good.mid");
    Write(good, 96, {{96, {0x90, 60, 1}}});
    const auto events = MidiFileReader::Read(good, 44100);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].sampleTime, 22050);

    const std::string damaged = Path("damaged.mid");
    Save(damaged, WithTrack({0, 0x90, 60}));
    EXPECT_EQ(Refusal(damaged).rfind(damaged + ": byte 23 (track 1 of 1): ", 0), 0u) << Refusal(damaged);

    const std::string missing = Path("missing.mid");
    EXPECT_EQ(Refusal(missing), missing + ": cannot be opened (No such file or directory)");
    EXPECT_EQ(Refusal(mFolder.String()), mFolder.String() + ": is a folder, not a regular file");
}

TEST_F(MidiFileReading, ANamedPipeIsRefusedWithoutWaitingForAWriter) {
    const std::string pipe = Path("pipe.mid");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // With no writer, a blocking open of the pipe would never return.
    EXPECT_EQ(Refusal(pipe), pipe + ": is a named pipe (FIFO), not a regular file");
    // Nor is a character device read, whatever it would give.
    EXPECT_EQ(Refusal("/dev/zero"), "/dev/zero: is a character device, not a regular file");
}

TEST_F(MidiFileReading, AFileOverTheSizeLimitIsRefusedUnread) {
    const std::string big = Path("big.mid");
    Save(big, File(0, 96, {Track({{0, {0x90, 60, 1}}})}));
    // Sparse: the limit is passed without writing 64 MiB.
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(MidiFileReader::kMaxFileBytes + 1)), 0);
    EXPECT_EQ(Refusal(big), big + ": is 64.0 MiB, over the 64 MiB limit");
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(MidiFileReader::kMaxFileBytes)), 0);
    // At the limit it is read; the zeros after the track are data after the last
    // announced track, which a file may carry.
    EXPECT_EQ(MidiFileReader::Read(big, 44100).size(), 1u);
}

} // namespace
