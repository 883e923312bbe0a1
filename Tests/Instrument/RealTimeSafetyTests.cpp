// Render paths of the component allocate nothing, take no lock and produce only
// finite samples, with every section of every pad on and eight voices sounding.
#include "ComponentFixture.h"
#include "RealTimeProbe.h"
#include "TarvokinelleProperties.h"

#include <CoreFoundation/CFRef.h>

#include <Host/MidiScheduler.h>
#include <Host/RenderBufferList.h>

#include <cmath>

#include <CoreFoundation/CoreFoundation.h>

#include <mutex>

// The probe sees what it is meant to see: an allocation in a shared library and a
// lock of a standard mutex.
TEST(RealTimeProbe, CountsAllocationsAndLocks)
{
    // The mutex exists before the probe starts, so only the lock taken between Start and Stop is
    // meant to count.
    std::mutex mutex;
    RealTimeProbe::Start();
    CFStringRef string = CFStringCreateWithCString(nullptr, "a string that needs storage", kCFStringEncodingUTF8);
    { std::lock_guard lock(mutex); }
    const RealTimeProbe::Counts counts = RealTimeProbe::Stop();
    // The string is released after Stop, which keeps the release out of the counts.
    CFRelease(string);
    EXPECT_GT(counts.allocations, 0u);
    // The probe cannot count locks everywhere, so a count is demanded only where it says it can.
    if (RealTimeProbe::CountsLocks()) {
        EXPECT_GT(counts.locks, 0u);
    }
}

// Plays scheduled MIDI through the component and adds up what the probe counts. The sample time,
// the peak and the finite flag belong to the test and are carried from call to call, so several
// calls form one unbroken timeline and one bad sample anywhere is remembered.
class RealTimeSafetyTest : public ComponentFixture {
protected:
    // Renders blocks with MIDI delivered before each, as a host's render thread
    // does; only that part is probed.
    RealTimeProbe::Counts RenderProbed(Host::MidiScheduler& scheduler, std::int64_t& sampleTime, int blocks,
                                       float& peak, bool& finite)
    {
        const AudioStreamBasicDescription format = Host::MakeFloatStreamFormat(44100.0, 2, false);
        // The buffers are built on the first call and then shared by later calls and tests, so
        // building them is never part of a probed block.
        static Host::RenderBufferList buffers(format, 512);
        RealTimeProbe::Counts total;
        for (int b = 0; b < blocks; ++b) {
            // The list is prepared before Start: what the host side does to get its buffers is not
            // the component's doing.
            AudioBufferList* list = buffers.Prepare(512);
            RealTimeProbe::Start();
            // Delivery is inside the probe, so starting and stopping notes has to be free of
            // allocations and locks too, not just rendering.
            scheduler.DeliverBlock(sampleTime, 512, [&](UInt32 offset, const Host::MidiEvent& event) {
                MusicDeviceMIDIEvent(instance->Unit(), event.status, event.data1, event.data2, offset);
            });
            AudioTimeStamp timeStamp{};
            timeStamp.mSampleTime = static_cast<Float64>(sampleTime);
            timeStamp.mFlags = kAudioTimeStampSampleTimeValid;
            AudioUnitRenderActionFlags flags = 0;
            const OSStatus status = AudioUnitRender(instance->Unit(), &flags, &timeStamp, 0, 512, list);
            // Stop comes straight after the render call, before the checks below, which may
            // allocate themselves.
            const RealTimeProbe::Counts counts = RealTimeProbe::Stop();
            EXPECT_EQ(status, noErr);
            total.allocations += counts.allocations;
            total.locks += counts.locks;
            for (UInt32 c = 0; c < 2; ++c) {
                for (UInt32 i = 0; i < 512; ++i) {
                    const float s = buffers.Sample(c, i);
                    // Once false, the flag stays false. It is needed beside the peak because a NaN
                    // sample would not change the result of std::max.
                    finite = finite && std::isfinite(s);
                    peak = std::max(peak, std::fabs(s));
                }
            }
            // Events are scheduled at absolute sample times, so the clock has to advance by
            // exactly one block.
            sampleTime += 512;
        }
        return total;
    }
};

TEST_F(RealTimeSafetyTest, EverySectionOnEightVoicesNoAllocationNoLockFiniteSamples)
{
    ASSERT_EQ(Configure(), noErr);
    EverySectionOn();

    Host::MidiScheduler scheduler(8192);
    // Notes on all three pads every 40 ms for 6 s at changing velocities, with
    // note-offs: eight voices sound at once and the base steals among them.
    const std::int64_t step = 1764;
    for (int i = 0; i < 150; ++i) {
        const auto key = static_cast<UInt8>(36 + i % 3);
        // The velocities run from 30 to 127 in a scattered order: 30, 67, 104, 43 and so on.
        const auto velocity = static_cast<UInt8>(30 + (i * 37) % 98);
        // The shift of 0 to 199 frames moves the notes to varying places within a block. Each
        // note-off is 900 frames after the unshifted start, so it follows its own note by at least
        // 701 frames.
        scheduler.ScheduleNoteOn(i * step + (i * 13) % 200, static_cast<UInt8>(i % 2), key, velocity);
        scheduler.ScheduleNoteOff(i * step + 900, static_cast<UInt8>(i % 2), key);
    }

    std::int64_t sampleTime = 0;
    float peak = 0.0f;
    bool finite = true;
    // 600 blocks are 307,200 frames, and the notes span 150 * 1,764 = 264,600, so the last notes
    // and what rings after them are rendered as well.
    const RealTimeProbe::Counts counts = RenderProbed(scheduler, sampleTime, 600, peak, finite);
    EXPECT_EQ(counts.allocations, 0u);
    EXPECT_EQ(counts.locks, 0u);
    EXPECT_TRUE(finite);
    // The lower limit shows that there was sound to test; the upper one catches a section that
    // runs away while its samples are still finite.
    EXPECT_GT(peak, 0.01f);
    EXPECT_LT(peak, 100.0f);
}

TEST_F(RealTimeSafetyTest, SettingsChangedBetweenRendersAreAppliedWithoutAllocation)
{
    ASSERT_EQ(Configure(), noErr);
    EverySectionOn();
    Host::MidiScheduler scheduler(1024);
    std::int64_t sampleTime = 0;
    float peak = 0.0f;
    bool finite = true;
    for (int round = 0; round < 20; ++round) {
        // Announced off the probe, as the editor would from its thread; render
        // applies them to the pads' objects.
        for (UInt32 pad = 0; pad < 3; ++pad) {
            // Each pad's parameters start 99 after the previous pad's. This one flips between 0
            // and 1 every round, so render keeps meeting a real change.
            Announce(pad * 99 + 60, static_cast<float>(round % 2));
            // Adding the pad index gives the three pads different values in the same round.
            Announce(pad * 99 + 66, static_cast<float>((round + pad) % 4));
            Announce(pad * 99 + 68, 200.0f + 500.0f * round);
            Announce(pad * 99 + 61, (round % 5) / 4.0f);
            Announce(pad * 99 + 23, 0.01f * round);
            Announce(pad * 99 + 50, 0.5f + round);
        }
        // The call below moves sampleTime forward by 8 blocks, so the note falls 10 frames into
        // each round's first block.
        scheduler.ScheduleNoteOn(sampleTime + 10, 0, static_cast<UInt8>(36 + round % 3), 100);
        const RealTimeProbe::Counts counts = RenderProbed(scheduler, sampleTime, 8, peak, finite);
        // Checking in every round names the round, and so the set of values, that caused an
        // allocation.
        EXPECT_EQ(counts.allocations, 0u) << round;
        EXPECT_EQ(counts.locks, 0u) << round;
    }
    EXPECT_TRUE(finite);
}

// Kit and pad loads, edits, snapshot and state restores, auditions and panics made
// between renders, as the editor makes them from its thread: the renders that take
// them up still allocate nothing and lock nothing.
TEST_F(RealTimeSafetyTest, KitRequestsBetweenRendersLeaveRenderAllocationFree)
{
    using namespace TarvokinelleProperty;
    ASSERT_EQ(Configure(), noErr);
    EverySectionOn();
    const std::string kitPath = testing::TempDir() + "realtime-kit.tkpl";
    const std::string padPath = testing::TempDir() + "realtime-pad.tkpp";
    // The path is passed with its length in bytes, and the reference releases the URL at the end
    // of the test.
    CFRef<CFURLRef> kitURL(CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(kitPath.c_str()), static_cast<CFIndex>(kitPath.size()), false));
    CFRef<CFURLRef> padURL(CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(padPath.c_str()), static_cast<CFIndex>(padPath.size()), false));
    auto kitRequest = [&](SInt8 op) {
        PV_KitFileProperty request{};
        request.url = kitURL.get();
        request.op = op;
        EXPECT_EQ(instance->SetPropertyValue(kProperty_KitFile, request), noErr) << int(op);
    };
    auto padRequest = [&](SInt8 op, SInt16 pad) {
        PV_PadFileProperty request{};
        request.url = padURL.get();
        request.op = op;
        request.part = pad;
        request.loadMIDIKeys = true;
        EXPECT_EQ(instance->SetPropertyValue(kProperty_PadFile, request), noErr) << int(op);
    };
    // The files, the snapshot and the saved state are made before the loop because its cases read
    // them back.
    kitRequest(kKitFileSave);
    padRequest(kPadFileSave, 1);
    kitRequest(kKitFileBackup);
    CFRef<CFPropertyListRef> state;
    ASSERT_EQ(instance->SaveState(&state), noErr);

    Host::MidiScheduler scheduler(1024);
    std::int64_t sampleTime = 0;
    float peak = 0.0f;
    bool finite = true;
    for (int round = 0; round < 12; ++round) {
        scheduler.ScheduleNoteOn(sampleTime + 10, 0, static_cast<UInt8>(36 + round % 3), 100);
        // Two blocks start the note, so the request that follows arrives while a voice is
        // sounding. The counts are dropped here, but the samples still go into the peak and the
        // finite flag.
        RenderProbed(scheduler, sampleTime, 2, peak, finite);
        // Twelve rounds go through the six cases twice, so the second pass meets pads that the
        // first has already loaded, swapped and restored.
        switch (round % 6) {
        case 0: kitRequest(kKitFileLoad); break;
        // The case comes up in rounds 1 and 7, and both give pad 1.
        case 1: padRequest(kPadFileLoad, static_cast<SInt16>(round % 3)); break;
        case 2: {
            PV_PadEditProperty edit{};
            edit.op = kSwapPads;
            edit.source = 0;
            edit.destination = 2;
            EXPECT_EQ(instance->SetPropertyValue(kProperty_PadEditBuffer, edit), noErr);
            break;
        }
        case 3: kitRequest(kKitFileRestore); break;
        case 4: EXPECT_EQ(instance->RestoreState(state.get()), noErr); break;
        case 5: {
            // The note and the panic are both requested before the next render, so that render has
            // to take up the two together.
            EXPECT_EQ(instance->SetPropertyValue(kProperty_NoteTrigger, PV_NoteTriggerProperty{1, 1, 90}), noErr);
            std::array<float, 8> meters{};
            EXPECT_EQ(instance->GetPropertyValue(kProperty_PeakMeters, &meters), noErr);
            EXPECT_EQ(instance->SetPropertyValue(kProperty_Panic, UInt32{kPanicAllNotesOff}), noErr);
            break;
        }
        }
        // These are the first blocks after the request, so the work of taking it up falls inside
        // the probe.
        const RealTimeProbe::Counts counts = RenderProbed(scheduler, sampleTime, 4, peak, finite);
        EXPECT_EQ(counts.allocations, 0u) << round;
        EXPECT_EQ(counts.locks, 0u) << round;
    }
    EXPECT_TRUE(finite);
    EXPECT_GT(peak, 0.001f);
}
