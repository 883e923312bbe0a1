// Pixels of a control shown in a headless window, read in the control's own
// coordinates (the pixel whose lower left corner is the point), as the 8-bit colour the
// window stores, for comparison with Premultiplied (PixelCanvas.h) of the colour the
// drawing formulas give.
#pragma once

#include "support/PixelCanvas.h"

#include <AppKit/AppKit.h>

inline CGPixel PixelIn(NSView* view, double x, double y)
{
    const NSPoint at = view->convertPointToView(NSMakePoint(x + 0.5, y + 0.5), nil);
    const std::uint32_t argb = view->window()->pixelAtPoint(NSMakePoint(std::floor(at.x), std::floor(at.y)));
    return {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
            static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)};
}

inline RGBA Opaque(double red, double green, double blue) { return {red, green, blue, 1}; }
inline RGBA Grey(double white) { return {white, white, white, 1}; }
