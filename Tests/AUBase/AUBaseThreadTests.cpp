// The note event queue and the instrument under concurrent threads: producers on
// several threads, the render thread consuming, overflow dropping events.
#include "support/TestSynth.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace testsynth;

namespace {

// Four producers push 20000 events each while this thread pops all 80000. The group field carries
// the producer's index and noteID its running number, so one comparison per event exposes a loss,
// a duplicate or a reordering.
TEST(SynthEventQueueThreads, EveryEventArrivesOnceInEachProducersOrder) {
    constexpr UInt32 kProducers = 4;
    constexpr UInt32 kEventsEach = 20000;
    SynthEventQueue queue;
    std::atomic<UInt32> producersDone{0};
    std::vector<std::thread> producers;
    for (UInt32 p = 0; p < kProducers; ++p) {
        // p is captured by value because the loop goes on changing it while the thread runs; the
        // queue and the counter are shared by reference and outlive the join.
        producers.emplace_back([&, p] {
            for (UInt32 i = 0; i < kEventsEach; ++i) {
                SynthEvent event;
                event.group = p;
                event.noteID = i;
                while (!queue.Push(event)) std::this_thread::yield();
            }
            producersDone.fetch_add(1);
        });
    }
    // The noteID due next from each producer. Producers may interleave freely: after 0 and 1 from
    // producer 2, the next event from producer 2 must be 2, whatever arrived from the others in
    // between.
    std::vector<UInt32> next(kProducers, 0);
    UInt32 received = 0;
    SynthEvent event;
    while (received < kProducers * kEventsEach) {
        if (!queue.Pop(event)) {
            std::this_thread::yield();
            continue;
        }
        ASSERT_LT(event.group, kProducers);
        ASSERT_EQ(event.noteID, next[event.group]) << "producer " << event.group;
        ++next[event.group];
        ++received;
    }
    for (std::thread& t : producers) t.join();
    // With the producers joined nothing can still be pushed, so an event found here would be a
    // surplus one.
    EXPECT_FALSE(queue.Pop(event));
    EXPECT_EQ(producersDone.load(), kProducers);
}

TEST(SynthEventQueueThreads, AFullQueueDropsTheEvent) {
    SynthEventQueue queue;
    SynthEvent event;
    for (std::size_t i = 0; i < SynthEventQueue::kCapacity; ++i) {
        event.noteID = static_cast<NoteInstanceID>(i);
        ASSERT_TRUE(queue.Push(event));
    }
    // IDs 0 to kCapacity - 1 now fill every slot, so this push must be refused.
    event.noteID = 9999;
    EXPECT_FALSE(queue.Push(event));
    SynthEvent out;
    ASSERT_TRUE(queue.Pop(out));
    // The oldest event comes out first, which also shows that the refused push did not overwrite
    // it.
    EXPECT_EQ(out.noteID, 0u);
    EXPECT_TRUE(queue.Push(event)); // room again after one pop
}

TEST(AUInstrumentThreads, NotesFromAnotherThreadOverflowTheQueueAndAreDropped) {
    Host host;
    ASSERT_EQ(host.Start(48000, 2, false, 256), noErr);
    ASSERT_EQ(host.Render(64), noErr);
    std::vector<OSStatus> statuses;
    // Joining at once lets statuses be filled without a lock, and no render runs in the meantime
    // to empty the queue.
    std::thread([&] {
        // Note-offs for notes nobody plays: each takes a queue slot.
        for (UInt32 i = 0; i < AUInstrumentBase::kEventQueueLength + 3; ++i)
            statuses.push_back(host.Synth().StopNote(0, 60, 0));
    }).join();
    for (UInt32 i = 0; i < AUInstrumentBase::kEventQueueLength; ++i) ASSERT_EQ(statuses[i], noErr) << i;
    for (UInt32 i = AUInstrumentBase::kEventQueueLength; i < statuses.size(); ++i)
        EXPECT_EQ(statuses[i], kAudioUnitErr_CannotDoInCurrentContext);
    // A dropped note-on never plays; the queue drains at the next render.
    std::thread([&] { EXPECT_EQ(MusicDeviceMIDIEvent(host.Unit(), 0x90, 69, 127, 0), kAudioUnitErr_CannotDoInCurrentContext); })
        .join();
    ASSERT_EQ(host.Render(64), noErr);
    // Zero voices after the drain shows that the refused note-on was not kept for later.
    EXPECT_EQ(host.Synth().SoundingVoices(), 0u);
    std::thread([&] { EXPECT_EQ(MusicDeviceMIDIEvent(host.Unit(), 0x90, 69, 127, 0), noErr); }).join();
    ASSERT_EQ(host.Render(64), noErr);
    EXPECT_EQ(host.Synth().SoundingVoices(), 1u);
}

// A render thread renders while a second thread plays notes, kills voices, sets
// parameters and reads properties, as a host and an editor do.
TEST(AUInstrumentThreads, RenderAndMidiOnDifferentThreads) {
    Host host;
    ASSERT_EQ(host.Start(48000, 2, false, 256), noErr);
    std::atomic<bool> stop{false};
    std::atomic<UInt32> blocks{0};
    bool finite = true;
    // finite is a plain bool: only this thread touches it until the join, after which the test
    // reads it.
    std::thread render([&] {
        while (!stop.load()) {
            if (host.Render(256) != noErr) break;
            for (UInt32 b = 0; b < 2; ++b)
                for (Float32 sample : host.Samples(b)) finite = finite && std::isfinite(sample);
            blocks.fetch_add(1);
        }
    });
    while (blocks.load() == 0) std::this_thread::yield();
    for (UInt32 i = 0; i < 2000; ++i) {
        const UInt8 note = 40 + (i % 40);
        // Velocity stays within 1 to 127, since a note-on with velocity 0 means note-off in MIDI,
        // and the offset stays inside the 256-frame block. For i = 130 this is channel 1, note 50,
        // velocity 4, offset 130.
        MusicDeviceMIDIEvent(host.Unit(), 0x90 | (i % 3), note, 1 + (i % 127), i % 256);
        if (i % 3 == 0) MusicDeviceMIDIEvent(host.Unit(), 0x80 | (i % 3), note, 0, 0);
        if (i % 50 == 0) MusicDeviceMIDIEvent(host.Unit(), 0xB0, 123, 0, 0);
        if (i % 7 == 0) host.Synth().Voice(i % TestSynth::kVoices).Kill(0); // a mono cut from this thread
        AudioUnitSetParameter(host.Unit(), kParam_Gain, kAudioUnitScope_Global, 0, 0.5f + 0.5f * float(i % 2), 0);
        for (UInt32 v = 0; v < TestSynth::kVoices; ++v) (void)host.Synth().Voice(v).GetState();
        UInt32 count = 0, size = sizeof(count);
        AudioUnitGetProperty(host.Unit(), kAudioUnitProperty_ElementCount, kAudioUnitScope_Group, 0, &count, &size);
        if (i % 100 == 0) std::this_thread::yield();
    }
    // Waiting for three more blocks keeps rendering going past the last event. One block may
    // already be under way at this read, so at least two begin after it.
    const UInt32 target = blocks.load() + 3;
    while (blocks.load() < target) std::this_thread::yield();
    stop.store(true);
    render.join();
    EXPECT_TRUE(finite);
    int attacks = 0;
    for (UInt32 v = 0; v < TestSynth::kVoices; ++v) attacks += host.Synth().Voice(v).attacks;
    EXPECT_GT(attacks, 0);
}

} // namespace
