#include "ElectroHiHat.h"

#include <algorithm>

#include "BlockArithmetic.h"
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
    mPartialFrequencyBlock = WorkBlock(22);
    for (uint32_t p = 0; p < kPartials; ++p) {
        mPartialBlocks[p] = WorkBlock(23 + p);
        mDecayBlocks[p] = WorkBlock(29 + p);
    }
    mNoiseBlock = WorkBlock(35);
    mBandpassBlock = WorkBlock(36);
    mHighpassBlock = WorkBlock(37);
    mMixBlock = WorkBlock(38);
    mCombinerBlock = WorkBlock(39);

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

    for (uint32_t p = 0; p < kPartials; ++p) {
        scaleCopyBuffer(mPartialFrequencyBlock, mPitchBlock, mPartials[p], n);
        mPulses[p].Render(mPartialBlocks[p], mPartialFrequencyBlock, kPulseDuty, n, -1);
        // Linear fall to the partial's ratio within that fraction of the
        // amplitude envelope's length, then hold.
        const float ratio = mDecayRatios[p];
        mDecays[p].Render(mDecayBlocks[p], 1.0, ratio, n,
                          static_cast<double>(ratio * mEnv1TotalTime), 0.0);
        multiplyBuffer(mPartialBlocks[p], mDecayBlocks[p], n);
    }
    sum6Buffers(mMixBlock, mPartialBlocks[0], mPartialBlocks[1], mPartialBlocks[2],
                mPartialBlocks[3], mPartialBlocks[4], mPartialBlocks[5], n);
    countCombine6(mCombinerBlock, mPartialBlocks[0], mPartialBlocks[1], mPartialBlocks[2],
                  mPartialBlocks[3], mPartialBlocks[4], mPartialBlocks[5], n);
    scaleBuffer(mMixBlock, kPartialMix, n);
    addBuffer(mMixBlock, mCombinerBlock, n);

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
