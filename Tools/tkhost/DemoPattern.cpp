/*
 * Turns per-step velocity tables into a time-sorted list of note-on and note-off events, timed in
 * samples. The bars are walked in order with fill tables for the bass and wood drums in the last
 * one, and a closing hit is appended. The sort comes last because each note-off is added straight
 * behind its note-on, ahead of other notes that start earlier.
 */
#include "DemoPattern.h"

#include <algorithm>
#include <cmath>

namespace tkhost {

std::vector<Host::MidiEvent> DemoPattern::Events(double sampleRate)
{
    // Velocities per sixteenth step; 0 is a rest.
    static constexpr UInt8 kBass[kStepsPerBar] = {108, 0, 0, 0, 0, 0, 0, 84, 100, 0, 0, 0, 0, 0, 0, 0};
    static constexpr UInt8 kBassFill[kStepsPerBar] = {108, 0, 0, 0, 0, 0, 0, 84, 100, 0, 92, 0, 0, 0, 88, 0};
    static constexpr UInt8 kWood[kStepsPerBar] = {0, 0, 0, 0, 115, 0, 0, 0, 0, 0, 0, 40, 115, 0, 0, 0};
    static constexpr UInt8 kWoodFill[kStepsPerBar] = {0, 0, 0, 0, 115, 0, 0, 0, 0, 0, 0, 40, 110, 70, 90, 105};
    static constexpr UInt8 kHat[kStepsPerBar] = {70, 0, 100, 0, 70, 0, 100, 0, 70, 0, 100, 0, 70, 0, 100, 50};

    // At 110 BPM a step lasts 60 / 110 / 4 = 0.13636 s, about 6013.6 samples at 44.1 kHz.
    const double stepSeconds = 60.0 / kTempoBPM / 4.0;
    std::vector<Host::MidiEvent> events;
    auto add = [&](int step, UInt8 key, UInt8 velocity) {
        if (velocity == 0)
            return;
        // Times are rounded from the step number, not summed from rounded steps, so no error
        // builds up: at 44.1 kHz step 1 starts at 6014 and step 2 at 12027, not 12028.
        const auto on = static_cast<std::int64_t>(std::llround(step * stepSeconds * sampleRate));
        const auto off = static_cast<std::int64_t>(std::llround((step + 1) * stepSeconds * sampleRate));
        events.push_back({on, 0x90, key, velocity});
        events.push_back({off, 0x80, key, 0});
    };
    for (int bar = 0; bar < kBars; ++bar) {
        const bool fill = bar == kBars - 1;
        for (int s = 0; s < kStepsPerBar; ++s) {
            const int step = bar * kStepsPerBar + s;
            add(step, kBassDrumKey, fill ? kBassFill[s] : kBass[s]);
            add(step, kWoodDrumKey, fill ? kWoodFill[s] : kWood[s]);
            add(step, kHiHatKey, kHat[s]);
        }
    }
    // The last bar ends on a downbeat of all three pads.
    add(kBars * kStepsPerBar, kBassDrumKey, 110);
    add(kBars * kStepsPerBar, kWoodDrumKey, 100);
    add(kBars * kStepsPerBar, kHiHatKey, 110);
    // Note-offs before note-ons at the same time, so a repeated key is re-struck.
    std::stable_sort(events.begin(), events.end(), [](const Host::MidiEvent& a, const Host::MidiEvent& b) {
        if (a.sampleTime != b.sampleTime)
            return a.sampleTime < b.sampleTime;
        // Other pairs at the same time compare as equal, and the stable sort keeps their insertion
        // order.
        return (a.status & 0xF0) == 0x80 && (b.status & 0xF0) == 0x90;
    });
    return events;
}

} // namespace tkhost
