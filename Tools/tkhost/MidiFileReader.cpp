#include "MidiFileReader.h"

// libsmf includes glib inside its extern "C" block; glib must come first in C++.
#include <glib.h>
#include <smf.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>

namespace tkhost {

namespace {

struct SmfDeleter {
    void operator()(smf_t* smf) const { smf_delete(smf); }
};

} // namespace

std::vector<Host::MidiEvent> MidiFileReader::Read(const std::string& path, double sampleRate)
{
    std::ifstream file(path, std::ios::binary);
    if (!file.good())
        throw MidiFileError(path + ": cannot be opened");
    // Checked here rather than by libsmf, which leaks what it had built for a file it rejects.
    char magic[4] = {};
    if (!file.read(magic, sizeof magic) || std::string(magic, sizeof magic) != "MThd")
        throw MidiFileError(path + ": not a standard MIDI file (no MThd header)");
    file.close();
    std::unique_ptr<smf_t, SmfDeleter> smf(smf_load(path.c_str()));
    if (!smf)
        throw MidiFileError(path + ": not a readable standard MIDI file");

    std::vector<Host::MidiEvent> events;
    while (smf_event_t* event = smf_get_next_event(smf.get())) {
        if (smf_event_is_metadata(event) || event->midi_buffer_length < 1)
            continue;
        const UInt8 status = event->midi_buffer[0];
        if (status < 0x80 || status >= 0xF0)
            continue; // system messages
        const int dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
        if (event->midi_buffer_length < 1 + dataBytes)
            continue;
        Host::MidiEvent out;
        out.sampleTime = std::llround(event->time_seconds * sampleRate);
        out.status = status;
        out.data1 = event->midi_buffer[1] & 0x7F;
        out.data2 = dataBytes == 2 ? (event->midi_buffer[2] & 0x7F) : 0;
        if ((status & 0xF0) == 0x90 && out.data2 == 0)
            out.status = static_cast<UInt8>(0x80 | (status & 0x0F));
        events.push_back(out);
    }
    // Tracks are merged by libsmf in time order; keep equal times in file order.
    std::stable_sort(events.begin(), events.end(),
                     [](const Host::MidiEvent& a, const Host::MidiEvent& b) { return a.sampleTime < b.sampleTime; });
    return events;
}

} // namespace tkhost
