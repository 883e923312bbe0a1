#pragma once

#include <cstdint>

#include "ParamRamp.h"
#include "PeakMeter.h"

// Last stage of a pad's chain: applies the pad's gain and pan to its block (in
// place) and adds it into the 32-bit float output, mono, as two channels or
// interleaved, metering the level for the editor. The instrument owns one per
// pad from Initialize to Cleanup; SetTargets and one render per render call,
// on the render thread, allocating nothing.
struct OutputStrip {
    static constexpr double kRampSeconds = 0.125; // gain and pan glide

    float meterPeak = 1.0f;  // peak of the last window completed in this render, or -1
    float meterLeft = 0.0f;  // meterPeak weighted by the pan gains (two-channel render)
    float meterRight = 0.0f;
    ParamRamp gainRamp;
    ParamRamp panRamp;
    int32_t gainRamping = 0;
    int32_t panRamping = 0;
    PeakMeter meter;
    float holdTime = 0.0f;   // meter window in seconds
    float gain = 0.0f;       // linear gain target of this render
    float pan = 0.0f;        // -1 (left) to 1 (right)
    double* gainBlock = nullptr;
    double* panBlock = nullptr;

    // buffer: two blocks of *maxFrames samples, owned by the instrument.
    OutputStrip(double sampleRate, double* buffer, const uint32_t* maxFrames,
                float meterHoldTime) noexcept;

    void SetTargets(double newGain, double newPan, const uint32_t* frames) noexcept;

    void RenderMono(float* out, double* block, const uint32_t* frames) noexcept;
    void RenderPanned(float* left, float* right, double* block, const uint32_t* frames) noexcept;
    void RenderInterleaved(float* out, double* block, const uint32_t* frames) noexcept;

private:
    void ApplyGain(double* block, const uint32_t* frames) noexcept;
};
