// Writes small standard MIDI files for the tests, with libsmf.
#pragma once

// libsmf includes glib inside its extern "C" block; glib must come first in C++.
#include <glib.h>
#include <smf.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace MidiFileWriting {

struct TimedMessage {
    int pulses;
    std::vector<unsigned char> bytes;
};

// A set-tempo meta event of microseconds per quarter note.
inline std::vector<unsigned char> Tempo(int microsecondsPerQuarter)
{
    return {0xFF, 0x51, 0x03, static_cast<unsigned char>(microsecondsPerQuarter >> 16),
            static_cast<unsigned char>(microsecondsPerQuarter >> 8), static_cast<unsigned char>(microsecondsPerQuarter)};
}

// One track; messages in time order.
inline void Write(const std::string& path, int ppqn, const std::vector<TimedMessage>& messages)
{
    smf_t* smf = smf_new();
    if (!smf || smf_set_ppqn(smf, ppqn) != 0)
        throw std::runtime_error("smf");
    smf_track_t* track = smf_track_new();
    smf_add_track(smf, track);
    for (const TimedMessage& message : messages) {
        smf_event_t* event = smf_event_new_from_pointer(const_cast<unsigned char*>(message.bytes.data()),
                                                        static_cast<int>(message.bytes.size()));
        if (!event)
            throw std::runtime_error("smf event");
        smf_track_add_event_pulses(track, event, message.pulses);
    }
    const int result = smf_save(smf, path.c_str());
    smf_delete(smf);
    if (result != 0)
        throw std::runtime_error("smf_save " + path);
}

} // namespace MidiFileWriting
