// The common part of the drum models: pitch ratio, LFO1 rate and modulation,
// amplitude envelope mapping and accent, first block, freeze and refresh,
// end of the note. Observed through the models and the shared work blocks.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BassDrum.h"
#include "DrumSynth.h"
#include "support/SignalAnalysis.h"
#include "support/VoiceTestHost.h"

using namespace voice_test;

namespace {

constexpr uint32_t kBlock = 512;
constexpr uint32_t kBassPad = 0;

// Standard pad indices used here.
constexpr uint32_t kRootKey = 1;
constexpr uint32_t kTuning = 4;
constexpr uint32_t kAccentDepth = 13;
constexpr uint32_t kEnv1Attack = 14;
constexpr uint32_t kEnv1Decay = 15;
constexpr uint32_t kEnv1Sustain = 16;
constexpr uint32_t kEnv1Release = 17;
constexpr uint32_t kEnv1TriggerMode = 20;
constexpr uint32_t kEnv1ExpMode = 21;
constexpr uint32_t kEnv3Ratio = 31;
constexpr uint32_t kEnv3Bend = 33;
constexpr uint32_t kLfoSwitch = 38;
constexpr uint32_t kLfoShape = 39;
constexpr uint32_t kLfoScalar = 40;
constexpr uint32_t kLfoFrequency = 41;
constexpr uint32_t kEnvModSource = 44;
constexpr uint32_t kEnvModShape = 45;
// Bass drum rows.
constexpr uint32_t kBdPitch = 0;
constexpr uint32_t kBdPitchModulation = 2;

// The work blocks lie end to end in one array of doubles. The stride is the host's maximum block
// length, not the length just rendered: with a maximum of 512, block 3 starts at element 1536. The
// next Render writes over what the pointer shows, so copy the samples to keep them.
const double* WorkBlock(TestHost& host, uint32_t k) {
    return host.GetVoiceRenderResources().wideScratch + std::size_t(k) * host.MaxFrames();
}

// The bass drum's pitch modulation reads LFO1 (source 0): without a reader a
// model only moves LFO1 on and leaves its block as it was.
void ReadLfo1(TestHost& host) {
    // Call this before BuildModel to have LFO1 in the first block. On a note that already sounds,
    // the change is picked up at the next refresh.
    host.SetModel(kBassPad, kBdPitchModulation, 0.5f);
}

// Env3 at its base level: the pitch multiplier is the pitch ratio alone.
void NeutralPitchEnvelope(TestHost& host, uint32_t pad) {
    // Set before the model is built, because a note's first block does not read the pad again.
    // Env3's bend would otherwise sit on top of the ratio.
    host.Set(pad, kEnv3Ratio, 0.5f);
    host.Set(pad, kEnv3Bend, 0.5f);
}

} // namespace

// The ratio is 2 to the power (key - root + tuning) / 12. Key 60 on root 36 with tuning 12 makes
// 36 semitones, so 2^3 = 8; key 30 on root 42 makes -12, so 0.5. The ratio must be ready after
// BuildModel, since nothing is rendered here.
TEST(DrumSynthPitchRatio, RootKeyTuningAndOctaves) {
    struct Case {
        float key, root, tuning;
        double ratio;
    } cases[] = {
        {36, 36, 0, 1.0},   {36, 36, 1, std::pow(2.0, 1.0 / 12.0)},
        {36, 36, -12, 0.5}, {48, 36, 0, 2.0},
        {60, 36, 12, 8.0},  {30, 42, 0, 0.5},
    };
    for (const Case& c : cases) {
        TestHost host;
        host.Set(kBassPad, kRootKey, c.root);
        host.Set(kBassPad, kTuning, c.tuning);
        TestVoice voice(host, kBassPad);
        DrumSynth* model = BuildModel(host, voice, kBassPad, c.key);
        ASSERT_NE(model, nullptr);
        EXPECT_NEAR(model->PitchRatio(), c.ratio, 2e-6 * c.ratio)
            << "key " << c.key << " root " << c.root << " tuning " << c.tuning;
    }
}

TEST(DrumSynthPitchRatio, OneSemitoneOfTuningRaisesTheBodyBySemitone) {
    // The pitch multiplier block (1) carries the ratio into every model.
    TestHost host;
    NeutralPitchEnvelope(host, kBassPad);
    host.Set(kBassPad, kTuning, 1.0f);
    TestVoice voice(host, kBassPad);
    DrumSynth* model = BuildModel(host, voice, kBassPad, 36.0f);
    host.BeginCycle(kBlock);
    model->Render(kBlock, 0, -1, voice);
    // Block 8 has the base pitch multiplied by the ratio: 50 x 1.05946 = 52.973. With Env3 neutral
    // the value stays the same through the block, so six spot checks, 97 frames apart, are enough.
    const double* plainPitch = WorkBlock(host, 8);
    const double expected = 50.0 * std::pow(2.0, 1.0 / 12.0);
    for (uint32_t i = 0; i < kBlock; i += 97)
        EXPECT_NEAR(plainPitch[i], expected, 1e-4) << i;
}

TEST(DrumSynthLfo, RateIsScalarTimesFrequencyAndScalarZeroSilencesIt) {
    struct Case {
        float scalar, frequency, rate;
    } cases[] = {{0.0f, 9.6f, 0.0f}, {1.0f, 9.6f, 9.6f}, {2.0f, 9.6f, 19.2f}, {3.0f, 20.0f, 60.0f}};
    for (const Case& c : cases) {
        TestHost host;
        ReadLfo1(host);
        host.Set(kBassPad, kLfoSwitch, 1.0f);
        host.Set(kBassPad, kLfoScalar, c.scalar);
        host.Set(kBassPad, kLfoFrequency, c.frequency);
        TestVoice voice(host, kBassPad);
        DrumSynth* model = BuildModel(host, voice, kBassPad, 36.0f);
        EXPECT_FLOAT_EQ(model->LfoRate(), c.rate);
        host.BeginCycle(kBlock);
        model->Render(kBlock, 0, -1, voice);
        const double* lfo = WorkBlock(host, 3);
        // At 9.6 Hz a block holds about a ninth of a cycle, so the peak need not come near full
        // level. A rate of zero must give exact zeros, not a level frozen at some phase.
        double peak = 0.0;
        for (uint32_t i = 0; i < kBlock; ++i)
            peak = std::max(peak, std::fabs(lfo[i]));
        if (c.rate == 0.0f)
            EXPECT_EQ(peak, 0.0);
        else
            EXPECT_GT(peak, 0.0);
    }
}

TEST(DrumSynthLfo, SwitchOffSilencesLfo1) {
    TestHost host;
    host.Set(kBassPad, kLfoSwitch, 0.0f);
    TestVoice voice(host, kBassPad);
    DrumSynth* model = BuildModel(host, voice, kBassPad, 36.0f);
    host.BeginCycle(kBlock);
    model->Render(kBlock, 0, -1, voice);
    const double* lfo = WorkBlock(host, 3);
    for (uint32_t i = 0; i < kBlock; ++i)
        ASSERT_EQ(lfo[i], 0.0);
}

// LFO1 over two blocks for an envelope-modulation setting, against the
// unmodulated LFO1.
std::vector<double> Lfo1Blocks(float source, float shape, uint32_t blocks = 2) {
    // Each call has a host, voice and model of its own, so LFO1 starts at the same phase and two
    // results can be compared sample for sample.
    TestHost host;
    ReadLfo1(host);
    host.Set(kBassPad, kLfoShape, 1.0f); // triangle
    host.Set(kBassPad, kEnvModSource, source);
    host.Set(kBassPad, kEnvModShape, shape);
    TestVoice voice(host, kBassPad);
    DrumSynth* model = BuildModel(host, voice, kBassPad, 36.0f);
    std::vector<double> lfo;
    for (uint32_t b = 0; b < blocks; ++b) {
        host.BeginCycle(kBlock);
        model->Render(kBlock, 0, -1, voice);
        const double* block = WorkBlock(host, 3);
        lfo.insert(lfo.end(), block, block + kBlock);
    }
    return lfo;
}

// LFO1 unread for some blocks (no pitch modulation) and then read is where it
// would be had it been read throughout.
TEST(DrumSynthLfo, AnUnreadLfo1MovesOnAsIfRendered) {
    TestHost always;
    TestHost later;
    ReadLfo1(always);
    TestVoice alwaysVoice(always, kBassPad);
    TestVoice laterVoice(later, kBassPad);
    DrumSynth* a = BuildModel(always, alwaysVoice, kBassPad, 36.0f);
    std::vector<double> reference;
    for (uint32_t b = 0; b < 8; ++b) {
        always.BeginCycle(kBlock);
        a->Render(kBlock, 0, -1, alwaysVoice);
        const double* block = WorkBlock(always, 3);
        // Overwritten on each pass, so what remains is the eighth block, samples 3584 to 4095 of
        // the note.
        reference = std::vector<double>(block, block + kBlock);
    }
    // This host has no reader for seven blocks. Were LFO1 stopped while unread, its eighth block
    // would show the phase of the start of the note instead of that of sample 3584.
    DrumSynth* b = BuildModel(later, laterVoice, kBassPad, 36.0f);
    for (uint32_t k = 0; k < 8; ++k) {
        if (k == 7)
            ReadLfo1(later); // taken at the refresh of this block
        later.BeginCycle(kBlock);
        b->Render(kBlock, 0, -1, laterVoice);
    }
    const double* lfo = WorkBlock(later, 3);
    for (uint32_t i = 0; i < kBlock; ++i)
        ASSERT_NEAR(lfo[i], reference[i], 1e-12) << i;
}

// These shapes are below 0.01 in magnitude, on both sides of zero. The comparison is exact, so a
// modulation gain even slightly off 1 would fail.
TEST(DrumSynthLfo, ShapeInsideTheDeadZoneLeavesLfo1UnmodulatedForEverySource) {
    const std::vector<double> plain = Lfo1Blocks(0.0f, 0.0f);
    for (float source : {0.0f, 1.0f, 2.0f})
        for (float shape : {0.005f, -0.005f, 0.0099f}) {
            const std::vector<double> lfo = Lfo1Blocks(source, shape);
            for (std::size_t i = 0; i < lfo.size(); ++i)
                ASSERT_EQ(lfo[i], plain[i])
                    << "source " << source << " shape " << shape << " at " << i;
        }
}

TEST(DrumSynthLfo, Env1SourceScalesByTheAmplitudeEnvelope) {
    // Shape 1 with source Env1: LFO1 x Env1; shape -1: LFO1 x -(1 - Env1).
    TestHost host;
    ReadLfo1(host);
    host.Set(kBassPad, kEnvModSource, 1.0f);
    host.Set(kBassPad, kEnvModShape, 1.0f);
    TestVoice voice(host, kBassPad);
    // Lfo1Blocks selects the triangle while the host above keeps its default LFO shape, so the
    // comparison relies on the default being the triangle too.
    const std::vector<double> plain = Lfo1Blocks(0.0f, 0.0f, 1);
    DrumSynth* model = BuildModel(host, voice, kBassPad, 36.0f);
    host.BeginCycle(kBlock);
    model->Render(kBlock, 0, -1, voice);
    const double* env1 = WorkBlock(host, 0);
    const double* lfo = WorkBlock(host, 3);
    for (uint32_t i = 0; i < kBlock; i += 7)
        EXPECT_NEAR(lfo[i], plain[i] * env1[i], 1e-12) << i;
}

TEST(DrumSynthLfo, SourceZeroFadesInOverThreeSecondsAtShapeOne) {
    // The fade rises from 0 to 1 over 3 s (curve +1): LFO1 starts silent.
    const std::vector<double> plain = Lfo1Blocks(0.0f, 0.0f, 1);
    const std::vector<double> faded = Lfo1Blocks(0.0f, 1.0f, 1);
    // Three seconds are 132300 samples, so frame 511 lies 0.00386 along the fade. A straight line
    // would be at 0.00386 there and break the limit of 3e-3; the curve starts slowly and is at
    // (e^0.00386 - 1) / (e - 1), about 0.00225. The 1e-15 lets a frame pass where the plain LFO1
    // is itself zero.
    for (uint32_t i = 1; i < kBlock; ++i) {
        ASSERT_LE(std::fabs(faded[i]), std::fabs(plain[i]) * 3e-3 + 1e-15) << i;
    }
    // Shape -1 fades out within one sample.
    const std::vector<double> out = Lfo1Blocks(0.0f, -1.0f, 1);
    for (uint32_t i = 0; i < kBlock; ++i)
        ASSERT_EQ(out[i], 0.0) << i;
}

// Env1 (work block 0) of the n-th block of a bass drum note.
std::vector<double> Env1Block(TestHost& host, uint32_t blockIndex) {
    // Starts a new note on the given host, so set its parameters first. The earlier blocks have to
    // be rendered too, since Render is what moves the envelope on; index 2 returns samples 1024 to
    // 1535 of the note.
    TestVoice voice(host, kBassPad);
    DrumSynth* model = BuildModel(host, voice, kBassPad, 36.0f);
    std::vector<double> env;
    for (uint32_t b = 0; b <= blockIndex; ++b) {
        host.BeginCycle(kBlock);
        model->Render(kBlock, 0, -1, voice);
    }
    const double* block = WorkBlock(host, 0);
    return {block, block + kBlock};
}

TEST(DrumSynthEnv1, AccentDepthClipsAtSevenTenthsAndLiftsBackToOne) {
    // The voice zeroes the depth for the first block; the refresh of the
    // second block copies the pad's depth.
    TestHost plainHost;
    const std::vector<double> plain = Env1Block(plainHost, 2); // decay crosses 0.7
    TestHost accentHost;
    accentHost.Set(kBassPad, kAccentDepth, 1.0f);
    const std::vector<double> accented = Env1Block(accentHost, 2);
    bool sawClip = false, sawScale = false;
    for (uint32_t i = 0; i < kBlock; ++i) {
        // At full depth the envelope is cut at 0.7 and scaled back to a top of 1: 0.9 becomes 1,
        // and 0.35 becomes 0.5.
        const double expected = std::min(plain[i], 0.7) / 0.7;
        ASSERT_NEAR(accented[i], expected, 1e-12) << i;
        sawClip = sawClip || plain[i] > 0.7;
        sawScale = sawScale || plain[i] < 0.7;
    }
    // If the block lay wholly on one side of 0.7, half of the formula would go unchecked. A change
    // to the default decay can move the crossing out of block 2.
    EXPECT_TRUE(sawScale);
    EXPECT_TRUE(sawClip);
}

// A sustain of s is held at 10^(-4.8 (1 - s)) in both modes: 0.5 gives 10^-2.4, about 0.00398, and
// 0.95 gives about 0.575. Trigger mode 1 makes the note hold at that level instead of running on
// into its release.
TEST(DrumSynthEnv1, ExponentialModesGiveTheSameSustainAmplitude) {
    for (float sustain : {0.25f, 0.5f, 0.95f}) {
        double held[2];
        for (int mode = 0; mode < 2; ++mode) {
            TestHost host;
            host.Set(kBassPad, kEnv1TriggerMode, 1.0f);
            host.Set(kBassPad, kEnv1ExpMode, float(mode));
            host.Set(kBassPad, kEnv1Sustain, sustain);
            const std::vector<double> env = Env1Block(host, 8); // well past attack and decay
            held[mode] = env[kBlock - 1];
            EXPECT_EQ(env[0], env[kBlock - 1]) << "holding";
        }
        const double expected = std::pow(10.0, -4.8 * (1.0 - sustain));
        EXPECT_NEAR(held[0], expected, expected * 1e-5) << sustain;
        EXPECT_NEAR(held[1], expected, expected * 1e-5) << sustain;
    }
}

// The same note starts at frame 0 in one host and at frame 100 in the other. Block edges then fall
// at different points of the note, and the shift must still hold over three blocks.
TEST(DrumSynthRender, ANoteStartingInsideTheBlockIsSilentBeforeItsFrame) {
    TestHost early, late;
    TestVoice earlyVoice(early, kBassPad), lateVoice(late, kBassPad);
    DrumSynth* a = BuildModel(early, earlyVoice, kBassPad, 36.0f, 0);
    DrumSynth* b = BuildModel(late, lateVoice, kBassPad, 36.0f, 100);
    std::vector<double> outA, outB;
    for (int block = 0; block < 3; ++block) {
        early.BeginCycle(kBlock);
        late.BeginCycle(kBlock);
        a->Render(kBlock, 0, -1, earlyVoice);
        b->Render(kBlock, 0, -1, lateVoice);
        outA.insert(outA.end(), early.PadBus(kBassPad), early.PadBus(kBassPad) + kBlock);
        outB.insert(outB.end(), late.PadBus(kBassPad), late.PadBus(kBassPad) + kBlock);
    }
    for (uint32_t i = 0; i < 100; ++i)
        ASSERT_EQ(outB[i], 0.0) << i;
    double energy = 0.0;
    for (std::size_t i = 100; i < outB.size(); ++i) {
        ASSERT_NEAR(outB[i], outA[i - 100], 1e-9) << i;
        energy += outB[i] * outB[i];
    }
    // Two silent outputs would also match, hence the check on energy.
    EXPECT_GT(energy, 1.0);
}

// Frame 517 is beyond the 512 frames of the first block. Render has to return -1 then, the value
// for a note that has not ended, although nothing sounds yet.
TEST(DrumSynthRender, AStartFrameOutsideTheBlockRendersNothingThenStarts) {
    TestHost host;
    TestVoice voice(host, kBassPad);
    DrumSynth* model = BuildModel(host, voice, kBassPad, 36.0f, kBlock + 5);
    host.BeginCycle(kBlock);
    EXPECT_EQ(model->Render(kBlock, 0, -1, voice), -1);
    for (uint32_t i = 0; i < kBlock; ++i)
        ASSERT_EQ(host.PadBus(kBassPad)[i], 0.0);
    host.BeginCycle(kBlock);
    model->Render(kBlock, 0, -1, voice);
    EXPECT_GT(Peak(std::vector<double>(host.PadBus(kBassPad), host.PadBus(kBassPad) + kBlock)),
              0.01);
}

TEST(DrumSynthRender, AddsIntoThePadBusScaledByVelocityAmplitude) {
    TestHost full, half;
    TestVoice fullVoice(full, kBassPad), halfVoice(half, kBassPad);
    DrumSynth* a = BuildModel(full, fullVoice, kBassPad, 36.0f, 0, 1.0f);
    DrumSynth* b = BuildModel(half, halfVoice, kBassPad, 36.0f, 0, 0.5f);
    full.BeginCycle(kBlock);
    half.BeginCycle(kBlock);
    // Filled after BeginCycle and before Render: a model that wrote to the bus instead of adding
    // would lose the 0.25. Where the full note has 0.4, the half one must leave 0.25 + 0.5 x 0.4 =
    // 0.45.
    std::fill_n(half.PadBus(kBassPad), kBlock, 0.25); // another voice's sound
    a->Render(kBlock, 0, -1, fullVoice);
    b->Render(kBlock, 0, -1, halfVoice);
    for (uint32_t i = 0; i < kBlock; ++i)
        ASSERT_NEAR(half.PadBus(kBassPad)[i], 0.25 + 0.5 * full.PadBus(kBassPad)[i], 1e-12);
    EXPECT_FLOAT_EQ(halfVoice.amplitude, static_cast<float>(WorkBlock(half, 0)[kBlock - 1]));
}

TEST(DrumSynthRefresh, UnfrozenNotesGlideToANewTuningOverTheRampTime) {
    TestHost host;
    NeutralPitchEnvelope(host, kBassPad);
    TestVoice voice(host, kBassPad);
    DrumSynth* model = BuildModel(host, voice, kBassPad, 36.0f);
    host.BeginCycle(kBlock);
    model->Render(kBlock, 0, -1, voice);
    EXPECT_EQ(voice.refreshes, 0); // the first block reads nothing

    // Tuning 12 moves the target from 1 to 2. PitchRatio gives the new target right after the
    // refresh, while work block 2 glides towards it, so the two differ until the ramp is done.
    host.Set(kBassPad, kTuning, 12.0f);
    host.BeginCycle(kBlock);
    model->Render(kBlock, 0, -1, voice);
    EXPECT_EQ(voice.refreshes, 1);
    EXPECT_NEAR(model->PitchRatio(), 2.0f, 1e-6);
    // 0.0125 s at 44.1 kHz: 551 steps of 1/551 from 1 to 2.
    const double* ratio = WorkBlock(host, 2);
    // The first sample has already taken one step, hence i + 1. The block ends at step 512, about
    // 1.929.
    for (uint32_t i = 0; i < kBlock; ++i)
        ASSERT_NEAR(ratio[i], 1.0 + (i + 1) / 551.0, 1e-9) << i;
    host.BeginCycle(kBlock);
    model->Render(kBlock, 0, -1, voice);
    // The pointer still leads to block 2, now filled anew. Frame 38 is step 512 + 39 = 551, the
    // last of the ramp; from frame 39 the value is the target itself, free of the rounding of the
    // sum.
    EXPECT_NEAR(ratio[38], 1.0 + 551.0 / 551.0, 1e-9);
    EXPECT_EQ(ratio[39], 2.0);
}

// The freeze comes between two renders and before the changes, so the refresh of block 1 is the
// last to read the pad. Equality is exact, so freezing by itself may not alter the sound either.
TEST(DrumSynthRefresh, AFrozenNoteIgnoresParameterChanges) {
    TestHost reference, frozen;
    TestVoice referenceVoice(reference, kBassPad), frozenVoice(frozen, kBassPad);
    DrumSynth* a = BuildModel(reference, referenceVoice, kBassPad, 36.0f);
    DrumSynth* b = BuildModel(frozen, frozenVoice, kBassPad, 36.0f);
    EXPECT_FALSE(b->IsFrozen());
    std::vector<double> outA, outB;
    for (int block = 0; block < 20; ++block) {
        if (block == 2) {
            b->Freeze();
            // A kit load changes everything while the note sounds.
            frozen.Set(kBassPad, kTuning, -7.0f);
            frozen.SetModel(kBassPad, kBdPitch, 300.0f);
            frozen.Set(kBassPad, kLfoFrequency, 1.0f);
        }
        reference.BeginCycle(kBlock);
        frozen.BeginCycle(kBlock);
        a->Render(kBlock, 0, -1, referenceVoice);
        b->Render(kBlock, 0, -1, frozenVoice);
        outA.insert(outA.end(), reference.PadBus(kBassPad), reference.PadBus(kBassPad) + kBlock);
        outB.insert(outB.end(), frozen.PadBus(kBassPad), frozen.PadBus(kBassPad) + kBlock);
    }
    EXPECT_TRUE(b->IsFrozen());
    EXPECT_EQ(frozenVoice.refreshes, 1); // block 1 only
    for (std::size_t i = 0; i < outA.size(); ++i)
        ASSERT_EQ(outA[i], outB[i]) << i;
}

TEST(DrumSynthEnd, TriggerModeZeroEndsAfterAttackHoldDecayAndRelease) {
    TestHost host;
    TestVoice voice(host, kBassPad);
    DrumSynth* model = BuildModel(host, voice, kBassPad, 36.0f);
    // Segment lengths in samples (times truncated): attack 0.003 s, hold
    // 0.003 s, decay 0.03 s, release 0.5 s at 44.1 kHz.
    const uint32_t total = 132 + 132 + 1323 + 22050;
    // The sum is 23637 samples, so the note ends about 85 frames into block 46. That is far enough
    // from both edges that a sample lost to truncation does not change the block.
    const uint32_t endBlock = total / kBlock;
    for (uint32_t b = 0; b < endBlock + 3; ++b) {
        host.BeginCycle(kBlock);
        const int32_t r = model->Render(kBlock, 0, -1, voice);
        if (b < endBlock) {
            ASSERT_EQ(r, -1) << b;
        } else if (b == endBlock) {
            // The envelope reports the length of the block it ended in.
            EXPECT_EQ(r, static_cast<int32_t>(kBlock));
            // Env1's end level 0 through the 96 dB curve.
            EXPECT_FLOAT_EQ(voice.amplitude, static_cast<float>(1.584893192461114e-05));
        }
    }
}

TEST(DrumSynthEnd, TriggerModeOneHoldsUntilReleasedThenRunsTheRelease) {
    TestHost host;
    host.Set(kBassPad, kEnv1TriggerMode, 1.0f);
    host.Set(kBassPad, kEnv1Release, 0.1f);
    TestVoice voice(host, kBassPad);
    DrumSynth* model = BuildModel(host, voice, kBassPad, 36.0f);
    // 200 blocks are 102400 samples, over four times the length of the default note in mode 0, so
    // it is the hold that keeps this one alive.
    for (int b = 0; b < 200; ++b) { // 2.3 s
        host.BeginCycle(kBlock);
        ASSERT_EQ(model->Render(kBlock, 0, -1, voice), -1) << b;
    }
    EXPECT_GT(voice.amplitude, 0.5f);
    model->mEnv1.ReleaseAt(10);
    model->mEnv3.ReleaseAt(10);
    int endedAt = -1;
    for (int b = 0; b < 20 && endedAt < 0; ++b) {
        host.BeginCycle(kBlock);
        if (model->Render(kBlock, 0, -1, voice) != -1)
            endedAt = b;
    }
    // 0.1 s release (4410 samples) from frame 10: ends in the ninth block.
    EXPECT_EQ(endedAt, (10 + 4410) / int(kBlock));
}

TEST(DrumSynthEnd, AFastReleaseFadesWithin25Milliseconds) {
    TestHost host;
    host.Set(kBassPad, kEnv1TriggerMode, 1.0f);
    host.Set(kBassPad, kEnv1Attack, 0.0f);
    host.Set(kBassPad, kEnv1Decay, 0.0f);
    TestVoice voice(host, kBassPad);
    DrumSynth* model = BuildModel(host, voice, kBassPad, 36.0f);
    host.BeginCycle(kBlock);
    model->Render(kBlock, 0, -1, voice);
    // The default release of 0.5 s would take 22050 samples, about 43 blocks. The loop below stops
    // at ten, so an end in the third block comes from the fast release.
    model->mEnv1.FastReleaseAt(0);
    int endedAt = -1;
    for (int b = 0; b < 10 && endedAt < 0; ++b) {
        host.BeginCycle(kBlock);
        if (model->Render(kBlock, 0, -1, voice) != -1)
            endedAt = b;
    }
    EXPECT_EQ(endedAt, 1102 / int(kBlock)); // 0.025 s x 44100, truncated
}
