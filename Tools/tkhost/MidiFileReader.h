// Standard MIDI files as channel messages at sample times.
#pragma once

#include <Host/MidiScheduler.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tkhost {

class MidiFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MidiFileReader {
public:
    // The channel messages of every track, in time order, at the sample frame of
    // their time in seconds (the file's tempo map applied) at sampleRate. A note-on
    // with velocity 0 becomes a note-off; channels are kept; meta events and
    // system messages are left out. Throws MidiFileError naming the file when it
    // cannot be read.
    static std::vector<Host::MidiEvent> Read(const std::string& path, double sampleRate);
};

} // namespace tkhost
