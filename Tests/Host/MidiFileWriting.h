// Writes standard MIDI files byte by byte for the tests: header and track chunks,
// variable-length numbers, tempo events, and single-track files.
#pragma once

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace MidiFileWriting {

using Bytes = std::vector<std::uint8_t>;

struct TimedMessage {
    std::int64_t ticks; // from the start of the track, in order
    Bytes bytes;        // the event after its delta time (a data byte first for running status)
};

inline void Append(Bytes& to, const Bytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

inline Bytes BigEndian(std::uint32_t value, int count) {
    Bytes bytes;
    for (int i = count - 1; i >= 0; --i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return bytes;
}

// The format's variable-length number: seven bits a byte, most significant first.
inline Bytes VariableLength(std::uint32_t value) {
    Bytes bytes{static_cast<std::uint8_t>(value & 0x7F)};
    while (value >>= 7)
        bytes.insert(bytes.begin(), static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
    return bytes;
}

// A set-tempo meta event of microseconds per quarter note.
inline Bytes Tempo(std::uint32_t microsecondsPerQuarter) {
    Bytes bytes{0xFF, 0x51, 0x03};
    Append(bytes, BigEndian(microsecondsPerQuarter, 3));
    return bytes;
}

inline Bytes Chunk(const char* type, const Bytes& data) {
    Bytes chunk(type, type + 4);
    Append(chunk, BigEndian(static_cast<std::uint32_t>(data.size()), 4));
    Append(chunk, data);
    return chunk;
}

// An MTrk chunk of the messages, ended by an End of Track event unless told not to.
inline Bytes Track(const std::vector<TimedMessage>& messages, bool endOfTrack = true) {
    Bytes data;
    std::int64_t last = 0;
    for (const TimedMessage& message : messages) {
        Append(data, VariableLength(static_cast<std::uint32_t>(message.ticks - last)));
        Append(data, message.bytes);
        last = message.ticks;
    }
    if (endOfTrack)
        Append(data, {0x00, 0xFF, 0x2F, 0x00});
    return Chunk("MTrk", data);
}

// The header chunk and the given chunks after it; division is the header's word
// (ticks per quarter note, or 0x8000 and up for SMPTE time).
inline Bytes File(std::uint16_t format, std::uint16_t division, const std::vector<Bytes>& tracks) {
    Bytes header = BigEndian(format, 2);
    Append(header, BigEndian(static_cast<std::uint32_t>(tracks.size()), 2));
    Append(header, BigEndian(division, 2));
    Bytes file = Chunk("MThd", header);
    for (const Bytes& track : tracks)
        Append(file, track);
    return file;
}

inline void Save(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// A format 0 file of one track at ticksPerQuarter.
inline void Write(const std::string& path, int ticksPerQuarter, const std::vector<TimedMessage>& messages) {
    Save(path, File(0, static_cast<std::uint16_t>(ticksPerQuarter), {Track(messages)}));
}

} // namespace MidiFileWriting
