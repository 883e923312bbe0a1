// A cleared bitmap made the current graphics context (unflipped unless asked), and the
// expected pixel of a colour drawn over transparency: the colour's components times
// its alpha in 8 bits, as the bitmap stores them.
#pragma once

#include <AppKit/AppKit.h>

#include <CoreGraphics/CoreGraphics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

using RGBA = std::array<double, 4>;

class PixelCanvas {
public:
    PixelCanvas(std::size_t width, std::size_t height, bool flipped = false)
        : mPort(CGBitmapContextCreate(nullptr, width, height, 8, 0, nullptr,
                                      kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little))
    {
        if (flipped) {
            CGContextTranslateCTM(mPort, 0, static_cast<CGFloat>(height));
            CGContextScaleCTM(mPort, 1, -1);
        }
        NSGraphicsContext::saveGraphicsState();
        NSGraphicsContext::setCurrentContext(NSGraphicsContext::graphicsContextWithGraphicsPort(mPort, flipped));
    }
    ~PixelCanvas()
    {
        NSGraphicsContext::restoreGraphicsState();
        CGContextRelease(mPort);
    }
    PixelCanvas(const PixelCanvas&) = delete;
    PixelCanvas& operator=(const PixelCanvas&) = delete;

    CGContextRef port() const noexcept { return mPort; }
    // The pixel whose lower left corner is (x, y) of base space (origin lower left).
    CGPixel at(int x, int y) const
    {
        return CGBitmapContextGetPixel(mPort, static_cast<std::size_t>(x), static_cast<std::size_t>(y));
    }

private:
    CGContextRef mPort;
};

inline CGPixel Premultiplied(const RGBA& c)
{
    auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return {byte(c[0] * c[3]), byte(c[1] * c[3]), byte(c[2] * c[3]), byte(c[3])};
}

inline RGBA Mix(const RGBA& a, const RGBA& b, double t)
{
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t, a[3] + (b[3] - a[3]) * t};
}

inline ::testing::AssertionResult Near(CGPixel actual, CGPixel expected, int tolerance = 2)
{
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.red, expected.red) || off(actual.green, expected.green) || off(actual.blue, expected.blue) ||
        off(actual.alpha, expected.alpha))
        return ::testing::AssertionFailure()
               << "pixel (" << int(actual.red) << ", " << int(actual.green) << ", " << int(actual.blue) << ", "
               << int(actual.alpha) << ") expected (" << int(expected.red) << ", " << int(expected.green) << ", "
               << int(expected.blue) << ", " << int(expected.alpha) << ")";
    return ::testing::AssertionSuccess();
}
