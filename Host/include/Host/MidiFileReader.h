// Standard MIDI files (formats 0, 1 and 2, metrical or SMPTE time) read as the channel
// messages a host delivers, at sample frames. The reader is strict about damage and
// takes its time in one pass: a damaged file is refused with the byte offset and what
// was wrong there; a file that is only unusual (no End of Track, chunks of other
// kinds, a header longer than its six bytes, data after the last track) still plays.
#pragma once

#include <Host/MidiScheduler.h>

#include <AudioUnit/AudioUnit.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Host {

// A MIDI file that cannot be played. what() is the whole message; for damage inside
// the file it reads "byte 1234 (track 2): what was wrong" and Offset() is that byte.
class MidiFileError : public std::runtime_error {
public:
    static constexpr std::size_t kNoOffset = static_cast<std::size_t>(-1);
    MidiFileError(const std::string& message, std::size_t offset = kNoOffset)
        : std::runtime_error(message), mOffset(offset) {}
    std::size_t Offset() const { return mOffset; }

private:
    std::size_t mOffset;
};

class MidiFileReader {
public:
    // Larger files are refused unread: 64 MiB hold some twenty million events.
    static constexpr std::uint64_t kMaxFileBytes = 64u * 1024 * 1024;

    // The channel messages of the file's bytes in time order (equal times in track
    // order, then in file order), at the sample frame of their time at sampleRate
    // frames a second. A note-on with velocity 0 becomes a note-off; channels are
    // kept; system-exclusive and meta events are left out. Formats 0 and 1 play their
    // tracks together, under one tempo map made of the tempo changes of every track;
    // format 2 plays its tracks one after the other, each from where the one before
    // ended (its End of Track) and under its own tempo changes. Throws MidiFileError.
    static std::vector<MidiEvent> Parse(std::span<const std::uint8_t> bytes, UInt32 sampleRate);

    // Parse of the regular file at path. Throws MidiFileError whose message begins
    // with the path, also when the file cannot be read, is not a regular file (a
    // named pipe is refused, never waited on) or is larger than kMaxFileBytes.
    static std::vector<MidiEvent> Read(const std::string& path, UInt32 sampleRate);
};

} // namespace Host
