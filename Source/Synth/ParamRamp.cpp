/*
 * Moves a value to its target in equal steps, carrying the position from one block to the next so
 * that a ramp can span several.
 */
#include "ParamRamp.h"

#include "SaturatingCast.h"

void ParamRamp::Init(double sampleRate) noexcept
{
    head.Init(sampleRate, 1.0);
    target = -1.0;
    increment = 0.0;
    samplesLeft = 0;
}

int32_t ParamRamp::Render(double* out, double newTarget, double time, const uint32_t* frames,
                          int32_t fill) noexcept
{
    if (head.isNew != 0) {
        current = target = newTarget;
        rampTime = time;
        head.isNew = 0;
    }
    if (newTarget == target) {
        if (samplesLeft == 0) {
            if (fill != 0) {
                for (uint32_t i = 0; i < *frames; ++i)
                    out[i] = target;
            }
            // The ramp may have ended on the previous block's last sample, with rounding from the
            // added steps still in current.
            current = target;
            return 0;
        }
    } else {
        // A new target restarts a full-length ramp from wherever the value is.
        target = newTarget;
        const double length = head.sampleRate * rampTime;
        // At 48000 Hz and 0.125 s the length is 6000; the minimum of one step keeps the division
        // below from dividing by zero.
        const uint32_t steps = length < 1.0 ? 1u : saturatingLength(length);
        samplesLeft = steps;
        increment = (target - current) / steps;
    }
    double value = current;
    for (uint32_t i = 0; i < *frames; ++i) {
        if (samplesLeft == 0) {
            value = target;
        } else {
            value += increment;
            --samplesLeft;
        }
        out[i] = value;
    }
    current = value;
    return 1;
}
