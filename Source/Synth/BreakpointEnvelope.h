#pragma once

#include <cstdint>

// Multi-segment envelope over caller-owned tables of n+1 levels, n times
// (seconds) and n curves, with an optional sustain point, sample-accurate
// trigger, release and fast release, and an optional output curve.
// The tables are borrowed: they are read at Setup, at each segment start and
// at a fast release, so the owner keeps them alive.
// Render runs on the render thread; TriggerAt, ReleaseAt and FastReleaseAt
// may be called between renders by the owner. No allocation, no locks.
class BreakpointEnvelope {
public:
    static constexpr double kFastReleaseSeconds = 0.025;

    explicit BreakpointEnvelope(double rate) noexcept;

    // Stores the tables and settings and restarts the current segment (which
    // Setup does not reset) from levels[0]. Flags and pending events stay.
    void Setup(const float* levelTable, const float* timeTable, const float* curveTable,
               int32_t count, int32_t sustainIndex, int16_t mode, int16_t flag) noexcept;

    // Starts segment i from the current value.
    void StartSegment(int32_t i) noexcept;

    // Event frames are sample frames within the next rendered block; a
    // negative frame is taken as frame 0. A frame at or past that block's
    // length stays pending for the next block.
    void TriggerAt(int32_t frame) noexcept;      // ignored while a trigger is pending
    void ReleaseAt(int32_t frame) noexcept;      // only with an enabled sustain point
    void FastReleaseAt(int32_t frame) noexcept;  // 25 ms ratio fall; ignored while one runs

    void Render(double* out, const uint32_t* frames) noexcept;

    double minLevel = 0.0;
    double maxLevel = 0.0;
    double sampleRate = 0.0;
    double value = 0.0;          // running output, in raw units
    double segmentTarget = 0.0;
    uint32_t endFrame = 0;       // the block length of the block in which it finished
    double curveOffset = 0.0;
    double curveState = 0.0;
    double step = 0.0;
    uint32_t samplesLeft = 0;
    int32_t segmentCount = 0;
    int32_t currentSegment = 0;
    int32_t sustainSegment = -1;
    int32_t penultimateSegment = 0;
    int32_t sustainEnabled = 0;
    int32_t fastReleasing = 0;
    int32_t fastReleaseFrame = -1;
    int32_t releaseFrame = -1;
    int32_t triggerFrame = -1;
    int16_t outputMode = 0;   // 2 exponential between the extremes, 3 the 96 dB curve, else raw
    int16_t sustainFlag = 0;
    int16_t segmentMode = 0;  // 0 linear, 1 ratio, 2 curved
    int32_t inLastSegment = 0;
    int32_t finished = 0;
    int32_t holding = 0;
    int32_t released = 0;
    const float* levels = nullptr;
    const float* times = nullptr;
    const float* curves = nullptr;

private:
    void StepValue() noexcept;
    void Restart() noexcept;
    void StartFastRelease() noexcept;
    void TakeRelease() noexcept;
    void ApplyOutputCurve(double* out, const uint32_t* frames) const noexcept;
    void RenderFastPath(double* out, uint32_t frames) noexcept;
};
