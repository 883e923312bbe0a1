// A render thread renders while a second thread changes parameters, plays and
// releases notes and reads the instrument's meters and flags. Run under
// ThreadSanitizer: the hand-overs must be free of data races, and render must
// keep producing finite samples.
#include "ComponentFixture.h"
#include "InstrumentFixture.h"

#include "PadParameterIndex.h"
#include "TarvokinelleProperties.h"

#include <CoreFoundation/CFRef.h>

#include <Host/MidiScheduler.h>
#include <Host/RenderBufferList.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace PadParameter;

namespace {

// Renders blocks on its own thread until told to stop, with host MIDI delivered
// on that thread before each block.
class RenderThread {
public:
    // The unit and the scheduler are borrowed and have to outlive this object. Rendering starts
    // inside the constructor, so notes should be scheduled before it runs.
    RenderThread(AudioUnit unit, Host::MidiScheduler& scheduler, UInt32 channels)
        : mUnit(unit), mScheduler(scheduler), mBuffers(Host::MakeFloatStreamFormat(44100.0, channels, false), 512),
          mChannels(channels), mThread([this] { Run(); })
    {
    }
    // Destroying a std::thread that is still joinable ends the process, so an ASSERT that leaves a
    // test early depends on this join.
    ~RenderThread() { Stop(); }

    // Lets the block in progress finish, then waits for the thread. A second call finds nothing to
    // join, so a test can stop the thread itself and the destructor can still call this.
    void Stop()
    {
        mRunning.store(false);
        if (mThread.joinable())
            mThread.join();
    }
    int Blocks() const { return mBlocks.load(); }
    bool Finite() const { return mFinite.load(); }
    OSStatus LastStatus() const { return mStatus.load(); }

private:
    void Run()
    {
        std::int64_t sampleTime = 0;
        while (mRunning.load()) {
            // Events that fall within this block go to the unit with their frame offset, on this
            // same thread and before the render call, the way a host delivers MIDI.
            mScheduler.DeliverBlock(sampleTime, 512, [&](UInt32 offset, const Host::MidiEvent& event) {
                MusicDeviceMIDIEvent(mUnit, event.status, event.data1, event.data2, offset);
            });
            AudioTimeStamp timeStamp{};
            timeStamp.mSampleTime = static_cast<Float64>(sampleTime);
            timeStamp.mFlags = kAudioTimeStampSampleTimeValid;
            AudioUnitRenderActionFlags flags = 0;
            const OSStatus status = AudioUnitRender(mUnit, &flags, &timeStamp, 0, 512, mBuffers.Prepare(512));
            // Only failures are stored, so a later good block cannot cover up an earlier error.
            if (status != noErr)
                mStatus.store(status);
            // The flag is only ever cleared, so one bad sample in one channel marks the whole run.
            for (UInt32 c = 0; c < mChannels; ++c)
                for (UInt32 i = 0; i < 512; ++i)
                    if (!std::isfinite(mBuffers.Sample(c, i)))
                        mFinite.store(false);
            sampleTime += 512;
            // Counted last: a block that a waiting test sees has been rendered and its samples
            // checked.
            mBlocks.fetch_add(1);
        }
    }

    AudioUnit mUnit;
    Host::MidiScheduler& mScheduler;
    // After construction only the render thread touches the buffers, so they need no lock.
    Host::RenderBufferList mBuffers;
    UInt32 mChannels;
    // The four atomics are what the two threads share directly: the test clears this one, and the
    // render thread writes the others while the test reads them.
    std::atomic<bool> mRunning{true};
    std::atomic<int> mBlocks{0};
    std::atomic<bool> mFinite{true};
    std::atomic<OSStatus> mStatus{noErr};
    // Declared last because members are initialised in order of declaration: the thread begins to
    // run at once and uses the buffers and atomics above.
    std::thread mThread;
};

// Spins until the render thread has counted that many blocks. Call it only while the thread runs;
// after Stop the count no longer rises and the wait would not end.
void WaitForBlocks(const RenderThread& thread, int blocks)
{
    while (thread.Blocks() < blocks)
        std::this_thread::yield();
}

} // namespace

class ComponentThreadTest : public ComponentFixture {};

TEST_F(ComponentThreadTest, ParameterChangesAndNotesFromAnotherThreadDuringRender)
{
    ASSERT_EQ(Configure(), noErr);
    EverySectionOn();
    Host::MidiScheduler scheduler(4096);
    // Notes come 2000 frames apart and are queued before the render thread exists, so the two
    // threads never share the scheduler. Note 3, at frame 6000, falls in the block that starts at
    // 5632, at offset 368.
    for (int i = 0; i < 200; ++i)
        scheduler.ScheduleNoteOn(i * 2000, 0, static_cast<UInt8>(36 + i % 3), 100);

    RenderThread render(instance->Unit(), scheduler, 2);
    // Makes sure that rendering is under way, so the changes below really overlap it.
    WaitForBlocks(render, 2);
    for (int round = 0; round < 300; ++round) {
        const UInt32 pad = round % 3;
        // Announced: the listener hands them to the render thread.
        Announce(Identifier(pad, kFilterCutoff), 300.0f + 40.0f * round);
        Announce(Identifier(pad, kFilterModSource1), static_cast<float>(round % 2));
        // Pads turn over every three rounds and these switches every two, so each pad gets both
        // values: pad 0 gets 0 in round 0 and 1 in round 3.
        Announce(Identifier(pad, kDistortionAlgorithm), static_cast<float>(round % 2));
        Announce(Identifier(pad, kDistortionTone1), (round % 7) / 7.0f);
        Announce(Identifier(pad, kEnv2AttackTime), 0.001f * (round % 10));
        Announce(Identifier(pad, kLFO2Frequency), 1.0f + round % 9);
        Announce(Identifier(pad, kRootKey), static_cast<float>(36 + pad));
        // Plain sets: read by render and the voices.
        EXPECT_EQ(instance->SetParameter(Identifier(pad, kVolume), 0.5f + (round % 5) / 10.0f), noErr);
        EXPECT_EQ(instance->SetParameter(Identifier(pad, kPan), (round % 3) - 1.0f), noErr);
        EXPECT_EQ(instance->SetParameter(Identifier(pad, kMonoPolyMode), static_cast<float>(round % 2)), noErr);
        EXPECT_EQ(instance->SetParameter(Identifier(pad, 75), (round % 10) / 10.0f), noErr);
        // Notes from this thread: carried out by the next render.
        EXPECT_EQ(instance->MIDIEvent(0x90, 36 + pad, 90, 0), noErr);
        // A note is released every fourth round only. Rounds 3, 7 and 11 release on pads 0, 1 and
        // 2, so all pads see releases while other notes are left to sound.
        if (round % 4 == 3) {
            EXPECT_EQ(instance->MIDIEvent(0x80, 36 + pad, 0, 0), noErr);
        }
        AudioUnitParameterValue value = 0;
        // The value is not compared; the call is here to read a parameter while the other thread
        // renders.
        EXPECT_EQ(instance->GetParameter(Identifier(pad, kFilterCutoff), &value), noErr);
        if (round % 16 == 0)
            std::this_thread::yield();
    }
    // Four more blocks let the render thread take up the last changes and notes before it is
    // stopped.
    WaitForBlocks(render, render.Blocks() + 4);
    render.Stop();
    EXPECT_TRUE(render.Finite());
    EXPECT_EQ(render.LastStatus(), noErr);
}

class InstrumentThreadTest : public InstrumentFixture {};

TEST_F(InstrumentThreadTest, AuditionsFlagsMetersAndZonesAcrossThreads)
{
    ASSERT_NOERR(Configure());
    Host::MidiScheduler scheduler(1024);
    RenderThread render(instance->Unit(), scheduler, 2);
    WaitForBlocks(render, 2);
    std::array<float, Tarvokinelle::kMeterCount> meters{};
    std::array<UInt8, 3> triggers{};
    int triggered = 0;
    for (int round = 0; round < 2000; ++round) {
        const auto pad = static_cast<UInt8>(round % 3);
        // Calls the instrument directly, past the component's MIDI entry, with a start offset that
        // stays within a block of 512 frames.
        EXPECT_NOERR(object->HandleNoteOn(0, 36 + pad, 100, static_cast<UInt32>(round % 512)));
        if (round % 5 == 0) {
            EXPECT_NOERR(object->HandleNoteOff(0, 36 + pad, 0, 0));
        }
        object->GetKitManager().mGlobalVolume.store((round % 10) / 10.0f);
        // In rounds 49, 99 and so on the channel is set to 2 while the notes arrive on 0; the next
        // round sets it back to 0.
        object->SetGlobalMIDIChannel(round % 50 == 49 ? 2 : 0);
        // The zone is one key wide in even rounds and two in odd ones. Its low key stays at the
        // pad's own note, so pad 1 has 37 to 37 or 37 to 38 and note 37 is inside both.
        object->KeyZones().SetZone(pad, 36 + pad, 36 + pad + round % 2, 36 + pad);
        // The meters are marked as read only after a copy that succeeded.
        if (object->CopyMeters(meters))
            object->MarkMetersRead();
        if (object->TakePadTriggers(triggers))
            triggered += triggers[0] + triggers[1] + triggers[2];
        (void)object->IsPadSounding(pad);
        // Every 64 rounds the loop waits for a new block; otherwise all 2000 rounds could pass
        // within very few renders and the threads would hardly meet.
        if (round % 64 == 0)
            WaitForBlocks(render, render.Blocks() + 1);
    }
    // Round 1999 leaves the channel at 2, so it is set back before the last blocks are rendered.
    object->SetGlobalMIDIChannel(0);
    WaitForBlocks(render, render.Blocks() + 3);
    render.Stop();
    // Picks up triggers raised by blocks rendered after the loop last asked. The render thread has
    // ended, so no more can follow.
    if (object->TakePadTriggers(triggers))
        triggered += triggers[0] + triggers[1] + triggers[2];
    EXPECT_TRUE(render.Finite());
    EXPECT_EQ(render.LastStatus(), noErr);
    EXPECT_GT(triggered, 0);
}

// A note from another thread is queued and performed at the start of the next
// render, before the second envelopes render: Env2 restarts at the note's frame
// in that same block.
TEST_F(InstrumentThreadTest, ANoteQueuedFromAnotherThreadRestartsEnv2AtItsFrameInTheSameBlock)
{
    ASSERT_NOERR(Configure());
    ASSERT_NOERR(RenderBlock(512)); // this thread renders from here on
    // The pointer is read again after the next render, which writes the new block's envelope to
    // the same place.
    const double* env2 = RunOutAShortEnv2();
    for (UInt32 i = 0; i < 512; ++i)
        ASSERT_LT(env2[i], 1e-9) << i;

    // Playing the note from another thread sends it through the queue. The join comes before the
    // render, so the note is waiting when the block starts and the result does not depend on
    // timing.
    std::thread host([&] { NoteOn(0, 36, 100, 200); });
    host.join();
    ASSERT_NOERR(RenderBlock(512));
    // The envelope must stay at rest for the 200 frames before the note. A restart at the start of
    // the block would show here.
    for (UInt32 i = 0; i < 200; ++i)
        ASSERT_LT(env2[i], 1e-9) << i;
    EXPECT_GT(env2[201], 0.5);
}

// The editor's requests from its thread while the component renders with its real
// voices: kit and pad loads freeze sounding voices and rewrite parameters, edits,
// restores, names, meters and auditions all cross over to the render thread.
TEST_F(ComponentThreadTest, KitRequestsFromAnotherThreadDuringRender)
{
    using namespace TarvokinelleProperty;
    ASSERT_EQ(Configure(), noErr);
    EverySectionOn();
    const std::string kitPath = testing::TempDir() + "thread-kit.tkpl";
    CFRef<CFURLRef> kitURL(CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(kitPath.c_str()), static_cast<CFIndex>(kitPath.size()), false));
    PV_KitFileProperty kit{};
    kit.url = kitURL.get();
    // Saving first creates the file that the loads in the loop read, so the test needs no kit from
    // outside.
    kit.op = kKitFileSave;
    ASSERT_EQ(instance->SetPropertyValue(kProperty_KitFile, kit), noErr);
    CFRef<CFPropertyListRef> state;
    ASSERT_EQ(instance->SaveState(&state), noErr);

    Host::MidiScheduler scheduler(4096);
    for (int i = 0; i < 200; ++i)
        scheduler.ScheduleNoteOn(i * 1500, 0, static_cast<UInt8>(36 + i % 3), 100);
    RenderThread render(instance->Unit(), scheduler, 2);
    WaitForBlocks(render, 2);
    for (int round = 0; round < 60; ++round) {
        // Of every four rounds, two load, the third backs up and the fourth restores, so a restore
        // always has a snapshot taken one round before.
        kit.op = round % 4 == 3 ? kKitFileRestore : round % 4 == 2 ? kKitFileBackup : kKitFileLoad;
        EXPECT_EQ(instance->SetPropertyValue(kProperty_KitFile, kit), noErr);
        PV_PadEditProperty edit{};
        // Runs through edit operations 0 to 5. The destination is always the pad after the source,
        // so they differ: round 5 goes from pad 2 to pad 0. Six is a multiple of three, so an
        // operation meets the same pair of pads each time.
        edit.op = static_cast<SInt8>(round % 6);
        edit.source = static_cast<SInt16>(round % 3);
        edit.destination = static_cast<SInt16>((round + 1) % 3);
        EXPECT_EQ(instance->SetPropertyValue(kProperty_PadEditBuffer, edit), noErr);
        CFRef<CFStringRef> name(CFStringCreateWithCString(nullptr, "pad", kCFStringEncodingUTF8));
        EXPECT_EQ(instance->SetPropertyValue(kProperty_PartName, PV_PadNameProperty{round % 3, name.get()}), noErr);
        EXPECT_EQ(instance->SetPropertyValue(kProperty_NoteTrigger,
                                             PV_NoteTriggerProperty{static_cast<UInt32>(round % 3), 1, 80}),
                  noErr);
        EXPECT_EQ(instance->SetPropertyValue(kProperty_GlobalVolume, 0.5f + (round % 3) / 4.0f), noErr);
        std::array<float, 8> meters{};
        EXPECT_EQ(instance->GetPropertyValue(kProperty_PeakMeters, &meters), noErr);
        std::array<UInt8, 3> triggers{};
        EXPECT_EQ(instance->GetPropertyValue(kProperty_PadTriggerStates, &triggers), noErr);
        // Every tenth round the whole saved state is put back and a panic follows, on top of the
        // kit and pad requests of that round.
        if (round % 10 == 9) {
            EXPECT_EQ(instance->RestoreState(state.get()), noErr);
            EXPECT_EQ(instance->SetPropertyValue(kProperty_Panic, UInt32{kPanicBoth}), noErr);
        }
        if (round % 8 == 0)
            WaitForBlocks(render, render.Blocks() + 1);
    }
    WaitForBlocks(render, render.Blocks() + 4);
    render.Stop();
    EXPECT_TRUE(render.Finite());
    EXPECT_EQ(render.LastStatus(), noErr);
}
