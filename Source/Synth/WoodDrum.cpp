/*
 * Renders a drum in blocks from three decaying sine modes, a ring term and a filter chain, on top
 * of the voice handling in its base class. Construction assigns the work blocks and fills the
 * decay and partial tables, which rendering then reads without changing. Within a block the path
 * runs from pitch and detune through the modes, ring term, filters and gain to the presence peak,
 * and FinishRender closes it. Settings such as gain and ring come from a ramp block while they
 * move and from the plain value once steady. Steps share work blocks, so their order matters.
 */
#include "WoodDrum.h"

#include <algorithm>
#include <cmath>

#include "BlockArithmetic.h"
#include "BufferFunctions.h"
#include "VectorPrimitives.h"

namespace {

constexpr uint32_t kPitchScalar = 75;
constexpr uint32_t kPitchModSource = 76;
constexpr uint32_t kPitchModDepth = 77;
constexpr uint32_t kDetune = 78;
constexpr uint32_t kDetuneModSource = 79;
constexpr uint32_t kDetuneModDepth = 80;
constexpr uint32_t kPitchEnvelopeDepth = 81;
constexpr uint32_t kExpansion = 82;
constexpr uint32_t kVariation = 83;
constexpr uint32_t kBody = 84;
constexpr uint32_t kBrightness = 85;
constexpr uint32_t kScale = 86;
constexpr uint32_t kGain = 87;
constexpr uint32_t kRing = 88;
constexpr uint32_t kPresence = 89;
constexpr uint32_t kQ = 90;

// The pitch block's noise modulation (its noise block holds zeros, so it
// changes nothing unless someone fills it).
constexpr float kNoisePitchDepth = 1.13e-05f;
// The three modes are summed at a third each.
constexpr double kModeMix = 0.333;
constexpr double kPresenceOctaves = 1.0;
// Detune modulation runs the detune from 1/r to r (mode 1 of the ratio law).
constexpr int32_t kDetuneModMode = 1;
// "WD:Detune Modulation Source" 2 takes LFO1.
constexpr uint32_t kDetuneFromLfo1 = 2;
// The steepest decay ratio, so a ratio is never 0.
constexpr float kMinDecayRatio = 0.00015f;

} // namespace

// The distance from 0.5 sets the smallest ratio g through a normalised exponential, and the
// exponents space the other entries geometrically between g and 1. With v = 0.25 and step 0.5, x
// is 0.5 and g about 0.076, so three entries are 1, 0.275 and 0.076. With v = 0.75 the same values
// come out in reverse order.
void variationDecayRatios(float* ratios, uint32_t count, float variation, float step) noexcept {
    const float x = 2.0f * std::fabs(variation - 0.5f);
    const float spread = static_cast<float>((1.0 - std::exp(-5.0 * static_cast<double>(x))) /
                                            (1.0 - std::exp(-5.0)));
    float g = 1.0f - spread;
    // At v = 0 or 1 the spread is 1 and g would be 0, making the inverse below infinite. The
    // negated comparison also sends a NaN to the floor.
    if (!(g > kMinDecayRatio))
        g = kMinDecayRatio;
    const float inverse = 1.0f / g;
    for (uint32_t i = 0; i < count; ++i) {
        const double exponent = static_cast<double>(step) * i;
        if (variation <= 0.5f)
            ratios[i] = static_cast<float>(std::pow(static_cast<double>(g), exponent));
        else
            ratios[i] = static_cast<float>(static_cast<double>(g) *
                                           std::pow(static_cast<double>(inverse), exponent));
    }
}

// The factor k runs from 0 through 1 at expansion 0.5 to 3 at expansion 1. For 220, 500 and 1000
// the middle is 610: expansion 0.25 gives k = 0.5 and 415, 555 and 805, while expansion 1 gives
// about 73, 167 and 3000.
void expandPartials(float* frequencies, uint32_t count, float expansion) noexcept {
    // An empty table has no lowest or highest entry to dereference below.
    if (count == 0)
        return;
    const float k = expansion < 0.5f ? 2.0f * expansion : 4.0f * (expansion - 0.5f) + 1.0f;
    // The table need not be sorted. The bindings point into it, so the middle has to be computed
    // before the loop overwrites the entries.
    const auto [lo, hi] = std::minmax_element(frequencies, frequencies + count);
    const float mid = *lo + (*hi - *lo) * 0.5f;
    for (uint32_t i = 0; i < count; ++i) {
        float& f = frequencies[i];
        // Below 1, each entry moves part of the way to the middle. From 1 upwards, entries are
        // divided or multiplied by k, so k = 1 leaves them as they are and an entry exactly at the
        // middle moves up.
        if (k < 1.0f)
            f += (1.0f - k) * (mid - f);
        else if (f < mid)
            f /= k;
        else
            f *= k;
    }
}

WoodDrum::WoodDrum(int32_t pad, uint32_t modelKind, double sampleRate, uint32_t maxFrames,
                   uint32_t startFrame, float key, float velocityAmplitude, std::byte* scratchSlot,
                   const double* noiseBlocks, const double* env2Block, const double* lfo2Block,
                   double* workArea, void* mixScratch, double* padBusBlock,
                   const std::vector<float>* parameters) noexcept
    : DrumSynth(pad, modelKind, sampleRate, maxFrames, startFrame, key, velocityAmplitude,
                scratchSlot, noiseBlocks, env2Block, lfo2Block, workArea, mixScratch, padBusBlock,
                parameters) {
    mPitchScalarRamp.Init(sampleRate);
    mDetuneRamp.Init(sampleRate);
    mRingRamp.Init(sampleRate);
    mBodyRamp.Init(sampleRate);
    mBrightnessRamp.Init(sampleRate);
    mQRamp.Init(sampleRate);
    mGainRamp.Init(sampleRate);
    mPresenceRamp.Init(sampleRate);
    for (uint32_t m = 0; m < kModes; ++m) {
        mModeSines[m].Init(sampleRate);
        mModeDecays[m].Init(sampleRate);
    }
    mBrightnessFilter.Init(sampleRate);
    mBodyFilter.Init(sampleRate);
    mPresenceEq.Init(sampleRate);

    mPitchScalarBlock = WorkBlock(16);
    mDetuneBlock = WorkBlock(17);
    mRingBlock = WorkBlock(18);
    mBodyBlock = WorkBlock(19);
    mBrightnessBlock = WorkBlock(21);
    mQBlock = WorkBlock(22);
    mGainBlock = WorkBlock(23);
    mPresenceBlock = WorkBlock(24);
    mSumBlock = WorkBlock(25);
    mDetunedBlock = WorkBlock(29);
    for (uint32_t m = 0; m < kModes; ++m) {
        mModeBlocks[m] = WorkBlock(26 + m);
        mDecayBlocks[m] = WorkBlock(30 + m);
    }
    mModeFrequencyBlock = WorkBlock(33);
    mHighpassBlock = WorkBlock(34);
    mLowpassBlock = WorkBlock(35);
    mRingTermBlock = WorkBlock(36);

    mNoisePitchOn = 1;
    mNoisePitchDepth = kNoisePitchDepth;
    UpdateModelParameters();
    // These three are read here and not in UpdateModelParameters, so a later parameter change
    // leaves the envelope depth and both tables of this object alone.
    mPitchEnvelopeDepth = Parameter(kPitchEnvelopeDepth);
    mExpansion = Parameter(kExpansion);
    mVariation = Parameter(kVariation);

    mDecayRatios = ScratchFloats(kDecayRatiosOffset, kModes);
    mPartials = ScratchFloats(kPartialFrequenciesOffset, kModes);
    variationDecayRatios(mDecayRatios, kModes, mVariation, kVariationStep);
    // expandPartials works in place, so the constant frequencies are copied first and the spread
    // is applied to the copy.
    std::copy_n(kModeFrequencies, kModes, mPartials);
    expandPartials(mPartials, kModes, mExpansion);

    SetupEnv3(1.0f, mPitchEnvelopeDepth);
}

// Runs at construction and again when BeginRender reports a refresh. The ramped settings read here
// become ramp targets in Render, so a new value is approached over the ramp time.
void WoodDrum::UpdateModelParameters() noexcept {
    mPitchScalar = Parameter(kPitchScalar);
    mPitchModSource = Parameter(kPitchModSource);
    mPitchModDepth = Parameter(kPitchModDepth);
    mDetune = Parameter(kDetune);
    mDetuneModSource = Parameter(kDetuneModSource);
    mDetuneModDepth = Parameter(kDetuneModDepth);
    mBody = Parameter(kBody);
    mBrightness = Parameter(kBrightness);
    mQ = Parameter(kQ);
    mScale = Parameter(kScale);
    mGain = Parameter(kGain);
    mRing = Parameter(kRing);
    mPresence = Parameter(kPresence);
}

// Renders one mode into `out` and applies its decay in place. The detuned and frequency blocks are
// reused by the next call, so after three calls the frequency block belongs to the mode rendered
// last.
void WoodDrum::RenderMode(uint32_t mode, bool detuned, double* out, double* decayBlock,
                          const uint32_t* n) noexcept {
    if (detuned) {
        scaleCopyBuffer(mDetunedBlock, mDetuneBlock, mPartials[mode], n);
        multiplyBuffers(mModeFrequencyBlock, mPitchBlock, mDetunedBlock, n);
    } else {
        scaleCopyBuffer(mModeFrequencyBlock, mPitchBlock, mPartials[mode], n);
    }
    mModeSines[mode].Render(out, mModeFrequencyBlock, 0.0f, 0.0f, n);
    // Each mode falls linearly to its ratio within that fraction of the
    // amplitude envelope's length, then holds.
    const float ratio = mDecayRatios[mode];
    // The ratio is both the end level and the share of the envelope time. With ratio 0.25 and an
    // envelope length of 2, the level falls from 1 to 0.25 over 0.5.
    mModeDecays[mode].Render(decayBlock, 1.0, ratio, n, static_cast<double>(ratio * mEnv1TotalTime),
                             0.0);
    multiplyBuffer(out, decayBlock, n);
}

// Both filters take the same Q, so one moving Q ramp drives the two of them. The high-pass output
// is the low-pass input, which fixes their order.
void WoodDrum::RenderFilters(bool bodyMoving, bool brightnessMoving, bool qMoving,
                             const uint32_t* n) noexcept {
    mBodyFilter.Process(mSumBlock, mHighpassBlock, bodyMoving, mBodyBlock, static_cast<double>(mBody), qMoving,
                        mQBlock, static_cast<double>(mQ), n);
    mBrightnessFilter.Process(mHighpassBlock, mLowpassBlock, brightnessMoving, mBrightnessBlock,
                              static_cast<double>(mBrightness), qMoving, mQBlock, static_cast<double>(mQ), n);
}

int32_t WoodDrum::Render(uint32_t frames, uint32_t, int32_t endFrame, DrumVoice& voice) noexcept {
    const Span span = BeginRender(frames, voice);
    // The refresh comes before the early return, so new settings are picked up even when the span
    // has no frames.
    if (span.refreshed)
        UpdateModelParameters();
    if (span.frames == 0)
        return endFrame;
    const uint32_t* n = &span.frames;

    // LFO1 feeds the pitch modulation, and the detune modulation from source 2.
    RenderCommon(span, mPitchModSource, mPitchModDepth,
                 PitchReadsLfo1(mPitchModSource, mPitchModDepth) ||
                     (mDetuneModDepth > 0.0f && Selector(mDetuneModSource) == kDetuneFromLfo1));

    if (mPitchScalarRamp.Render(mPitchScalarBlock, mPitchScalar, kRampSeconds, n, 0) != 0)
        multiplyBuffer(mPitchBlock, mPitchScalarBlock, n);
    else
        scaleBuffer(mPitchBlock, mPitchScalar, n);

    // The ramp's result is not needed, because the outer modes read the detune block whether or
    // not the setting is moving.
    mDetuneRamp.Render(mDetuneBlock, mDetune, kRampSeconds, n, 1);
    if (mDetuneModDepth > 0.0f) {
        // Envelope 1 is the source for any selector other than 1, 2 or 3. Envelope 2 and LFO2 are
        // read from the span's offset, while envelope 1 and LFO1 are read from their start.
        const double* source = mEnv1Block;
        switch (Selector(mDetuneModSource)) {
        case 1:
            source = mEnv2Block + span.offset;
            break;
        case kDetuneFromLfo1:
            source = mLfo1Block;
            break;
        case 3:
            source = mLfo2Block + span.offset;
            break;
        default:
            break;
        }
        // A depth of 0.5 gives r = 1.5, and a depth of 0 skips this step.
        ratioModulateBuffer(mDetuneBlock, source, 1.0f + mDetuneModDepth, kDetuneModMode, n);
    }

    // Mode 2 must stay last: the presence peak below takes its centre frequency from the block
    // this mode leaves behind.
    RenderMode(0, true, mModeBlocks[0], mDecayBlocks[0], n);
    RenderMode(1, false, mModeBlocks[1], mDecayBlocks[1], n);
    RenderMode(2, true, mModeBlocks[2], mDecayBlocks[2], n);
    sum3Buffers(mSumBlock, mModeBlocks[0], mModeBlocks[1], mModeBlocks[2], n);

    const bool ringMoving = mRingRamp.Render(mRingBlock, mRing, kRampSeconds, n, 0) != 0;
    // The ring term is skipped only when the setting is steady at zero. While it ramps towards
    // zero it is still rendered, so it fades instead of stopping short.
    if (ringMoving || mRing != 0.0f) {
        diffProductBuffers(mRingTermBlock, mModeBlocks[0], mModeBlocks[2], n);
        // Either way the ring block ends up as envelope 1 times the ring amount, so the term
        // follows the amplitude envelope.
        if (ringMoving)
            multiplyBuffer(mRingBlock, mEnv1Block, n);
        else
            scaleCopyBuffer(mRingBlock, mEnv1Block, mRing, n);
        multiplyBuffer(mRingTermBlock, mRingBlock, n);
        addBuffer(mSumBlock, mRingTermBlock, n);
    }
    // Scaling after the ring term is added gives that term the same factor as the modes.
    scaleBuffer(mSumBlock, kModeMix, n);

    // The three ramps are rendered before their results are combined. Calling them inside the
    // condition would let short-circuit evaluation skip some of them for a block.
    const bool bodyMoving = mBodyRamp.Render(mBodyBlock, mBody, kRampSeconds, n, 0) != 0;
    const bool brightnessMoving =
        mBrightnessRamp.Render(mBrightnessBlock, mBrightness, kRampSeconds, n, 0) != 0;
    const bool qMoving = mQRamp.Render(mQBlock, mQ, kRampSeconds, n, 0) != 0;

    // Each setting comes from its ramp block while the ramp moves; with all
    // three steady the two filters run in one pass.
    if (!bodyMoving && !brightnessMoving && !qMoving) {
        mBodyFilter.ProcessThen(mBrightnessFilter, mSumBlock, mHighpassBlock, mLowpassBlock,
                                static_cast<double>(mBody), static_cast<double>(mQ), 1.0,
                                static_cast<double>(mBrightness), static_cast<double>(mQ), n);
    } else {
        RenderFilters(bodyMoving, brightnessMoving, qMoving, n);
    }

    if (mGainRamp.Render(mGainBlock, mGain, kRampSeconds, n, 0) != 0)
        multiplyBuffer(mLowpassBlock, mGainBlock, n);
    else
        scaleBuffer(mLowpassBlock, mGain, n);

    // The peak gain is in dB and follows envelope 1: a presence of 6 gives 3 dB at envelope 0.5
    // and a flat response at 0.
    if (mPresenceRamp.Render(mPresenceBlock, mPresence, kRampSeconds, n, 1) != 0)
        multiplyBuffers(mEqGainBlock, mEnv1Block, mPresenceBlock, n);
    else
        scaleCopyBuffer(mEqGainBlock, mEnv1Block, mPresence, n);
    mPresenceEq.Process(mLowpassBlock, mOutputBlock, mModeFrequencyBlock, kPresenceOctaves,
                        mEqGainBlock, n);

    return FinishRender(span.offset, n, endFrame, voice);
}
