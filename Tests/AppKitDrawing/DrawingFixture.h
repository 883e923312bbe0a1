// A bitmap made current as an NSGraphicsContext (flipped or not), an autorelease pool
// per test, and pixel reading in the bitmap's base space (origin lower left).
#pragma once

#include <AppKit/NSBezierPath.h>
#include <AppKit/NSColor.h>
#include <AppKit/NSGraphics.h>
#include <AppKit/NSGraphicsContext.h>

#include <CoreGraphics/CoreGraphics.h>

#include <Foundation/NSAutoreleasePool.h>

#include <TestSupport/CGPixelNear.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

class DrawingFixture : public ::testing::Test {
protected:
    // A cleared bitmap of the size made the current context; flipped puts user space's
    // origin at the top left, as a flipped view's drawing sees it.
    CGContextRef begin(std::size_t width, std::size_t height, bool flipped = false)
    {
        CGContextRef port = CGBitmapContextCreate(nullptr, width, height, 8, 0, nullptr,
                                                  kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
        mPorts.push_back(port);
        if (flipped) {
            CGContextTranslateCTM(port, 0, static_cast<CGFloat>(height));
            CGContextScaleCTM(port, 1, -1);
        }
        NSGraphicsContext::setCurrentContext(NSGraphicsContext::graphicsContextWithGraphicsPort(port, flipped));
        return port;
    }

    void TearDown() override
    {
        NSGraphicsContext::setCurrentContext(nil);
        mPool.reset();
        for (CGContextRef port : mPorts) CGContextRelease(port);
    }

    static CGPixel pixel(CGContextRef port, int x, int y)
    {
        return CGBitmapContextGetPixel(port, static_cast<std::size_t>(x), static_cast<std::size_t>(y));
    }

    static ::testing::AssertionResult near(CGPixel actual, CGPixel expected, int tolerance = 1)
    {
        return CGPixelNear(actual, expected, tolerance);
    }

    static NSRect rect(CGFloat x, CGFloat y, CGFloat w, CGFloat h) { return NSMakeRect(x, y, w, h); }
    static NSSize sizeOf(CGFloat w, CGFloat h) { return NSMakeSize(w, h); }
    static NSPoint point(CGFloat x, CGFloat y) { return NSMakePoint(x, y); }

    std::unique_ptr<NSAutoreleaseScope> mPool = std::make_unique<NSAutoreleaseScope>();
    std::vector<CGContextRef> mPorts;
};
