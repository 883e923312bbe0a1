#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "BreakpointEnvelope.h"
#include "EnvelopeSegment.h"
#include "LfoOscillator.h"
#include "ParamRamp.h"

class DrumVoice;

// The common part of the three drum models (BassDrum, WoodDrum, ElectroHiHat):
// the copy of the pad's common parameters, the amplitude envelope Env1, the
// pitch envelope Env3, LFO1 with its fade, the pitch-ratio and LFO-rate ramps,
// and the render contract (first block, parameter refresh and freeze, output
// into the pad's bus block, amplitude to the voice, end frame).
//
// A model is built in place in its voice's arena slot when a note starts and
// dropped without destruction when it ends, so it owns nothing: every model
// type is trivially destructible. It renders on the render thread only,
// allocates nothing and keeps nothing in the shared work area between calls.
class DrumSynth {
public:
    enum ModelKind : uint32_t { kBassDrum = 0, kWoodDrum = 1, kElectroHiHat = 2 };

    // Work blocks of the shared area: the base uses 0 to 8, the models 16 to 39.
    static constexpr uint32_t kFirstModelWorkBlock = 16;
    static constexpr uint32_t kWorkBlocksUsed = 40;

    // Where the model keeps its tables in the voice's 2,560-byte scratch slot
    // (each envelope table in its own 128-byte cell).
    static constexpr std::size_t kEnv1LevelsOffset = 0;
    static constexpr std::size_t kEnv1TimesOffset = 128;
    static constexpr std::size_t kEnv1CurvesOffset = 256;
    static constexpr std::size_t kEnv3LevelsOffset = 384;
    static constexpr std::size_t kEnv3TimesOffset = 512;
    static constexpr std::size_t kEnv3CurvesOffset = 640;
    static constexpr std::size_t kDecayRatiosOffset = 1024;        // up to six floats
    static constexpr std::size_t kPartialFrequenciesOffset = 1056; // up to six floats, Hz
    static constexpr std::size_t kMaxPartials = 6;

    // The base's and the models' parameter ramps move over this time.
    static constexpr double kCommonRampSeconds = 0.0125;

    // pad 0 to 2; key the note number 0 to 127; velocityAmplitude the gain of
    // the voice's velocity law. scratchSlot is the voice's scratch slot;
    // noiseBlocks the instrument's ten noise blocks; env2Block and lfo2Block
    // the pad's modulation blocks of this render cycle (read from the note's
    // frame on, never written); workArea the 64 shared work blocks; padBusBlock
    // the pad's block that every voice of the pad adds into; parameters the
    // voice's 99-entry parameter vector. Every block holds maxFrames samples
    // and stays valid for the note's life.
    DrumSynth(int32_t pad, uint32_t modelKind, double sampleRate, uint32_t maxFrames,
              uint32_t startFrame, float key, float velocityAmplitude, std::byte* scratchSlot,
              const double* noiseBlocks, const double* env2Block, const double* lfo2Block,
              double* workArea, void* mixScratch, double* padBusBlock,
              const std::vector<float>* parameters) noexcept;

    // Renders one block into the pad's bus block. Returns endFrame unless
    // endFrame is -1 and Env1 ended within this block; then the frame Env1
    // reports. noteState is not used. Every model overrides it.
    virtual int32_t Render(uint32_t frames, uint32_t noteState, int32_t endFrame,
                           DrumVoice& voice) noexcept;

    // The freeze word: once set, the model keeps the parameter values it has
    // for the rest of the note. Set from the thread of a kit or pad request
    // while the render thread may render the model, so it is only ever
    // accessed atomically.
    void Freeze() noexcept;
    bool IsFrozen() const noexcept;

    bool InFirstBlock() const noexcept { return mFirstBlock != 0; }
    uint32_t StartFrame() const noexcept { return mStartFrame; }
    int32_t Pad() const noexcept { return mPad; }
    uint32_t Kind() const noexcept { return mModelKind; }
    float PitchRatio() const noexcept { return mPitchRatio; }
    float LfoRate() const noexcept { return mLfoRate; }
    float Env1TotalTime() const noexcept { return mEnv1TotalTime; }
    float VelocityAmplitude() const noexcept { return mVelocityAmplitude; }

protected:
    // One render call as the model sees it: n samples standing for frames
    // offset to offset + n - 1 of the block.
    struct Span {
        uint32_t frames;
        uint32_t offset;
        bool refreshed; // the parameters were read again: the model copies its own
    };

    // Render entry: first-block handling, the parameter refresh unless frozen.
    Span BeginRender(uint32_t frames, DrumVoice& voice) noexcept;
    // The common steps after the entry: the ramps, Env1, LFO1 (lfoRead: a
    // step of the model reads it) and the pitch with the model's pitch
    // modulation source and depth.
    void RenderCommon(const Span& span, float pitchSource, float pitchDepth, bool lfoRead) noexcept;
    void UpdateCommonRamps(const uint32_t* n) noexcept;
    void RenderEnv1(const uint32_t* n) noexcept;
    // read: a step of this block reads LFO1's block. When none does, a steady
    // triangle only moves on.
    void RenderLfo1(uint32_t offset, const uint32_t* n, bool read) noexcept;
    // Whether RenderPitch with this source and depth reads LFO1's block.
    static bool PitchReadsLfo1(float source, float depth) noexcept
    {
        return depth > 0.0f && Selector(source) != 1;
    }
    // Block 1: Env3 x pitch ratio x pitch modulation; block 8 the same without
    // the modulation.
    void RenderPitch(float source, uint32_t offset, const uint32_t* n, float depth) noexcept;
    // Adds block 6 x Env1 x velocity amplitude into the pad's bus block, hands
    // the last Env1 sample to the voice and forms the result.
    int32_t FinishRender(uint32_t offset, const uint32_t* n, int32_t endFrame,
                         DrumVoice& voice) noexcept;

    // Set-up, in the constructors.
    void UpdateCommonParameters() noexcept;
    void SetupLfoFade() noexcept;
    void SetupEnv1() noexcept;
    void SetupEnv3(float base, float depth) noexcept;

    // Entry `index` of the voice's parameter vector; 0 past its end.
    float Parameter(uint32_t index) const noexcept;
    // A parameter value used as a selector, shape or mode.
    static uint32_t Selector(float value) noexcept;
    // Work block k of the shared area.
    double* WorkBlock(uint32_t k) const noexcept { return mWorkArea + std::size_t(k) * mMaxFrames; }
    // Beginning of a table of `count` floats in the scratch slot.
    float* ScratchFloats(std::size_t offset, std::size_t count) const noexcept;

    int32_t mFirstBlock;
    int32_t mFrozen; // the freeze word; see Freeze
    int32_t mPad;
    uint32_t mModelKind;
    double mSampleRate;
    uint32_t mMaxFrames;
    uint32_t mStartFrame;
    float mKey;
    float mVelocityAmplitude;

    std::byte* mScratch;
    const double* mNoiseBlocks;
    const double* mEnv2Block;
    const double* mLfo2Block;
    double* mWorkArea;
    void* mMixScratch; // handed in, used by no model
    double* mPadBusBlock;
    const std::vector<float>* mParameters;

public:
    // The voice releases both envelopes and fades Env1 out on a kill.
    BreakpointEnvelope mEnv1;
    BreakpointEnvelope mEnv3;

protected:
    LfoOscillator mLfo1;
    EnvelopeSegment mLfoFade;

    int32_t mNoisePitchOn;
    float mNoisePitchDepth;

    ParamRamp mPitchRatioRamp;
    ParamRamp mLfoRateRamp;

    float mLfoFadeStart;
    float mLfoFadeEnd;
    float mLfoFadeTime; // seconds
    float mPitchRatio;
    float mRootKey;
    float mTuning;
    float mLfoSwitch;
    float mLfoShape;
    float mLfoFrequencyScalar;
    float mLfoRate; // Hz
    float mEnvModSource;
    float mEnvModShape;
    float mLfoFadeCurve;
    float mGlobalSource;
    float mGlobalBlend;
    float mEnv1Attack;
    float mAccentDepth;
    float mEnv1Hold;
    float mEnv1Decay;
    float mEnv1Sustain;
    float mEnv1Release;
    float mEnv1AttackCurve;
    float mEnv1ReleaseCurve;
    float mEnv3Attack;
    float mEnv3Ratio;
    float mEnv3Decay;
    float mEnv3Bend;
    float mEnv3AttackCurve;
    float mEnv3ReleaseCurve;
    int16_t mEnv1TriggerMode;
    int16_t mEnv1ExpMode;
    int16_t mEnv3TriggerMode;
    int16_t mEnv3ExpMode;

    float* mEnv1Levels;
    float* mEnv1Times;
    float* mEnv1Curves;
    float* mEnv3Levels;
    float* mEnv3Times;
    float* mEnv3Curves;
    float mEnv1TotalTime; // seconds: attack + decay + release

    double* mEnv1Block;       // 0: amplitude envelope, mapped and clipped
    double* mPitchBlock;      // 1: pitch multiplier with modulation
    double* mPitchRatioBlock; // 2
    double* mLfo1Block;       // 3
    double* mLfoRateBlock;    // 4
    double* mLfoFadeBlock;    // 5
    double* mOutputBlock;     // 6: written by the model
    double* mEqGainBlock;     // 7: dB, written by the model
    double* mPlainPitchBlock; // 8: pitch multiplier without modulation

    const double* mNoise2;
    const double* mNoise3; // white
    const double* mNoise4; // pink
    const double* mNoise5;
    const double* mNoise7;

    int32_t mEnv1EndedThisBlock;
    bool mLfoRateMoving = false; // the LFO-rate ramp moved in this block
};
