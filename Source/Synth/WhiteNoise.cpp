#include "WhiteNoise.h"

void WhiteNoise::Init(double sampleRate) noexcept
{
    head.Init(sampleRate, 1.0);
    generator.Seed();
}

void WhiteNoise::Render(double* out, const uint32_t* frames) noexcept
{
    // A local copy keeps the state in registers: the count is a 32-bit word
    // like the state, so stores to the member would force it to be re-read.
    TauswortheGenerator g = generator;
    for (uint32_t i = 0; i < *frames; ++i)
        out[i] = TauswortheGenerator::Uniform(g.Next());
    generator = g;
}
