// A MIDI sequence played over and over: its events in one loop of a fixed length,
// handed to the render thread block by block for whichever loop the block lies in.
#pragma once

#include <Host/MidiScheduler.h>

#include <cstdint>
#include <vector>

namespace Host {

class LoopedSequence {
public:
    // The events of one pass (sample times from the start of the sequence) looped
    // every loopFrames frames (at least 1). Events at or after the loop's end do not
    // fit: a note-off there wraps to the start of the next pass, where it ends its note
    // before anything else begins; every other event there is left out (a note that
    // would start as the loop ends would sound with the next pass's first notes).
    LoopedSequence(std::vector<MidiEvent> events, std::int64_t loopFrames);

    // The frames of a pass of a standard MIDI file's events: up to its last event.
    static std::int64_t LengthOf(const std::vector<MidiEvent>& events);

    // Render thread: calls deliver(offsetInBlock, event) for each event of any pass that
    // falls in the block starting at blockStart, in time order (note-offs before
    // note-ons at one frame). Allocates nothing and takes no lock.
    template <typename Deliver> void DeliverBlock(std::int64_t blockStart, UInt32 frames, Deliver&& deliver) const
    {
        if (mEvents.empty() || frames == 0 || blockStart < 0) return;
        std::int64_t passStart = blockStart - blockStart % mLoopFrames;
        const std::int64_t blockEnd = blockStart + frames;
        for (; passStart < blockEnd; passStart += mLoopFrames) {
            const std::int64_t from = blockStart - passStart; // may be negative: the block began before this pass
            const std::int64_t to = blockEnd - passStart;
            for (const MidiEvent& event : mEvents) {
                if (event.sampleTime < from) continue;
                if (event.sampleTime >= to) break;
                deliver(static_cast<UInt32>(passStart + event.sampleTime - blockStart), event);
            }
        }
    }

    std::int64_t LoopFrames() const { return mLoopFrames; }
    std::size_t EventCount() const { return mEvents.size(); }

private:
    std::vector<MidiEvent> mEvents; // sorted, all within [0, mLoopFrames)
    std::int64_t mLoopFrames;
};

} // namespace Host
