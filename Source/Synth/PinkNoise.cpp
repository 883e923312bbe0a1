/*
 * Sums sixteen held random rows and one fresh value per sample; Init draws the rows and their sum,
 * which Render then updates by difference.
 */
#include "PinkNoise.h"

#include <bit>

void PinkNoise::Init(double sampleRate) noexcept
{
    head.Init(sampleRate, 1.0);
    generator.Seed();
    sum = 0;
    for (uint32_t& row : rows) {
        row = generator.Next() >> 13;
        sum += row;
    }
}

void PinkNoise::Render(double* out, const uint32_t* frames) noexcept
{
    // Local copies keep the generator and the sum in registers (see WhiteNoise).
    TauswortheGenerator g = generator;
    uint32_t total = sum;
    for (uint32_t i = 0; i < *frames; ++i) {
        const uint32_t r = g.Next();
        const uint32_t w = r >> 13;
        // A word ending in binary 1000 picks row 3; a zero word counts 32, which the mask turns
        // into row 0.
        const uint32_t j = static_cast<uint32_t>(std::countr_zero(r)) & (kRows - 1);
        // The difference may wrap below zero, yet the unsigned total still comes out exact.
        total += w - rows[j];
        rows[j] = w;
        out[i] = static_cast<double>(std::bit_cast<float>((w + total) | 0x40000000u) - 3.0f);
    }
    generator = g;
    sum = total;
}
