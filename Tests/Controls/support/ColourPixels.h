// Expected window pixels for the button group's tests: a colour (components and
// alpha) drawn over the window's grey background or over another colour, packed as
// 0xAARRGGBB, and a comparison with a tolerance per channel.
#pragma once

#include <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

using Colour = std::array<double, 4>; // red, green, blue, alpha

// The headless window's own background, where no view draws: grey 0.93, which the
// drawing layer stores as 238 of 255.
inline constexpr Colour kWindowGrey = {238 / 255.0, 238 / 255.0, 238 / 255.0, 1};

inline Colour ColourOf(NSColor* colour)
{
    Colour c{};
    colour->getRed(&c[0], &c[1], &c[2], &c[3]);
    return c;
}

// c drawn source-over onto an opaque base.
inline Colour Over(const Colour& c, const Colour& base = kWindowGrey)
{
    Colour out{};
    for (int i = 0; i < 3; ++i) out[i] = c[i] * c[3] + base[i] * (1 - c[3]);
    out[3] = 1;
    return out;
}

inline std::uint32_t Packed(const Colour& c)
{
    auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return byte(c[3]) << 24 | byte(c[0]) << 16 | byte(c[1]) << 8 | byte(c[2]);
}

inline ::testing::AssertionResult PixelNear(std::uint32_t actual, const Colour& expected, int tolerance = 2)
{
    const std::uint32_t want = Packed(expected);
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>(actual >> shift & 0xFF), b = static_cast<int>(want >> shift & 0xFF);
        if (std::abs(a - b) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "pixel 0x" << actual << " expected 0x" << want;
    }
    return ::testing::AssertionSuccess();
}
