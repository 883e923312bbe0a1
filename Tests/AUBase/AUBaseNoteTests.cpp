// Notes through the instrument base: starts at once on the render thread and
// queued from elsewhere, at their frames, stealing, note-offs, all-notes-off and
// all-sound-off per channel, reset and the running sample count.
#include "support/TestSynth.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace testsynth;

namespace {

constexpr Float64 kRate = 48000;

// Each test starts with a mono unit that has already rendered 64 frames on this thread. MIDI sent
// directly therefore acts at once, and absolute frame numbers start from 64.
class AUInstrumentNotes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mHost.Start(kRate, 1, false, 512), noErr);
        // The first render makes this the render thread.
        ASSERT_EQ(mHost.Render(64), noErr);
    }
    OSStatus Midi(UInt32 status, UInt32 data1, UInt32 data2, UInt32 frame = 0) {
        return MusicDeviceMIDIEvent(mHost.Unit(), status, data1, data2, frame);
    }
    // Calls f on another thread and waits for it.
    template <typename F> void FromOtherThread(F f) { std::thread(f).join(); }
    // Collects note numbers, not voice indices, so tests can compare which notes survive without
    // depending on the voice each one took. Two voices with the same note would appear once.
    std::set<NoteInstanceID> SoundingNotes() {
        std::set<NoteInstanceID> notes;
        for (UInt32 i = 0; i < TestSynth::kVoices; ++i)
            if (mHost.Synth().Voice(i).IsSounding()) notes.insert(mHost.Synth().Voice(i).GetNoteID());
        return notes;
    }
    Host mHost;
};

TEST_F(AUInstrumentNotes, OnTheRenderThreadANoteStartsAtOnce) {
    ASSERT_EQ(Midi(0x90, 60, 100, 7), noErr);
    ASSERT_EQ(mHost.Synth().SoundingVoices(), 1u);
    const SineNote& voice = mHost.Synth().Voice(0);
    EXPECT_EQ(voice.GetState(), kNoteState_Attacked);
    EXPECT_EQ(voice.GetPitch(), 60.0f);
    EXPECT_EQ(voice.GetVelocity(), 100.0f);
    EXPECT_EQ(voice.GetNoteID(), 60u);
    EXPECT_EQ(voice.GetRelativeStartFrame(), 7u);
    // The absolute frame is the running sample count at the start of the block, 64 after the
    // set-up, plus the frame within the block.
    EXPECT_EQ(voice.GetAbsoluteStartFrame(), 64u + 7u);
    EXPECT_EQ(voice.GetGroup()->GroupID(), 0u);
    EXPECT_EQ(voice.GetAudioUnit(), &mHost.Synth());
    EXPECT_EQ(voice.SampleRate(), kRate);
}

TEST_F(AUInstrumentNotes, FromAnotherThreadANoteWaitsForTheNextRender) {
    // Status 0x95 is a note-on for channel 5, which selects group 5 below. Expectations inside the
    // thread only check that the event was accepted.
    FromOtherThread([&] { EXPECT_EQ(Midi(0x95, 62, 90, 3), noErr); });
    EXPECT_EQ(mHost.Synth().SoundingVoices(), 0u);
    ASSERT_EQ(mHost.Render(128), noErr);
    ASSERT_EQ(mHost.Synth().SoundingVoices(), 1u);
    EXPECT_EQ(mHost.Synth().Voice(0).GetGroup()->GroupID(), 5u);
    EXPECT_EQ(mHost.Synth().Voice(0).GetRelativeStartFrame(), 3u);
    // The sine starts at frame 3 of that block.
    EXPECT_EQ(mHost.Samples(0)[2], 0.0f);
    // A sine is also zero at its very first frame, so a later frame is compared to prove the start
    // position.
    EXPECT_NEAR(mHost.Samples(0)[40], ExpectedSine(62, 90, kRate, 3, 40), 1e-5);
}

// With no render yet, no thread counts as the render thread. Even a note from this thread is
// therefore queued and starts in the first block at its own frame.
TEST_F(AUInstrumentNotes, BeforeTheFirstRenderNotesAreQueued) {
    Host fresh;
    ASSERT_EQ(fresh.Start(kRate, 1, false, 256), noErr);
    ASSERT_EQ(MusicDeviceMIDIEvent(fresh.Unit(), 0x90, 69, 127, 10), noErr);
    EXPECT_EQ(fresh.Synth().SoundingVoices(), 0u);
    ASSERT_EQ(fresh.Render(256), noErr);
    EXPECT_EQ(fresh.Synth().SoundingVoices(), 1u);
    EXPECT_NEAR(fresh.Samples(0)[100], ExpectedSine(69, 127, kRate, 10, 100), 1e-5);
}

TEST_F(AUInstrumentNotes, NotesSoundFromTheirFramesInsideABlock) {
    ASSERT_EQ(Midi(0x90, 57, 127, 100), noErr);                             // at once, frame 100
    FromOtherThread([&] { EXPECT_EQ(Midi(0x91, 64, 64, 300), noErr); });   // queued, frame 300
    ASSERT_EQ(mHost.Render(512), noErr);
    const std::vector<Float32>& out = mHost.Samples(0);
    // Checking each frame covers the silence before frame 100, the single note up to frame 300 and
    // the sum of both after it. The tolerance is twice the one used for a single note.
    for (UInt32 k = 0; k < 512; ++k) {
        const double expected = ExpectedSine(57, 127, kRate, 100, k) + ExpectedSine(64, 64, kRate, 300, k);
        ASSERT_NEAR(out[k], expected, 2e-5) << "frame " << k;
    }
}

TEST_F(AUInstrumentNotes, QueuedFramesBeyondTheBlockPlayAtItsLastFrame) {
    FromOtherThread([&] { EXPECT_EQ(Midi(0x90, 60, 100, 5000), noErr); });
    ASSERT_EQ(mHost.Render(128), noErr);
    // Frame 5000 lies outside a block of 128, so it is held to 127, the last valid index.
    EXPECT_EQ(mHost.Synth().Voice(0).GetRelativeStartFrame(), 127u);
}

// Four notes fill the pool. After the first steal the velocities are 100, 80, 60 and 90, so the
// next victim is note 63 and not the newly started note 70.
TEST_F(AUInstrumentNotes, AFullPoolStealsTheLowestAmplitude) {
    const UInt8 velocities[] = {100, 30, 80, 60};
    for (UInt8 i = 0; i < 4; ++i) ASSERT_EQ(Midi(0x90, 60 + i, velocities[i]), noErr);
    ASSERT_EQ(SoundingNotes(), (std::set<NoteInstanceID>{60, 61, 62, 63}));
    ASSERT_EQ(Midi(0x90, 70, 90), noErr);
    EXPECT_EQ(SoundingNotes(), (std::set<NoteInstanceID>{60, 62, 63, 70})); // 61 (velocity 30) was stolen
    ASSERT_EQ(Midi(0x90, 71, 90), noErr);
    EXPECT_EQ(SoundingNotes(), (std::set<NoteInstanceID>{60, 62, 70, 71})); // then 63 (velocity 60)
}

// Note 60 starts at absolute frame 64 and the next three at 128. With equal velocities, the start
// time decides.
TEST_F(AUInstrumentNotes, AmongEqualAmplitudesTheEarliestIsStolen) {
    ASSERT_EQ(Midi(0x90, 60, 50, 0), noErr);
    ASSERT_EQ(mHost.Render(64), noErr);
    for (UInt8 note : {61, 62, 63}) ASSERT_EQ(Midi(0x90, note, 50, 0), noErr);
    ASSERT_EQ(Midi(0x90, 64, 50, 0), noErr);
    EXPECT_EQ(SoundingNotes(), (std::set<NoteInstanceID>{61, 62, 63, 64}));
}

TEST_F(AUInstrumentNotes, NoteOffReleasesAtItsFrameAndFreesTheVoice) {
    ASSERT_EQ(Midi(0x90, 69, 127, 0), noErr);
    ASSERT_EQ(mHost.Render(256), noErr);
    // The release frame counts from the start of the next block, so the note sounds through frames
    // 0 to 49 of it and is silent from frame 50.
    ASSERT_EQ(Midi(0x80, 69, 0, 50), noErr);
    EXPECT_EQ(mHost.Synth().Voice(0).GetState(), kNoteState_Released);
    EXPECT_EQ(mHost.Synth().Voice(0).GetRelativeReleaseFrame(), 50u);
    ASSERT_EQ(mHost.Render(256), noErr);
    EXPECT_NE(mHost.Samples(0)[49], 0.0f);
    EXPECT_EQ(mHost.Samples(0)[50], 0.0f);
    EXPECT_TRUE(mHost.Synth().Voice(0).IsFree());
}

TEST_F(AUInstrumentNotes, VelocityZeroIsNoteOffAndDataBytesAreSevenBit) {
    // Only the low seven bits count: 0xC8 is 200, and 200 minus 128 is 72.
    ASSERT_EQ(Midi(0x90, 0xC8, 100), noErr); // note byte 0xC8 is note 72
    EXPECT_EQ(SoundingNotes(), (std::set<NoteInstanceID>{72}));
    // A note-on with velocity 0 releases the sounding note and starts no new one.
    ASSERT_EQ(Midi(0x90, 72, 0, 0), noErr);
    EXPECT_EQ(mHost.Synth().Voice(0).GetState(), kNoteState_Released);
    EXPECT_EQ(Midi(0x40, 1, 2), noErr); // a data byte as status: ignored
    EXPECT_EQ(Midi(0xF8, 0, 0), noErr); // system real time: ignored
}

// Voices 0 and 1 hold the same note in group 0, started 64 frames apart, and voice 2 holds it in
// group 9. One stop must release the older of the first two and leave the others attacked.
TEST_F(AUInstrumentNotes, StopNoteReleasesOnlyInItsGroupEarliestFirst) {
    ASSERT_EQ(Midi(0x90, 60, 100), noErr); // channel 0
    ASSERT_EQ(mHost.Render(64), noErr);
    ASSERT_EQ(Midi(0x90, 60, 100), noErr); // channel 0 again
    ASSERT_EQ(Midi(0x99, 60, 100), noErr); // channel 9
    ASSERT_EQ(mHost.Synth().StopNote(0, 60, 0), noErr);
    EXPECT_EQ(mHost.Synth().Voice(0).GetState(), kNoteState_Released);
    EXPECT_EQ(mHost.Synth().Voice(1).GetState(), kNoteState_Attacked);
    EXPECT_EQ(mHost.Synth().Voice(2).GetState(), kNoteState_Attacked);
    // The groups are numbered 0 to 15, so both 40 and the first number past the end, 16, are
    // refused.
    EXPECT_EQ(mHost.Synth().StopNote(40, 60, 0), kAudioUnitErr_InvalidElement);
    MusicDeviceNoteParams params{2, 60, 100, {}};
    EXPECT_EQ(mHost.Synth().StartNote(kMusicNoteEvent_UseGroupInstrument, 16, nullptr, 0, params),
              kAudioUnitErr_InvalidElement);
}

TEST_F(AUInstrumentNotes, AllNotesOffAndAllSoundOffActOnOneChannel) {
    ASSERT_EQ(Midi(0x90, 60, 100), noErr);
    ASSERT_EQ(Midi(0x90, 61, 100), noErr);
    ASSERT_EQ(Midi(0x99, 62, 100), noErr);
    ASSERT_EQ(Midi(0xB0, 123, 0), noErr); // all notes off, channel 0
    EXPECT_EQ(mHost.Synth().Voice(0).GetState(), kNoteState_Released);
    EXPECT_EQ(mHost.Synth().Voice(1).GetState(), kNoteState_Released);
    EXPECT_EQ(mHost.Synth().Voice(2).GetState(), kNoteState_Attacked);
    ASSERT_EQ(Midi(0xB9, 120, 0), noErr); // all sound off, channel 9
    // All sound off puts the note in the fast-released state, where all notes off gives an
    // ordinary release. The kill frame is the frame of the message, here 0.
    EXPECT_EQ(mHost.Synth().Voice(2).GetState(), kNoteState_FastReleased);
    EXPECT_EQ(mHost.Synth().Voice(2).GetRelativeKillFrame(), 0u);
    ASSERT_EQ(mHost.Render(64), noErr);
    // One further render is enough to finish both kinds of release and free the three voices.
    EXPECT_EQ(mHost.Synth().SoundingVoices(), 0u);
}

TEST_F(AUInstrumentNotes, AllNotesOffFromAnotherThreadWaitsForTheNextRender) {
    ASSERT_EQ(Midi(0x90, 60, 100), noErr);
    FromOtherThread([&] { EXPECT_EQ(mHost.Synth().HandleAllNotesOff(0), noErr); });
    // The request from the other thread has returned, yet the voice is unchanged, because the
    // release is carried out by the next render.
    EXPECT_EQ(mHost.Synth().Voice(0).GetState(), kNoteState_Attacked);
    ASSERT_EQ(mHost.Render(64), noErr);
    EXPECT_TRUE(mHost.Synth().Voice(0).IsFree());
}

TEST_F(AUInstrumentNotes, ResetKillsEveryNoteAtFrameZeroAndFreesIt) {
    // The three notes go to channels 0, 1 and 2, so the reset is shown to reach past a single
    // channel.
    for (UInt8 note : {60, 61, 62}) ASSERT_EQ(Midi(0x90 | (note - 60), note, 100), noErr);
    ASSERT_EQ(AudioUnitReset(mHost.Unit(), kAudioUnitScope_Global, 0), noErr);
    // The voices are free straight after the reset, before any render, and the block that follows
    // is silent.
    EXPECT_EQ(mHost.Synth().SoundingVoices(), 0u);
    ASSERT_EQ(mHost.Render(64), noErr);
    for (Float32 sample : mHost.Samples(0)) ASSERT_EQ(sample, 0.0f);
}

TEST_F(AUInstrumentNotes, TheRunningSampleCountAdvancesByEachBlock) {
    EXPECT_EQ(mHost.Synth().GetAbsoluteSampleFrame(), 64u);
    ASSERT_EQ(mHost.Render(100), noErr);
    // A render of zero frames succeeds and adds nothing: 64 + 100 + 0 is 164.
    ASSERT_EQ(mHost.Render(0), noErr);
    EXPECT_EQ(mHost.Synth().GetAbsoluteSampleFrame(), 164u);
}

TEST_F(AUInstrumentNotes, CleanupAndInitialiseFreeTheVoices) {
    ASSERT_EQ(Midi(0x90, 60, 100), noErr);
    // Uninitialising drops both the sounding note and the output buffer. After initialising again
    // the unit renders silence, so the old note does not come back.
    ASSERT_EQ(AudioUnitUninitialize(mHost.Unit()), noErr);
    EXPECT_EQ(mHost.Synth().SoundingVoices(), 0u);
    EXPECT_FALSE(mHost.Synth().GetOutput(0)->HasBuffer());
    ASSERT_EQ(AudioUnitInitialize(mHost.Unit()), noErr);
    ASSERT_EQ(mHost.Render(64), noErr);
    for (Float32 sample : mHost.Samples(0)) ASSERT_EQ(sample, 0.0f);
}

TEST(SynthNoteDefaults, AFreshNoteIsFreeWithNoFrames) {
    SineNote note;
    EXPECT_TRUE(note.IsFree());
    EXPECT_FALSE(note.IsSounding());
    EXPECT_EQ(note.GetRelativeReleaseFrame(), SynthNote::kNoFrame);
    EXPECT_EQ(note.GetAudioUnit(), nullptr);
    // A note that belongs to no unit answers 0 for a global parameter.
    EXPECT_EQ(note.GetGlobalParameter(0), 0.0f);
    // Killing a free note leaves it free.
    note.Kill(5);
    EXPECT_TRUE(note.IsFree());
    // Pitch 0 is 69 semitones below the 440 Hz reference, about 8.18 Hz.
    EXPECT_NEAR(note.Frequency(), 440.0 * std::pow(2.0, -69.0 / 12.0), 1e-9); // pitch 0
}

} // namespace
