// Pixels of a headless window's backing (0xAARRGGBB, premultiplied), compared with
// the colours the look gives: the expected pixel of an opaque colour, a colour drawn
// over another at some opacity, and the box of the pixels that text or a stroke
// inked in an area.
#pragma once

#include <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

struct Ink {
    double red, green, blue;
};

inline Ink InkOf(NSColor* colour)
{
    CGFloat r = 0, g = 0, b = 0, a = 0;
    colour->getRed(&r, &g, &b, &a);
    return {r, g, b};
}

// An opaque pixel of the colour's components.
inline std::uint32_t PixelOf(const Ink& ink)
{
    auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return 0xFF000000u | byte(ink.red) << 16 | byte(ink.green) << 8 | byte(ink.blue);
}
inline std::uint32_t PixelOf(NSColor* colour) { return PixelOf(InkOf(colour)); }

// top drawn source-over at opacity alpha on an opaque pixel.
inline std::uint32_t Over(const Ink& top, double alpha, std::uint32_t below)
{
    auto channel = [](std::uint32_t p, int shift) { return ((p >> shift) & 0xFF) / 255.0; };
    return PixelOf(Ink{top.red * alpha + channel(below, 16) * (1 - alpha),
                       top.green * alpha + channel(below, 8) * (1 - alpha),
                       top.blue * alpha + channel(below, 0) * (1 - alpha)});
}

inline ::testing::AssertionResult PixelNear(std::uint32_t actual, std::uint32_t expected, int tolerance = 2)
{
    for (int shift : {24, 16, 8, 0})
        if (std::abs(static_cast<int>((actual >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) >
            tolerance)
        {
            char text[64];
            std::snprintf(text, sizeof text, "pixel 0x%08X expected 0x%08X", static_cast<unsigned>(actual),
                          static_cast<unsigned>(expected));
            return ::testing::AssertionFailure() << text;
        }
    return ::testing::AssertionSuccess();
}

// The smallest rectangle holding every pixel of the area (window coordinates) that
// differs from the background by more than the tolerance; none when all match.
inline std::optional<NSRect> InkBox(NSWindow* window, NSRect area, std::uint32_t background, int tolerance = 8)
{
    double left = 1e9, bottom = 1e9, right = -1e9, top = -1e9;
    for (int y = static_cast<int>(area.origin.y); y < static_cast<int>(area.origin.y + area.size.height); ++y)
        for (int x = static_cast<int>(area.origin.x); x < static_cast<int>(area.origin.x + area.size.width); ++x)
            if (!PixelNear(window->pixelAtPoint(NSMakePoint(x, y)), background, tolerance)) {
                left = std::min<double>(left, x);
                right = std::max<double>(right, x + 1);
                bottom = std::min<double>(bottom, y);
                top = std::max<double>(top, y + 1);
            }
    if (right < left) return std::nullopt;
    return NSMakeRect(left, bottom, right - left, top - bottom);
}

// The pixel of the area that differs most from the background: the colour text or
// a thin stroke reaches where it covers a pixel whole.
inline std::uint32_t StrongestInk(NSWindow* window, NSRect area, std::uint32_t background)
{
    auto distance = [&](std::uint32_t p) {
        int sum = 0;
        for (int shift : {16, 8, 0})
            sum += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((background >> shift) & 0xFF));
        return sum;
    };
    std::uint32_t strongest = background;
    for (int y = static_cast<int>(area.origin.y); y < static_cast<int>(area.origin.y + area.size.height); ++y)
        for (int x = static_cast<int>(area.origin.x); x < static_cast<int>(area.origin.x + area.size.width); ++x) {
            const std::uint32_t p = window->pixelAtPoint(NSMakePoint(x, y));
            if (distance(p) > distance(strongest)) strongest = p;
        }
    return strongest;
}
