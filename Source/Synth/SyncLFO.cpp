/*
 * Renders an LFO block, feeding the oscillator per-sample rates while a frequency change is being
 * ramped and a single rate otherwise.
 */
#include "SyncLFO.h"

SyncLFO::SyncLFO(double sampleRate, double* outputBlock, uint32_t maxFrames) noexcept
    : oscillator(sampleRate), output(outputBlock), rateBlock(outputBlock + maxFrames)
{
    frequencyRamp.Init(sampleRate);
}

void SyncLFO::Render(const uint32_t* frames) noexcept
{
    if (enabled == 0) {
        for (uint32_t i = 0; i < *frames; ++i)
            output[i] = 0.0;
        return;
    }
    const double rate = frequency;
    if (frequencyRamp.Render(rateBlock, rate, kRateRampSeconds, frames, 0))
        oscillator.RenderModulated(output, shape, rateBlock, retriggerFrame, frames);
    else
        oscillator.Render(output, shape, rate, retriggerFrame, frames);
    // Used up by this block; left set, it would restart the phase in every later one.
    retriggerFrame = -1;
}
