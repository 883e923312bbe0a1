// A cleared bitmap made the current graphics context (unflipped unless asked), for
// drawing code tested outside a window; its pixels read as the window's are
// (Pixels.h).
#pragma once

#include "support/Pixels.h"

#include <AppKit/AppKit.h>

#include <CoreGraphics/CoreGraphics.h>

#include <cstdint>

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
    // The pixel whose lower left corner is (x, y) of base space (origin lower left),
    // 0xAARRGGBB.
    std::uint32_t at(int x, int y) const
    {
        const CGPixel p = CGBitmapContextGetPixel(mPort, static_cast<std::size_t>(x), static_cast<std::size_t>(y));
        return std::uint32_t{p.alpha} << 24 | std::uint32_t{p.red} << 16 | std::uint32_t{p.green} << 8 | p.blue;
    }

private:
    CGContextRef mPort;
};
