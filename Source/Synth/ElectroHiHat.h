#pragma once

#include <cstdint>

#include "BiquadBandpass.h"
#include "BiquadHighpass.h"
#include "ButterworthHighpass.h"
#include "DpwPulseOscillator.h"
#include "DrumSynth.h"
#include "EnvelopeSegment.h"
#include "ParamRamp.h"
#include "PeakingEq.h"

// The electro hi-hat (pad "Model" 2): six pulse partials at metallic
// frequency ratios ("EHH:Expansion" spreads them, "EHH:Variation" sets how
// far each decays), their sum mixed with a counting combiner of the same
// pulses, optional high-passed white or pink noise, then a band-pass at the
// mid band, a gain, a high-pass at the high band and a broad presence peak.
class ElectroHiHat : public DrumSynth {
public:
    static constexpr double kRampSeconds = 0.0125;
    static constexpr uint32_t kPartials = 6;
    static constexpr float kPartialFrequencies[kPartials] = {205.35f, 304.41f, 369.64f,
                                                             522.71f, 540.54f, 812.21f}; // Hz
    static constexpr float kVariationStep = 0.2f;

    ElectroHiHat(int32_t pad, uint32_t modelKind, double sampleRate, uint32_t maxFrames,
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
    void RenderPartials(uint32_t n) noexcept;
    // The mid-band band-pass, the band gain and the high-band high-pass, each
    // setting from its ramp block while that ramp moves.
    void RenderBands(bool midMoving, bool qMoving, bool gainMoving, bool highMoving,
                     const uint32_t* n) noexcept;

    ParamRamp mPitchScalarRamp;
    ParamRamp mPresenceRamp;
    ParamRamp mMidBandRamp;
    ParamRamp mHighBandRamp;
    ParamRamp mBandQRamp;
    ParamRamp mBandGainRamp;
    DpwPulseOscillator mPulses[kPartials];
    EnvelopeSegment mDecays[kPartials];
    BiquadBandpass mMidBandFilter;
    BiquadHighpass mHighBandFilter;
    ButterworthHighpass mNoiseFilter;
    PeakingEq mPresenceEq;

    float mPitchScalar;
    float mPitchModSource;
    float mPitchModDepth;
    float mPitchMode;          // copied, used by no step
    float mPitchEnvelopeDepth; // construction only
    float mExpansion;          // construction only
    float mVariation;          // construction only
    float mMidBand;            // Hz
    float mHighBand;           // Hz
    float mBandQ;
    float mBandGain;
    float mNoiseSource;
    float mNoise;
    float mPresence; // dB

    float* mDecayRatios; // in the scratch slot
    float* mPartials;    // in the scratch slot, Hz

    double* mPitchScalarBlock;         // 16
    double* mPresenceBlock;            // 17
    double* mMidBandBlock;             // 18: then the equaliser centre
    double* mHighBandBlock;            // 19
    double* mBandQBlock;               // 20
    double* mBandGainBlock;            // 21
    // Blocks 22 to 34 (the partials, their frequencies and decays) and 39
    // (the combiner) stay unused: the partials go sample by sample into the mix.
    double* mNoiseBlock;               // 35
    double* mBandpassBlock;            // 36
    double* mHighpassBlock;            // 37
    double* mMixBlock;                 // 38
};
