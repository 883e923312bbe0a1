// Render and the MIDI path allocate nothing: operator new is replaced in this
// program and counts the allocations made by threads that are being watched.
#include "support/TestSynth.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <thread>

namespace {
std::atomic<long> gWatchedAllocations{0};
// The flag belongs to each thread, so allocations on a thread without a Watch are not counted,
// even while another thread is being watched.
thread_local bool tWatched = false;

// The attempt is counted before malloc runs, so a failing allocation counts too. A zero size asks
// for one byte, because operator new must not return null on success.
void* CountedAllocation(std::size_t size) {
    if (tWatched) gWatchedAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* CountedAlignedAllocation(std::size_t size, std::align_val_t align) {
    if (tWatched) gWatchedAllocations.fetch_add(1, std::memory_order_relaxed);
    const auto alignment = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 20 bytes at
    // alignment 16 become 32.
    if (void* p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)) return p;
    throw std::bad_alloc();
}

// Marks the current thread as watched for its lifetime.
struct Watch {
    Watch() { tWatched = true; }
    // The flag is cleared outright and not counted, so an inner Watch would end the watching of an
    // outer one on the same thread.
    ~Watch() { tWatched = false; }
};
} // namespace

void* operator new(std::size_t size) { return CountedAllocation(size); }
void* operator new[](std::size_t size) { return CountedAllocation(size); }
// Goes through the throwing path so that it is counted alike, and turns the exception into the
// null result this form promises.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAllocation(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t align) { return CountedAlignedAllocation(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return CountedAlignedAllocation(size, align); }
// Both malloc and aligned_alloc memory is released with free, so the delete forms share one body
// whatever the size or alignment.
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace testsynth;

namespace {

TEST(AUBaseAllocations, RenderAndMidiOnTheRenderThreadAllocateNothing) {
    Host host;
    ASSERT_EQ(host.Start(48000, 2, false, 512), noErr);
    // This render runs before the watch begins, so work done on the first render is not counted,
    // and later MIDI calls come from the render thread.
    ASSERT_EQ(host.Render(512), noErr);
    bool finite = true;
    {
        Watch watch;
        for (UInt32 block = 0; block < 50; ++block) {
            // Over 50 blocks this alternates two channels, with notes 40 to 69, velocities 20 to
            // 69 and frames inside the 512-frame block.
            MusicDeviceMIDIEvent(host.Unit(), 0x90 | (block % 2), 40 + block % 30, 20 + block, block * 7 % 512);
            if (block % 3 == 0) MusicDeviceMIDIEvent(host.Unit(), 0x80, 40 + (block - 3) % 30, 0, 100);
            if (block % 10 == 0) MusicDeviceMIDIEvent(host.Unit(), 0xB0, 123, 0, 0);
            if (block % 17 == 0) MusicDeviceMIDIEvent(host.Unit(), 0xB1, 120, 0, 0);
            ASSERT_EQ(host.Render(512), noErr);
            for (UInt32 b = 0; b < 2; ++b)
                for (Float32 sample : host.Samples(b)) finite = finite && std::isfinite(sample);
        }
    }
    // The count is read after the Watch has ended, so allocations made by reporting a failure here
    // stay out of it.
    EXPECT_EQ(gWatchedAllocations.load(), 0);
    EXPECT_TRUE(finite);
}

TEST(AUBaseAllocations, QueuedNotesFromAnotherThreadAllocateNothing) {
    Host host;
    ASSERT_EQ(host.Start(48000, 1, false, 256), noErr);
    ASSERT_EQ(host.Render(256), noErr);
    gWatchedAllocations.store(0);
    std::atomic<bool> go{false};
    std::thread sender([&] {
        while (!go.load()) std::this_thread::yield();
        // The watch has to be created inside the sender, since the flag set by another thread
        // would not apply here.
        Watch watch;
        for (UInt32 i = 0; i < 200; ++i) {
            MusicDeviceMIDIEvent(host.Unit(), 0x90, 50 + i % 20, 100, i % 256);
            MusicDeviceMIDIEvent(host.Unit(), 0x80, 50 + i % 20, 0, 0);
        }
        host.Synth().HandleAllSoundOff(0);
    });
    go.store(true);
    // Joining first means the sender's events have been sent before the next render starts.
    sender.join();
    {
        Watch watch;
        ASSERT_EQ(host.Render(256), noErr); // performs the queued events
        ASSERT_EQ(host.Render(256), noErr);
    }
    EXPECT_EQ(gWatchedAllocations.load(), 0);
}

// A control for the tests above: a deliberate allocation must raise the count, otherwise a count
// of zero would prove nothing.
TEST(AUBaseAllocations, TheCounterSeesAllocations) {
    gWatchedAllocations.store(0);
    {
        Watch watch;
        auto* p = new int(3);
        delete p;
    }
    EXPECT_EQ(gWatchedAllocations.load(), 1);
}

} // namespace
