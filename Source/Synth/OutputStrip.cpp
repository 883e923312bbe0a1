/*
 * Gains a mono block in place, balances it and adds it to what the output already holds.
 * SetTargets has to run first in a render, with the same frame count: it fills the ramp blocks and
 * sets the two flags by which the render methods choose between a value per sample and one
 * constant. ApplyGain comes before mixing and metering, so both see the gained signal.
 */
#include "OutputStrip.h"

#include "VectorPrimitives.h"

namespace {

// Linear balance: the side the pan points to keeps full level.
inline void panGains(double p, double& left, double& right) noexcept
{
    left = 1.0;
    right = 1.0;
    // A pan of 0.25 gives left 0.75 and right 1. p must stay within -1 to 1: at 1.5 the left gain
    // would be -0.5 and invert the channel.
    if (p > 0.0)
        left = 1.0 - p;
    else if (p < 0.0)
        right = 1.0 + p;
}

} // namespace

// Gain takes the first *maxFrames samples of buffer and pan the next, so a longer render would run
// the gain ramp into the pan block.
OutputStrip::OutputStrip(double sampleRate, double* buffer, const uint32_t* maxFrames,
                         float meterHoldTime) noexcept
    : holdTime(meterHoldTime), gainBlock(buffer), panBlock(buffer + *maxFrames)
{
    gainRamp.Init(sampleRate);
    panRamp.Init(sampleRate);
    meter.Init(sampleRate);
}

void OutputStrip::SetTargets(double newGain, double newPan, const uint32_t* frames) noexcept
{
    gain = static_cast<float>(newGain);
    pan = static_cast<float>(newPan);
    // With fill 0 a steady ramp leaves its block unwritten, so the block may be read only when the
    // flag is set.
    gainRamping = gainRamp.Render(gainBlock, gain, kRampSeconds, frames, 0);
    panRamping = panRamp.Render(panBlock, pan, kRampSeconds, frames, 0);
}

void OutputStrip::ApplyGain(double* block, const uint32_t* frames) noexcept
{
    if (gainRamping)
        multiplyBuffer(block, gainBlock, frames);
    else
        scaleBuffer(block, gain, frames);
}

void OutputStrip::RenderMono(float* out, double* block, const uint32_t* frames) noexcept
{
    ApplyGain(block, frames);
    for (uint32_t i = 0; i < *frames; ++i)
        out[i] = static_cast<float>(out[i] + block[i]);
    meterPeak = meter.Process(block, holdTime, frames);
    meterLeft = meterPeak;
    meterRight = meterPeak;
}

void OutputStrip::RenderPanned(float* left, float* right, double* block,
                               const uint32_t* frames) noexcept
{
    ApplyGain(block, frames);
    double l = 1.0, r = 1.0;
    if (panRamping) {
        for (uint32_t i = 0; i < *frames; ++i) {
            panGains(panBlock[i], l, r);
            left[i] = static_cast<float>(left[i] + l * block[i]);
            right[i] = static_cast<float>(right[i] + r * block[i]);
        }
    } else {
        panGains(pan, l, r);
        for (uint32_t i = 0; i < *frames; ++i) {
            left[i] = static_cast<float>(left[i] + l * block[i]);
            right[i] = static_cast<float>(right[i] + r * block[i]);
        }
    }
    const float peak = meter.Process(block, holdTime, frames);
    // The ramp loop leaves l and r at its last sample's gains; the meters use the pan target
    // instead.
    panGains(pan, l, r);
    meterPeak = peak;
    meterLeft = static_cast<float>(l * peak);
    meterRight = static_cast<float>(r * peak);
}

void OutputStrip::RenderInterleaved(float* out, double* block, const uint32_t* frames) noexcept
{
    ApplyGain(block, frames);
    double l = 1.0, r = 1.0;
    if (panRamping) {
        for (uint32_t i = 0; i < *frames; ++i) {
            panGains(panBlock[i], l, r);
            out[2 * i] = static_cast<float>(out[2 * i] + l * block[i]);
            out[2 * i + 1] = static_cast<float>(out[2 * i + 1] + r * block[i]);
        }
    } else {
        panGains(pan, l, r);
        for (uint32_t i = 0; i < *frames; ++i) {
            out[2 * i] = static_cast<float>(out[2 * i] + l * block[i]);
            out[2 * i + 1] = static_cast<float>(out[2 * i + 1] + r * block[i]);
        }
    }
}
