#pragma once

#include <cstdint>

#include "BiquadHighpass.h"
#include "BiquadLowpass.h"
#include "DrumSynth.h"
#include "EnvelopeSegment.h"
#include "ParamRamp.h"
#include "PeakingEq.h"
#include "SineOscillator.h"

// Spreads (expansion above 0.5, up to three times apart) or gathers (below
// 0.5, all at the middle at 0) a table of `count` partial frequencies around
// the middle of its lowest and highest entry. Shared with the hi-hat.
void expandPartials(float* frequencies, uint32_t count, float expansion) noexcept;

// Fills `count` decay ratios from the variation v (0 to 1) with exponent step
// `step`: all 1 at v = 0.5; below it the higher entries decay further, above
// it the lower ones (down to 0.00015). Shared with the hi-hat.
void variationDecayRatios(float* ratios, uint32_t count, float variation, float step) noexcept;

// The wood drum (pad "Model" 1): three sine modes at partial frequencies that
// "WD:Expansion" spreads, each decaying toward its own level ("WD:Variation"),
// the outer two detuned together, a ring-modulation term of the outer modes,
// then a high-pass ("WD:Body"), a low-pass ("WD:Brightness"), a gain and a
// presence peak at the third mode's frequency.
class WoodDrum : public DrumSynth {
public:
    static constexpr double kRampSeconds = 0.075;
    static constexpr uint32_t kModes = 3;
    static constexpr float kModeFrequencies[kModes] = {220.0f, 500.0f, 1000.0f}; // Hz
    static constexpr float kVariationStep = 0.5f;

    WoodDrum(int32_t pad, uint32_t modelKind, double sampleRate, uint32_t maxFrames,
             uint32_t startFrame, float key, float velocityAmplitude, std::byte* scratchSlot,
             const double* noiseBlocks, const double* env2Block, const double* lfo2Block,
             double* workArea, void* mixScratch, double* padBusBlock,
             const std::vector<float>* parameters) noexcept;

    int32_t Render(uint32_t frames, uint32_t noteState, int32_t endFrame,
                   DrumVoice& voice) noexcept override;

    const float* DecayRatios() const noexcept { return mDecayRatios; }
    const float* PartialFrequencies() const noexcept { return mPartials; }

private:
    void UpdateModelParameters() noexcept;
    // The body high-pass into the brightness low-pass, each setting from its
    // ramp block while that ramp moves.
    void RenderFilters(bool bodyMoving, bool brightnessMoving, bool qMoving, const uint32_t* n) noexcept;
    void RenderMode(uint32_t mode, bool detuned, double* out, double* decayBlock,
                    const uint32_t* n) noexcept;

    ParamRamp mPitchScalarRamp;
    ParamRamp mDetuneRamp;
    ParamRamp mRingRamp;
    ParamRamp mBodyRamp;
    ParamRamp mBrightnessRamp;
    ParamRamp mQRamp;
    ParamRamp mGainRamp;
    ParamRamp mPresenceRamp;
    SineOscillator mModeSines[kModes];
    EnvelopeSegment mModeDecays[kModes];
    BiquadLowpass mBrightnessFilter;
    BiquadHighpass mBodyFilter;
    PeakingEq mPresenceEq;

    float mPitchScalar;
    float mPitchModSource;
    float mPitchModDepth;
    float mPitchEnvelopeDepth; // construction only
    float mDetune;
    float mDetuneModSource;
    float mDetuneModDepth;
    float mExpansion;  // construction only
    float mVariation;  // construction only
    float mBody;       // Hz
    float mBrightness; // Hz
    float mQ;
    float mScale; // copied, used by no step
    float mGain;
    float mRing;
    float mPresence; // dB

    float* mDecayRatios; // in the scratch slot
    float* mPartials;    // in the scratch slot, Hz

    double* mPitchScalarBlock;    // 16
    double* mDetuneBlock;         // 17
    double* mRingBlock;           // 18
    double* mBodyBlock;           // 19
    double* mBrightnessBlock;     // 21
    double* mQBlock;              // 22
    double* mGainBlock;           // 23
    double* mPresenceBlock;       // 24
    double* mSumBlock;            // 25
    double* mModeBlocks[kModes];  // 26 to 28
    double* mDetunedBlock;        // 29
    double* mDecayBlocks[kModes]; // 30 to 32
    double* mModeFrequencyBlock;  // 33: after the modes, mode 2's
    double* mHighpassBlock;       // 34
    double* mLowpassBlock;        // 35
    double* mRingTermBlock;       // 36
};
