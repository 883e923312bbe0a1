/*
 * Prepares MIDI events for endless looping: each kept event lies within [0, mLoopFrames), in time
 * order.
 */
#include <Host/LoopedSequence.h>

#include <algorithm>

namespace Host {

namespace {

// A note-on with velocity 0 counts as a note-off, as MIDI defines it.
bool IsNoteOff(const MidiEvent& event)
{
    const UInt8 kind = event.status & 0xF0;
    return kind == 0x80 || (kind == 0x90 && event.data2 == 0);
}

} // namespace

LoopedSequence::LoopedSequence(std::vector<MidiEvent> events, std::int64_t loopFrames)
    : mLoopFrames(std::max<std::int64_t>(1, loopFrames))
{
    mEvents.reserve(events.size());
    for (MidiEvent event : events) {
        if (event.sampleTime < 0) continue;
        // Events past the loop end are dropped, but a note-off wraps round so that its note still
        // ends: in a loop of 1000 frames, one at 1250 moves to 250 and one at 1000 to 0.
        if (event.sampleTime >= mLoopFrames) {
            if (!IsNoteOff(event)) continue;
            event.sampleTime %= mLoopFrames;
        }
        mEvents.push_back(event);
    }
    std::stable_sort(mEvents.begin(), mEvents.end(), [](const MidiEvent& a, const MidiEvent& b) {
        if (a.sampleTime != b.sampleTime) return a.sampleTime < b.sampleTime;
        // Note-offs go first at equal times; otherwise the end of one note would cut off the same
        // note starting again there.
        return IsNoteOff(a) && !IsNoteOff(b);
    });
}

// The last event's time, and at least 1. A note-off exactly there wraps to frame 0.
std::int64_t LoopedSequence::LengthOf(const std::vector<MidiEvent>& events)
{
    std::int64_t last = 0;
    for (const MidiEvent& event : events) last = std::max(last, event.sampleTime);
    return std::max<std::int64_t>(1, last);
}

} // namespace Host
