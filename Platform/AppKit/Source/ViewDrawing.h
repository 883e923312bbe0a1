// The display pass over a view tree: each visible view that meets the dirty areas
// draws once with its own coordinates, clipped to its visible part of them, and with
// a current graphics context made for it (flipped as the view is).
#pragma once

#include <CoreGraphics/CGContext.h>

#include <Foundation/NSGeometry.h>

#include <vector>

class NSView;

namespace AppKitDetail {

// dirty and clip in window coordinates; context's base space is the window's.
void DrawViewTree(NSView* root, CGContextRef context, const std::vector<NSRect>& dirty, NSRect clip);

} // namespace AppKitDetail
