#pragma once

#include <cstdint>
#include <memory>

#include "BreakpointEnvelope.h"

// A pad's second envelope (Env2): attack to 1, decay to the sustain level,
// then release to 0, either at once (one-shot) or after a release (trigger
// mode). It runs once per render call whether or not a voice sounds; its block
// modulates the pad's voices and filter section. The instrument writes the
// settings from the pad's Env2 parameters; they reach the generator at the
// next Trigger. Built in the instrument's Initialize (check `ok`); Render runs
// on the render thread and allocates nothing.
class SyncEnvelope {
public:
    static constexpr int32_t kLevelCount = 11; // table sizes of the generator (4 used)
    static constexpr int32_t kSegmentTableSize = 10; // (3 used)

    float attackTime = 0.0f;  // seconds
    float decayTime = 0.0f;   // seconds
    float releaseTime = 0.0f; // seconds
    float sustainLevel = 0.0f;
    float attackCurve = 0.0f;
    float releaseCurve = 0.0f; // also shapes the decay
    int16_t triggerMode = 0;     // 0 one-shot, else hold at the sustain level until released
    int16_t exponentialMode = 0; // 1: output through the 96 dB curve
    BreakpointEnvelope envelope;
    double* output = nullptr;   // the pad's Env2 block, owned by the instrument
    int32_t ok = 0;             // 1 when the tables were allocated
    uint32_t lastFrames = 0;    // frame count of the last render

    // outputBlock: one block of maxFrames samples, owned by the instrument.
    SyncEnvelope(double sampleRate, double* outputBlock, uint32_t maxFrames) noexcept;
    SyncEnvelope(const SyncEnvelope&) = delete;
    SyncEnvelope& operator=(const SyncEnvelope&) = delete;

    // Rebuilds the generator's tables from the settings.
    void Rebuild() noexcept;
    // Rebuild, then restart at that frame of the next render.
    void Trigger(int32_t frame) noexcept;
    void ReleaseAt(int32_t frame) noexcept;
    void Render(const uint32_t* frames) noexcept;

private:
    std::unique_ptr<float[]> levels;
    std::unique_ptr<float[]> times;
    std::unique_ptr<float[]> curves;
};
