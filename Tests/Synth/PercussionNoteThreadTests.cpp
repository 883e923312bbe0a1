// The voice's cross-thread calls: a kit or pad load freezes the sounding
// voices from its own thread while the render thread renders, ends and
// restarts them in the same arena slots.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "PercussionNote.h"
#include "support/VoiceTestInstrument.h"

using namespace voice_test;

TEST(PercussionNoteThreads, FreezingWhileTheRenderThreadRendersAndRestartsVoices) {
    VoiceTestHost host;
    ASSERT_TRUE(host.initialized);
    VoiceTestInstrument& synth = host.Instrument();
    for (uint32_t p = 0; p < 3; ++p) {
        synth.SetPad(p, 7, 1.0f);   // poly: voices pile up and get stolen
        synth.SetPad(p, 17, 0.05f); // short releases: voices end and restart
    }
    std::atomic<bool> done{false};
    std::atomic<long> frozen{0};
    std::thread loader([&] {
        while (!done.load(std::memory_order_relaxed)) {
            for (uint32_t i = 0; i < kVoiceCount; ++i) {
                PercussionNote& voice = synth.Voice(i);
                const int16_t pad = voice.PadIndex();
                if (voice.Freeze(pad >= 0 ? pad : PercussionNote::kAnyPad))
                    frozen.fetch_add(1, std::memory_order_relaxed);
                (void)voice.Amplitude();
            }
        }
    });
    ASSERT_EQ(host.Render(64), noErr); // this thread renders
    for (int b = 0; b < 1500; ++b) {
        if (b % 3 == 0)
            host.NoteOn(36 + (b / 3) % 3, 1 + b % 127, (b * 37) % 512);
        ASSERT_EQ(host.Render(512), noErr);
    }
    done.store(true);
    loader.join();
    EXPECT_GT(frozen.load(), 0);
}
