// The MIDI scheduler: events reach the block that covers their time, at their offset,
// in time order; producers on other threads; a full queue drops instead of blocking.
#include <Host/MidiScheduler.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Checks the path of an event from the scheduling calls through a queue into a waiting list, which
// DeliverBlock fills and then empties of what is due. The capacity given to the constructor bounds
// both stages, so an event can be dropped at either. RenderBlocks plays the audio side, calling
// DeliverBlock for consecutive blocks and recording where each event came out. Tests that call it
// repeatedly pass the next start themselves to keep time continuous.
struct Delivered {
    std::int64_t blockStart;
    UInt32 offset;
    Host::MidiEvent event;
};

std::vector<Delivered> RenderBlocks(Host::MidiScheduler& scheduler, std::int64_t start, UInt32 blockFrames, int blocks) {
    std::vector<Delivered> delivered;
    for (int b = 0; b < blocks; ++b) {
        // The cast keeps the product in 64 bits; int times UInt32 would wrap at 32.
        const std::int64_t blockStart = start + static_cast<std::int64_t>(b) * blockFrames;
        scheduler.DeliverBlock(blockStart, blockFrames, [&](UInt32 offset, const Host::MidiEvent& event) {
            delivered.push_back(Delivered{blockStart, offset, event});
        });
    }
    return delivered;
}

TEST(MidiSchedulerTest, EachEventReachesTheBlockThatCoversItAtItsOffset) {
    Host::MidiScheduler scheduler(64);
    // Times on both sides of block edges (blocks of 64 frames).
    const std::int64_t times[] = {0, 63, 64, 65, 127, 200, 1000};
    for (std::int64_t time : times) ASSERT_TRUE(scheduler.ScheduleNoteOn(time, 0, 60, 100));
    // Twenty blocks cover frames 0 to 1279, enough to reach the event at 1000.
    const auto delivered = RenderBlocks(scheduler, 0, 64, 20);
    ASSERT_EQ(delivered.size(), std::size(times));
    for (std::size_t i = 0; i < delivered.size(); ++i) {
        // Integer division rounds down to the block's start: 200 / 64 * 64 = 192, leaving offset
        // 8.
        EXPECT_EQ(delivered[i].blockStart, times[i] / 64 * 64) << times[i];
        EXPECT_EQ(delivered[i].offset, static_cast<UInt32>(times[i] % 64)) << times[i];
        EXPECT_EQ(delivered[i].event.sampleTime, times[i]);
    }
    EXPECT_EQ(scheduler.PendingCount(), 0u);
}

TEST(MidiSchedulerTest, EventsComeInTimeOrderAndEqualTimesInSchedulingOrder) {
    Host::MidiScheduler scheduler(16);
    scheduler.ScheduleNoteOn(30, 0, 1, 1);
    scheduler.ScheduleNoteOn(10, 0, 2, 1);
    scheduler.ScheduleNoteOff(10, 0, 3);
    scheduler.ScheduleNoteOn(20, 0, 4, 1);
    const auto delivered = RenderBlocks(scheduler, 0, 64, 1);
    ASSERT_EQ(delivered.size(), 4u);
    // Keys stand for scheduling order: 2 and 3 share frame 10 and keep their order, then come 4 at
    // frame 20 and 1 at frame 30.
    const UInt8 notes[] = {2, 3, 4, 1};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(delivered[i].event.data1, notes[i]);
    EXPECT_EQ(delivered[1].event.status, 0x80);
}

TEST(MidiSchedulerTest, LateEventsGoOutAtOffsetZeroOfTheNextBlock) {
    Host::MidiScheduler scheduler(16);
    // Time has moved on to frame 128 before the event for frame 5 is scheduled.
    RenderBlocks(scheduler, 0, 64, 2);
    scheduler.ScheduleNoteOn(5, 3, 60, 90);
    const auto delivered = RenderBlocks(scheduler, 128, 64, 1);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].offset, 0u);
    // Note-on 0x90 combined with channel 3.
    EXPECT_EQ(delivered[0].event.status, 0x93);
}

TEST(MidiSchedulerTest, FullQueueDropsAndCounts) {
    Host::MidiScheduler scheduler(4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(scheduler.ScheduleNoteOn(1000 + i, 0, 60, 1));
    EXPECT_FALSE(scheduler.ScheduleNoteOn(2000, 0, 60, 1));
    EXPECT_EQ(scheduler.DroppedCount(), 1u);
    // Draining into the waiting list frees the queue but the waiting list is full too.
    RenderBlocks(scheduler, 0, 64, 1);
    // True means only that the queue took the event. The next delivery finds the waiting list
    // still holding four and drops it there, which makes the second drop.
    EXPECT_TRUE(scheduler.ScheduleNoteOn(3000, 0, 60, 1));
    RenderBlocks(scheduler, 64, 64, 1);
    EXPECT_EQ(scheduler.DroppedCount(), 2u);
    // The four events from frame 1000 on are still waiting, since only frames up to 127 have been
    // rendered.
    EXPECT_EQ(scheduler.PendingCount(), 4u);
    scheduler.Clear();
    EXPECT_EQ(scheduler.PendingCount(), 0u);
}

TEST(MidiSchedulerTest, DeliveredEventsMakeRoomForNewOnesInTimeOrder) {
    Host::MidiScheduler scheduler(4);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(scheduler.ScheduleNoteOn(10 * i, 0, static_cast<UInt8>(i), 1));
    ASSERT_EQ(RenderBlocks(scheduler, 0, 16, 1).size(), 2u); // times 0 and 10
    // The list holds two waiting events in four places: two more fit, one of them
    // earlier than those waiting.
    ASSERT_TRUE(scheduler.ScheduleNoteOn(45, 0, 4, 1));
    ASSERT_TRUE(scheduler.ScheduleNoteOn(17, 0, 5, 1));
    // Three blocks cover frames 16 to 63, so the times 17, 20, 30 and 45 all fall due.
    const auto delivered = RenderBlocks(scheduler, 16, 16, 3);
    EXPECT_EQ(scheduler.DroppedCount(), 0u);
    ASSERT_EQ(delivered.size(), 4u);
    const UInt8 notes[] = {5, 2, 3, 4};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(delivered[i].event.data1, notes[i]) << i;
    EXPECT_EQ(scheduler.PendingCount(), 0u);
}

TEST(MidiSchedulerTest, ProducersOnOtherThreadsLoseNothingWithinCapacity) {
    constexpr int kPerThread = 500;
    // Room for all 2000 events at once, so nothing is dropped even if the producers finish before
    // the first delivery.
    Host::MidiScheduler scheduler(4 * kPerThread);
    std::vector<std::thread> producers;
    // t is captured by value because the loop changes it while the threads run.
    for (int t = 0; t < 4; ++t)
        producers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) scheduler.ScheduleNoteOn(i, static_cast<UInt8>(t), 60, 1);
        });
    std::size_t received = 0;
    std::int64_t blockStart = 0;
    // Blocks soon pass the last event time, 499; events queued after that still arrive, as late
    // ones.
    while (received < 4u * kPerThread) {
        scheduler.DeliverBlock(blockStart, 64, [&](UInt32, const Host::MidiEvent&) { ++received; });
        blockStart += 64;
        // Bounds the wait, so a lost event fails the count below instead of looping forever.
        if (blockStart > 100000) break;
    }
    for (std::thread& producer : producers) producer.join();
    // After the joins no producer can add more, so this call collects anything queued after the
    // loop gave up.
    scheduler.DeliverBlock(blockStart, 64, [&](UInt32, const Host::MidiEvent&) { ++received; });
    EXPECT_EQ(received, 4u * kPerThread);
    EXPECT_EQ(scheduler.DroppedCount(), 0u);
}

} // namespace
