// Reading what a view drew into its headless window: the pixel at a point of the
// view's own coordinates (flipped or not), split into 8-bit components, and the
// expected pixels of colours drawn opaquely or over another pixel.
#pragma once

#include <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

struct ARGB {
    int a, r, g, b;
};

inline ARGB SplitARGB(std::uint32_t p)
{
    return {int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
}

// The pixel whose area holds the point (x + 0.5, y + 0.5) of the view's coordinates.
inline ARGB ViewPixel(NSWindow* window, NSView* view, double x, double y)
{
    const NSPoint p = view->convertPointToView(NSMakePoint(x + 0.5, y + 0.5), nil);
    return SplitARGB(window->pixelAtPoint(NSMakePoint(std::floor(p.x), std::floor(p.y))));
}

// A colour drawn opaquely: its components times its alpha.
inline ARGB ColourPixel(NSColor* c)
{
    auto v = [](double x) { return int(std::lround(x * 255)); };
    const double a = c->alphaComponent();
    return {v(a), v(c->redComponent() * a), v(c->greenComponent() * a), v(c->blueComponent() * a)};
}

// over (opaque components) drawn with alpha onto the opaque pixel under.
inline ARGB Over(ARGB under, ARGB over, double alpha)
{
    auto m = [&](int u, int o) { return int(std::lround(u * (1 - alpha) + o * alpha)); };
    return {255, m(under.r, over.r), m(under.g, over.g), m(under.b, over.b)};
}

inline ::testing::AssertionResult Close(ARGB actual, ARGB expected, int tolerance = 3)
{
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ") expected ("
                                         << expected.r << ", " << expected.g << ", " << expected.b << ")";
}
