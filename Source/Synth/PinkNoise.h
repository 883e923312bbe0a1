#pragma once

#include "DspUnitHeader.h"
#include "TauswortheGenerator.h"

#include <array>
#include <cstdint>

// Pink noise by the Voss-McCartney method with 16 rows of 19-bit values:
// row k is redrawn on one sample in 2^(k+1), selected by the trailing zero
// bits of a random word. The output carries a small positive offset (about
// +0.0625, the mean of 17 terms against the centre of the float mapping) and
// stays within [-1, 1) except when the sum reaches 2^23 (up to about 1.25).
struct PinkNoise {
    static constexpr int kRows = 16;

    DspUnitHeader head;
    std::array<uint32_t, kRows> rows{};
    uint32_t sum = 0;
    TauswortheGenerator generator;

    void Init(double sampleRate) noexcept;
    void Render(double* out, const uint32_t* frames) noexcept;
};
