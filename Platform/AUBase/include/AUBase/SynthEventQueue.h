// Note events handed from other threads to the render thread: a bounded lock-free
// queue with any number of producers and one consumer. An event that finds the
// queue full is dropped. Neither side allocates or blocks.
#pragma once

#include <AudioUnit/MusicDevice.h>

#include <array>
#include <atomic>
#include <cstddef>

struct SynthEvent {
    enum Type : UInt32 { kStartNote, kStopNote, kAllNotesOff, kAllSoundOff };
    Type type = kStartNote;
    MusicDeviceGroupID group = 0;
    NoteInstanceID noteID = 0;
    UInt32 frame = 0; // offset within the block that performs it
    Float32 pitch = 0;
    Float32 velocity = 0;
};

class SynthEventQueue {
public:
    static constexpr std::size_t kCapacity = 512;

    SynthEventQueue();
    // Any thread. False when the queue was full and the event was dropped.
    bool Push(const SynthEvent& event);
    // The consumer thread only. False when empty.
    bool Pop(SynthEvent& event);

private:
    struct Cell {
        std::atomic<std::size_t> sequence;
        SynthEvent event;
    };
    std::array<Cell, kCapacity> mCells;
    alignas(64) std::atomic<std::size_t> mEnqueuePosition{0};
    alignas(64) std::atomic<std::size_t> mDequeuePosition{0};
};
