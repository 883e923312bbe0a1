#pragma once

#include <cstdint>

#include "LfoOscillator.h"
#include "ParamRamp.h"

// A pad's second LFO (LFO2): runs once per render call whether or not a voice
// sounds; its output block modulates the pad's voices and filter section. The
// instrument writes the settings from the pad's LFO2 parameters and the
// retrigger frame from its note-on; Render runs on the render thread and
// allocates nothing.
struct SyncLFO {
    static constexpr double kRateRampSeconds = 0.0125;

    uint32_t enabled = 0;          // "LFO2 Switch"
    uint32_t shape = 0;            // 0 to 5, as LfoOscillator
    float frequency = 1.0f;        // Hz
    uint32_t frequencyScalar = 1;  // stored; the render does not read it
    float blend = 0.0f;            // stored; the render does not read it
    float envelopeModShape = 0.0f; // stored; the render does not read it
    LfoOscillator oscillator;
    double* output = nullptr;      // the pad's LFO2 block
    double* rateBlock = nullptr;   // the block after it: the ramped rate while it moves
    ParamRamp frequencyRamp;
    int32_t retriggerFrame = -1;   // phase restart in the coming block, -1 for none

    // outputBlock: two consecutive blocks of maxFrames samples, owned by the instrument.
    SyncLFO(double sampleRate, double* outputBlock, uint32_t maxFrames) noexcept;

    void Render(const uint32_t* frames) noexcept;
};
