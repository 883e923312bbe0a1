#include "WhiteNoise.h"

void WhiteNoise::Init(double sampleRate) noexcept
{
    head.Init(sampleRate, 1.0);
    generator.Seed();
}

void WhiteNoise::Render(double* out, const uint32_t* frames) noexcept
{
    for (uint32_t i = 0; i < *frames; ++i)
        out[i] = TauswortheGenerator::Uniform(generator.Next());
}
