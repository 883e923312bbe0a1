#include "ElectroHiHat.h"

#include <algorithm>

#include "BlockArithmetic.h"
#include "OscillatorFrequency.h"
#include "BufferFunctions.h"
#include "VectorPrimitives.h"
#include "WoodDrum.h"

namespace {

constexpr uint32_t kPitchMode = 75;
constexpr uint32_t kPitchScalar = 76;
constexpr uint32_t kPitchModSource = 77;
constexpr uint32_t kPitchModDepth = 78;
constexpr uint32_t kPitchEnvelopeDepth = 79;
constexpr uint32_t kExpansion = 80;
constexpr uint32_t kVariation = 81;
constexpr uint32_t kMidBand = 82;
constexpr uint32_t kHighBand = 83;
constexpr uint32_t kBandQ = 84;
constexpr uint32_t kBandGain = 85;
constexpr uint32_t kNoiseSource = 86;
constexpr uint32_t kNoise = 87;
constexpr uint32_t kPresence = 92;

constexpr float kNoisePitchDepth = 0.000232f;
constexpr float kPulseDuty = 0.55f;
// The partial sum sits a little below the combiner's clicks.
constexpr double kPartialMix = 0.9;
// The presence peak sits just above the mid band and spans 2.32 octaves.
constexpr double kPresenceCentreRatio = 1.09;
constexpr double kPresenceOctaves = 2.32;

} // namespace

ElectroHiHat::ElectroHiHat(int32_t pad, uint32_t modelKind, double sampleRate, uint32_t maxFrames,
                           uint32_t startFrame, float key, float velocityAmplitude,
                           std::byte* scratchSlot, const double* noiseBlocks,
                           const double* env2Block, const double* lfo2Block, double* workArea,
                           void* mixScratch, double* padBusBlock,
                           const std::vector<float>* parameters) noexcept
    : DrumSynth(pad, modelKind, sampleRate, maxFrames, startFrame, key, velocityAmplitude,
                scratchSlot, noiseBlocks, env2Block, lfo2Block, workArea, mixScratch, padBusBlock,
                parameters) {
    mPitchScalarRamp.Init(sampleRate);
    mPresenceRamp.Init(sampleRate);
    mMidBandRamp.Init(sampleRate);
    mHighBandRamp.Init(sampleRate);
    mBandQRamp.Init(sampleRate);
    mBandGainRamp.Init(sampleRate);
    for (uint32_t p = 0; p < kPartials; ++p) {
        mPulses[p].Init(sampleRate);
        mDecays[p].Init(sampleRate);
    }
    mMidBandFilter.Init(sampleRate);
    mHighBandFilter.Init(sampleRate);
    mNoiseFilter.Init(sampleRate);
    mPresenceEq.Init(sampleRate);

    mPitchScalarBlock = WorkBlock(16);
    mPresenceBlock = WorkBlock(17);
    mMidBandBlock = WorkBlock(18);
    mHighBandBlock = WorkBlock(19);
    mBandQBlock = WorkBlock(20);
    mBandGainBlock = WorkBlock(21);
    mNoiseBlock = WorkBlock(35);
    mBandpassBlock = WorkBlock(36);
    mHighpassBlock = WorkBlock(37);
    mMixBlock = WorkBlock(38);

    mNoisePitchOn = 1;
    mNoisePitchDepth = kNoisePitchDepth;
    UpdateModelParameters();
    mPitchEnvelopeDepth = Parameter(kPitchEnvelopeDepth);
    mExpansion = Parameter(kExpansion);
    mVariation = Parameter(kVariation);

    mDecayRatios = ScratchFloats(kDecayRatiosOffset, kPartials);
    mPartials = ScratchFloats(kPartialFrequenciesOffset, kPartials);
    variationDecayRatios(mDecayRatios, kPartials, mVariation, kVariationStep);
    std::copy_n(kPartialFrequencies, kPartials, mPartials);
    expandPartials(mPartials, kPartials, mExpansion);

    SetupEnv3(1.0f, mPitchEnvelopeDepth);
}

void ElectroHiHat::UpdateModelParameters() noexcept {
    mPitchScalar = Parameter(kPitchScalar);
    mPitchModSource = Parameter(kPitchModSource);
    mPitchModDepth = Parameter(kPitchModDepth);
    mPitchMode = Parameter(kPitchMode);
    mMidBand = Parameter(kMidBand);
    mHighBand = Parameter(kHighBand);
    mBandQ = Parameter(kBandQ);
    mBandGain = Parameter(kBandGain);
    mNoiseSource = Parameter(kNoiseSource);
    mNoise = Parameter(kNoise);
    mPresence = Parameter(kPresence);
}

// The six pulse partials, each times its decay, their sum scaled by 0.9 and the
// counting combiner added: one pass with the six oscillators side by side (their
// phases are independent recursions), in the arithmetic and order of the
// partial-by-partial form: a pulse of two differentiated parabolic saws, a
// linear decay that then holds, the six summed in partial order.
void ElectroHiHat::RenderPartials(uint32_t n) noexcept {
    double a[kPartials], b[kPartials], a2Previous[kPartials], b2Previous[kPartials];
    double scale[kPartials], cached[kPartials], partial[kPartials];
    double decay[kPartials], decayStep[kPartials], decayTarget[kPartials];
    uint32_t decayLeft[kPartials];
    const double sampleRate = mSampleRate;
    const double incrementFactor = mPulses[0].header.unitScale;
    for (uint32_t p = 0; p < kPartials; ++p) {
        DpwPulseOscillator& pulse = mPulses[p];
        if (pulse.header.isNew)
            pulse.Begin(kPulseDuty);
        EnvelopeSegment& segment = mDecays[p];
        if (segment.head.isNew != 0) {
            // Linear fall to the partial's ratio within that fraction of the
            // amplitude envelope's length, then hold.
            const float ratio = mDecayRatios[p];
            segment.Begin(1.0, ratio, static_cast<double>(ratio * mEnv1TotalTime), 0.0);
        }
        a[p] = pulse.phaseA;
        b[p] = pulse.phaseB;
        a2Previous[p] = pulse.previousA2;
        b2Previous[p] = pulse.previousB2;
        scale[p] = pulse.scale;
        cached[p] = pulse.cachedFrequency;
        decay[p] = segment.value;
        decayStep[p] = segment.step;
        decayTarget[p] = segment.segmentTarget;
        decayLeft[p] = segment.samplesLeft;
        partial[p] = mPartials[p];
    }
    const double* pitch = mPitchBlock;
    double* mix = mMixBlock;
    for (uint32_t i = 0; i < n; ++i) {
        double x[kPartials];
        for (uint32_t p = 0; p < kPartials; ++p) {
            const double f = clampOscillatorFrequency(partial[p] * pitch[i], sampleRate);
            const double increment = f * incrementFactor;
            a[p] = DpwPulseOscillator::WrapSaw(a[p] + increment);
            b[p] = DpwPulseOscillator::WrapSaw(b[p] + increment);
            if (f != cached[p]) {
                cached[p] = f;
                scale[p] = sampleRate / (8.0 * f * (1.0 - f / sampleRate));
            }
            const double a2 = a[p] * a[p];
            const double b2 = b[p] * b[p];
            const double pulse = scale[p] * ((a2 - a2Previous[p]) - (b2 - b2Previous[p]));
            a2Previous[p] = a2;
            b2Previous[p] = b2;
            double d = decayTarget[p];
            if (decayLeft[p] > 0) {
                --decayLeft[p];
                decay[p] += decayStep[p];
                d = decay[p];
            }
            x[p] = pulse * d;
        }
        const double sum = x[0] + x[1] + x[2] + x[3] + x[4] + x[5];
        mix[i] = sum * kPartialMix + countCombine6(x[0], x[1], x[2], x[3], x[4], x[5]);
    }
    for (uint32_t p = 0; p < kPartials; ++p) {
        DpwPulseOscillator& pulse = mPulses[p];
        pulse.phaseA = a[p];
        pulse.phaseB = b[p];
        pulse.previousA2 = a2Previous[p];
        pulse.previousB2 = b2Previous[p];
        pulse.scale = scale[p];
        pulse.cachedFrequency = cached[p];
        EnvelopeSegment& segment = mDecays[p];
        segment.value = decay[p];
        segment.samplesLeft = decayLeft[p];
    }
}

int32_t ElectroHiHat::Render(uint32_t frames, uint32_t, int32_t endFrame,
                             DrumVoice& voice) noexcept {
    const Span span = BeginRender(frames, voice);
    if (span.refreshed)
        UpdateModelParameters();
    if (span.frames == 0)
        return endFrame;
    const uint32_t* n = &span.frames;

    UpdateCommonRamps(n);
    RenderEnv1(n);
    RenderLfo1(span.offset, n);
    RenderPitch(mPitchModSource, span.offset, n, mPitchModDepth);

    if (mPitchScalarRamp.Render(mPitchScalarBlock, mPitchScalar, kRampSeconds, n, 0) != 0)
        multiplyBuffer(mPitchBlock, mPitchScalarBlock, n);
    else
        scaleBuffer(mPitchBlock, mPitchScalar, n);

    RenderPartials(*n);

    if (mNoise > 0.0f) {
        const double* noise = Selector(mNoiseSource) == 1 ? mNoise4 : mNoise3;
        mNoiseFilter.Process(noise + span.offset, mNoiseBlock, static_cast<double>(mMidBand), n);
        scaleBuffer(mNoiseBlock, mNoise, n);
        addBuffer(mMixBlock, mNoiseBlock, n);
    }

    const bool midMoving = mMidBandRamp.Render(mMidBandBlock, mMidBand, kRampSeconds, n, 1) != 0;
    const bool qMoving = mBandQRamp.Render(mBandQBlock, mBandQ, kRampSeconds, n, 1) != 0;
    if (midMoving && qMoving)
        mMidBandFilter.Process(mMixBlock, mBandpassBlock, mMidBandBlock, mBandQBlock, n);
    else if (midMoving)
        mMidBandFilter.Process(mMixBlock, mBandpassBlock, mMidBandBlock,
                               static_cast<double>(mBandQ), n);
    else if (qMoving)
        mMidBandFilter.Process(mMixBlock, mBandpassBlock, static_cast<double>(mMidBand),
                               mBandQBlock, n);
    else
        mMidBandFilter.Process(mMixBlock, mBandpassBlock, static_cast<double>(mMidBand),
                               static_cast<double>(mBandQ), n);

    if (mBandGainRamp.Render(mBandGainBlock, mBandGain, kRampSeconds, n, 1) != 0)
        multiplyBuffer(mBandpassBlock, mBandGainBlock, n);
    else
        scaleBuffer(mBandpassBlock, mBandGain, n);

    const bool highMoving =
        mHighBandRamp.Render(mHighBandBlock, mHighBand, kRampSeconds, n, 0) != 0;
    if (highMoving && qMoving)
        mHighBandFilter.Process(mBandpassBlock, mHighpassBlock, mHighBandBlock, mBandQBlock, n);
    else if (highMoving)
        mHighBandFilter.Process(mBandpassBlock, mHighpassBlock, mHighBandBlock,
                                static_cast<double>(mBandQ), n);
    else if (qMoving)
        mHighBandFilter.Process(mBandpassBlock, mHighpassBlock, static_cast<double>(mHighBand),
                                mBandQBlock, n);
    else
        mHighBandFilter.Process(mBandpassBlock, mHighpassBlock, static_cast<double>(mHighBand),
                                static_cast<double>(mBandQ), n);

    if (mPresenceRamp.Render(mPresenceBlock, mPresence, kRampSeconds, n, 0) != 0)
        multiplyBuffers(mEqGainBlock, mEnv1Block, mPresenceBlock, n);
    else
        scaleCopyBuffer(mEqGainBlock, mEnv1Block, mPresence, n);

    if (midMoving)
        scaleBuffer(mMidBandBlock, kPresenceCentreRatio, n);
    else
        fillBuffer(mMidBandBlock, mMidBand, kPresenceCentreRatio, n);
    mPresenceEq.Process(mHighpassBlock, mOutputBlock, mMidBandBlock, kPresenceOctaves, mEqGainBlock,
                        n);

    return FinishRender(span.offset, n, endFrame, voice);
}
