/*
 * Passes synth events from several producers to one consumer without locks, in a fixed ring of
 * cells. Push claims a position, writes the event and then publishes it through the cell's
 * sequence number; Pop reads it and marks the cell free for the next lap. Only one thread at a
 * time may call Pop.
 */
#include <AUBase/SynthEventQueue.h>

// Bounded queue after Dmitry Vyukov's design: each cell's sequence number tells a
// producer whether the cell is free for its position and the consumer whether it
// holds the event of its position.
static_assert((SynthEventQueue::kCapacity & (SynthEventQueue::kCapacity - 1)) == 0, "capacity is a power of two");

SynthEventQueue::SynthEventQueue() {
    for (std::size_t i = 0; i < kCapacity; ++i) mCells[i].sequence.store(i, std::memory_order_relaxed);
}

bool SynthEventQueue::Push(const SynthEvent& event) {
    std::size_t position = mEnqueuePosition.load(std::memory_order_relaxed);
    for (;;) {
        Cell& cell = mCells[position & (kCapacity - 1)];
        const std::size_t sequence = cell.sequence.load(std::memory_order_acquire);
        // With a capacity of 8, cell 0 starts at 0, goes to 1 after a push and to 8 after the pop.
        // Position 8 then finds difference 0; before the pop it finds -7, meaning full.
        const auto difference = static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(position);
        if (difference == 0) {
            // A failed exchange reloads position, so the loop retries with the current value.
            if (mEnqueuePosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                cell.event = event;
                cell.sequence.store(position + 1, std::memory_order_release);
                return true;
            }
        } else if (difference < 0) {
            return false; // full
        } else {
            position = mEnqueuePosition.load(std::memory_order_relaxed);
        }
    }
}

bool SynthEventQueue::Pop(SynthEvent& event) {
    const std::size_t position = mDequeuePosition.load(std::memory_order_relaxed);
    Cell& cell = mCells[position & (kCapacity - 1)];
    const std::size_t sequence = cell.sequence.load(std::memory_order_acquire);
    if (static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(position + 1) < 0) return false;
    event = cell.event;
    // The release store comes after the copy, so a producer cannot overwrite the event while it is
    // being read.
    cell.sequence.store(position + kCapacity, std::memory_order_release);
    mDequeuePosition.store(position + 1, std::memory_order_relaxed);
    return true;
}
