/*
 * Translates attack, decay, sustain and release settings into level, time and curve tables for a
 * breakpoint envelope, which then renders into a block owned elsewhere. Rebuild runs at
 * construction and at each Trigger; settings written in between wait for the next one.
 */
#include "SyncEnvelope.h"

#include <new>

namespace {
constexpr int32_t kSegments = 3;       // attack, decay, release
constexpr int32_t kSustainSegment = 1; // hold at the end of the decay
constexpr int16_t kOutputRaw = 0;
constexpr int16_t kOutputCurve96 = 3;
} // namespace

SyncEnvelope::SyncEnvelope(double sampleRate, double* outputBlock, uint32_t) noexcept
    : envelope(sampleRate),
      output(outputBlock),
      levels(new (std::nothrow) float[kLevelCount]()),
      times(new (std::nothrow) float[kSegmentTableSize]()),
      curves(new (std::nothrow) float[kSegmentTableSize]())
{
    // The nothrow allocations leave null pointers on failure, and ok keeps Rebuild, Trigger and
    // Render from using them.
    ok = (levels && times && curves) ? 1 : 0;
    if (ok)
        Rebuild();
}

void SyncEnvelope::Rebuild() noexcept
{
    if (!ok)
        return;
    // Three segments need four levels: segment i runs from levels[i] to levels[i + 1].
    levels[0] = 0.0f;
    levels[1] = 1.0f;
    levels[2] = sustainLevel;
    levels[3] = 0.0f;
    times[0] = attackTime;
    times[1] = decayTime;
    times[2] = releaseTime;
    curves[0] = attackCurve;
    curves[1] = releaseCurve;
    curves[2] = releaseCurve;
    // A sustain segment of -1 means no hold, so a one-shot runs straight on into its release.
    envelope.Setup(levels.get(), times.get(), curves.get(), kSegments,
                   triggerMode != 0 ? kSustainSegment : -1,
                   exponentialMode == 1 ? kOutputCurve96 : kOutputRaw, triggerMode);
}

void SyncEnvelope::Trigger(int32_t frame) noexcept
{
    if (!ok)
        return;
    Rebuild();
    envelope.TriggerAt(frame);
}

void SyncEnvelope::ReleaseAt(int32_t frame) noexcept
{
    envelope.ReleaseAt(frame);
}

void SyncEnvelope::Render(const uint32_t* frames) noexcept
{
    if (ok) {
        envelope.Render(output, frames);
    } else {
        // Without tables the block is still cleared, so its readers get zeros rather than old
        // samples.
        for (uint32_t i = 0; i < *frames; ++i)
            output[i] = 0.0;
    }
    lastFrames = *frames;
}
