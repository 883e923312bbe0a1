#pragma once

#include <cstdint>

#include "BiquadBandpass.h"
#include "BiquadHighpass.h"
#include "BiquadLowpass.h"
#include "BiquadNotch.h"
#include "ParamRamp.h"

// A pad's multimode filter, after the distortion unit and before the output
// strip: low-pass, high-pass, band-pass or notch in one or two stages, its
// cutoff modulated by two slots fed from the pad's LFO2 or Env2 block.
// Switching it cross-fades between dry and filtered over 0.0125 s, and after
// the pad's last voice it keeps rendering silence until its tail is exactly
// zero. The instrument creates one per pad in Initialize and writes the
// settings; UpdateRamps, IsActive and Render run once per render call on the
// render thread, allocating nothing. The scratch area (8 blocks) is shared by
// the three pads' sections, which run one after the other.
struct FilterSection {
    static constexpr double kRampSeconds = 0.0125;
    static constexpr double kModulationGain = 3.0; // source scaling before the cutoff law
    static constexpr double kGlideLowHz = 1.0;
    static constexpr double kGlideHighHz = 20000.0;

    // One filter of each type; a stage runs only the selected one.
    struct Stage {
        BiquadLowpass lowpass;
        BiquadHighpass highpass;
        BiquadBandpass bandpass;
        BiquadNotch notch;
    };

    uint32_t enabled = 0;       // "Filter Switch"
    int32_t switchRamping = 0;  // the switch cross-fade moved in this block
    int32_t producedSound = 0;  // the last filtered block held a non-zero sample
    uint32_t type = 0;          // 0 low-pass, 1 high-pass, 2 band-pass, 3 notch
    uint32_t slope = 0;         // 0 one stage, 1 two stages
    float cutoff = 0.0f;        // Hz
    float damping = 0.0f;       // "Filter Q" as stored: 1/Q of the biquads
    float saturation = 0.0f;    // stored, not used
    uint32_t source1 = 0;       // 0 LFO2, 1 Env2
    uint32_t source2 = 0;
    float depth1 = 0.0f;        // 0 to 1
    float depth2 = 0.0f;
    double* sourceBlock1 = nullptr; // the pad's Env2 or LFO2 block, set by the instrument
    double* sourceBlock2 = nullptr;
    Stage stage1;
    Stage stage2;
    ParamRamp switchRamp;
    ParamRamp cutoffRamp;
    ParamRamp dampingRamp;
    ParamRamp depthRamp1;
    ParamRamp depthRamp2;
    double* dryBlock = nullptr;
    double* switchBlock = nullptr;
    double* cutoffBlock = nullptr;
    double* dampingBlock = nullptr;
    double* depthBlock1 = nullptr;
    double* depthBlock2 = nullptr;

    // scratch: 8 blocks of maxFrames samples, owned by the instrument.
    FilterSection(double sampleRate, double* scratch, uint32_t maxFrames) noexcept;

    void UpdateRamps(const uint32_t* frames) noexcept;
    // Runs the switch ramp; 1 while the cross-fade moves or the section is on.
    int32_t IsActive(const uint32_t* frames) noexcept;
    // Filters block in place; clearInput renders silence (the tail after the
    // pad's last voice).
    void Render(double* block, int32_t clearInput, const uint32_t* frames) noexcept;

private:
    void UpdateDepth(ParamRamp& ramp, uint32_t source, float depth, double* out,
                     const uint32_t* frames) noexcept;
    void Modulate(uint32_t source, float depth, double* sourceBlock, const double* depthBlock,
                  const uint32_t* frames) noexcept;
    static void RunStage(Stage& stage, uint32_t type, double* block, const double* frequency,
                         const double* damping, const uint32_t* frames) noexcept;
};
