#pragma once

#include "DspUnitHeader.h"

#include <cstdint>

// A one-shot segment from a start to an end value (the drum models' short
// sweeps). It takes its definition at its first render, runs once and then
// holds the end value. Render thread only; no allocation.
struct EnvelopeSegment {
    static constexpr float kDecayToFloorCurve = 200.0f;  // ratio decay to -96 dB

    DspUnitHeader head;
    double value = 0.0;
    double segmentTarget = 0.0;
    double step = 0.0;
    double curveOffset = 0.0;
    double curveState = 0.0;
    float curve = 0.0f;
    uint32_t samplesLeft = 0;
    int8_t segmentMode = 0;  // 0 linear, 1 ratio, 2 curved

    void Init(double sampleRate) noexcept;

    // The first call after Init takes start, end, time (seconds) and curve;
    // later calls ignore them and continue. The first sample written is one
    // step from the start.
    void Render(double* out, double start, double end, const uint32_t* frames, double time,
                double curveValue) noexcept;

    // The first call's set-up: Render does it itself; a caller that steps the
    // segment on its own runs it while the state is new.
    void Begin(double start, double end, double time, double curveValue) noexcept;

    // Computes step and curve terms from value, segmentTarget, samplesLeft, curve.
    void Setup() noexcept;
};
