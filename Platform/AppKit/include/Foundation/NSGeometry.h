// Points, sizes and rectangles of the toolkit: the Core Graphics types themselves,
// in double precision, as on the platform's 64-bit builds. Rectangles are half-open
// where a point test needs a rule: the minimum edges are inside, the maximum edges
// outside (NSMouseInRect shifts the rule by a row for unflipped coordinates, as the
// platform does for the pointer).
//
// (The geometry belongs to Foundation; until Foundation carries it, AppKit's
// include folder does, under Foundation's name, so that every user includes
// <Foundation/NSGeometry.h>.)
#pragma once

#include <CoreGraphics/CGGeometry.h>

#include <Foundation/NSObjCRuntime.h>

#include <algorithm>
#include <cmath>

using NSPoint = CGPoint;
using NSSize = CGSize;
using NSRect = CGRect;

inline constexpr NSPoint NSZeroPoint{0, 0};
inline constexpr NSSize NSZeroSize{0, 0};
inline constexpr NSRect NSZeroRect{{0, 0}, {0, 0}};

inline constexpr NSPoint NSMakePoint(CGFloat x, CGFloat y) { return NSPoint{x, y}; }
inline constexpr NSSize NSMakeSize(CGFloat width, CGFloat height) { return NSSize{width, height}; }
inline constexpr NSRect NSMakeRect(CGFloat x, CGFloat y, CGFloat width, CGFloat height)
{
    return NSRect{{x, y}, {width, height}};
}

inline constexpr CGFloat NSMinX(NSRect r) { return r.origin.x; }
inline constexpr CGFloat NSMinY(NSRect r) { return r.origin.y; }
inline constexpr CGFloat NSMaxX(NSRect r) { return r.origin.x + r.size.width; }
inline constexpr CGFloat NSMaxY(NSRect r) { return r.origin.y + r.size.height; }
inline constexpr CGFloat NSMidX(NSRect r) { return r.origin.x + r.size.width / 2; }
inline constexpr CGFloat NSMidY(NSRect r) { return r.origin.y + r.size.height / 2; }
inline constexpr CGFloat NSWidth(NSRect r) { return r.size.width; }
inline constexpr CGFloat NSHeight(NSRect r) { return r.size.height; }

inline constexpr BOOL NSEqualPoints(NSPoint a, NSPoint b) { return a.x == b.x && a.y == b.y; }
inline constexpr BOOL NSEqualSizes(NSSize a, NSSize b) { return a.width == b.width && a.height == b.height; }
inline constexpr BOOL NSEqualRects(NSRect a, NSRect b)
{
    return NSEqualPoints(a.origin, b.origin) && NSEqualSizes(a.size, b.size);
}
// Zero or negative width or height.
inline constexpr BOOL NSIsEmptyRect(NSRect r) { return !(r.size.width > 0) || !(r.size.height > 0); }

inline constexpr NSRect NSInsetRect(NSRect r, CGFloat dx, CGFloat dy)
{
    return NSRect{{r.origin.x + dx, r.origin.y + dy}, {r.size.width - 2 * dx, r.size.height - 2 * dy}};
}
inline constexpr NSRect NSOffsetRect(NSRect r, CGFloat dx, CGFloat dy)
{
    return NSRect{{r.origin.x + dx, r.origin.y + dy}, r.size};
}
// The smallest rectangle with whole-number edges that holds r; the zero rectangle
// for an empty one.
inline NSRect NSIntegralRect(NSRect r)
{
    if (NSIsEmptyRect(r)) return NSZeroRect;
    CGFloat x0 = std::floor(NSMinX(r)), y0 = std::floor(NSMinY(r));
    CGFloat x1 = std::ceil(NSMaxX(r)), y1 = std::ceil(NSMaxY(r));
    return NSMakeRect(x0, y0, x1 - x0, y1 - y0);
}
// The zero rectangle when they do not overlap.
inline NSRect NSIntersectionRect(NSRect a, NSRect b)
{
    CGFloat x0 = std::max(NSMinX(a), NSMinX(b)), y0 = std::max(NSMinY(a), NSMinY(b));
    CGFloat x1 = std::min(NSMaxX(a), NSMaxX(b)), y1 = std::min(NSMaxY(a), NSMaxY(b));
    if (x1 <= x0 || y1 <= y0) return NSZeroRect;
    return NSMakeRect(x0, y0, x1 - x0, y1 - y0);
}
// An empty rectangle adds nothing.
inline NSRect NSUnionRect(NSRect a, NSRect b)
{
    if (NSIsEmptyRect(a)) return NSIsEmptyRect(b) ? NSZeroRect : b;
    if (NSIsEmptyRect(b)) return a;
    CGFloat x0 = std::min(NSMinX(a), NSMinX(b)), y0 = std::min(NSMinY(a), NSMinY(b));
    CGFloat x1 = std::max(NSMaxX(a), NSMaxX(b)), y1 = std::max(NSMaxY(a), NSMaxY(b));
    return NSMakeRect(x0, y0, x1 - x0, y1 - y0);
}
inline BOOL NSIntersectsRect(NSRect a, NSRect b) { return !NSIsEmptyRect(NSIntersectionRect(a, b)); }
inline BOOL NSContainsRect(NSRect outer, NSRect inner)
{
    return !NSIsEmptyRect(inner) && NSMinX(inner) >= NSMinX(outer) && NSMinY(inner) >= NSMinY(outer) &&
           NSMaxX(inner) <= NSMaxX(outer) && NSMaxY(inner) <= NSMaxY(outer);
}
// The pointer test: in flipped coordinates the minimum edges are inside; in
// unflipped ones the bottom edge is outside and the top edge inside.
inline constexpr BOOL NSMouseInRect(NSPoint p, NSRect r, BOOL flipped)
{
    if (p.x < NSMinX(r) || p.x >= NSMaxX(r)) return NO;
    return flipped ? (p.y >= NSMinY(r) && p.y < NSMaxY(r)) : (p.y > NSMinY(r) && p.y <= NSMaxY(r));
}
inline constexpr BOOL NSPointInRect(NSPoint p, NSRect r) { return NSMouseInRect(p, r, YES); }
