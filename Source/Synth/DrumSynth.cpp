#include "DrumSynth.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>

#include "BlockArithmetic.h"
#include "BufferFunctions.h"
#include "DrumVoice.h"
#include "LevelConstants.h"
#include "SaturatingCast.h"
#include "VectorPrimitives.h"

namespace {

// Pad parameter indices the base reads.
constexpr uint32_t kRootKey = 1;
constexpr uint32_t kTuning = 4;
constexpr uint32_t kAccentDepth = 13;
constexpr uint32_t kEnv1Attack = 14;
constexpr uint32_t kEnv1Decay = 15;
constexpr uint32_t kEnv1Sustain = 16;
constexpr uint32_t kEnv1Release = 17;
constexpr uint32_t kEnv1AttackCurve = 18;
constexpr uint32_t kEnv1ReleaseCurve = 19;
constexpr uint32_t kEnv1TriggerMode = 20;
constexpr uint32_t kEnv1ExpMode = 21;
constexpr uint32_t kEnv3Attack = 30;
constexpr uint32_t kEnv3Ratio = 31;
constexpr uint32_t kEnv3Decay = 32;
constexpr uint32_t kEnv3Bend = 33;
constexpr uint32_t kEnv3AttackCurve = 34;
constexpr uint32_t kEnv3ReleaseCurve = 35;
constexpr uint32_t kEnv3TriggerMode = 36;
constexpr uint32_t kEnv3ExpMode = 37;
constexpr uint32_t kLfoSwitch = 38;
constexpr uint32_t kLfoShape = 39;
constexpr uint32_t kLfoFrequencyScalar = 40;
constexpr uint32_t kLfoFrequency = 41;
constexpr uint32_t kLfoGlobalSource = 42;
constexpr uint32_t kLfoGlobalBlend = 43;
constexpr uint32_t kLfoEnvModSource = 44;
constexpr uint32_t kLfoEnvModShape = 45;

// The hi-hat's amplitude envelope starts a little later than the others'.
constexpr float kHiHatAttackExtraSeconds = 0.00032f;
// Env1 holds at full level for this long, plus the accent's share.
constexpr float kEnv1HoldSeconds = 0.003f;
constexpr float kEnv1HoldPerAccentSeconds = 0.032f;
// Accent depth 1 clips the amplitude envelope at 0.7 and lifts it back to 1.
constexpr double kAccentClipPerDepth = 0.3;
// The LFO1 fade takes at most this long (shape magnitude 1).
constexpr double kLfoFadeMaxSeconds = 3.0;
// Envelope-modulation shapes closer to 0 than this leave LFO1 alone.
constexpr float kEnvModShapeDeadZone = 0.01f;
// One twelfth as the single-precision factor of the equal-tempered exponent.
constexpr float kOneTwelfth = 0.083333336f;

float noteFrequency(float note) noexcept {
    const float exponent = (note - 69.0f) * kOneTwelfth;
    return static_cast<float>(440.0 * std::pow(2.0, static_cast<double>(exponent)));
}

} // namespace

DrumSynth::DrumSynth(int32_t pad, uint32_t modelKind, double sampleRate, uint32_t maxFrames,
                     uint32_t startFrame, float key, float velocityAmplitude,
                     std::byte* scratchSlot, const double* noiseBlocks, const double* env2Block,
                     const double* lfo2Block, double* workArea, void* mixScratch,
                     double* padBusBlock, const std::vector<float>* parameters) noexcept
    : mFirstBlock(1), mPad(pad), mModelKind(modelKind), mSampleRate(sampleRate),
      mMaxFrames(maxFrames), mStartFrame(startFrame), mKey(key),
      mVelocityAmplitude(velocityAmplitude), mScratch(scratchSlot), mNoiseBlocks(noiseBlocks),
      mEnv2Block(env2Block), mLfo2Block(lfo2Block), mWorkArea(workArea), mMixScratch(mixScratch),
      mPadBusBlock(padBusBlock), mParameters(parameters), mEnv1(sampleRate), mEnv3(sampleRate),
      mLfo1(sampleRate), mNoisePitchOn(0), mNoisePitchDepth(0.0f), mEnv1EndedThisBlock(0) {
    // The freeze word may be written by another thread at any time, even
    // while a new model is built over an old one in the same slot.
    std::atomic_ref<int32_t>(mFrozen).store(0, std::memory_order_relaxed);

    mLfoFade.Init(sampleRate);
    mPitchRatioRamp.Init(sampleRate);
    mLfoRateRamp.Init(sampleRate);

    mEnv1Levels = ScratchFloats(kEnv1LevelsOffset, 5);
    mEnv1Times = ScratchFloats(kEnv1TimesOffset, 4);
    mEnv1Curves = ScratchFloats(kEnv1CurvesOffset, 4);
    mEnv3Levels = ScratchFloats(kEnv3LevelsOffset, 4);
    mEnv3Times = ScratchFloats(kEnv3TimesOffset, 3);
    mEnv3Curves = ScratchFloats(kEnv3CurvesOffset, 3);

    mEnv1Block = WorkBlock(0);
    mPitchBlock = WorkBlock(1);
    mPitchRatioBlock = WorkBlock(2);
    mLfo1Block = WorkBlock(3);
    mLfoRateBlock = WorkBlock(4);
    mLfoFadeBlock = WorkBlock(5);
    mOutputBlock = WorkBlock(6);
    mEqGainBlock = WorkBlock(7);
    mPlainPitchBlock = WorkBlock(8);

    mNoise2 = mNoiseBlocks + 2 * std::size_t(mMaxFrames);
    mNoise3 = mNoiseBlocks + 3 * std::size_t(mMaxFrames);
    mNoise4 = mNoiseBlocks + 4 * std::size_t(mMaxFrames);
    mNoise5 = mNoiseBlocks + 5 * std::size_t(mMaxFrames);
    mNoise7 = mNoiseBlocks + 7 * std::size_t(mMaxFrames);

    UpdateCommonParameters();
    SetupLfoFade();
    SetupEnv1();
}

int32_t DrumSynth::Render(uint32_t, uint32_t, int32_t, DrumVoice&) noexcept {
    std::puts("sliced?");
    return 0;
}

void DrumSynth::Freeze() noexcept {
    std::atomic_ref<int32_t>(mFrozen).store(1, std::memory_order_relaxed);
}

bool DrumSynth::IsFrozen() const noexcept {
    return std::atomic_ref<int32_t>(const_cast<int32_t&>(mFrozen))
               .load(std::memory_order_relaxed) != 0;
}

float DrumSynth::Parameter(uint32_t index) const noexcept {
    return index < mParameters->size() ? (*mParameters)[index] : 0.0f;
}

uint32_t DrumSynth::Selector(float value) noexcept {
    return saturatingCast<uint32_t>(value);
}

float* DrumSynth::ScratchFloats(std::size_t offset, std::size_t count) const noexcept {
    float* table = reinterpret_cast<float*>(mScratch + offset);
    std::uninitialized_fill_n(table, count, 0.0f);
    return table;
}

void DrumSynth::UpdateCommonParameters() noexcept {
    mRootKey = Parameter(kRootKey);
    mTuning = Parameter(kTuning);
    mPitchRatio = noteFrequency(mKey + mTuning) / noteFrequency(mRootKey);

    mAccentDepth = Parameter(kAccentDepth);
    mLfoSwitch = Parameter(kLfoSwitch);
    mLfoShape = Parameter(kLfoShape);
    mLfoFrequencyScalar = Parameter(kLfoFrequencyScalar);
    mLfoRate = mLfoFrequencyScalar * Parameter(kLfoFrequency);
    mGlobalSource = Parameter(kLfoGlobalSource);
    mGlobalBlend = Parameter(kLfoGlobalBlend);
    mEnvModSource = Parameter(kLfoEnvModSource);
    mEnvModShape = Parameter(kLfoEnvModShape);

    if (mFirstBlock == 0)
        return;
    // The envelopes keep the segments of the note's start.
    mEnv1Attack = Parameter(kEnv1Attack);
    if (mModelKind == kElectroHiHat)
        mEnv1Attack += kHiHatAttackExtraSeconds;
    mEnv1Decay = Parameter(kEnv1Decay);
    mEnv1Sustain = Parameter(kEnv1Sustain);
    mEnv1Release = Parameter(kEnv1Release);
    mEnv1AttackCurve = Parameter(kEnv1AttackCurve);
    mEnv1ReleaseCurve = Parameter(kEnv1ReleaseCurve);
    mEnv3Attack = Parameter(kEnv3Attack);
    mEnv3Ratio = Parameter(kEnv3Ratio);
    mEnv3Decay = Parameter(kEnv3Decay);
    mEnv3Bend = Parameter(kEnv3Bend);
    mEnv3AttackCurve = Parameter(kEnv3AttackCurve);
    mEnv3ReleaseCurve = Parameter(kEnv3ReleaseCurve);
    // Any mode other than 0 counts as 1, so both envelopes are always set up.
    mEnv1TriggerMode = Selector(Parameter(kEnv1TriggerMode)) != 0 ? 1 : 0;
    mEnv1ExpMode = Selector(Parameter(kEnv1ExpMode)) != 0 ? 1 : 0;
    mEnv3TriggerMode = Selector(Parameter(kEnv3TriggerMode)) != 0 ? 1 : 0;
    mEnv3ExpMode = Selector(Parameter(kEnv3ExpMode)) != 0 ? 1 : 0;
    mEnv1TotalTime = mEnv1Attack + mEnv1Decay + mEnv1Release;
}

void DrumSynth::SetupLfoFade() noexcept {
    // T(u) = 3 (1 - e^2u) / (1 - e^2): 0 s at u = 0, 3 s at u = 1.
    const auto fadeTime = [](double u) {
        return static_cast<float>(kLfoFadeMaxSeconds * (1.0 - std::exp(2.0 * u)) /
                                  (1.0 - std::exp(2.0)));
    };
    const float shape = mEnvModShape;
    if (shape < 0.0f) {
        mLfoFadeStart = 1.0f;
        mLfoFadeEnd = 0.0f;
        mLfoFadeTime = fadeTime(static_cast<double>(shape) + 1.0);
        mLfoFadeCurve = -1.0f;
    } else {
        mLfoFadeStart = 0.0f;
        mLfoFadeEnd = 1.0f;
        mLfoFadeTime = fadeTime(static_cast<double>(shape));
        mLfoFadeCurve = 1.0f;
    }
}

void DrumSynth::SetupEnv1() noexcept {
    // In mode 0 the envelope is used unmapped, so the sustain level takes the
    // 96 dB amplitude law here; in mode 1 the whole output is mapped later.
    float sustain = mEnv1Sustain;
    if (mEnv1ExpMode == 0) {
        const double floor = static_cast<float>(kLevelMinus96dB);
        sustain = static_cast<float>(floor * std::pow(1.0 / floor, static_cast<double>(sustain)));
    }
    mEnv1Hold = kEnv1HoldSeconds + kEnv1HoldPerAccentSeconds * mAccentDepth;

    mEnv1Levels[0] = 0.0f;
    mEnv1Levels[1] = 1.0f;
    mEnv1Levels[2] = 1.0f;
    mEnv1Levels[3] = sustain;
    mEnv1Levels[4] = 0.0f;
    mEnv1Times[0] = mEnv1Attack;
    mEnv1Times[1] = mEnv1Hold;
    mEnv1Times[2] = mEnv1Decay;
    mEnv1Times[3] = mEnv1Release;
    mEnv1Curves[0] = mEnv1AttackCurve;
    mEnv1Curves[1] = 0.0f;
    mEnv1Curves[2] = mEnv1ReleaseCurve;
    mEnv1Curves[3] = mEnv1ReleaseCurve;

    // Rise, hold at 1, decay to sustain, release; trigger mode 1 holds at the
    // sustain level until the voice releases the note.
    if (mEnv1TriggerMode == 0)
        mEnv1.Setup(mEnv1Levels, mEnv1Times, mEnv1Curves, 4, -1, 0, 0);
    else
        mEnv1.Setup(mEnv1Levels, mEnv1Times, mEnv1Curves, 4, 2, 0, 1);
}

void DrumSynth::SetupEnv3(float base, float depth) noexcept {
    // A control value r picks a level between base / depth (r = 0), base
    // (0.5) and base x depth (1).
    const auto level = [base, depth](float r) {
        if (r > 0.5f)
            return base + (2.0f * r - 1.0f) * (base * depth - base);
        return base - (1.0f - 2.0f * r) * (base - base / depth);
    };
    mEnv3Levels[0] = base;
    mEnv3Levels[1] = level(mEnv3Ratio);
    mEnv3Levels[2] = base;
    mEnv3Levels[3] = level(mEnv3Bend);
    mEnv3Times[0] = mEnv3Attack;
    mEnv3Times[1] = mEnv3Decay;
    // Not limited: a negative time is a one-sample segment.
    mEnv3Times[2] = (mEnv1TotalTime - mEnv3Attack - mEnv3Decay) * 0.75f;
    mEnv3Curves[0] = mEnv3AttackCurve;
    mEnv3Curves[1] = mEnv3ReleaseCurve;
    mEnv3Curves[2] = mEnv3ReleaseCurve;

    const int32_t sustainSegment = mEnv3TriggerMode != 0 ? 1 : -1;
    // Exponential mode interpolates exponentially between the extreme levels.
    const int16_t outputMode = mEnv3ExpMode != 0 ? 2 : 0;
    mEnv3.Setup(mEnv3Levels, mEnv3Times, mEnv3Curves, 3, sustainSegment, outputMode,
                mEnv3TriggerMode);
}

DrumSynth::Span DrumSynth::BeginRender(uint32_t frames, DrumVoice& voice) noexcept {
    // The work blocks hold mMaxFrames samples: never render more.
    frames = std::min(frames, mMaxFrames);
    mEnv1EndedThisBlock = 0;
    if (mFirstBlock != 0) {
        // The copies taken at construction are current. A start frame
        // outside the block leaves nothing to render in it.
        mFirstBlock = 0;
        if (mStartFrame >= frames)
            return {0, 0, false};
        return {frames - mStartFrame, mStartFrame, false};
    }
    if (IsFrozen())
        return {frames, 0, false};
    voice.RefreshParameters(static_cast<int16_t>(mPad), static_cast<int8_t>(mModelKind));
    UpdateCommonParameters();
    return {frames, 0, true};
}

void DrumSynth::RenderCommon(const Span& span, float pitchSource, float pitchDepth, bool lfoRead) noexcept {
    const uint32_t* n = &span.frames;
    UpdateCommonRamps(n);
    RenderEnv1(n);
    RenderLfo1(span.offset, n, lfoRead);
    RenderPitch(pitchSource, span.offset, n, pitchDepth);
}

void DrumSynth::UpdateCommonRamps(const uint32_t* n) noexcept {
    mPitchRatioRamp.Render(mPitchRatioBlock, mPitchRatio, kCommonRampSeconds, n, 1);
    mLfoRateMoving = mLfoRateRamp.Render(mLfoRateBlock, mLfoRate, kCommonRampSeconds, n, 1) != 0;
}

void DrumSynth::RenderEnv1(const uint32_t* n) noexcept {
    const bool wasFinished = mEnv1.finished != 0;
    mEnv1.Render(mEnv1Block, n);
    mEnv1EndedThisBlock = !wasFinished && mEnv1.finished != 0;
    if (mEnv1ExpMode != 0)
        expCurve96(mEnv1Block, n);
    clipTopNormalize(mEnv1Block, 1.0 - kAccentClipPerDepth * mAccentDepth, n);
}

void DrumSynth::RenderLfo1(uint32_t offset, const uint32_t* n, bool read) noexcept {
    if (!(mLfoRate > 0.0f) || mLfoSwitch == 0.0f) {
        std::fill_n(mLfo1Block, *n, 0.0);
        return;
    }
    // Unread, and with no fade to move on: the LFO's own state is all that
    // must advance (the blend and the envelope scaling keep none).
    const bool fades = !(std::fabs(mEnvModShape) < kEnvModShapeDeadZone) && Selector(mEnvModSource) != 1 &&
                       Selector(mEnvModSource) != 2;
    if (!read && !fades && !mLfoRateMoving && *n > 0 && mLfo1.Skip(Selector(mLfoShape), mLfoRateBlock[0], *n))
        return;
    mLfo1.RenderModulated(mLfo1Block, Selector(mLfoShape), mLfoRateBlock, -1, n);

    if (mGlobalBlend > 0.0f) {
        const uint32_t source = Selector(mGlobalSource);
        const double* global = source == 0 ? mNoise5 : source == 1 ? mNoise7 : nullptr;
        if (global != nullptr)
            crossfadeBuffers(mLfo1Block, global + offset, mGlobalBlend * 0.5, n);
    }

    // A shape this close to 0 leaves LFO1 unmodulated whatever the source.
    if (std::fabs(mEnvModShape) < kEnvModShapeDeadZone)
        return;
    switch (Selector(mEnvModSource)) {
    case 1:
        signedDepthScale(mLfo1Block, mEnv1Block, mEnvModShape, n);
        break;
    case 2:
        signedDepthScale(mLfo1Block, mEnv2Block + offset, mEnvModShape, n);
        break;
    default:
        mLfoFade.Render(mLfoFadeBlock, mLfoFadeStart, mLfoFadeEnd, n, mLfoFadeTime, mLfoFadeCurve);
        multiplyBuffer(mLfo1Block, mLfoFadeBlock, n);
        break;
    }
}

void DrumSynth::RenderPitch(float source, uint32_t offset, const uint32_t* n,
                            float depth) noexcept {
    mEnv3.Render(mPitchBlock, n);
    multiplyBuffer(mPitchBlock, mPitchRatioBlock, n);
    std::copy_n(mPitchBlock, *n, mPlainPitchBlock);
    if (mNoisePitchOn != 0)
        amplitudeModulate(mPitchBlock, mNoise2 + offset, mNoisePitchDepth, n);
    if (depth > 0.0f) {
        const double* modulation = Selector(source) == 1 ? mLfo2Block + offset : mLfo1Block;
        amplitudeModulate(mPitchBlock, modulation, depth, n);
    }
}

int32_t DrumSynth::FinishRender(uint32_t offset, const uint32_t* n, int32_t endFrame,
                                DrumVoice& voice) noexcept {
    const double gain = mVelocityAmplitude;
    double* bus = mPadBusBlock + offset;
    for (uint32_t i = 0; i < *n; ++i)
        bus[i] += gain * (mOutputBlock[i] * mEnv1Block[i]);
    if (*n > 0)
        voice.SetAmplitude(static_cast<float>(mEnv1Block[*n - 1]));
    if (endFrame == -1 && mEnv1EndedThisBlock != 0)
        return static_cast<int32_t>(mEnv1.endFrame);
    return endFrame;
}
