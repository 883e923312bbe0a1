/*
 * Turns a standard MIDI file into channel messages timed in sample frames. ReadHeader checks the
 * header, a TrackReader walks each track and collects messages and tempo changes in ticks, and
 * TimeBase builds the map with which AppendAtFrames converts ticks to frames. Formats 0 and 1
 * gather all tracks before converting, since they share one time line; format 2 converts track by
 * track, each following the one before. Damage is reported by throwing MidiFileError with the byte
 * offset where it was found.
 */
#include <Host/MidiFileReader.h>

#include <Host/InputFile.h>
#include <Host/MidiTempoMap.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

namespace Host {
namespace {

constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::size_t kHeaderDataBytes = 6;
constexpr std::uint32_t kMaxVariableLength = 4; // bytes of a variable-length number
constexpr UInt8 kMetaEvent = 0xFF;
constexpr UInt8 kSysEx = 0xF0;
constexpr UInt8 kSysExEscape = 0xF7;
constexpr UInt8 kMetaEndOfTrack = 0x2F;
constexpr UInt8 kMetaSetTempo = 0x51;

// A channel message still timed in ticks from the start of its track. data2 is 0 for messages with
// a single data byte.
struct TickedMessage {
    std::uint64_t tick;
    UInt8 status;
    UInt8 data1;
    UInt8 data2;
};

std::string Hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

const char* MessageName(UInt8 status) {
    switch (status & 0xF0) {
    case 0x80: return "note-off";
    case 0x90: return "note-on";
    case 0xA0: return "key pressure";
    case 0xB0: return "control change";
    case 0xC0: return "program change";
    case 0xD0: return "channel pressure";
    // Stands for 0xE0: callers pass only channel statuses, which lie below 0xF0.
    default: return "pitch bend";
    }
}

// Takes at most 4 bytes, the size of the result. The bytes 07 A1 20 give 500000.
std::uint32_t BigEndian(const std::uint8_t* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
    return value;
}

// Reads the events of one track chunk, whose data lie in [begin, end) of the file.
class TrackReader {
public:
    // begin and end are offsets into the whole file, so reported positions count from the file's
    // start. number starts at 1 and serves, like count, only for messages.
    TrackReader(std::span<const std::uint8_t> file, std::size_t begin, std::size_t end, std::size_t number,
                std::size_t count)
        : mFile(file), mAt(begin), mEnd(end), mNumber(number), mCount(count) {}

    // Appends the track's channel messages and tempo changes; returns the tick of its
    // End of Track, or of its last event when it has none.
    std::uint64_t Read(std::vector<TickedMessage>& messages, std::vector<MidiTempoChange>& tempos) {
        std::uint64_t tick = 0;
        UInt8 running = 0; // running status: the last channel-message status byte
        while (mAt < mEnd) {
            // Times in the file are distances from the previous event, so they add up, including
            // those of events that are skipped.
            tick += Variable("delta time");
            if (mAt >= mEnd) Damaged(mAt, "the track ends after a delta time, without its event");
            const std::size_t eventAt = mAt;
            UInt8 status = mFile[mAt];
            // A byte below 0x80 is already the first data byte of a message that repeats the last
            // status. mAt stays put so that the loop below reads it as data: after 90 3C 40, the
            // bytes 00 3E 40 are a delta time of 0 and another note-on.
            if (status < 0x80) {
                if (running == 0)
                    Damaged(mAt, "data byte " + Hex(status) + " where a status byte belongs (no running status is in effect)");
                status = running;
            } else {
                ++mAt;
            }
            if (status < 0xF0) {
                // Program change and channel pressure carry one data byte, the other channel
                // messages two.
                const int dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
                UInt8 data[2] = {0, 0};
                for (int i = 0; i < dataBytes; ++i) {
                    if (mAt >= mEnd) Damaged(eventAt, std::string("the track ends inside a ") + MessageName(status) + " message");
                    data[i] = mFile[mAt];
                    if (data[i] >= 0x80)
                        Damaged(mAt, std::string("the ") + MessageName(status) + " message's data byte " + Hex(data[i]) +
                                         " is not below 0x80");
                    ++mAt;
                }
                // Only channel messages set this; meta and system-exclusive events leave it in
                // effect.
                running = status;
                UInt8 out = status;
                // A note-on with velocity 0 is passed on as a real note-off on the same channel:
                // 0x93 becomes 0x83.
                if ((status & 0xF0) == 0x90 && data[1] == 0) out = static_cast<UInt8>(0x80 | (status & 0x0F));
                messages.push_back({tick, out, data[0], data[1]});
            } else if (status == kSysEx || status == kSysExEscape) {
                // A system-exclusive packet or its continuation, or an escape: bytes the
                // instrument is not sent.
                Skip(Variable(status == kSysEx ? "length of a system-exclusive event" : "length of an F7 event"),
                     eventAt, "system-exclusive event");
            } else if (status == kMetaEvent) {
                if (mAt >= mEnd) Damaged(eventAt, "the track ends inside a meta event");
                const UInt8 type = mFile[mAt++];
                const std::uint32_t length = Variable("length of a meta event");
                const std::size_t dataAt = mAt;
                // Skipping first proves that the event's data lie within the track, so the three
                // tempo bytes can be read from dataAt afterwards.
                Skip(length, eventAt, "meta event");
                if (type == kMetaEndOfTrack) return tick; // what follows it is not part of the track
                if (type == kMetaSetTempo) {
                    if (length != 3)
                        Damaged(eventAt, "a set-tempo event holds 3 bytes, this one " + std::to_string(length));
                    const std::uint32_t tempo = BigEndian(mFile.data() + dataAt, 3);
                    // A tempo of 0 would make time stand still, so it counts as damage.
                    if (tempo == 0) Damaged(dataAt, "a tempo of 0 microseconds per quarter note");
                    tempos.push_back({tick, tempo});
                }
            } else {
                Damaged(eventAt, "status byte " + Hex(status) + " (a system common or real-time message) has no place in a MIDI file");
            }
        }
        // Reached when the track has no End of Track event; the tick is then that of its last
        // event.
        return tick;
    }

private:
    [[noreturn]] void Damaged(std::size_t offset, const std::string& what) const {
        throw MidiFileError("byte " + std::to_string(offset) + " (track " + std::to_string(mNumber) + " of " +
                                std::to_string(mCount) + "): " + what,
                            offset);
    }

    // Each byte gives 7 bits, highest first, and a set top bit means another follows: 81 48 is 1 ×
    // 128 + 72 = 200. Four bytes hold 28 bits, so the value cannot overflow. An error names the
    // offset where the number began.
    std::uint32_t Variable(const char* what) {
        const std::size_t start = mAt;
        std::uint32_t value = 0;
        for (std::uint32_t i = 0; i < kMaxVariableLength; ++i) {
            if (mAt >= mEnd) Damaged(start, std::string("the track ends inside the ") + what);
            const UInt8 byte = mFile[mAt++];
            value = (value << 7) | (byte & 0x7F);
            if ((byte & 0x80) == 0) return value;
        }
        Damaged(start, std::string("the ") + what + " runs longer than 4 bytes");
    }

    void Skip(std::uint32_t length, std::size_t eventAt, const char* what) {
        // Compares with the bytes left instead of adding to mAt. As mAt does not pass mEnd, the
        // subtraction cannot wrap.
        if (length > mEnd - mAt)
            Damaged(eventAt, std::string("the ") + what + " of " + std::to_string(length) +
                                 " bytes runs past the end of its track");
        mAt += length;
    }

    std::span<const std::uint8_t> mFile;
    std::size_t mAt;
    std::size_t mEnd;
    std::size_t mNumber;
    std::size_t mCount;
};

// For damage outside a track, where there is no track number to name.
[[noreturn]] void Damaged(std::size_t offset, const std::string& what) {
    throw MidiFileError("byte " + std::to_string(offset) + ": " + what, offset);
}

struct Header {
    UInt16 format;
    UInt16 trackCount;
    UInt16 division;
    std::size_t tracksAt; // the first chunk after the header
};

// Checks the signature before the size, so that a short file of another kind is called "not a
// standard MIDI file" and not a truncated one. Each length is tested before the bytes it covers
// are read.
Header ReadHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "MThd", 4) != 0)
        Damaged(0, "not a standard MIDI file (it does not begin with \"MThd\")");
    if (bytes.size() < kChunkHeaderBytes + kHeaderDataBytes)
        Damaged(bytes.size(), "the file ends inside its header");
    const std::uint32_t length = BigEndian(bytes.data() + 4, 4);
    if (length < kHeaderDataBytes)
        Damaged(4, "the header's length is " + std::to_string(length) + " where it must be at least 6");
    // The file has at least 14 bytes here, so the subtraction cannot wrap.
    if (length > bytes.size() - kChunkHeaderBytes)
        Damaged(4, "the header's length of " + std::to_string(length) + " bytes runs past the end of the file");
    Header header{};
    header.format = static_cast<UInt16>(BigEndian(bytes.data() + 8, 2));
    header.trackCount = static_cast<UInt16>(BigEndian(bytes.data() + 10, 2));
    header.division = static_cast<UInt16>(BigEndian(bytes.data() + 12, 2));
    // Uses the stated length, not 6, so extra bytes in a longer header are passed over.
    header.tracksAt = kChunkHeaderBytes + length;
    if (header.format > 2) Damaged(8, "format " + std::to_string(header.format) + " is not 0, 1 or 2");
    return header;
}

// Chooses how ticks become time. With the top bit of division set they are fractions of SMPTE
// frames and the tempo changes have no effect; otherwise division is the number of ticks per
// quarter note and the tempos count. Throws for divisions that give no usable time.
MidiTempoMap TimeBase(const Header& header, std::vector<MidiTempoChange> tempos) {
    if (header.division & 0x8000) {
        // The high byte holds the frame rate as a negative number: in 0xE728, E7 is -25, so 25
        // frames a second, and 28 is 40 ticks per frame, together 1000 ticks a second.
        const int framesPerSecond = -static_cast<int>(static_cast<std::int8_t>(header.division >> 8));
        const int ticksPerFrame = header.division & 0xFF;
        if (framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 && framesPerSecond != 30)
            Damaged(12, "SMPTE time of " + std::to_string(framesPerSecond) +
                            " frames a second (only 24, 25, 29 and 30 exist)");
        if (ticksPerFrame == 0) Damaged(13, "SMPTE time of 0 ticks per frame");
        return MidiTempoMap::Smpte(framesPerSecond, ticksPerFrame);
    }
    if (header.division == 0) Damaged(12, "0 ticks per quarter note");
    return MidiTempoMap::Metrical(header.division, std::move(tempos));
}

// Appends in the order of messages without sorting, so that order decides which of two events on
// the same frame comes first.
void AppendAtFrames(const std::vector<TickedMessage>& messages, const MidiTempoMap& map, UInt32 sampleRate,
                    std::vector<MidiEvent>& events) {
    for (const TickedMessage& message : messages)
        events.push_back({map.FrameAt(message.tick, sampleRate), message.status, message.data1, message.data2});
}

} // namespace

// The result is in time order for formats 0 and 1. Any damage throws, so a caller never gets part
// of a file's events.
std::vector<MidiEvent> MidiFileReader::Parse(std::span<const std::uint8_t> bytes, UInt32 sampleRate) {
    if (bytes.size() > kMaxFileBytes)
        throw MidiFileError("the file is " + InputFile::DescribeSize(bytes.size()) + ", over the " +
                            InputFile::DescribeSize(kMaxFileBytes) + " limit");
    const Header header = ReadHeader(bytes);
    // Checked before the tracks are read: an empty track list needs a time base too.
    TimeBase(header, {});

    std::vector<MidiEvent> events;
    std::vector<TickedMessage> messages;
    std::vector<MidiTempoChange> tempos;
    std::optional<MidiTempoMap> previousTrack; // format 2: the track the next one follows
    std::uint64_t previousEndTick = 0;
    std::size_t at = header.tracksAt;
    // track moves on only after an MTrk chunk; other chunks are passed over without counting
    // towards the number in the header.
    for (std::size_t track = 1; track <= header.trackCount;) {
        // at never exceeds the file size, because the header's length and each chunk's length are
        // checked before it moves, so the subtraction is sound.
        if (bytes.size() - at < kChunkHeaderBytes)
            Damaged(at, "the file ends after " + std::to_string(track - 1) + " of the " +
                            std::to_string(header.trackCount) + " tracks its header announces");
        const std::uint32_t length = BigEndian(bytes.data() + at + 4, 4);
        if (length > bytes.size() - at - kChunkHeaderBytes)
            Damaged(at + 4, "the chunk's length of " + std::to_string(length) +
                                " bytes runs past the end of the file (" +
                                std::to_string(bytes.size() - at - kChunkHeaderBytes) + " bytes follow)");
        const std::size_t begin = at + kChunkHeaderBytes;
        at = begin + length;
        // Chunks of other kinds are skipped, as the format asks of readers.
        if (std::memcmp(bytes.data() + begin - kChunkHeaderBytes, "MTrk", 4) != 0) continue;

        TrackReader reader(bytes, begin, begin + length, track, header.trackCount);
        // For formats 0 and 1 both lists keep growing over the tracks, so a tempo change in one
        // track applies to all of them.
        const std::uint64_t endTick = reader.Read(messages, tempos);
        if (header.format == 2) {
            MidiTempoMap map = TimeBase(header, std::move(tempos));
            // Places this track's start at the time the previous one ended. That end is the End of
            // Track tick, so silence after the last note is kept.
            if (previousTrack) map.StartWhere(*previousTrack, previousEndTick);
            AppendAtFrames(messages, map, sampleRate, events);
            previousTrack = std::move(map);
            previousEndTick = endTick;
            // Each track of format 2 starts with empty lists. tempos was moved from above, and
            // clear gives it a known state again.
            messages.clear();
            tempos.clear();
        }
        ++track;
    }
    if (header.format != 2) {
        // Each track's messages are in tick order already; the stable sort merges
        // the tracks, keeping track order, then file order, at equal ticks.
        std::stable_sort(messages.begin(), messages.end(),
                         [](const TickedMessage& a, const TickedMessage& b) { return a.tick < b.tick; });
        AppendAtFrames(messages, TimeBase(header, std::move(tempos)), sampleRate, events);
    }
    return events;
}

// Puts the path in front of each message, since Parse sees only bytes. An error from Parse is
// thrown anew with its offset kept; a file that cannot be read has no offset to give.
std::vector<MidiEvent> MidiFileReader::Read(const std::string& path, UInt32 sampleRate) {
    std::vector<std::uint8_t> bytes;
    if (const std::string problem = InputFile::Read(path, kMaxFileBytes, bytes); !problem.empty())
        throw MidiFileError(path + ": " + problem);
    try {
        return Parse(bytes, sampleRate);
    } catch (const MidiFileError& error) {
        throw MidiFileError(path + ": " + error.what(), error.Offset());
    }
}

} // namespace Host
