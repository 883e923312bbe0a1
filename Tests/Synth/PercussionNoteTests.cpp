// The voice: its velocity law and note numbering, the model it builds in its
// arena slot, and notes through the instrument base: start inside a block,
// end and free, freeze, release and kill frames, mono and poly pads, stealing.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "DrumSynth.h"
#include "PercussionNote.h"
#include "support/VoiceTestInstrument.h"

using namespace voice_test;

namespace {

constexpr uint32_t kBlock = 512;
// Index of the pad parameter that is 0 for a mono pad and 1 for a poly pad.
constexpr uint32_t kMonoPoly = 7;
constexpr uint32_t kEnv1Attack = 14;
constexpr uint32_t kEnv1Decay = 15;
constexpr uint32_t kEnv1Sustain = 16;
constexpr uint32_t kEnv1Release = 17;
// With 0 the envelope runs to its end regardless of the note-off; with 1 the note is held until
// the note-off starts its release.
constexpr uint32_t kEnv1TriggerMode = 20;
// Tuning is in semitones: 12 doubles the pitch ratio.
constexpr uint32_t kTuning = 4;

// 10^(-4.8 (1 - x)) with x from the curve law, in double precision.
double ExpectedGain(double v, double c) {
    // As c nears 0 the curve law tends to 0/0, so small curves use the straight line. For v = 64
    // and c = 2, the logarithm of 4.22 is 1.44, and half of it gives x = 0.72.
    const double x =
        std::fabs(c) < 0.001 ? v / 127.0 : std::log(1.0 - v * (1.0 - std::exp(c)) / 127.0) / c;
    // The range is 4.8 decades, or 96 dB. On the linear curve, velocity 64 gives 10^(-4.8 *
    // 63/127), about 0.0042.
    return std::pow(10.0, -4.8 * (1.0 - x));
}

// The curved branch alone, so c must not be 0, where it would divide zero by zero.
double CurveX(double v, double c) {
    return std::log(1.0 - v * (1.0 - std::exp(c)) / 127.0) / c;
}

// Each test gets a new host, so voices are handed out from index 0 and the pads hold their
// defaults.
class VoiceNotes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mHost.initialized);
        // A first render before any note makes this thread the render thread; tests that build a
        // second host do the same for it.
        ASSERT_EQ(mHost.Render(64), noErr); // this thread renders
    }
    VoiceTestInstrument& Synth() { return mHost.Instrument(); }
    // Finds the lowest-numbered sounding voice on the pad, or null. A voice that is fading out
    // still counts as sounding, so with two notes on one pad this need not be the newer one.
    PercussionNote* VoiceOf(int32_t pad) {
        for (uint32_t i = 0; i < kVoiceCount; ++i)
            if (Synth().Voice(i).IsSounding() && Synth().Voice(i).PadIndex() == pad)
                return &Synth().Voice(i);
        return nullptr;
    }
    VoiceTestHost mHost;
};

} // namespace

TEST(PercussionNoteVelocity, GainTableForCurves0_1_2AndMinus2) {
    for (double c : {0.0, 1.0, 2.0, -2.0})
        for (double v : {0.0, 64.0, 127.0}) {
            const double expected = ExpectedGain(v, c);
            // The tolerance is relative because gains run from about 0.000016 to 1; an absolute
            // one fit for the top would accept anything at the bottom.
            EXPECT_NEAR(PercussionNote::VelocityAmplitude(float(v), float(c)), expected,
                        expected * 2e-6)
                << "curve " << c << " velocity " << v;
        }
    // The worked values: linear x = 64/127; c = 2 gives x of about 0.72,
    // c = -2 about 0.29, c = 0.5 about 0.57; 127 gives 1 and 0 gives 10^-4.8.
    EXPECT_NEAR(PercussionNote::VelocityAmplitude(64, 0), std::pow(10.0, -4.8 * 63.0 / 127.0),
                1e-7);
    // These lines check the test's own formula against the worked values, so a mistake in it
    // cannot quietly agree with the voice.
    EXPECT_NEAR(CurveX(64, 2), 0.72, 0.005);
    EXPECT_NEAR(CurveX(64, -2), 0.29, 0.005);
    EXPECT_NEAR(CurveX(64, 0.5), 0.57, 0.005);
    // The ends do not depend on the curve: at 127 the logarithm is of e^c, which gives x = 1, and
    // at 0 it is of 1, which gives x = 0.
    for (float c : {-2.0f, 0.0f, 0.5f, 6.0f}) {
        EXPECT_FLOAT_EQ(PercussionNote::VelocityAmplitude(127, c), 1.0f) << c;
        EXPECT_NEAR(PercussionNote::VelocityAmplitude(0, c), 1.584893e-5, 1e-10) << c;
    }
    // Only |c| below 0.001 is linear.
    EXPECT_FLOAT_EQ(PercussionNote::VelocityAmplitude(64, 0.0009f),
                    PercussionNote::VelocityAmplitude(64, 0));
    EXPECT_NE(PercussionNote::VelocityAmplitude(64, 0.5f),
              PercussionNote::VelocityAmplitude(64, 0));
}

TEST(PercussionNoteVelocity, InputsOutsideTheirRangesAreHeld) {
    // Velocities are held to 0..127, so 200 acts as 127 and -5 as 0.
    EXPECT_FLOAT_EQ(PercussionNote::VelocityAmplitude(200, 1), 1.0f);
    EXPECT_NEAR(PercussionNote::VelocityAmplitude(-5, 1), 1.584893e-5, 1e-10);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN velocity counts as 0, the quietest note, and a NaN curve as 0, the linear law.
    EXPECT_FLOAT_EQ(PercussionNote::VelocityAmplitude(nan, 1),
                    PercussionNote::VelocityAmplitude(0, 1));
    EXPECT_FLOAT_EQ(PercussionNote::VelocityAmplitude(64, nan),
                    PercussionNote::VelocityAmplitude(64, 0));
    // The curve is held at 6 from above. Unheld, exp(1e30) would overflow to infinity.
    EXPECT_FLOAT_EQ(PercussionNote::VelocityAmplitude(64, 1e30f),
                    PercussionNote::VelocityAmplitude(64, 6));
    // Velocity 0 matters here: with an infinite exponential the law would multiply 0 by infinity
    // and give NaN.
    for (float v : {0.0f, 1.0f, 64.0f, 127.0f})
        for (float c : {-1e30f, -2.0f, 6.0f, 1e30f})
            EXPECT_TRUE(std::isfinite(PercussionNote::VelocityAmplitude(v, c)));
}

TEST(PercussionNotePitch, PadAndKeyFromThePitch) {
    // A pitch is pad * 128 + key with the fraction dropped, so 164 is pad 1, key 36. Three pads
    // end at 383, and 384 is refused; a negative pitch is held to 0.
    struct Case {
        float pitch;
        bool ok;
        int32_t pad;
        uint32_t key;
    } cases[] = {{164.0f, true, 1, 36},  {38.0f, true, 0, 38}, {38.9f, true, 0, 38},
                 {383.0f, true, 2, 127}, {256.0f, true, 2, 0}, {384.0f, false, 3, 0},
                 {-3.0f, true, 0, 0}};
    for (const Case& c : cases) {
        // Starting values that no accepted pitch can produce, so a result left unwritten shows up.
        int32_t pad = -1;
        uint32_t key = 999;
        EXPECT_EQ(PercussionNote::SplitPitch(c.pitch, pad, key), c.ok) << c.pitch;
        // For a refused pitch only the return value is checked, so the pad and key in that row are
        // not compared.
        if (c.ok) {
            EXPECT_EQ(pad, c.pad) << c.pitch;
            EXPECT_EQ(key, c.key) << c.pitch;
        }
    }
    int32_t pad = -1;
    uint32_t key = 0;
    EXPECT_TRUE(PercussionNote::SplitPitch(std::numeric_limits<float>::quiet_NaN(), pad, key));
    EXPECT_EQ(pad, 0);
}

TEST_F(VoiceNotes, EachPadBuildsItsModelInTheVoicesArenaSlot) {
    ASSERT_EQ(mHost.NoteOn(36, 100), noErr); // pad 0, bass drum, voice 0
    ASSERT_EQ(mHost.NoteOn(38, 100), noErr); // pad 2, hi-hat, voice 1
    PercussionNote& second = Synth().Voice(1);
    ASSERT_TRUE(second.IsSounding());
    EXPECT_EQ(second.PadIndex(), 2);
    EXPECT_EQ(second.Key(), 38u);
    ASSERT_NE(second.Model(), nullptr);
    EXPECT_EQ(second.Model()->Kind(), uint32_t(DrumSynth::kElectroHiHat));
    // Voice i builds its model at the start of its own 8192-byte slot, so voice 1's model must lie
    // exactly one slot after the arena's beginning.
    EXPECT_EQ(reinterpret_cast<const std::byte*>(second.Model()), Synth().Arena() + 8192 * 1);
    EXPECT_EQ(reinterpret_cast<const std::byte*>(Synth().Voice(0).Model()), Synth().Arena());
    EXPECT_EQ(Synth().Voice(0).Model()->Kind(), uint32_t(DrumSynth::kBassDrum));
    // The voice's copy: standard values as stored, model rows mapped, accent 0.
    EXPECT_FLOAT_EQ(second.Parameters()[0], 2.0f);
    // An index in the model's own rows: the voice's copy holds the mapped value in hertz rather
    // than the stored position.
    EXPECT_NEAR(second.Parameters()[75 + 7], 5000.0f, 0.5f); // "EHH:Mid Band Frequency"
    EXPECT_EQ(second.Parameters()[13], 0.0f);
}

TEST_F(VoiceNotes, AnUnknownModelBuildsNothingAndFreesTheVoiceAtItsFirstRender) {
    // Parameter 0 of a pad selects its model, and 7 matches none.
    Synth().SetPad(1, 0, 7.0f);
    // Cleared first, so that the flag read below can only have been set by this note.
    Synth().ClearPadSounding();
    ASSERT_EQ(mHost.NoteOn(37, 100), noErr);
    EXPECT_EQ(Synth().PadSoundingFlag(1), 1u); // set whether or not a model was built
    EXPECT_EQ(Synth().Voice(0).Model(), nullptr);
    EXPECT_EQ(Synth().Voice(0).PadIndex(), -1);
    // The failed note still occupies its voice until a render lets it end, which is why the free
    // state is checked only afterwards.
    ASSERT_EQ(mHost.Render(kBlock), noErr);
    EXPECT_TRUE(Synth().Voice(0).IsFree());
    for (Float32 s : mHost.Samples())
        ASSERT_EQ(s, 0.0f);
}

TEST_F(VoiceNotes, ANoteStartsAtItsFrameAndIsSilentBeforeIt) {
    ASSERT_EQ(mHost.NoteOn(36, 127, 100), noErr);
    ASSERT_EQ(mHost.Render(kBlock), noErr);
    for (uint32_t i = 0; i <= 100; ++i) // Env1 starts from 0
        ASSERT_EQ(mHost.Samples()[i], 0.0f) << i;
    float peak = 0.0f;
    for (uint32_t i = 101; i < kBlock; ++i)
        peak = std::max(peak, std::fabs(mHost.Samples()[i]));
    EXPECT_GT(peak, 0.05f);
}

TEST_F(VoiceNotes, ANoteEndsByItselfAndFreesItsVoice) {
    ASSERT_EQ(mHost.NoteOn(36, 127), noErr);
    EXPECT_EQ(Synth().SoundingVoices(), 1u);
    std::vector<double> out;
    mHost.RenderSeconds(0.5, out); // attack, hold, decay and 0.5 s release: 0.536 s
    // 0.5 s is just short of the note's full length, so the voice must still be in its release.
    EXPECT_EQ(Synth().SoundingVoices(), 1u);
    EXPECT_GT(Synth().Voice(0).Amplitude(), 0.0f);
    mHost.RenderSeconds(0.6, out);
    EXPECT_EQ(Synth().SoundingVoices(), 0u);
    EXPECT_TRUE(Synth().Voice(0).IsFree());
    EXPECT_EQ(Synth().Voice(0).Amplitude(), 0.0f);
    EXPECT_EQ(Synth().Voice(0).PadIndex(), -1);
    // A free voice has no model to freeze, so the call reports false.
    EXPECT_FALSE(Synth().Voice(0).Freeze());
    // The free voice takes the next note.
    ASSERT_EQ(mHost.NoteOn(37, 127), noErr);
    EXPECT_EQ(Synth().Voice(0).PadIndex(), 1);
}

TEST_F(VoiceNotes, HeldNotesEndAfterTheirNoteOffAndRelease) {
    Synth().SetPad(0, kEnv1TriggerMode, 1.0f);
    Synth().SetPad(0, kEnv1Release, 0.1f);
    ASSERT_EQ(mHost.NoteOn(36, 127), noErr);
    std::vector<double> out;
    // Far longer than the 0.536 s the note would last in trigger mode 0, so only the hold can keep
    // it sounding.
    mHost.RenderSeconds(1.5, out);
    EXPECT_EQ(Synth().SoundingVoices(), 1u);
    ASSERT_EQ(mHost.NoteOff(36, 10), noErr);
    EXPECT_EQ(Synth().Voice(0).GetState(), kNoteState_Released);
    out.clear();
    // Just under the 0.1 s release, so the voice must still be there; the next 0.2 s take it well
    // past the end.
    mHost.RenderSeconds(0.09, out);
    EXPECT_EQ(Synth().SoundingVoices(), 1u);
    mHost.RenderSeconds(0.2, out);
    EXPECT_EQ(Synth().SoundingVoices(), 0u);
}

TEST_F(VoiceNotes, InTriggerModeZeroANoteOffChangesNothing) {
    // The envelopes run through attack, hold, decay and release whatever the
    // note-off: the same sound with and without one.
    VoiceTestHost reference;
    ASSERT_EQ(reference.Render(64), noErr);
    ASSERT_EQ(mHost.NoteOn(36, 100), noErr);
    ASSERT_EQ(reference.NoteOn(36, 100), noErr);
    std::vector<double> released, held;
    mHost.RenderSeconds(0.01, released);
    reference.RenderSeconds(0.01, held);
    ASSERT_EQ(mHost.NoteOff(36, 3), noErr);
    mHost.RenderSeconds(0.7, released);
    reference.RenderSeconds(0.7, held);
    ASSERT_EQ(released.size(), held.size());
    // Compared exactly: both hosts have rendered the same blocks from the same start, so the
    // note-off is the only difference between them.
    for (std::size_t i = 0; i < released.size(); ++i)
        ASSERT_EQ(released[i], held[i]) << i;
    EXPECT_EQ(Synth().SoundingVoices(), 0u);
}

TEST_F(VoiceNotes, ReleaseFramesInTheFirstBlockCountFromTheNotesStart) {
    // Held at full level, released at frame 300 of the block the note starts
    // in at frame 100: the one-sample release falls at frame 300, not 400.
    Synth().SetPad(0, kEnv1TriggerMode, 1.0f);
    // With no attack or decay and full sustain, the envelope stays at full level until the
    // release, so any drop in the output comes from the release alone.
    Synth().SetPad(0, kEnv1Attack, 0.0f);
    Synth().SetPad(0, kEnv1Decay, 0.0f);
    Synth().SetPad(0, kEnv1Sustain, 1.0f);
    Synth().SetPad(0, kEnv1Release, 0.0f);
    ASSERT_EQ(mHost.NoteOn(36, 127, 100), noErr);
    ASSERT_EQ(mHost.NoteOff(36, 300), noErr);
    ASSERT_EQ(mHost.Render(kBlock), noErr);
    const std::vector<Float32>& out = mHost.Samples();
    float before = 0.0f, after = 0.0f;
    for (uint32_t i = 150; i < 300; ++i)
        before = std::max(before, std::fabs(out[i]));
    // Starts two samples after the release frame. A release counted from the note's start a second
    // time would fall at 400 and leave frames 302 to 399 loud.
    for (uint32_t i = 302; i < kBlock; ++i)
        after = std::max(after, std::fabs(out[i]));
    EXPECT_GT(before, 0.1f);
    EXPECT_LT(after, 1e-3f * before);
}

TEST_F(VoiceNotes, KillFramesInTheFirstBlockCountFromTheNotesStart) {
    // Pad 0 is mono: its second note kills the first at the new note's frame.
    ASSERT_EQ(Synth().GetPadParameter(0, kMonoPoly), 0.0f);
    ASSERT_EQ(mHost.NoteOn(36, 127, 100), noErr);
    ASSERT_EQ(mHost.NoteOn(36, 127, 300), noErr);
    // The kill is marked when the second note arrives, before anything is rendered; the fade
    // itself starts at that note's frame.
    EXPECT_EQ(Synth().Voice(0).GetState(), kNoteState_FastReleased);
    ASSERT_EQ(mHost.Render(kBlock), noErr);
    // The fade outlasts the block, so the first voice still owns its model and its envelope can be
    // inspected.
    const DrumSynth* first = Synth().Voice(0).Model();
    ASSERT_NE(first, nullptr);
    // The 25 ms fade (1102 samples) began at model sample 200: 412 - 200
    // samples of it are behind it at the end of the block.
    EXPECT_EQ(first->mEnv1.fastReleasing, 1);
    // This is 890. Had the kill frame been taken as model sample 300, only 112 samples would have
    // passed and 990 would be left.
    EXPECT_EQ(first->mEnv1.samplesLeft, 1102u - (412u - 200u));
}

TEST_F(VoiceNotes, MonoPadsCutTheirSoundingNotePolyPadsLetItRing) {
    for (float mode : {0.0f, 1.0f}) {
        // A new host for each mode, so the first note is in voice 0 both times.
        VoiceTestHost host;
        ASSERT_EQ(host.Render(64), noErr);
        VoiceTestInstrument& synth = host.Instrument();
        synth.SetPad(0, kMonoPoly, mode);
        ASSERT_EQ(host.NoteOn(36, 127), noErr);
        std::vector<double> out;
        host.RenderSeconds(0.05, out);
        ASSERT_EQ(host.NoteOn(36, 127), noErr);
        // Two even on a mono pad, because the cut note keeps its voice while it fades.
        EXPECT_EQ(synth.SoundingVoices(), 2u);
        host.RenderSeconds(0.05, out); // past the 25 ms fade
        EXPECT_EQ(synth.SoundingVoices(), mode == 0.0f ? 1u : 2u) << "mode " << mode;
        EXPECT_EQ(synth.Voice(0).IsSounding(), mode != 0.0f);
    }
}

TEST_F(VoiceNotes, WhenAllVoicesSoundTheQuietestIsStolen) {
    // Poly, so that notes on the same pad pile up instead of cutting each other.
    Synth().SetPad(0, kMonoPoly, 1.0f);
    std::vector<double> out;
    for (int n = 0; n < 8; ++n) {
        ASSERT_EQ(mHost.NoteOn(36, 127), noErr);
        out.clear();
        // Eight gaps of 0.04 s make 0.32 s, less than one note's length, so the first note is
        // still sounding when the last has been rendered.
        mHost.RenderSeconds(0.04, out); // past each note's attack
    }
    ASSERT_EQ(Synth().SoundingVoices(), 8u);
    // The first note has fallen furthest into its release.
    float quietest = 2.0f;
    uint32_t expected = 99;
    // The search uses the amplitude each voice reports. With a strict comparison, the lowest index
    // wins a tie.
    for (uint32_t i = 0; i < kVoiceCount; ++i)
        if (Synth().Voice(i).Amplitude() < quietest) {
            quietest = Synth().Voice(i).Amplitude();
            expected = i;
        }
    EXPECT_EQ(expected, 0u);
    // A note for another pad, so the stolen voice can be told from the others by its pad and its
    // model.
    ASSERT_EQ(mHost.NoteOn(38, 127), noErr); // the hi-hat pad
    EXPECT_EQ(Synth().SoundingVoices(), 8u);
    EXPECT_EQ(Synth().Voice(expected).PadIndex(), 2);
    EXPECT_EQ(Synth().Voice(expected).Model()->Kind(), uint32_t(DrumSynth::kElectroHiHat));
}

TEST_F(VoiceNotes, AFrozenNoteIgnoresParameterChangesAnUnfrozenOneFollows) {
    VoiceTestHost reference;
    ASSERT_EQ(reference.Render(64), noErr);
    for (VoiceTestHost* h : {&mHost, &reference})
        ASSERT_EQ(h->NoteOn(36, 127), noErr);
    std::vector<double> frozen, plain;
    mHost.RenderSeconds(0.02, frozen);
    reference.RenderSeconds(0.02, plain);

    PercussionNote* voice = VoiceOf(0);
    ASSERT_NE(voice, nullptr);
    // A freeze names a pad and is refused by a voice that plays another, so loading one pad leaves
    // the others' notes alone.
    EXPECT_FALSE(voice->Freeze(1)); // another pad's request
    EXPECT_TRUE(voice->Freeze(0));
    EXPECT_TRUE(voice->Model()->IsFrozen());
    // Changed only on this host; the reference keeps the old tuning, so identical samples prove
    // that the frozen voice never took the new one.
    Synth().SetPad(0, kTuning, 12.0f);
    mHost.RenderSeconds(0.2, frozen);
    reference.RenderSeconds(0.2, plain);
    ASSERT_EQ(frozen.size(), plain.size());
    for (std::size_t i = 0; i < frozen.size(); ++i)
        ASSERT_EQ(frozen[i], plain[i]) << i;
    // Without the freeze, 12 semitones would have made this 2.
    EXPECT_NEAR(voice->Model()->PitchRatio(), 1.0f, 1e-6);

    // The reference, unfrozen, takes the new tuning at its next block.
    reference.Instrument().SetPad(0, kTuning, 12.0f);
    // The reference has played only 0.22 s, so its note still sounds, and this render makes it
    // read the pad's parameters again.
    ASSERT_EQ(reference.Render(kBlock), noErr);
    PercussionNote* other = nullptr;
    for (uint32_t i = 0; i < kVoiceCount; ++i)
        if (reference.Instrument().Voice(i).IsSounding())
            other = &reference.Instrument().Voice(i);
    ASSERT_NE(other, nullptr);
    EXPECT_NEAR(other->Model()->PitchRatio(), 2.0f, 1e-6);
}

TEST_F(VoiceNotes, AResetForgetsTheModelsSoAFreezeTouchesNothing) {
    ASSERT_EQ(mHost.NoteOn(36, 127), noErr);
    ASSERT_EQ(mHost.NoteOn(37, 127), noErr);
    ASSERT_EQ(mHost.Render(kBlock), noErr);
    ASSERT_EQ(AudioUnitUninitialize(mHost.Unit()), noErr); // Cleanup: Reset, arena released
    // With the arena released, a model pointer kept by a voice would dangle, and a later freeze
    // would write through it.
    for (uint32_t i = 0; i < kVoiceCount; ++i) {
        EXPECT_TRUE(Synth().Voice(i).IsFree());
        EXPECT_FALSE(Synth().Voice(i).Freeze());
        EXPECT_EQ(Synth().Voice(i).Model(), nullptr);
        EXPECT_EQ(Synth().Voice(i).PadIndex(), -1);
    }
}

TEST_F(VoiceNotes, TheAccentFactorFollowsSwitchThresholdAndDepth) {
    // Switch 1, threshold 100 (defaults), depth 0.5.
    Synth().SetPad(0, 13, 0.5f);
    // Above the threshold the accent is depth * (v - 100) / 27, and below it is -depth * (1 - v /
    // 100). Velocity 110 gives about 0.185 and velocity 50 gives -0.25.
    struct Case {
        UInt32 velocity;
        double accent;
    } cases[] = {
        {127, 0.5 * 27.0 / 27.0}, {110, 0.5 * 10.0 / 27.0}, {100, 0.0}, {50, -0.5 * (1.0 - 0.5)}};
    for (const Case& c : cases) {
        ASSERT_EQ(mHost.NoteOn(36, c.velocity), noErr);
        PercussionNote* voice = VoiceOf(0);
        ASSERT_NE(voice, nullptr);
        EXPECT_NEAR(voice->Accent(), c.accent, 1e-9) << c.velocity;
        // The model starts with no accent whatever the factor.
        EXPECT_EQ(voice->Parameters()[13], 0.0f);
        // Ends the note before the next case; otherwise VoiceOf could return the earlier voice,
        // still sounding with the previous velocity's accent.
        ASSERT_EQ(AudioUnitReset(mHost.Unit(), kAudioUnitScope_Global, 0), noErr);
    }
}
