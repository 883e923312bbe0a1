// The built-in pattern `tkhost render` plays without a MIDI file.
#pragma once

#include <Host/MidiScheduler.h>

#include <vector>

namespace tkhost {

class DemoPattern {
public:
    static constexpr double kTempoBPM = 110.0;
    static constexpr int kBars = 4;
    static constexpr int kStepsPerBar = 16; // sixteenth notes
    static constexpr UInt8 kBassDrumKey = 36;  // pad 1
    static constexpr UInt8 kWoodDrumKey = 37;  // pad 2
    static constexpr UInt8 kHiHatKey = 38;     // pad 3

    // Four bars on channel 1 that use all three pads at their default keys: the
    // bass drum on the beats with a push into the last bar, the wood drum on the
    // backbeats with ghost notes, the hi-hat on eighths with accented offbeats;
    // each note lasts a sixteenth.
    static std::vector<Host::MidiEvent> Events(double sampleRate);
};

} // namespace tkhost
