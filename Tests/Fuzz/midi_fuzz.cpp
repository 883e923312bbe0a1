// Feeds arbitrary bytes to the standard MIDI file reader. It either refuses them with
// an error at a byte inside them, the same at any sample rate, or gives channel
// messages in time order; the messages do not depend on the rate, their frames at two
// rates agree within the rounding, and written back as a file whose ticks are their
// frames they read back the same.
#include <Host/MidiFileReader.h>

#include "../Host/MidiFileWriting.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace {

// SMPTE time of 25 frames a second and 40 ticks a frame: a tick is a millisecond, a
// frame at kTickRate.
constexpr UInt32 kTickRate = 1000;
constexpr std::uint16_t kMillisecondTicks = 0xE728;
constexpr UInt32 kOtherRate = 44100;
constexpr std::uint32_t kLongestDelta = 0x0FFFFFFF;
// Files whose events lie later are not written back (the gaps would take a filler
// event every 3 days).
constexpr std::int64_t kLastFrameWrittenBack = std::int64_t{1} << 32;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "midi_fuzz: %s\n", what);
    std::abort();
}

int DataBytes(UInt8 status) { return (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2; }

MidiFileWriting::Bytes WrittenBack(const std::vector<Host::MidiEvent>& events) {
    using namespace MidiFileWriting;
    Bytes track;
    std::int64_t last = 0;
    for (const Host::MidiEvent& event : events) {
        std::int64_t gap = event.sampleTime - last;
        // Gaps longer than a delta time can hold are bridged by empty text events.
        while (gap > kLongestDelta) {
            Append(track, VariableLength(kLongestDelta));
            Append(track, {0xFF, 0x01, 0x00});
            gap -= kLongestDelta;
        }
        Append(track, VariableLength(static_cast<std::uint32_t>(gap)));
        track.push_back(event.status);
        track.push_back(event.data1);
        if (DataBytes(event.status) == 2) track.push_back(event.data2);
        last = event.sampleTime;
    }
    Append(track, {0x00, 0xFF, 0x2F, 0x00});
    return File(0, kMillisecondTicks, {Chunk("MTrk", track)});
}

bool SameMessage(const Host::MidiEvent& a, const Host::MidiEvent& b) {
    return a.status == b.status && a.data1 == b.data1 && a.data2 == b.data2;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::span<const std::uint8_t> input(bytes, size);
    std::vector<Host::MidiEvent> events;
    try {
        events = Host::MidiFileReader::Parse(input, kTickRate);
    } catch (const Host::MidiFileError& error) {
        if (error.Offset() > size) Fail("the refusal names a byte outside the input");
        try {
            Host::MidiFileReader::Parse(input, kOtherRate);
        } catch (const Host::MidiFileError& again) {
            if (again.Offset() != error.Offset()) Fail("the refusal depends on the sample rate");
            return 0;
        }
        Fail("refused at one sample rate, accepted at another");
    }

    for (std::size_t i = 0; i < events.size(); ++i) {
        const Host::MidiEvent& event = events[i];
        if (event.status < 0x80 || event.status >= 0xF0) Fail("a message that is not a channel message");
        if (event.data1 >= 0x80 || event.data2 >= 0x80) Fail("a data byte of 0x80 or above");
        if (DataBytes(event.status) == 1 && event.data2 != 0) Fail("a second data byte on a one-byte message");
        if ((event.status & 0xF0) == 0x90 && event.data2 == 0) Fail("a note-on of velocity 0");
        if (event.sampleTime < 0 || (i > 0 && event.sampleTime < events[i - 1].sampleTime))
            Fail("events out of time order");
    }

    const std::vector<Host::MidiEvent> other = Host::MidiFileReader::Parse(input, kOtherRate);
    if (other.size() != events.size()) Fail("the number of events depends on the sample rate");
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (!SameMessage(other[i], events[i])) Fail("the messages depend on the sample rate");
        // Both frames round the same time: in units of 1 / (1000 x 44100) s they lie
        // within half a frame of each rate of it.
        if (events[i].sampleTime < (std::int64_t{1} << 40)) {
            const std::int64_t apart = other[i].sampleTime * kTickRate - events[i].sampleTime * kOtherRate;
            if (apart > 22550 || apart < -22550) Fail("the frames at two rates disagree");
        }
    }

    if (!events.empty() && events.back().sampleTime > kLastFrameWrittenBack) return 0;
    const MidiFileWriting::Bytes written = WrittenBack(events);
    const std::vector<Host::MidiEvent> back = Host::MidiFileReader::Parse(written, kTickRate);
    if (back.size() != events.size()) Fail("written back, the file holds another number of events");
    for (std::size_t i = 0; i < events.size(); ++i)
        if (!SameMessage(back[i], events[i]) || back[i].sampleTime != events[i].sampleTime)
            Fail("written back, the file reads as other events");
    return 0;
}
