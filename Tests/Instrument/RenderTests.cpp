/*
 * Drives the instrument block by block and checks its samples, meters, render status and what a
 * render leaves behind. A typical test sets parameters, calls Configure, starts notes at a frame
 * offset and renders 512-frame blocks, then reads the sound through OutputChannel or the held
 * peaks through Meters. Notes 36, 37 and 38 start pads 0, 1 and 2. Meter slots 0 and 1 belong to
 * the master, and pad p has slots 2 + 2p (left) and 3 + 2p (right), so pad 2 reads at 6 and 7.
 */
#include "InstrumentFixture.h"

#include "PadParameterIndex.h"

#include "DistortionUnit.h"

#include <AudioToolbox/AudioUnitUtilities.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <xmmintrin.h>

using namespace PadParameter;

namespace {

// An empty vector gives 0. A NaN sample is passed over, because peak < NaN is false and std::max
// then keeps the old peak, so tests that care about finiteness check each sample themselves.
float Peak(const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

} // namespace

class RenderTest : public InstrumentFixture {
protected:
    void SetPadParameter(UInt32 pad, UInt32 index, float value) { SetParameter(Identifier(pad, index), value); }

    // Copying does not release the held peaks; MarkMetersRead does that. EXPECT is used because a
    // fatal ASSERT cannot return from a function that has a result, so after a failed copy the
    // caller still gets the array.
    std::array<float, Tarvokinelle::kMeterCount> Meters()
    {
        std::array<float, Tarvokinelle::kMeterCount> meters{};
        EXPECT_TRUE(object->CopyMeters(meters));
        return meters;
    }
};

TEST_F(RenderTest, NoteStartsAtItsFrameInsideTheBlock)
{
    ASSERT_NOERR(Configure(2));
    ASSERT_NOERR(RenderBlock(512));
    NoteOn(0, 36, 127, 100);
    ASSERT_NOERR(RenderBlock(512));
    for (UInt32 channel = 0; channel < 2; ++channel) {
        const std::vector<float> out = OutputChannel(channel, 512);
        // Frame 100 is silent even though the note starts there, because the voice begins at
        // sin(0) = 0. Frame 101 is the first that can differ from zero.
        for (UInt32 i = 0; i <= 100; ++i)
            ASSERT_EQ(out[i], 0.0f) << channel << " " << i;
        // The stand-in's first samples: sin(2 pi 1000 t) e^(-t / 10 ms).
        const double t = 1.0 / 44100.0;
        // One sample into the note the phase is 0.1425 rad: the sine gives 0.1420 and the decay
        // 0.9977, so both channels should hold about 0.1417.
        EXPECT_NEAR(out[101], std::sin(6.283185307179586 * 1000.0 * t) * std::exp(-t / 0.010), 1e-5);
        EXPECT_GT(Peak(out), 0.5f);
    }
}

TEST_F(RenderTest, MonoOutputHasEqualMetersStereoFollowsPan)
{
    ASSERT_NOERR(Configure(1));
    NoteOn(0, 36, 127, 0);
    for (int b = 0; b < 3; ++b)
        ASSERT_NOERR(RenderBlock(512));
    auto meters = Meters();
    EXPECT_GT(meters[2], 0.0f);
    EXPECT_EQ(meters[2], meters[3]);

    Open();
    // Opposite hard pans make a leak visible: the far side of each pad must be exactly zero, not
    // merely quiet.
    SetPadParameter(0, kPan, -1.0f);
    SetPadParameter(2, kPan, 1.0f);
    ASSERT_NOERR(Configure(2));
    NoteOn(0, 36, 127, 0);
    ASSERT_NOERR(RenderBlock(512));
    EXPECT_GT(Peak(OutputChannel(0, 512)), 0.5f);
    EXPECT_EQ(Peak(OutputChannel(1, 512)), 0.0f);
    NoteOn(0, 38, 127, 0);
    ASSERT_NOERR(RenderBlock(512));
    ASSERT_NOERR(RenderBlock(512));
    meters = Meters();
    EXPECT_GT(meters[2], 0.0f);
    EXPECT_EQ(meters[3], 0.0f);
    EXPECT_EQ(meters[6], 0.0f);
    EXPECT_GT(meters[7], 0.0f);
}

TEST_F(RenderTest, InterleavedStereoIsRenderedInterleaved)
{
    SetPadParameter(0, kPan, -1.0f);
    // Whatever Configure prints is swallowed here. The status is kept and asserted only after the
    // capture has ended, since a failing ASSERT returns at once and would leave stdout captured.
    testing::internal::CaptureStdout();
    const OSStatus status = Configure(2, true);
    testing::internal::GetCapturedStdout();
    ASSERT_NOERR(status);
    NoteOn(0, 36, 127, 0);
    ASSERT_NOERR(RenderBlock(512));
    const std::vector<float> left = OutputChannel(0, 512);
    const std::vector<float> right = OutputChannel(1, 512);
    EXPECT_GT(Peak(left), 0.5f);
    EXPECT_EQ(Peak(right), 0.0f);
    // What the host receives follows the same layout.
    const auto* buffers = renderer->Buffers();
    float hostLeft = 0.0f, hostRight = 0.0f;
    for (UInt32 i = 0; i < 512; ++i) {
        hostLeft = std::max(hostLeft, std::fabs(buffers->Sample(0, i)));
        hostRight = std::max(hostRight, std::fabs(buffers->Sample(1, i)));
    }
    // Equality is exact: the host must receive the very samples that OutputChannel reads, merely
    // laid out as pairs.
    EXPECT_EQ(hostLeft, Peak(left));
    EXPECT_EQ(hostRight, 0.0f);
}

TEST_F(RenderTest, PadOnAMissingBusIsSkippedAndTheRenderReportsIt)
{
    SetPadParameter(0, kPan, -1.0f);
    // Sends pad 1 to a bus that this configuration does not provide, while pads 0 and 2 stay on
    // the main one and are told apart by their pans.
    SetPadParameter(1, kOutputSwitch, 1.0f);
    SetPadParameter(2, kPan, 1.0f);
    ASSERT_NOERR(Configure(2));
    // The error is returned even before a note is played, so it depends on the routing and not on
    // a sounding pad.
    EXPECT_EQ(RenderBlock(512), kAudioUnitErr_InvalidElement);
    const UInt64 before = object->GetAbsoluteSampleFrame();
    NoteOn(0, 36, 127, 0);
    NoteOn(0, 37, 127, 0);
    NoteOn(0, 38, 127, 0);
    EXPECT_EQ(RenderBlock(512), kAudioUnitErr_InvalidElement);
    // The error status does not stop the clock: the block still counts its 512 frames.
    EXPECT_EQ(object->GetAbsoluteSampleFrame(), before + 512);
    // Pads 0 and 2, before and after the missing bus, both sound.
    EXPECT_GT(Peak(OutputChannel(0, 512)), 0.5f);
    EXPECT_GT(Peak(OutputChannel(1, 512)), 0.5f);
    EXPECT_EQ(RenderBlock(512), kAudioUnitErr_InvalidElement);
    const auto meters = Meters();
    EXPECT_GT(meters[2], 0.0f);
    EXPECT_EQ(meters[4], 0.0f);
    EXPECT_EQ(meters[5], 0.0f);
    EXPECT_GT(meters[7], 0.0f);
    // The pad's voice runs on although its sound reaches no bus and its meters stay at zero.
    EXPECT_TRUE(object->IsPadSounding(1));
}

TEST_F(RenderTest, MasterMetersSumThePadsOnBusZeroTimesTheGlobalVolume)
{
    ASSERT_NOERR(Configure(2));
    object->GetKitManager().mGlobalVolume.store(0.5f);
    NoteOn(0, 36, 127, 0);
    for (int b = 0; b < 3; ++b)
        ASSERT_NOERR(RenderBlock(512));
    auto meters = Meters();
    EXPECT_GT(meters[2], 0.2f);
    // The pad meters are taken before the global volume and the master meters after it, hence the
    // factor of 0.5.
    EXPECT_FLOAT_EQ(meters[0], 0.5f * meters[2]);
    EXPECT_FLOAT_EQ(meters[1], 0.5f * meters[3]);

    // Two pads add up.
    NoteOn(0, 37, 127, 0);
    for (int b = 0; b < 3; ++b)
        ASSERT_NOERR(RenderBlock(512));
    meters = Meters();
    // The master adds the pads' held peaks, which is not the peak of the mixed signal: pad 0 still
    // holds the peak of its earlier note when pad 1 is struck. Pad peaks of 0.8 and 0.6 with pad 2
    // silent would give 0.5 * 1.4 = 0.7.
    EXPECT_FLOAT_EQ(meters[0], 0.5f * (meters[2] + meters[4] + meters[6]));
}

TEST_F(RenderTest, MetersHoldTheirPeakUntilRead)
{
    ASSERT_NOERR(Configure(2));
    NoteOn(0, 36, 127, 0);
    for (int b = 0; b < 4; ++b)
        ASSERT_NOERR(RenderBlock(512));
    const float held = Meters()[2];
    EXPECT_GT(held, 0.5f);
    // The note decays; the peak is held.
    for (int b = 0; b < 4; ++b)
        ASSERT_NOERR(RenderBlock(512));
    // The earlier call to Meters did not count as reading, so the old peak must come back
    // unchanged, bit for bit.
    EXPECT_EQ(Meters()[2], held);
    object->MarkMetersRead();
    // At this point 4,096 samples, about 93 ms, have passed since the note and its envelope is
    // down to about e^-9.3, or 0.0001. A peak gathered afresh is therefore far below a tenth of
    // the held one.
    for (int b = 0; b < 3; ++b)
        ASSERT_NOERR(RenderBlock(512));
    EXPECT_LT(Meters()[2], 0.1f * held);
}

TEST_F(RenderTest, PadSoundsWhileItsVoiceHoldsIt)
{
    ASSERT_NOERR(Configure(2));
    ASSERT_NOERR(RenderBlock(512));
    NoteOn(0, 37, 100, 0);
    ASSERT_NOERR(RenderBlock(512));
    EXPECT_FALSE(object->IsPadSounding(0));
    EXPECT_TRUE(object->IsPadSounding(1));
    // 4,410 samples later the stand-in voice ends.
    for (int b = 0; b < 9; ++b)
        ASSERT_NOERR(RenderBlock(512));
    // The voice ends inside the ninth block after the note (8 * 512 = 4,096 and 9 * 512 = 4,608),
    // so the tenth, the last one rendered here, is silent from its first sample.
    EXPECT_FALSE(object->IsPadSounding(1));
    EXPECT_TRUE(SoundingPitches().empty());
    EXPECT_EQ(Peak(OutputChannel(0, 512)), 0.0f);
}

TEST_F(RenderTest, RendersWithDenormalsFlushedAndRestoresTheModeAfterwards)
{
    ASSERT_NOERR(Configure(2));
    constexpr unsigned kFlushToZero = 0x8000;
    constexpr unsigned kDenormalsAreZero = 0x0040;
    const unsigned saved = _mm_getcsr();
    // Both bits are cleared first; were they already set in this thread, the test could not tell
    // whether the render sets them itself.
    _mm_setcsr(saved & ~(kFlushToZero | kDenormalsAreZero));
    const unsigned before = _mm_getcsr();
    NoteOn(0, 36, 100, 0);
    const OSStatus status = RenderBlock(512);
    const unsigned after = _mm_getcsr();
    // The mode is put back before the first assertion, because ASSERT_NOERR leaves the test on
    // failure and later tests would run with the altered mode.
    _mm_setcsr(saved);
    ASSERT_NOERR(status);
    // The whole register is compared, including the sticky exception flags, so putting back the
    // two mode bits alone would not pass if the render raised a new flag.
    EXPECT_EQ(after, before);
    EXPECT_EQ(TestDrumVoice::sRenderControlWord & (kFlushToZero | kDenormalsAreZero), kFlushToZero | kDenormalsAreZero);
}

// With every section of every pad switched on, a setting far outside its row
// (one at a time, then all of them at once) leaves the output finite and
// bounded: the sections are given the row's nearest end.
TEST_F(RenderTest, ExtremeSectionSettingsRenderFiniteBoundedOutput)
{
    ASSERT_NOERR(Configure(2));
    ASSERT_NOERR(RenderBlock(512));
    // Sets one index on all three pads through AUParameterSet, which also notifies parameter
    // listeners, unlike SetPadParameter. A fatal assertion inside a lambda leaves only the lambda,
    // so the test goes on after a failure here.
    auto announce = [&](UInt32 index, float value) {
        for (UInt32 pad = 0; pad < 3; ++pad) {
            const AudioUnitParameter parameter{instance->Unit(), Identifier(pad, index), kAudioUnitScope_Global, 0};
            ASSERT_NOERR(AUParameterSet(nullptr, nullptr, &parameter, value, 0));
        }
    };
    for (const UInt32 index : {kDistortionSwitch, kFilterSwitch, kLFO2Switch})
        announce(index, 1.0f);
    announce(kFilterModDepth1, 1.0f);
    constexpr UInt32 kSectionIndices[] = {22, 23, 24, 25, 26, 27, 28, 29, 47, 48, 49, 50, 52, 54, 58, 59,
                                          60, 61, 62, 63, 64, 66, 67, 68, 69, 70, 71, 72, 73, 74};
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kPeakLimit = 1e4f; // +80 dBFS
    // Strikes all three pads and follows them for 8 blocks, about 93 ms, so a filter that grows
    // slowly has time to pass the limit.
    auto renderNotes = [&](const std::string& what) {
        for (UInt8 key = 36; key <= 38; ++key)
            NoteOn(0, key, 127, 0);
        for (int block = 0; block < 8; ++block) {
            ASSERT_NOERR(RenderBlock(512));
            for (UInt32 c = 0; c < 2; ++c)
                for (const float sample : OutputChannel(c, 512))
                    ASSERT_TRUE(std::isfinite(sample) && std::fabs(sample) <= kPeakLimit) << what << ": " << sample;
        }
    };
    for (const float value : {3e38f, -3e38f, 1e30f, kInf, -kInf, std::nanf("")}) {
        for (const UInt32 index : kSectionIndices) {
            // The value is read from pad 0 and afterwards written back to all three pads, so each
            // index is tried against otherwise ordinary settings.
            const float before = GetParameter(Identifier(0, index));
            announce(index, value);
            renderNotes("index " + std::to_string(index) + " at " + std::to_string(value));
            announce(index, before);
        }
        for (const UInt32 index : kSectionIndices)
            announce(index, value);
        renderNotes("every index at " + std::to_string(value));
        // The combined run leaves every listed index at the extreme value, so the next value
        // starts on a new instance, whose switches and modulation depth must be set again.
        Open();
        ASSERT_NOERR(Configure(2));
        ASSERT_NOERR(RenderBlock(512));
        for (const UInt32 index : {kDistortionSwitch, kFilterSwitch, kLFO2Switch, kFilterModDepth1})
            announce(index, 1.0f);
    }
}

// The narrowest "Filter Q" with a square or random-step LFO2 on both modulation
// slots, the pad and the global volume at their tops (+10 dB each), a note every
// 46 ms: the jumping cutoff does not pump the resonance, the output stays under
// +80 dBFS for 20 s.
TEST_F(RenderTest, AStepModulatedNarrowFilterStaysUnderEightyDecibels)
{
    for (const float shape : {2.0f, 5.0f}) {
        SCOPED_TRACE(shape);
        Open();
        // The same top value serves as pad volume and as global volume. At +10 dB, a factor of
        // about 3.16, the two multiply to 10, or +20 dB on top of the resonance.
        const float top = object->StandardParameterRange(kVolume).max;
        for (const auto& [index, value] :
             std::initializer_list<std::pair<UInt32, float>>{{kFilterSwitch, 1.0f},
                                                             {kFilterCutoff, 1000.0f},
                                                             {kFilterQ, 0.001f},
                                                             {kFilterModSource1, 0.0f},
                                                             {kFilterModDepth1, 1.0f},
                                                             {kFilterModSource2, 0.0f},
                                                             {kFilterModDepth2, 1.0f},
                                                             {kLFO2Shape, shape},
                                                             {kLFO2Frequency, 20.0f},
                                                             {kVolume, top}})
            SetPadParameter(0, index, value);
        ASSERT_NOERR(Configure(2));
        object->GetKitManager().mGlobalVolume.store(top);
        float peak = 0.0f;
        // The integer division gives 882,000 / 512 = 1,722 blocks, just under 20 s. A note on
        // every fourth block is one per 2,048 samples.
        for (int block = 0; block < 20 * 44100 / 512; ++block) {
            if (block % 4 == 0)
                NoteOn(0, 36, 127, 0);
            ASSERT_NOERR(RenderBlock(512));
            for (UInt32 c = 0; c < 2; ++c)
                for (const float sample : OutputChannel(c, 512)) {
                    // This check has to come before the maximum, which would silently drop a NaN.
                    ASSERT_TRUE(std::isfinite(sample)) << block;
                    peak = std::max(peak, std::fabs(sample));
                }
        }
        EXPECT_LT(peak, 1e4f);
        // The lower bound, +40 dBFS, proves that the settings do excite the resonance; without it
        // a silent or bypassed filter would pass the upper bound.
        EXPECT_GT(peak, 100.0f); // a resonance this narrow still rings loud
    }
}

// A pad's chain runs the distortion unit before the filter section: with the
// Bits quantiser and a low-pass both on, the output is the low-pass of the
// quantised voice (a smoothed staircase), not the quantised low-pass (which
// would lie on the quantiser's grid).
TEST_F(RenderTest, TheDistortionUnitRunsBeforeTheFilterSection)
{
    for (const auto& [index, value] :
         std::initializer_list<std::pair<UInt32, float>>{{kDistortionSwitch, 1.0f},
                                                         {kDistortionAlgorithm, 1.0f}, // Decimate
                                                         {kDistortionTone1, 0.0f},     // Rate 1: no holding
                                                         {kDistortionTone2, 1.0f},     // Bits: the coarsest step
                                                         {kDistortionTone3, 0.0f},     // no noise
                                                         {kDistortionMix, 1.0f},
                                                         {kFilterSwitch, 1.0f},
                                                         {kFilterType, 0.0f},
                                                         {kFilterCutoff, 2000.0f},
                                                         {kFilterQ, 0.7f}})
        SetPadParameter(0, index, value);
    ASSERT_NOERR(Configure(1));
    // 16 blocks are 8,192 samples, about 0.186 s. The expected signal below assumes settled
    // coefficients and unit gain from the first frame of the note.
    for (int block = 0; block < 16; ++block) // every ramp settles (the strip's gain takes 0.125 s)
        ASSERT_NOERR(RenderBlock(512));
    // The step is taken from the pad's own unit, after the ramps, so the test does not repeat the
    // mapping from the parameter to the step.
    const float step = object->PadDistortion(0)->toneValue[1];
    ASSERT_GT(step, 0.5f);
    NoteOn(0, 36, 127, 0);
    ASSERT_NOERR(RenderBlock(512));
    const std::vector<float> out = OutputChannel(0, 512);

    // The voice, quantised in 32-bit floats, then the cookbook low-pass.
    const double w = 2.0 * 3.141592653589793 * 2000.0 / 44100.0;
    // The setting multiplies here, where the cookbook's Q divides, so it acts as 1/Q and small
    // values are the narrow ones. With 0.7 at 2,000 Hz, w is 0.2850 and alpha 0.0984.
    const double alpha = std::sin(w) * static_cast<double>(0.7f) * 0.5;
    const double a0 = 1.0 + alpha;
    const double b0 = (1.0 - std::cos(w)) / (2.0 * a0), b1 = 2.0 * b0, b2 = b0;
    // The feedback terms already carry their sign, so the recurrence adds both: c1 is about 1.747
    // and c2 about -0.821.
    const double c1 = 2.0 * std::cos(w) / a0, c2 = (alpha - 1.0) / a0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    int offGrid = 0;
    for (UInt32 k = 0; k < 512; ++k) {
        const double t = k / 44100.0;
        const double voice = std::exp(-t / TestDrumVoice::kDecaySeconds) *
                             std::sin(6.283185307179586 * TestDrumVoice::kFrequencyHz * t);
        // Rounds to the nearest multiple of the step with halves going up. With a step of 1, 0.6
        // becomes 1, 0.4 becomes 0 and -0.5 becomes 0.
        const float quantised = step * std::floor(static_cast<float>(voice) / step + 0.5f);
        const double y = b0 * quantised + b1 * x1 + b2 * x2 + c1 * y1 + c2 * y2;
        x2 = x1; x1 = quantised; y2 = y1; y1 = y;
        ASSERT_NEAR(out[k], y, 1e-6) << k;
        // Measures the distance to the nearest multiple of the step. In the reverse order the
        // quantiser would come last and nearly every sample would lie on the grid; over half of
        // the 512 must lie off it.
        const float onGrid = step * std::round(out[k] / step);
        if (std::fabs(out[k] - onGrid) > 1e-3f)
            ++offGrid;
    }
    EXPECT_GT(offGrid, 256);
}
