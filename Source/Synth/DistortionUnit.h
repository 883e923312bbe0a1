#pragma once

#include <cstdint>

#include "BiquadBandpass.h"
#include "BiquadNotch.h"
#include "ButterworthHighpass.h"
#include "ButterworthLowpass.h"
#include "DspUnitHeader.h"
#include "PV_DistortionParamMap.h"
#include "ParamRamp.h"
#include "WhiteNoise.h"

// A pad's distortion, first in the pad's chain: copies the block, optionally
// pre-filters the copy, distorts it with "Soft Clip" (a level-dependent
// asymmetric soft saturator) or "Decimate" (noise, amplitude steps and sample
// holding) and mixes it back with the wet level. The tones arrive as control
// positions and are mapped through the unit's own distortion table. The
// instrument creates one per pad in Initialize and writes the settings;
// UpdateRamps, IsActive and Process run on the render thread and allocate
// nothing. The scratch area (12 blocks) is shared by the three pads' units,
// which run one after the other.
class DistortionUnit {
public:
    static constexpr double kRampSeconds = 0.0125;
    static constexpr uint32_t kSoftClip = 1;
    static constexpr uint32_t kDecimate = 4;
    static constexpr double kPreFilterDamping = 2.32; // a broad band for the band-pass and notch

    // Soft Clip's level detector.
    struct EnvelopeFollower {
        DspUnitHeader header;
        float attackCoefficient = 0.0f;
        float releaseCoefficient = 0.0f;
        double state = 0.0;
    };

    // Decimate's rate reducer.
    struct SampleHolder {
        DspUnitHeader header;
        uint32_t holdLeft = 0;
        double heldValue = 0.0;
    };

    double sampleRate = 0.0;
    float* floatScratch = nullptr; // a float block of the maximum frame count, set by the instrument
    uint32_t enabled = 0;          // "Distortion Switch"
    float mix = 0.5f;              // "Distortion Mix", 0 to 1
    float wetLevel = 0.0f;         // enabled x mix
    uint32_t filterMode = 0;       // 0 off, 1 LPF, 2 HPF, 3 BPF, 4 notch, other values off
    float filterFrequency = 0.0f;  // Hz
    uint32_t algorithm = 0;        // kSoftClip or kDecimate once SetAlgorithm has run
    float tonePosition[3] = {0.0f, 0.0f, 0.0f}; // control positions as received
    float toneValue[3] = {0.0f, 0.0f, 0.0f};    // mapped through the algorithm's rows
    ButterworthLowpass preLowpass;
    ButterworthHighpass preHighpass;
    BiquadBandpass preBandpass;
    BiquadNotch preNotch;
    WhiteNoise noise;
    EnvelopeFollower follower;
    SampleHolder holder;
    ParamRamp filterFrequencyRamp;
    ParamRamp toneRamp[3];
    ParamRamp wetRamp;
    int32_t filterFrequencyMoving = 0;
    int32_t toneMoving[3] = {0, 0, 0};
    int32_t wetMoving = 0;
    PV_DistortionParamMap paramMap;
    double* wetBlock = nullptr;
    double* filterFrequencyBlock = nullptr;
    double* toneBlock[3] = {nullptr, nullptr, nullptr};
    double* wetRampBlock = nullptr;
    double* envelopeBlock = nullptr;
    double* noiseBlock = nullptr;

    // scratch: 12 blocks of maxFrames samples, owned by the instrument. Builds
    // the distortion table (allocates); off the render thread.
    DistortionUnit(double rate, double* scratch, uint32_t maxFrames);
    DistortionUnit(const DistortionUnit&) = delete;
    DistortionUnit& operator=(const DistortionUnit&) = delete;

    // Settings, from the instrument's parameter changes.
    void UpdateWetLevel() noexcept;
    // 0 Soft Clip, 1 Decimate, anything else Soft Clip; re-maps the tones.
    void SetAlgorithm(uint32_t value);
    // tone 0 to 2; any other tone does nothing.
    void SetTone(int32_t tone, float position);

    // Render thread.
    void UpdateRamps(const uint32_t* frames) noexcept;
    int32_t IsActive() const noexcept;
    void Process(double* block, const uint32_t* frames) noexcept;

private:
    void PreFilter(const uint32_t* frames) noexcept;
    void SoftClip(const uint32_t* frames) noexcept;
    void Decimate(const uint32_t* frames) noexcept;
    void Follow(const uint32_t* frames) noexcept;
};
