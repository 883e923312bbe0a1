// A bitmap context for pixel tests: premultiplied ARGB, base space with the origin at
// the lower left, cleared to transparent.
#pragma once

#include <CoreGraphics/CoreGraphics.h>

#include <TestSupport/CGPixelNear.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

// Hands pixel tests bitmap contexts to draw into and read back, and owns them: makeBitmap records
// each context and TearDown releases them all, so tests must not. SetUp creates the colour space
// that makeBitmap uses, so a derived fixture with its own SetUp or TearDown has to call these too.
class BitmapFixture : public ::testing::Test {
protected:
    CGContextRef makeBitmap(std::size_t width, std::size_t height)
    {
        // Null data and 0 bytes per row let the context allocate its memory and choose the row
        // length.
        CGContextRef context = CGBitmapContextCreate(nullptr, width, height, 8, 0, mSpace,
                                                     kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
        mContexts.push_back(context);
        return context;
    }

    void SetUp() override { mSpace = CGColorSpaceCreateDeviceRGB(); }
    void TearDown() override
    {
        for (CGContextRef c : mContexts) CGContextRelease(c);
        CGColorSpaceRelease(mSpace);
    }

    static CGPixel pixel(CGContextRef c, std::size_t x, std::size_t y) { return CGBitmapContextGetPixel(c, x, y); }

    static ::testing::AssertionResult near(CGPixel actual, CGPixel expected, int tolerance = 1)
    {
        return CGPixelNear(actual, expected, tolerance);
    }

    static CGPixel opaque(double r, double g, double b)
    {
        // Rounds to the nearest byte: 0.5 becomes 127.5 and then 128. With alpha 255,
        // premultiplied and plain colours are equal.
        auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
        return {byte(r), byte(g), byte(b), 255};
    }

    static void fill(CGContextRef c, CGRect rect, double r, double g, double b, double a = 1)
    {
        CGContextSetRGBFillColor(c, r, g, b, a);
        CGContextFillRect(c, rect);
    }

    CGColorSpaceRef mSpace = nullptr;
    std::vector<CGContextRef> mContexts;
};
