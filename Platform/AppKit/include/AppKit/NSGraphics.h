// Rectangle drawing in the current graphics context, compositing operations, and the
// conversions between the toolkit's geometry and Core Graphics'.
#pragma once

#include <CoreGraphics/CoreGraphics.h>

#include <Foundation/NSGeometry.h>

enum NSCompositingOperation : NSUInteger {
    NSCompositeClear = 0,
    NSCompositeCopy = 1,
    NSCompositeSourceOver = 2,
    NSCompositeSourceIn = 3,
    NSCompositeSourceOut = 4,
    NSCompositeSourceAtop = 5,
    NSCompositeDestinationOver = 6,
    NSCompositeDestinationIn = 7,
    NSCompositeDestinationOut = 8,
    NSCompositeDestinationAtop = 9,
    NSCompositeXOR = 10,
    NSCompositePlusDarker = 11,
    NSCompositeHighlight = 12, // drawn as source over
    NSCompositePlusLighter = 13,
};

inline CGRect NSRectToCGRect(NSRect r) { return CGRect{{r.origin.x, r.origin.y}, {r.size.width, r.size.height}}; }
inline NSRect NSRectFromCGRect(CGRect r)
{
    NSRect n;
    n.origin.x = r.origin.x;
    n.origin.y = r.origin.y;
    n.size.width = r.size.width;
    n.size.height = r.size.height;
    return n;
}
inline CGPoint NSPointToCGPoint(NSPoint p) { return CGPoint{p.x, p.y}; }
inline NSPoint NSPointFromCGPoint(CGPoint p)
{
    NSPoint n;
    n.x = p.x;
    n.y = p.y;
    return n;
}
inline CGSize NSSizeToCGSize(NSSize s) { return CGSize{s.width, s.height}; }
inline NSSize NSSizeFromCGSize(CGSize s)
{
    NSSize n;
    n.width = s.width;
    n.height = s.height;
    return n;
}

// Each draws into the current NSGraphicsContext with its current fill colour and does
// nothing without one.

// Fills the rectangle replacing what was there (copy), as the platform does.
void NSRectFill(NSRect rect);
void NSRectFillUsingOperation(NSRect rect, NSCompositingOperation operation);
// Frames the inside of the rectangle with bands width thick (copy); a width of 0 (or
// a negative one) frames it with hairline bands one device pixel thick, as a stroke
// of width 0 draws. NSFrameRect is width 1.
void NSFrameRect(NSRect rect);
void NSFrameRectWithWidth(NSRect rect, CGFloat width);
void NSFrameRectWithWidthUsingOperation(NSRect rect, CGFloat width, NSCompositingOperation operation);
// Narrows the current clip to the rectangle.
void NSRectClip(NSRect rect);
// Fills with white (copy).
void NSEraseRect(NSRect rect);

// The Core Graphics blend mode of a compositing operation.
CGBlendMode NSBlendModeForCompositingOperation(NSCompositingOperation operation);
