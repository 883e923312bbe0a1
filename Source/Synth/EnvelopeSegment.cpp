/*
 * Moves one value from a start to an end over a set number of samples and then holds the end.
 * Begin stores the definition and has Setup turn it into a per-sample step; Render calls Begin
 * once while the segment is new, then continues from the stored state, so a segment can span
 * several blocks.
 */
#include "EnvelopeSegment.h"

#include "EnvelopeSegmentLaw.h"
#include "LevelConstants.h"
#include "SaturatingCast.h"

void EnvelopeSegment::Init(double sampleRate) noexcept
{
    head.Init(sampleRate, 1.0);
    value = segmentTarget = step = curveOffset = curveState = 0.0;
    curve = 0.0f;
    samplesLeft = 0;
    segmentMode = EnvelopeSegmentLaw::kLinear;
}

void EnvelopeSegment::Setup() noexcept
{
    // A zero length counts as one sample to avoid dividing by zero. samplesLeft itself stays 0, so
    // Render outputs the target at once.
    const uint32_t length = samplesLeft == 0 ? 1u : samplesLeft;
    if (curve == kDecayToFloorCurve) {
        step = 0.0;
        curveOffset = curveState = 0.0;
        if (value > segmentTarget) {
            // A ratio can't reach zero, so the target is raised to the floor, and that floor is
            // also what the segment holds afterwards.
            if (segmentTarget < kLevelMinus96dB)
                segmentTarget = kLevelMinus96dB;
            segmentMode = EnvelopeSegmentLaw::kRatio;
            // From 1 to 0.25 in 2 samples the ratio is 0.5.
            step = EnvelopeSegmentLaw::ratioStep(value, segmentTarget, length);
        } else {
            segmentMode = EnvelopeSegmentLaw::kLinear;
            step = (segmentTarget - value) / static_cast<double>(length);
        }
        return;
    }
    const EnvelopeSegmentLaw::Coefficients c =
        EnvelopeSegmentLaw::curvedOrLinear(value, segmentTarget, length, curve);
    segmentMode = static_cast<int8_t>(c.mode);
    step = c.step;
    curveOffset = c.curveOffset;
    curveState = c.curveState;
}

void EnvelopeSegment::Begin(double start, double end, double time, double curveValue) noexcept
{
    value = start;
    segmentTarget = end;
    samplesLeft = saturatingLength(time * head.sampleRate);
    curve = static_cast<float>(curveValue);
    // Setup reads the four fields set above, so they must be stored first.
    Setup();
    head.isNew = 0;
}

void EnvelopeSegment::Render(double* out, double start, double end, const uint32_t* frames,
                             double time, double curveValue) noexcept
{
    if (head.isNew != 0)
        Begin(start, end, time, curveValue);
    const uint32_t n = *frames;
    // With 100 samples left and blocks of 64, the first block moves throughout; the second moves
    // for 36 samples and holds for 28.
    const uint32_t moving = samplesLeft < n ? samplesLeft : n;
    double v = value;
    const double k = step;
    const double offset = curveOffset;
    switch (segmentMode) {
    case EnvelopeSegmentLaw::kRatio:
        for (uint32_t i = 0; i < moving; ++i) {
            v *= k;
            out[i] = v;
        }
        break;
    case EnvelopeSegmentLaw::kCurved: {
        double state = curveState;
        for (uint32_t i = 0; i < moving; ++i) {
            state *= k;
            // If e^curve is 4, going from 0 to 1 gives offset and state -1/3; the state ends at
            // -4/3, and the value at 1.
            v = offset - state;
            out[i] = v;
        }
        curveState = state;
        break;
    }
    default:
        for (uint32_t i = 0; i < moving; ++i) {
            v += k;
            out[i] = v;
        }
        break;
    }
    value = v;
    samplesLeft -= moving;
    const double target = segmentTarget;
    // Writes the exact target, free of the rounding gathered in the stepped value.
    for (uint32_t i = moving; i < n; ++i)
        out[i] = target;
}
