#pragma once

#include <cstdint>

#include "DrumSynth.h"
#include "EnvelopeSegment.h"
#include "FmSineOscillator.h"
#include "ParamRamp.h"
#include "PeakingEq.h"
#include "PulseOscillator.h"

class HarmonicTable;

// The bass drum (pad "Model" 0): one self-modulated sine whose frequency is
// the base's pitch multiplier times "BD:Pitch", bent toward a fifth-power
// shape by "BD:Oscillator Tone", optionally frequency-shifted ("BD:Warp"), an
// equaliser peak that follows the unmodulated pitch ("BD:Emphasis") and a
// short decaying step for the beater ("BD:Click Level").
class BassDrum : public DrumSynth {
public:
    // The model's own parameters glide over this time.
    static constexpr double kRampSeconds = 0.075;
    static constexpr uint32_t kAllPassSections = 6;

    // Pole frequencies of the two all-pass chains (times 15 Hz): their
    // outputs differ in phase by about 90 degrees over the audio band.
    static constexpr float kChainAPoles[kAllPassSections] = {0.3609f,  2.7412f,   11.1573f,
                                                             44.7581f, 179.6242f, 798.4578f};
    static constexpr float kChainBPoles[kAllPassSections] = {1.2524f,  5.5671f,   22.3423f,
                                                             89.6271f, 364.7914f, 2770.1114f};

    // The first-order all-pass coefficient (t - 1) / (t + 1) with
    // t = (pi 15 / sample rate) x pole, in single precision.
    static float AllPassCoefficient(double sampleRate, float pole) noexcept;

    // The base's arguments; the harmonic tables are accepted and not used.
    BassDrum(int32_t pad, uint32_t modelKind, double sampleRate, uint32_t maxFrames,
             uint32_t startFrame, float key, float velocityAmplitude, std::byte* scratchSlot,
             const double* noiseBlocks, const double* env2Block, const double* lfo2Block,
             double* workArea, void* mixScratch, double* padBusBlock,
             const std::vector<float>* parameters, const HarmonicTable* harmonicTables) noexcept;

    int32_t Render(uint32_t frames, uint32_t noteState, int32_t endFrame,
                   DrumVoice& voice) noexcept override;

private:
    // Single-sideband frequency shifter: a pair of all-pass chains in
    // quadrature, mixed with a quadrature carrier. The shift is fixed when it
    // first runs.
    struct FrequencyShifter {
        DspUnitHeader header;
        double phase;                             // radians
        double increment;                         // radians per sample
        float coefficients[2 * kAllPassSections]; // chain A, then chain B
        float states[2 * kAllPassSections];

        static constexpr uint32_t kChunkFrames = 64;

        void Init(double sampleRate) noexcept;
        void Process(const double* in, double* out, double shiftHz,
                     const uint32_t* frames) noexcept;
        // up with +shiftHz, down with -shiftHz, when down is the MirrorOf up.
        static void ProcessPair(FrequencyShifter& up, FrequencyShifter& down, const double* in,
                                double* outUp, double* outDown, double shiftHz,
                                const uint32_t* frames) noexcept;
        bool MirrorOf(const FrequencyShifter& other) const noexcept;

    private:
        void Begin(double shiftHz) noexcept; // the shift is taken at the first run
        void AdvancePhase(double* phases, uint32_t n) noexcept;
        static void Carriers(const double* phases, uint32_t n, double* carrierCos,
                             double* carrierSin) noexcept;
        void Chains(const double* in, uint32_t n, float* chainA, float* chainB) noexcept;
        void FlushStates() noexcept;
    };

    void UpdateModelParameters() noexcept;
    void UpdateToneRamps(const uint32_t* n) noexcept;
    void RenderWarp(const uint32_t* n) noexcept;

    ParamRamp mPitchRamp;
    ParamRamp mToneRamp;
    ParamRamp mFmRamp;
    ParamRamp mWarpMixRamp;
    ParamRamp mEmphasisRamp;
    FmSineOscillator mBody;
    FrequencyShifter mShifterA;
    FrequencyShifter mShifterB;
    PulseOscillator mClickSource;
    EnvelopeSegment mClickEnvelope;
    PeakingEq mEmphasisEq;

    float mPitch; // Hz
    float mPitchModSource;
    float mPitchModDepth;
    float mPitchEnvelopeDepth; // construction only
    float mTone;
    float mFm;
    float mWarpMode;
    float mWarpFrequency; // Hz, taken when a shifter first runs
    float mWarpMix;
    float mClickLevel; // taken at the first render
    float mEmphasis;   // dB
    bool mToneMoving = false;  // the tone ramp moved in this block
    bool mClickSilent = false; // the click adds nothing for the rest of the note

    double* mFrequencyBlock; // 16: body frequency in Hz
    double* mToneBlock;      // 17
    double* mWarpMixBlock;   // 18
    double* mEmphasisBlock;  // 19
    double* mBodyBlock;      // 20
    double* mFmBlock;        // 21
    double* mShiftABlock;    // 22
    double* mShiftBBlock;    // 23
    double* mClickBlock;     // 24
    double* mClickEnvBlock;  // 25
};
