#include "BassDrum.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "BlockArithmetic.h"
#include "FastMath.h"
#include "BufferFunctions.h"
#include "VectorPrimitives.h"

namespace {

constexpr uint32_t kPitch = 75;
constexpr uint32_t kPitchModSource = 76;
constexpr uint32_t kPitchModDepth = 77;
constexpr uint32_t kPitchEnvelopeDepth = 78;
constexpr uint32_t kWarpMode = 79;
constexpr uint32_t kWarpFrequency = 80;
constexpr uint32_t kWarpMix = 81;
constexpr uint32_t kTone = 82;
constexpr uint32_t kClickLevel = 83;
constexpr uint32_t kEmphasis = 84;
constexpr uint32_t kFm = 85;

// The tone blends the body toward sin^5: narrower peaks, more odd harmonics.
constexpr int32_t kToneExponent = 5;
// Width of the emphasis peak around the fundamental.
constexpr double kEmphasisOctaves = 0.69;
// The click is a unit step (a 0.1 Hz pulse at duty 0.5 stays at 1 for 5 s,
// longer than any click) shaped by a 23 ms decay.
constexpr double kClickPulseHz = 0.1;
constexpr float kClickPulseDuty = 0.5f;
constexpr double kClickSeconds = 0.023;
constexpr double kClickCurve = 0.01;
// The all-pass poles are given in units of 15 Hz.
constexpr double kAllPassPoleUnitHz = 15.0;
// Shifter states outside (1e-15, 1e15) are flushed after each block.
constexpr float kStateFloor = 1.0e-15f;
constexpr float kStateCeiling = 1.0e15f;

} // namespace

float BassDrum::AllPassCoefficient(double sampleRate, float pole) noexcept {
    const float w = static_cast<float>(std::numbers::pi * kAllPassPoleUnitHz / sampleRate);
    const float t = w * pole;
    return (t - 1.0f) / (t + 1.0f);
}

void BassDrum::FrequencyShifter::Init(double sampleRate) noexcept {
    header.Init(sampleRate, 1.0);
    phase = 0.0;
    increment = 0.0;
    for (uint32_t k = 0; k < kAllPassSections; ++k) {
        coefficients[k] = AllPassCoefficient(sampleRate, kChainAPoles[k]);
        coefficients[kAllPassSections + k] = AllPassCoefficient(sampleRate, kChainBPoles[k]);
    }
    for (float& z : states)
        z = 0.0f;
}

void BassDrum::FrequencyShifter::Begin(double shiftHz) noexcept {
    if (header.isNew != 0) {
        phase = 0.0;
        increment = shiftHz * DspUnitHeader::kTwoPi / header.sampleRate;
        header.isNew = 0;
    }
}

void BassDrum::FrequencyShifter::AdvancePhase(double* phases, uint32_t n) noexcept {
    constexpr double kTwoPi = DspUnitHeader::kTwoPi;
    double p = phase;
    const double step = increment;
    for (uint32_t i = 0; i < n; ++i) {
        phases[i] = p;
        p += step;
        if (p > kTwoPi)
            p -= kTwoPi;
        else if (p < -kTwoPi) // a downward shift turns the other way
            p += kTwoPi;
    }
    phase = p;
}

TK_VECTOR_CLONES void BassDrum::FrequencyShifter::Carriers(const double* phases, uint32_t n, double* carrierCos,
                                          double* carrierSin) noexcept {
    for (uint32_t i = 0; i < n; ++i) {
        carrierCos[i] = fast_math::fastSin(phases[i] + std::numbers::pi / 2.0);
        carrierSin[i] = fast_math::fastSin(phases[i]);
    }
}

namespace {

// Chains A and B side by side, one in each of the first two lanes.
typedef float ChainLanes __attribute__((vector_size(16)));

} // namespace

// Both chains of first-order all-pass sections over a chunk, their states in
// registers: y = z + g v with v = x - g z, and z = v (single precision), the
// two chains in two lanes of one vector.
void BassDrum::FrequencyShifter::Chains(const double* in, uint32_t n, float* chainA,
                                        float* chainB) noexcept {
    ChainLanes z[kAllPassSections];
    ChainLanes g[kAllPassSections];
    for (uint32_t k = 0; k < kAllPassSections; ++k) {
        z[k] = ChainLanes{states[k], states[kAllPassSections + k], 0.0f, 0.0f};
        g[k] = ChainLanes{coefficients[k], coefficients[kAllPassSections + k], 0.0f, 0.0f};
    }
    for (uint32_t i = 0; i < n; ++i) {
        ChainLanes a = ChainLanes{} + static_cast<float>(in[i]);
        for (uint32_t k = 0; k < kAllPassSections; ++k) {
            const ChainLanes v = a - g[k] * z[k];
            a = z[k] + g[k] * v;
            z[k] = v;
        }
        chainA[i] = a[0];
        chainB[i] = a[1];
    }
    for (uint32_t k = 0; k < kAllPassSections; ++k) {
        states[k] = z[k][0];
        states[kAllPassSections + k] = z[k][1];
    }
}

void BassDrum::FrequencyShifter::FlushStates() noexcept {
    for (float& z : states) {
        const float m = std::fabs(z);
        if (!(m > kStateFloor && m < kStateCeiling))
            z = 0.0f;
    }
}

bool BassDrum::FrequencyShifter::MirrorOf(const FrequencyShifter& other) const noexcept {
    return std::memcmp(states, other.states, sizeof states) == 0 &&
           std::memcmp(coefficients, other.coefficients, sizeof coefficients) == 0 &&
           header.isNew == other.header.isNew && phase == -other.phase && increment == -other.increment;
}

void BassDrum::FrequencyShifter::Process(const double* in, double* out, double shiftHz,
                                         const uint32_t* frames) noexcept {
    Begin(shiftHz);
    const uint32_t n = *frames;
    for (uint32_t start = 0; start < n; start += kChunkFrames) {
        const uint32_t count = n - start < kChunkFrames ? n - start : kChunkFrames;
        double phases[kChunkFrames], carrierCos[kChunkFrames], carrierSin[kChunkFrames];
        float chainA[kChunkFrames], chainB[kChunkFrames];
        AdvancePhase(phases, count);
        Carriers(phases, count, carrierCos, carrierSin);
        Chains(in + start, count, chainA, chainB);
        for (uint32_t i = 0; i < count; ++i)
            out[start + i] = carrierCos[i] * static_cast<double>(chainA[i]) +
                             carrierSin[i] * static_cast<double>(chainB[i]);
    }
    FlushStates();
}

// Both shifters of warp mode 3 on the same input. While they mirror each other
// (they do from the note's start: the same all-pass states, and phases that are
// exact negatives, as a sum of negated steps is the negated sum), the chains'
// outputs are the same and the downward carrier is the upward one conjugated,
// so the chains and the carriers run once for both.
void BassDrum::FrequencyShifter::ProcessPair(FrequencyShifter& up, FrequencyShifter& down,
                                             const double* in, double* outUp, double* outDown,
                                             double shiftHz, const uint32_t* frames) noexcept {
    up.Begin(shiftHz);
    down.Begin(-shiftHz);
    const uint32_t n = *frames;
    for (uint32_t start = 0; start < n; start += kChunkFrames) {
        const uint32_t count = n - start < kChunkFrames ? n - start : kChunkFrames;
        double phases[kChunkFrames], carrierCos[kChunkFrames], carrierSin[kChunkFrames];
        float chainA[kChunkFrames], chainB[kChunkFrames];
        up.AdvancePhase(phases, count);
        Carriers(phases, count, carrierCos, carrierSin);
        up.Chains(in + start, count, chainA, chainB);
        for (uint32_t i = 0; i < count; ++i) {
            const double a = chainA[i];
            const double b = chainB[i];
            outUp[start + i] = carrierCos[i] * a + carrierSin[i] * b;
            outDown[start + i] = carrierCos[i] * a + -carrierSin[i] * b;
        }
    }
    up.FlushStates();
    std::memcpy(down.states, up.states, sizeof states);
    down.phase = -up.phase;
}

BassDrum::BassDrum(int32_t pad, uint32_t modelKind, double sampleRate, uint32_t maxFrames,
                   uint32_t startFrame, float key, float velocityAmplitude, std::byte* scratchSlot,
                   const double* noiseBlocks, const double* env2Block, const double* lfo2Block,
                   double* workArea, void* mixScratch, double* padBusBlock,
                   const std::vector<float>* parameters, const HarmonicTable*) noexcept
    : DrumSynth(pad, modelKind, sampleRate, maxFrames, startFrame, key, velocityAmplitude,
                scratchSlot, noiseBlocks, env2Block, lfo2Block, workArea, mixScratch, padBusBlock,
                parameters) {
    mPitchRamp.Init(sampleRate);
    mToneRamp.Init(sampleRate);
    mFmRamp.Init(sampleRate);
    mWarpMixRamp.Init(sampleRate);
    mEmphasisRamp.Init(sampleRate);
    mBody.Init(sampleRate);
    mShifterA.Init(sampleRate);
    mShifterB.Init(sampleRate);
    mClickSource.Init(sampleRate);
    mClickEnvelope.Init(sampleRate);
    mEmphasisEq.Init(sampleRate);

    mFrequencyBlock = WorkBlock(16);
    mToneBlock = WorkBlock(17);
    mWarpMixBlock = WorkBlock(18);
    mEmphasisBlock = WorkBlock(19);
    mBodyBlock = WorkBlock(20);
    mFmBlock = WorkBlock(21);
    mShiftABlock = WorkBlock(22);
    mShiftBBlock = WorkBlock(23);
    mClickBlock = WorkBlock(24);
    mClickEnvBlock = WorkBlock(25);

    mNoisePitchOn = 0;
    UpdateModelParameters();
    mPitchEnvelopeDepth = Parameter(kPitchEnvelopeDepth);
    // Env3 moves the body between pitch / depth and pitch x depth.
    SetupEnv3(1.0f, mPitchEnvelopeDepth);
}

void BassDrum::UpdateModelParameters() noexcept {
    mPitch = Parameter(kPitch);
    mPitchModSource = Parameter(kPitchModSource);
    mPitchModDepth = Parameter(kPitchModDepth);
    mTone = Parameter(kTone);
    mFm = Parameter(kFm);
    mWarpMode = Parameter(kWarpMode);
    mWarpFrequency = Parameter(kWarpFrequency);
    mWarpMix = Parameter(kWarpMix);
    mClickLevel = Parameter(kClickLevel);
    mEmphasis = Parameter(kEmphasis);
}

void BassDrum::UpdateToneRamps(const uint32_t* n) noexcept {
    mToneMoving = mToneRamp.Render(mToneBlock, mTone, kRampSeconds, n, 1) != 0;
    mFmRamp.Render(mFmBlock, mFm, kRampSeconds, n, 1);
}

void BassDrum::RenderWarp(const uint32_t* n) noexcept {
    const bool mixMoving = mWarpMixRamp.Render(mWarpMixBlock, mWarpMix, kRampSeconds, n, 0) != 0;
    if (!mixMoving && mWarpMix == 0.0f)
        return;
    if (!(mWarpMode > 0.0f))
        return;
    switch (Selector(mWarpMode)) {
    case 1:
        mShifterA.Process(mBodyBlock, mShiftABlock, mWarpFrequency, n);
        break;
    case 2:
        mShifterA.Process(mBodyBlock, mShiftABlock, -static_cast<double>(mWarpFrequency), n);
        break;
    case 3:
        if (mShifterB.MirrorOf(mShifterA)) {
            FrequencyShifter::ProcessPair(mShifterA, mShifterB, mBodyBlock, mShiftABlock, mShiftBBlock,
                                          mWarpFrequency, n);
        } else {
            mShifterA.Process(mBodyBlock, mShiftABlock, mWarpFrequency, n);
            mShifterB.Process(mBodyBlock, mShiftBBlock, -static_cast<double>(mWarpFrequency), n);
        }
        addBuffer(mShiftABlock, mShiftBBlock, n);
        break;
    default:
        return; // no shifter ran: nothing to mix in
    }
    if (mixMoving)
        crossfadeBuffers(mBodyBlock, mShiftABlock, mWarpMixBlock, n);
    else
        crossfadeBuffers(mBodyBlock, mShiftABlock, static_cast<double>(mWarpMix), n);
}

int32_t BassDrum::Render(uint32_t frames, uint32_t, int32_t endFrame, DrumVoice& voice) noexcept {
    const Span span = BeginRender(frames, voice);
    if (span.refreshed)
        UpdateModelParameters();
    if (span.frames == 0)
        return endFrame;
    const uint32_t* n = &span.frames;

    RenderCommon(span, mPitchModSource, mPitchModDepth, PitchReadsLfo1(mPitchModSource, mPitchModDepth));
    UpdateToneRamps(n);

    // Body frequency in Hz, with (block 16) and without (block 8) the pitch
    // modulation.
    if (mPitchRamp.Render(mFrequencyBlock, mPitch, kRampSeconds, n, 0) != 0) {
        multiplyBuffer(mPlainPitchBlock, mFrequencyBlock, n);
        multiplyBuffer(mFrequencyBlock, mPitchBlock, n);
    } else {
        scaleBuffer(mPlainPitchBlock, mPitch, n);
        scaleCopyBuffer(mFrequencyBlock, mPitchBlock, mPitch, n);
    }

    mBody.Render(mBodyBlock, mFrequencyBlock, 0.0, mFmBlock, n);

    // The tone follows the amplitude envelope: the fifth power narrows the
    // peaks most at the loud start. A steady tone of 0 mixes in none of it.
    if (mToneMoving || mTone != 0.0f) {
        multiplyBuffer(mToneBlock, mEnv1Block, n);
        powerMixBuffer(mBodyBlock, mToneBlock, kToneExponent, n);
    }

    RenderWarp(n);

    // Emphasis in dB, following the amplitude envelope, centred on the
    // unmodulated body frequency.
    if (mEmphasisRamp.Render(mEmphasisBlock, mEmphasis, kRampSeconds, n, 0) != 0)
        multiplyBuffers(mEqGainBlock, mEnv1Block, mEmphasisBlock, n);
    else
        scaleCopyBuffer(mEqGainBlock, mEnv1Block, mEmphasis, n);
    mEmphasisEq.Process(mBodyBlock, mOutputBlock, mPlainPitchBlock, kEmphasisOctaves, mEqGainBlock,
                        n);

    // The click's level is taken at the note's first render; once its decay
    // has reached 0 (or when it starts there) it adds only zeros.
    if (mClickEnvelope.head.isNew != 0)
        mClickSilent = mClickLevel == 0.0f;
    if (!mClickSilent) {
        mClickSource.Render(mClickBlock, kClickPulseHz, kClickPulseDuty, n, -1);
        mClickEnvelope.Render(mClickEnvBlock, mClickLevel, 0.0, n, kClickSeconds, kClickCurve);
        multiplyBuffer(mClickBlock, mClickEnvBlock, n);
        addBuffer(mOutputBlock, mClickBlock, n);
        mClickSilent = mClickEnvelope.samplesLeft == 0 && mClickEnvelope.segmentTarget == 0.0;
    }

    return FinishRender(span.offset, n, endFrame, voice);
}
