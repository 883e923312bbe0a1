#pragma once

#include <bit>
#include <cstdint>

// L'Ecuyer's three-component combined Tausworthe generator (taus88): three
// 32-bit words, one step per random value, all arithmetic modulo 2^32.
// Each noise source owns one; none shares state with another.
struct TauswortheGenerator {
    uint32_t s1 = 0x4A1FCF79u;
    uint32_t s2 = 0xB86271CCu;
    uint32_t s3 = 0x6C986D11u;

    // Seeds from a process-wide lock-free counter mixed by Hash, so every
    // generator of the process starts elsewhere. Safe on any thread,
    // including the render thread.
    void Seed() noexcept;

    // Sets the state from an already mixed seed h, keeping each word in the
    // range the recurrence needs (s1 > 1, s2 > 7, s3 > 15).
    void SeedFromHash(uint32_t h) noexcept;

    // Thomas Wang's 32-bit integer hash, with logical shifts.
    static uint32_t Hash(uint32_t h) noexcept;

    uint32_t Next() noexcept
    {
        s1 = ((s1 & 0xFFFFFFFEu) << 12) ^ (((s1 << 13) ^ s1) >> 19);
        s2 = ((s2 & 0xFFFFFFF8u) << 4) ^ (((s2 << 2) ^ s2) >> 25);
        s3 = ((s3 & 0xFFFFFFF0u) << 17) ^ (((s3 << 3) ^ s3) >> 11);
        return s1 ^ s2 ^ s3;
    }

    // A uniform value in [-1, 1) with 23 bits of resolution: the top 23 bits
    // of r as the mantissa of a float in [2, 4), minus 3, in single precision.
    static double Uniform(uint32_t r) noexcept
    {
        return static_cast<double>(std::bit_cast<float>((r >> 9) | 0x40000000u) - 3.0f);
    }
};
