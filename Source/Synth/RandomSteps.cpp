/*
 * Sample-and-hold noise: both Render overloads call Step once per frame, and Step counts down the
 * held value before drawing another.
 */
#include "RandomSteps.h"

#include "SaturatingCast.h"

void RandomSteps::Init(double sampleRate) noexcept
{
    head.Init(sampleRate, 1.0);
    generator.Seed();
    stepsLeft = 0;
    held = 0.0;
}

double RandomSteps::Step(double rate, bool reset) noexcept
{
    if (stepsLeft > 0) {
        --stepsLeft;
        if (!reset)
            return held;
    }
    // With no step running, a zero rate leaves stepsLeft at 0, so the first nonzero rate draws at
    // once.
    if (rate == 0.0)
        return held;
    const uint32_t length = saturatingCast<uint32_t>(head.sampleRate / rate);
    // The current sample counts as part of the step: 48000 Hz at rate 10 gives 4800 samples, so
    // 4799 remain.
    stepsLeft = length == 0 ? 0 : length - 1;
    held = TauswortheGenerator::Uniform(generator.Next());
    return held;
}

void RandomSteps::Render(double* out, double rate, const uint32_t* frames, int32_t resetFrame) noexcept
{
    for (uint32_t i = 0; i < *frames; ++i)
        out[i] = Step(rate, static_cast<int64_t>(i) == resetFrame);
}

void RandomSteps::Render(double* out, const double* rate, const uint32_t* frames,
                         int32_t resetFrame) noexcept
{
    for (uint32_t i = 0; i < *frames; ++i)
        out[i] = Step(rate[i], static_cast<int64_t>(i) == resetFrame);
}
