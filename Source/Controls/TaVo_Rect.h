// The outlines of the controls: a rectangle made integral and inset for the line
// width, with rounded or square corners by a style code, optionally shifted by an
// offset. Each function answers a new path that the caller owns; its line width is
// the one given. Pure functions of their arguments, called on the main thread.
//
// Styles (in a flipped drawing space the y0 side is the top):
//   0  closed, all four corners rounded
//   1  closed, the y0 + H corners rounded, the y0 corners square
//   2  closed, the y0 + H corners square, the y0 corners rounded
//   3  closed, the x0 corners rounded, the x0 + W corners square
//   4  closed, the x0 corners square, the x0 + W corners rounded
//   5  four open corner arcs, no sides
//   6  four open square corner brackets of two legs R long
//   any other: an empty path
#pragma once

#include <AppKit/AppKit.h>

class TaVo_Rect : public NSSubclass<TaVo_Rect, NSObject> {
public:
    // pathWithRect:radius:lineWidth:inset:style:xOffset:yOffset:. The inset: 0 insets
    // by 1 for line widths 0 and 1 and by half the width (integer division) for
    // others, -1 not at all, anything else by itself. A rectangle (or offset) that is
    // not finite or lies beyond the integer range gives the path of the zero
    // rectangle.
    static NSBezierPath* pathWithRect(NSRect rect, SInt32 radius, SInt32 lineWidth, SInt32 inset, SInt32 style,
                                      float xOffset, float yOffset);
    // The same with offsets 0 (pathWithRect:radius:lineWidth:inset:style:).
    static NSBezierPath* pathWithRect(NSRect rect, SInt32 radius, SInt32 lineWidth, SInt32 inset, SInt32 style);
    // The same with inset 0 (pathWithRect:radius:lineWidth:style:xOffset:yOffset:).
    static NSBezierPath* pathWithRect(NSRect rect, SInt32 radius, SInt32 lineWidth, SInt32 style, float xOffset,
                                      float yOffset);
    // Inset 0 and offsets 0 (pathWithRect:radius:lineWidth:style:).
    static NSBezierPath* pathWithRect(NSRect rect, SInt32 radius, SInt32 lineWidth, SInt32 style);
};
