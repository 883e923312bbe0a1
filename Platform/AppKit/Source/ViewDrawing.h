// The display pass over a view tree: each visible view that meets the dirty area
// draws with its own coordinates, clipped to its visible part, and with a current
// graphics context made for it (flipped as the view is).
#pragma once

#include <CoreGraphics/CGContext.h>

#include <Foundation/NSGeometry.h>

class NSView;

namespace AppKitDetail {

// dirty and clip in window coordinates; context's base space is the window's.
void DrawViewTree(NSView* root, CGContextRef context, NSRect dirty, NSRect clip);

} // namespace AppKitDetail
