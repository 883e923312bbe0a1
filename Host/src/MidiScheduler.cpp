/*
 * Carries MIDI events from any scheduling thread through a ring to one consumer, which keeps them
 * in a fixed list sorted by sample time. Producers take turns under a mutex and publish mTail.
 * DrainQueue takes no lock: it reads up to that tail and hands the slots back through mHead, so it
 * and Clear must not run concurrently.
 */
#include <Host/MidiScheduler.h>

#include <algorithm>

namespace Host {

// One slot stays empty so that equal head and tail can only mean an empty ring: with capacity 2
// there are 3 slots, and a third event is refused.
MidiScheduler::MidiScheduler(std::size_t capacity)
    : mRing(capacity + 1), mWaiting(capacity) {}

bool MidiScheduler::Schedule(const MidiEvent& event) {
    std::lock_guard<std::mutex> lock(mProducerMutex);
    const std::size_t tail = mTail.load(std::memory_order_relaxed);
    const std::size_t next = (tail + 1) % mRing.size();
    if (next == mHead.load(std::memory_order_acquire)) {
        mDropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    mRing[tail] = event;
    // Release after the slot is written, so a consumer that sees the new tail also sees the event.
    mTail.store(next, std::memory_order_release);
    return true;
}

bool MidiScheduler::ScheduleNoteOn(std::int64_t sampleTime, UInt8 channel, UInt8 note, UInt8 velocity) {
    return Schedule(MidiEvent{sampleTime, static_cast<UInt8>(0x90 | (channel & 0x0F)), static_cast<UInt8>(note & 0x7F),
                              static_cast<UInt8>(velocity & 0x7F)});
}

bool MidiScheduler::ScheduleNoteOff(std::int64_t sampleTime, UInt8 channel, UInt8 note) {
    return Schedule(MidiEvent{sampleTime, static_cast<UInt8>(0x80 | (channel & 0x0F)), static_cast<UInt8>(note & 0x7F), 0});
}

void MidiScheduler::DrainQueue() {
    std::size_t head = mHead.load(std::memory_order_relaxed);
    const std::size_t tail = mTail.load(std::memory_order_acquire);
    while (head != tail) {
        const MidiEvent event = mRing[head];
        head = (head + 1) % mRing.size();
        if (mWaitingCount == mWaiting.size() && mWaitingFirst > 0) {
            // The delivered events at the front make room, once per fill of the list.
            std::copy(mWaiting.begin() + static_cast<std::ptrdiff_t>(mWaitingFirst),
                      mWaiting.begin() + static_cast<std::ptrdiff_t>(mWaitingCount), mWaiting.begin());
            mWaitingCount -= mWaitingFirst;
            mWaitingFirst = 0;
        }
        // Still full after compaction, so the event is lost and counted although Schedule returned
        // true.
        if (mWaitingCount == mWaiting.size()) {
            mDropped.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        // Insertion after every event of the same or an earlier time keeps equal
        // times in scheduling order.
        std::size_t at = mWaitingCount;
        while (at > mWaitingFirst && mWaiting[at - 1].sampleTime > event.sampleTime) {
            mWaiting[at] = mWaiting[at - 1];
            --at;
        }
        mWaiting[at] = event;
        ++mWaitingCount;
    }
    mHead.store(head, std::memory_order_release);
}

std::size_t MidiScheduler::PendingCount() const {
    const std::size_t head = mHead.load(std::memory_order_acquire);
    const std::size_t tail = mTail.load(std::memory_order_acquire);
    // Adding the size first avoids unsigned wrap: size 4, head 3, tail 1 gives 2.
    const std::size_t queued = (tail + mRing.size() - head) % mRing.size();
    return mWaitingCount - mWaitingFirst + queued;
}

void MidiScheduler::Clear() {
    DrainQueue();
    mWaitingFirst = mWaitingCount = 0;
}

} // namespace Host
