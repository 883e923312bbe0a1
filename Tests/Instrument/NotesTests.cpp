/*
 * Plays notes into an initialised instrument and checks which pads answer, which voices sound and
 * how parameters steer both. A sounding voice is identified by its key plus 128 times its pad, so
 * key 37 on pad 1 reads as 165. Parameters arrive in two ways: a plain set changes the stored
 * value alone, while an announced one also notifies the listeners. Notes act at once only after a
 * first render, so the fixture renders one block before each test.
 */
#include "InstrumentFixture.h"

#include "PadParameterIndex.h"

#include <AudioToolbox/AudioUnitUtilities.h>

#include <cmath>

using namespace PadParameter;

class NotesTest : public InstrumentFixture {
protected:
    // The base class has to run first, because it provides the instance that Configure
    // initialises.
    void SetUp() override
    {
        InstrumentFixture::SetUp();
        ASSERT_NOERR(Configure());
        // The first render runs the refresh; afterwards this thread is the render
        // thread and notes act at once.
        ASSERT_NOERR(RenderBlock(512));
    }

    // A plain set with no announcement. It is enough for settings looked up when a note arrives,
    // such as solo, mute and mono/poly, but not for those the key zones or pad objects keep for
    // themselves.
    void SetPadParameter(UInt32 pad, UInt32 index, float value) { SetParameter(Identifier(pad, index), value); }

    // A parameter set as the editor makes it: stored and announced to the listeners.
    void AnnounceParameter(AudioUnitParameterID id, float value)
    {
        // The null listener and object in the call below mean that no listener is left out as the
        // sender, so the instrument's own listener hears the change.
        const AudioUnitParameter parameter{instance->Unit(), id, kAudioUnitScope_Global, 0};
        ASSERT_NOERR(AUParameterSet(nullptr, nullptr, &parameter, value, 0));
    }

    // Takes the combined pitch, key plus 128 times the pad, and gives the state of the first
    // sounding voice that has it. Free is the answer when no voice matches.
    SynthNoteState StateOfPitch(UInt32 pitch)
    {
        for (UInt32 v = 0; v < 8; ++v) {
            const TestDrumVoice& voice = object->Pool().Voice(v);
            if (voice.IsSounding() && static_cast<UInt32>(voice.GetPitch()) == pitch)
                return voice.GetState();
        }
        return kNoteState_Free;
    }
};

TEST_F(NotesTest, EachDefaultKeyPlaysItsOwnPad)
{
    NoteOn(0, 36, 100, 0);
    NoteOn(0, 37, 100, 0);
    NoteOn(0, 38, 100, 0);
    // Key 39 lies in no default zone, so it must add neither a voice nor a trigger.
    NoteOn(0, 39, 100, 0);
    EXPECT_EQ(SoundingPitches(), (std::vector<UInt32>{36, 37 + 128, 38 + 256}));
    std::array<UInt8, 3> triggers{};
    ASSERT_TRUE(object->TakePadTriggers(triggers));
    EXPECT_EQ(triggers, (std::array<UInt8, 3>{1, 1, 1}));
    // Taking the triggers clears them, so a second take without new notes gives zeros.
    ASSERT_TRUE(object->TakePadTriggers(triggers));
    EXPECT_EQ(triggers, (std::array<UInt8, 3>{0, 0, 0}));
}

TEST_F(NotesTest, NotesBeforeTheFirstRenderStartAtTheNextRender)
{
    // A fresh instance is needed, because the one from SetUp has already rendered and would start
    // the note at once.
    Open();
    ASSERT_NOERR(Configure());
    NoteOn(0, 37, 100, 100);
    EXPECT_TRUE(SoundingPitches().empty());
    ASSERT_NOERR(RenderBlock(512));
    EXPECT_EQ(SoundingPitches(), (std::vector<UInt32>{37 + 128}));
    const std::vector<float> left = OutputChannel(0, 512);
    // The note keeps its offset of 100 although it waited for the render. Frame 100 is its first
    // frame and is still zero, so sound is expected from frame 101.
    for (UInt32 i = 0; i <= 100; ++i)
        ASSERT_EQ(left[i], 0.0f) << i;
    EXPECT_NE(left[101], 0.0f);
}

TEST_F(NotesTest, GlobalMIDIChannelFiltersNoteOns)
{
    // The global channel counts from 1 and the note's channel from 0, so 10 lets channel 9
    // through. A global channel of 0 lets through notes of any channel.
    object->SetGlobalMIDIChannel(10);
    NoteOn(0, 36, 100, 0);
    EXPECT_TRUE(SoundingPitches().empty());
    NoteOn(9, 36, 100, 0);
    EXPECT_EQ(SoundingPitches(), (std::vector<UInt32>{36}));
    object->SetGlobalMIDIChannel(0);
    NoteOn(3, 37, 100, 0);
    EXPECT_EQ(SoundingPitches(), (std::vector<UInt32>{36, 37 + 128}));
}

TEST_F(NotesTest, OverlappingZonesStartAndReleaseEveryMatchingPad)
{
    // The arguments are pad, low key, high key and root key. Zones 36 to 40 and 38 to 45 overlap
    // at 38 to 40, so key 39 starts both pads, heard as 39 and 167.
    object->KeyZones().SetZone(0, 36, 40, 36);
    object->KeyZones().SetZone(1, 38, 45, 38);
    SetPadParameter(0, kMonoPolyMode, 1);
    SetPadParameter(1, kMonoPolyMode, 1);
    NoteOn(2, 39, 100, 0);
    EXPECT_EQ(SoundingPitches(), (std::vector<UInt32>{39, 39 + 128}));
    EXPECT_EQ(StateOfPitch(39), kNoteState_Attacked);
    // The global channel does not filter note-offs; the base stops the note in
    // the channel's group only.
    object->SetGlobalMIDIChannel(16);
    // The global channel of 16 would admit only note-ons on channel 15, yet this note-off on
    // channel 2 must release both voices.
    NoteOff(2, 39, 10);
    EXPECT_EQ(StateOfPitch(39), kNoteState_Released);
    EXPECT_EQ(StateOfPitch(39 + 128), kNoteState_Released);
}

TEST_F(NotesTest, SoloAndMuteSilencePads)
{
    SetPadParameter(1, kSolo, 1);
    // One soloed pad silences the pads that are not soloed themselves, without any mute being set.
    EXPECT_TRUE(object->IsPadSilenced(0));
    EXPECT_FALSE(object->IsPadSilenced(1));
    EXPECT_TRUE(object->IsPadSilenced(2));
    NoteOn(0, 36, 100, 0);
    NoteOn(0, 37, 100, 0);
    EXPECT_EQ(SoundingPitches(), (std::vector<UInt32>{37 + 128}));

    SetPadParameter(1, kSolo, 0);
    SetPadParameter(2, kMute, 0.5f); // below 1 counts as muted
    EXPECT_TRUE(object->IsPadSilenced(2));
    NoteOn(0, 38, 100, 0);
    EXPECT_EQ(SoundingPitches(), (std::vector<UInt32>{37 + 128}));
    std::array<UInt8, 3> triggers{};
    // Pad 1's flag comes from the note played under solo, since nothing has taken the flags until
    // now. The notes for silenced pads 0 and 2 set none.
    ASSERT_TRUE(object->TakePadTriggers(triggers));
    EXPECT_EQ(triggers, (std::array<UInt8, 3>{0, 1, 0}));

    // A soloed pad plays even while another pad is soloed too.
    SetPadParameter(0, kSolo, 1);
    SetPadParameter(1, kSolo, 1);
    EXPECT_FALSE(object->IsPadSilenced(0));
    EXPECT_FALSE(object->IsPadSilenced(1));
}

TEST_F(NotesTest, MonoPadCutsItsSoundingVoicesPolyPadKeepsThem)
{
    NoteOn(0, 36, 100, 0);
    ASSERT_NOERR(RenderBlock(512));
    NoteOn(0, 36, 90, 200);
    // The first voice is killed at the new note's frame; the new one starts.
    int fastReleased = 0, attacked = 0;
    // The states are counted directly because both voices have the same pitch. They are read
    // before the next render, while the killed voice is still fading.
    for (UInt32 v = 0; v < 8; ++v) {
        const auto state = object->Pool().Voice(v).GetState();
        fastReleased += state == kNoteState_FastReleased;
        attacked += state == kNoteState_Attacked;
    }
    EXPECT_EQ(fastReleased, 1);
    EXPECT_EQ(attacked, 1);
    ASSERT_NOERR(RenderBlock(512));
    EXPECT_EQ(SoundingPitches().size(), 1u);

    // In poly mode the second note on the same key adds a voice, so 165 appears twice. Pad 0's
    // voice goes on untouched.
    SetPadParameter(1, kMonoPolyMode, 1);
    NoteOn(0, 37, 100, 0);
    NoteOn(0, 37, 100, 10);
    ASSERT_NOERR(RenderBlock(512));
    EXPECT_EQ(SoundingPitches(), (std::vector<UInt32>{36, 37 + 128, 37 + 128}));
}

TEST_F(NotesTest, RootKeyHeardByTheListenerCollapsesTheZone)
{
    // The key is truncated, so 40.7 becomes 40, and low, high and root key all move to it.
    AnnounceParameter(Identifier(0, kRootKey), 40.7f);
    EXPECT_EQ(object->KeyZones().LowKey(0), 40);
    EXPECT_EQ(object->KeyZones().HighKey(0), 40);
    EXPECT_EQ(object->KeyZones().RootKey(0), 40);
    // Once the root key has collapsed the zone, announced high and low keys no longer widen it.
    AnnounceParameter(Identifier(0, kHighKey), 50.0f);
    AnnounceParameter(Identifier(0, kLowKey), 30.0f);
    EXPECT_EQ(object->KeyZones().LowKey(0), 40);
    EXPECT_EQ(object->KeyZones().HighKey(0), 40);
    // A plain set reaches the stored value only.
    SetParameter(Identifier(1, kRootKey), 60.0f);
    EXPECT_EQ(object->KeyZones().RootKey(1), 37);

    // The old default key no longer finds pad 0.
    NoteOn(0, 36, 100, 0);
    EXPECT_TRUE(SoundingPitches().empty());
    NoteOn(0, 40, 100, 0);
    EXPECT_EQ(SoundingPitches(), (std::vector<UInt32>{40}));
}

TEST_F(NotesTest, SecondEnvelopeRestartsAtTheNoteFrame)
{
    // The pointer stays valid across the renders below, since nothing reallocates the blocks. Pad
    // 0 occupies the first 512 values and pad 1 the next 512.
    const double* env2 = RunOutAShortEnv2();
    for (UInt32 i = 0; i < 512; ++i)
        ASSERT_LT(env2[i], 1e-9) << i;

    NoteOn(0, 36, 100, 200);
    ASSERT_NOERR(RenderBlock(512));
    for (UInt32 i = 0; i < 200; ++i)
        ASSERT_LT(env2[i], 1e-9) << i;
    EXPECT_GT(env2[201], 0.5);
    // Pads the note did not select keep their envelopes.
    EXPECT_NEAR(env2[512 + 201], env2[512 + 199], 1e-3);
}

TEST_F(NotesTest, ListenerChangesReachThePadObjectsPlainSetsWaitForARefresh)
{
    // Plays one note and returns the highest level over 10 blocks, 5,120 frames. Running until the
    // voice has ended keeps one measurement from leaking into the next.
    auto peakOfNote = [&] {
        NoteOn(0, 36, 127, 0);
        float peak = 0.0f;
        for (int b = 0; b < 10; ++b) { // until the stand-in voice has ended
            EXPECT_NOERR(RenderBlock(512));
            for (float s : OutputChannel(0, 512))
                peak = std::max(peak, std::fabs(s));
        }
        return peak;
    };
    const float open = peakOfNote();
    EXPECT_GT(open, 0.5f);

    // A low-pass at 100 Hz on the 1 kHz note, set plainly: nothing changes yet.
    SetPadParameter(0, kFilterType, 0);
    SetPadParameter(0, kFilterCutoff, 100.0f);
    SetPadParameter(0, kFilterSwitch, 1.0f);
    EXPECT_NEAR(peakOfNote(), open, 1e-3f);

    // Announced, the switch reaches the filter section (after its cross-fade).
    AnnounceParameter(Identifier(0, kFilterSwitch), 1.0f);
    AnnounceParameter(Identifier(0, kFilterCutoff), 100.0f);
    ASSERT_NOERR(RenderBlock(512));
    ASSERT_NOERR(RenderBlock(512));
    // Even a gentle one-pole low-pass at 100 Hz leaves about a tenth of a 1 kHz tone, so a fifth
    // leaves some margin.
    EXPECT_LT(peakOfNote(), 0.2f * open);
}
