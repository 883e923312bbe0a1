/*
 * Plays a table of levels as an envelope, one value per sample. Setup stores the borrowed tables
 * and their extremes, and StartSegment turns one segment into a step law and a sample count. The
 * event methods leave a frame number; Render acts on it when its loop reaches that frame, and
 * otherwise steps the value and moves on to the next segment, the sustain hold or the end. Blocks
 * without an event or a segment end take a plain loop instead. The running value stays raw, as the
 * output curve is applied to the rendered block alone.
 */
#include "BreakpointEnvelope.h"

#include "BufferFunctions.h"
#include "EnvelopeSegmentLaw.h"
#include "LevelConstants.h"
#include "SaturatingCast.h"

#include <algorithm>

BreakpointEnvelope::BreakpointEnvelope(double rate) noexcept : sampleRate(rate) {}

void BreakpointEnvelope::Setup(const float* levelTable, const float* timeTable,
                               const float* curveTable, int32_t count, int32_t sustainIndex,
                               int16_t mode, int16_t flag) noexcept
{
    levels = levelTable;
    times = timeTable;
    curves = curveTable;
    segmentCount = count;
    sustainSegment = sustainIndex;
    outputMode = mode;
    sustainFlag = flag;
    // With one segment (or none) the first segment is already the last.
    if (count <= 1)
        inLastSegment = 1;
    value = levels[0];
    if (flag != 0 && sustainIndex >= 0 && sustainIndex < count)
        sustainEnabled = 1;
    // The segment whose end leads into the last one: 2 for a count of 4, and 0 for one or two
    // segments.
    penultimateSegment = std::max(0, count - 2);
    // The table holds count + 1 levels, so the scan includes levels[count]; for a count of 0 it
    // reads levels[0] alone.
    const int32_t lastLevel = std::max(0, count);
    minLevel = maxLevel = levels[0];
    for (int32_t i = 1; i <= lastLevel; ++i) {
        minLevel = std::min(minLevel, static_cast<double>(levels[i]));
        maxLevel = std::max(maxLevel, static_cast<double>(levels[i]));
    }
    // A table shorter than the one before must not leave the running segment
    // past its end.
    if (count >= 1 && currentSegment > count - 1)
        currentSegment = count - 1;
    StartSegment(currentSegment);
}

void BreakpointEnvelope::StartSegment(int32_t i) noexcept
{
    if (i < 0 || i >= segmentCount) {
        // No such segment: hold the value for one sample.
        samplesLeft = 1;
        segmentTarget = value;
        segmentMode = EnvelopeSegmentLaw::kLinear;
        step = 0.0;
        return;
    }
    const uint32_t length = saturatingLength(static_cast<double>(times[i]) * sampleRate);
    samplesLeft = length;
    segmentTarget = levels[i + 1];
    if (segmentTarget == value) {
        segmentMode = EnvelopeSegmentLaw::kLinear;
        step = 0.0;
        return;
    }
    // The law starts from the running value, not from levels[i], so a release in mid-segment goes
    // on from the level reached.
    const EnvelopeSegmentLaw::Coefficients c =
        EnvelopeSegmentLaw::curvedOrLinear(value, segmentTarget, length, curves[i]);
    segmentMode = c.mode;
    step = c.step;
    curveOffset = c.curveOffset;
    curveState = c.curveState;
}

// Clearing finished takes Render out of its constant branch, which looks at no event frames.
void BreakpointEnvelope::TriggerAt(int32_t frame) noexcept
{
    if (triggerFrame != -1)
        return;
    triggerFrame = std::max(0, frame);
    finished = 0;
}

void BreakpointEnvelope::ReleaseAt(int32_t frame) noexcept
{
    if (sustainEnabled != 0)
        releaseFrame = std::max(0, frame);
}

void BreakpointEnvelope::FastReleaseAt(int32_t frame) noexcept
{
    // The flag is set when the fall starts, so a second call before that still moves the pending
    // frame.
    if (fastReleasing != 0)
        return;
    holding = 0;
    fastReleaseFrame = std::max(0, frame);
}

// Advances by one sample under the current law. In the curved law the distance to curveOffset
// shrinks by a factor: offset 2, state 2 and step 0.5 give 0, 1, 1.5 and so on towards 2.
void BreakpointEnvelope::StepValue() noexcept
{
    switch (segmentMode) {
    case EnvelopeSegmentLaw::kRatio:
        value *= step;
        break;
    case EnvelopeSegmentLaw::kCurved:
        curveState *= step;
        value = curveOffset - curveState;
        break;
    default:
        value += step;
        break;
    }
}

void BreakpointEnvelope::Restart() noexcept
{
    if (levels == nullptr) {  // triggered before any Setup: nothing to run
        triggerFrame = releaseFrame = fastReleaseFrame = -1;
        return;
    }
    currentSegment = 0;
    holding = released = fastReleasing = finished = 0;
    // With one segment the restarted segment is the last one, as after Setup.
    inLastSegment = segmentCount <= 1 ? 1 : 0;
    // A restart drops the other pending events too, even those due later in the same block.
    triggerFrame = releaseFrame = fastReleaseFrame = -1;
    value = levels[0];
    StartSegment(0);
}

void BreakpointEnvelope::StartFastRelease() noexcept
{
    if (fastReleasing == 0) {
        // At 48000 Hz the fall lasts 1200 samples.
        samplesLeft = saturatingLength(sampleRate * kFastReleaseSeconds);
        segmentTarget = levels != nullptr ? levels[std::max(0, segmentCount)] : 0.0;
        // Multiplying by a ratio never arrives at 0, so a silent end level is replaced by a small
        // positive one.
        if (segmentTarget < kLevelMinus60dB)
            segmentTarget = kLevelMinus60dB;
        segmentMode = EnvelopeSegmentLaw::kRatio;
        step = EnvelopeSegmentLaw::ratioStep(value, segmentTarget, samplesLeft);
        fastReleasing = 1;
        // Render then finishes when the fall ends instead of starting another segment.
        inLastSegment = 1;
        // The sustain point may have been reached again since FastReleaseAt
        // cleared the hold; a cut must not stay held.
        holding = 0;
    }
    fastReleaseFrame = -1;
}

void BreakpointEnvelope::TakeRelease() noexcept
{
    // A release skips the segments in between: with four segments and a hold in segment 1 it goes
    // straight to segment 3, towards levels[4]. In the last segment or during a fast release it is
    // dropped.
    if (fastReleasing == 0 && sustainFlag != 0 && released == 0 && segmentCount > 1 &&
        currentSegment < segmentCount - 1) {
        currentSegment = segmentCount - 1;
        StartSegment(currentSegment);
        holding = 0;
        released = 1;
        inLastSegment = 1;
    }
    releaseFrame = -1;
}

// Writes before stepping, in the same order as the loop in Render, so the signal does not depend
// on which path runs. The caller ensures samplesLeft > frames, which keeps the unsigned
// subtraction from wrapping.
void BreakpointEnvelope::RenderFastPath(double* out, uint32_t frames) noexcept
{
    double v = value;
    switch (segmentMode) {
    case EnvelopeSegmentLaw::kRatio:
        for (uint32_t i = 0; i < frames; ++i) {
            out[i] = v;
            v *= step;
        }
        break;
    case EnvelopeSegmentLaw::kCurved: {
        double state = curveState;
        for (uint32_t i = 0; i < frames; ++i) {
            out[i] = v;
            state *= step;
            v = curveOffset - state;
        }
        curveState = state;
        break;
    }
    default:
        for (uint32_t i = 0; i < frames; ++i) {
            out[i] = v;
            v += step;
        }
        break;
    }
    value = v;
    samplesLeft -= frames;
}

void BreakpointEnvelope::Render(double* out, const uint32_t* frames) noexcept
{
    if (finished != 0) {
        for (uint32_t i = 0; i < *frames; ++i)
            out[i] = segmentTarget;
        ApplyOutputCurve(out, frames);
        return;
    }
    if (triggerFrame == -1 && releaseFrame == -1 && fastReleaseFrame == -1 && holding == 0 &&
        samplesLeft > *frames) {
        RenderFastPath(out, *frames);
        ApplyOutputCurve(out, frames);
        return;
    }
    for (uint32_t i = 0; i < *frames; ++i) {
        // Signed and wide, so that no frame index can match the -1 of an absent event.
        const int64_t frame = i;
        if (frame == triggerFrame)
            Restart();
        else if (frame == fastReleaseFrame)
            StartFastRelease();
        else if (frame == releaseFrame)
            TakeRelease();

        out[i] = value;
        if (holding != 0)
            continue;
        if (samplesLeft > 0) {
            StepValue();
            --samplesLeft;
        } else if (inLastSegment != 0) {
            if (triggerFrame != -1)
                continue;  // wait for the trigger, also in a later block
            for (uint32_t j = i; j < *frames; ++j)
                out[j] = value;
            // Later blocks repeat segmentTarget, so it takes the value really reached, which
            // rounding may leave slightly off the table's level.
            segmentTarget = value;
            finished = 1;
            endFrame = *frames;
            break;
        } else if (sustainEnabled != 0 && currentSegment == sustainSegment && released == 0) {
            // The hold comes at the end of the segment: sustain index 1 holds the level reached
            // for levels[2].
            holding = 1;
        } else {
            // ">=" rather than "==": a segment index past the penultimate one
            // (left by a shorter table) also leads into the end.
            if (currentSegment >= penultimateSegment)
                inLastSegment = 1;
            // This sample already carried the old segment's end value, which is also the new one's
            // start, so the first step is due now. The new count must be at least 1, or the
            // decrement would wrap.
            ++currentSegment;
            StartSegment(currentSegment);
            StepValue();
            --samplesLeft;
        }
    }
    ApplyOutputCurve(out, frames);
}

void BreakpointEnvelope::ApplyOutputCurve(double* out, const uint32_t* frames) const noexcept
{
    if (minLevel == maxLevel)
        return;
    // Mode 2 bends the path but keeps both extremes: between 0.01 and 1 the midpoint 0.505 becomes
    // 0.1. It needs a minLevel above 0; otherwise the block is filled with minLevel.
    if (outputMode == 2)
        lin2expBuffer(out, out, minLevel, maxLevel, minLevel, maxLevel, frames);
    else if (outputMode == 3)
        expCurve96(out, frames);
}
