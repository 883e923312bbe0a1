// Pixels for the control tests: the colours the look gives (components and alpha,
// 0 to 1), the 8-bit pixel they become in a window or a bitmap (0xAARRGGBB,
// premultiplied, as both store it), a comparison with a tolerance per channel, the
// pixel under a point of a view, and the box of what text or a stroke inked.
#pragma once

#include <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

using RGBA = std::array<double, 4>; // red, green, blue, alpha

// The headless window's own background, where no view draws: grey 0.93, which the
// drawing layer stores as 238 of 255.
inline constexpr RGBA kWindowGrey = {238 / 255.0, 238 / 255.0, 238 / 255.0, 1};

inline RGBA ColourOf(NSColor* colour)
{
    RGBA c{};
    colour->getRed(&c[0], &c[1], &c[2], &c[3]);
    return c;
}
inline RGBA Opaque(double red, double green, double blue) { return {red, green, blue, 1}; }
// The colour's components, its alpha left out.
inline RGBA Opaque(NSColor* colour)
{
    RGBA c = ColourOf(colour);
    c[3] = 1;
    return c;
}
inline RGBA Grey(double white) { return {white, white, white, 1}; }

inline RGBA Mix(const RGBA& a, const RGBA& b, double t)
{
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t, a[3] + (b[3] - a[3]) * t};
}

// The 8-bit components of a pixel.
inline int Alpha(std::uint32_t pixel) { return static_cast<int>(pixel >> 24 & 0xFF); }
inline int Red(std::uint32_t pixel) { return static_cast<int>(pixel >> 16 & 0xFF); }
inline int Green(std::uint32_t pixel) { return static_cast<int>(pixel >> 8 & 0xFF); }
inline int Blue(std::uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }

// The pixel a colour drawn over transparency leaves: its components times its alpha.
inline std::uint32_t PixelOf(const RGBA& c)
{
    auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return byte(c[3]) << 24 | byte(c[0] * c[3]) << 16 | byte(c[1] * c[3]) << 8 | byte(c[2] * c[3]);
}

// top drawn source-over, with its own alpha, onto an opaque base.
inline RGBA Over(const RGBA& top, const RGBA& base = kWindowGrey)
{
    RGBA out{};
    for (int i = 0; i < 3; ++i) out[i] = top[i] * top[3] + base[i] * (1 - top[3]);
    out[3] = 1;
    return out;
}
// top's components drawn source-over at opacity alpha onto an opaque pixel.
inline std::uint32_t Over(const RGBA& top, double alpha, std::uint32_t below)
{
    const RGBA base = Opaque(Red(below) / 255.0, Green(below) / 255.0, Blue(below) / 255.0);
    return PixelOf(Over({top[0], top[1], top[2], alpha}, base));
}

inline ::testing::AssertionResult PixelNear(std::uint32_t actual, std::uint32_t expected, int tolerance = 2)
{
    for (int shift : {24, 16, 8, 0})
        if (std::abs(static_cast<int>(actual >> shift & 0xFF) - static_cast<int>(expected >> shift & 0xFF)) >
            tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "pixel 0x%08X expected 0x%08X", static_cast<unsigned>(actual),
                          static_cast<unsigned>(expected));
            return ::testing::AssertionFailure() << text;
        }
    return ::testing::AssertionSuccess();
}
inline ::testing::AssertionResult PixelNear(std::uint32_t actual, const RGBA& expected, int tolerance = 2)
{
    return PixelNear(actual, PixelOf(expected), tolerance);
}

// The window pixel that covers the point of the view's coordinates.
inline std::uint32_t PixelCovering(NSView* view, double x, double y)
{
    const NSPoint p = view->convertPointToView(NSMakePoint(x, y), nil);
    return view->window()->pixelAtPoint(NSMakePoint(std::floor(p.x), std::floor(p.y)));
}
// The window pixel whose lower left corner is the point of the view's coordinates.
inline std::uint32_t PixelIn(NSView* view, double x, double y) { return PixelCovering(view, x + 0.5, y + 0.5); }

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
        return std::abs(Red(p) - Red(background)) + std::abs(Green(p) - Green(background)) +
               std::abs(Blue(p) - Blue(background));
    };
    std::uint32_t strongest = background;
    for (int y = static_cast<int>(area.origin.y); y < static_cast<int>(area.origin.y + area.size.height); ++y)
        for (int x = static_cast<int>(area.origin.x); x < static_cast<int>(area.origin.x + area.size.width); ++x) {
            const std::uint32_t p = window->pixelAtPoint(NSMakePoint(x, y));
            if (distance(p) > distance(strongest)) strongest = p;
        }
    return strongest;
}
