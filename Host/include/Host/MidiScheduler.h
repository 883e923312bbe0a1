// Schedules MIDI channel messages at absolute sample times and hands them to the
// render thread block by block, each with its offset inside the block that covers it.
#pragma once

#include <AudioUnit/AudioUnit.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Host {

struct MidiEvent {
    std::int64_t sampleTime = 0; // frames since the start of rendering
    UInt8 status = 0;            // status byte with its channel, e.g. 0x90 | channel
    UInt8 data1 = 0;
    UInt8 data2 = 0;
};

class MidiScheduler {
public:
    // Capacity bounds both the hand-over queue and the events waiting for their block;
    // every buffer is allocated here, never afterwards.
    explicit MidiScheduler(std::size_t capacity = 4096);

    MidiScheduler(const MidiScheduler&) = delete;
    MidiScheduler& operator=(const MidiScheduler&) = delete;

    // Any thread. False (and the event dropped) when the queue is full. Producers
    // serialise among themselves; the render thread never waits for them.
    bool Schedule(const MidiEvent& event);
    bool ScheduleNoteOn(std::int64_t sampleTime, UInt8 channel, UInt8 note, UInt8 velocity);
    bool ScheduleNoteOff(std::int64_t sampleTime, UInt8 channel, UInt8 note);

    // Render thread: takes the newly scheduled events, then calls
    // deliver(offsetInBlock, event) for every event due before blockStart + frames, in
    // time order (equal times in scheduling order). An event whose time has already
    // passed is delivered at offset 0. Allocates nothing and takes no lock.
    template <typename Deliver> void DeliverBlock(std::int64_t blockStart, UInt32 frames, Deliver&& deliver) {
        DrainQueue();
        const std::int64_t blockEnd = blockStart + static_cast<std::int64_t>(frames);
        // Delivered events are passed over, not moved: a block costs what it delivers,
        // however many events wait behind it.
        while (mWaitingFirst < mWaitingCount && mWaiting[mWaitingFirst].sampleTime < blockEnd) {
            const MidiEvent& event = mWaiting[mWaitingFirst];
            const std::int64_t offset = event.sampleTime > blockStart ? event.sampleTime - blockStart : 0;
            deliver(static_cast<UInt32>(offset), event);
            ++mWaitingFirst;
        }
        if (mWaitingFirst == mWaitingCount) mWaitingFirst = mWaitingCount = 0;
    }

    // Render thread (or any thread while nothing renders): events not yet delivered.
    std::size_t PendingCount() const;
    // Render thread: forgets every event not yet delivered.
    void Clear();

    // Events that could not be scheduled because the queue or the waiting list was full.
    std::size_t DroppedCount() const { return mDropped.load(std::memory_order_relaxed); }

private:
    void DrainQueue();

    std::vector<MidiEvent> mRing;         // single-consumer ring, one slot kept empty
    std::atomic<std::size_t> mHead{0};    // next slot the render thread reads
    std::atomic<std::size_t> mTail{0};    // next slot a producer writes
    std::mutex mProducerMutex;            // producers only
    std::vector<MidiEvent> mWaiting;      // render thread: [mWaitingFirst, mWaitingCount) wait, sorted by time, stable
    std::size_t mWaitingFirst = 0;
    std::size_t mWaitingCount = 0;
    std::atomic<std::size_t> mDropped{0};
};

} // namespace Host
