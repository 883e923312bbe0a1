/*
 * Builds rounded and square outlines as paths on whole-point coordinates. The shorter overloads
 * fill in defaults and end in the full pathWithRect, which gets its rectangle from FrameOf, names
 * the four corners and walks them according to style. Geometry that is not finite or is too large
 * collapses to a zero rectangle before it reaches the path.
 */
#include "TaVo_Rect.h"

#include <cmath>
#include <cstdint>

namespace {

// The integer frame of the outline.
struct Frame {
    std::int64_t x0 = 0, y0 = 0, width = 0, height = 0;
};

// A coordinate truncated toward zero; nothing when it is not finite or beyond the
// 32-bit integers the outline's arithmetic works in.
bool Truncated(double value, std::int64_t* out)
{
    constexpr double kLimit = 2147483647.0;
    // Tested before the cast, because converting an out-of-range double to an integer is
    // undefined.
    if (!std::isfinite(value) || std::fabs(value) > kLimit) return false;
    *out = static_cast<std::int64_t>(value);
    return true;
}

Frame FrameOf(NSRect rect, SInt32 lineWidth, SInt32 inset, float xOffset, float yOffset)
{
    // Inset 0 asks for one derived from the line width: widths 0 and 1 give 1, width 4 gives 2.
    // Inset -1 asks for none, and other values are used as they stand.
    SInt32 d = inset;
    if (inset == 0) d = lineWidth >= 0 && lineWidth <= 1 ? 1 : lineWidth / 2;
    if (inset == -1) d = 0;
    // NSIntegralRect grows the rectangle outward to whole points: origin 0.5 with width 10 becomes
    // origin 0 with width 11.
    const NSRect r = NSIntegralRect(NSInsetRect(rect, d, d));
    Frame frame;
    if (!Truncated(double{xOffset} + r.origin.x, &frame.x0) || !Truncated(double{yOffset} + r.origin.y, &frame.y0) ||
        !Truncated(r.size.width, &frame.width) || !Truncated(r.size.height, &frame.height))
        return Frame{}; // geometry gone wrong: the zero rectangle's outline
    return frame;
}

NSPoint At(std::int64_t x, std::int64_t y) { return NSMakePoint(static_cast<CGFloat>(x), static_cast<CGFloat>(y)); }

} // namespace

NSBezierPath* TaVo_Rect::pathWithRect(NSRect rect, SInt32 radius, SInt32 lineWidth, SInt32 inset, SInt32 style,
                                      float xOffset, float yOffset)
{
    // The path comes from allocInit, so the caller owns it and must release it.
    NSBezierPath* path = NSBezierPath::allocInit();
    path->setLineWidth(lineWidth);
    const Frame f = FrameOf(rect, lineWidth, inset, xOffset, yOffset);
    const std::int64_t x0 = f.x0, y0 = f.y0, x1 = f.x0 + f.width, y1 = f.y0 + f.height;
    const std::int64_t mx = x0 + f.width / 2, my = y0 + f.height / 2, R = radius;
    const NSPoint k1 = At(x0, y1), k2 = At(x1, y1), k3 = At(x1, y0), k4 = At(x0, y0);
    // Runs a line from the current point to where the curve begins, then rounds the corner towards
    // the second point.
    auto arc = [&](NSPoint corner, NSPoint to) { path->appendBezierPathWithArcFromPoint(corner, to, radius); };
    switch (style) {
    case 0:
        path->moveToPoint(At(x0, my));
        arc(k1, At(mx, y1));
        arc(k2, At(x1, my));
        arc(k3, At(mx, y0));
        arc(k4, At(x0, my));
        path->closePath();
        break;
    // Rounds only the two corners at high y, the bottom in a flipped view; style 2 rounds the
    // other two, 3 the left pair and 4 the right pair.
    case 1:
        path->moveToPoint(At(x0, my));
        arc(k1, At(mx, y1));
        arc(k2, At(x1, my));
        path->lineToPoint(k3);
        path->lineToPoint(k4);
        path->closePath();
        break;
    case 2:
        path->moveToPoint(At(x0, my));
        path->lineToPoint(k1);
        path->lineToPoint(k2);
        path->lineToPoint(At(x1, my));
        arc(k3, At(mx, y0));
        arc(k4, At(x0, my));
        path->closePath();
        break;
    case 3:
        path->moveToPoint(At(x0, my));
        arc(k1, At(mx, y1));
        path->lineToPoint(k2);
        path->lineToPoint(k3);
        path->lineToPoint(At(mx, y0));
        arc(k4, At(x0, my));
        path->closePath();
        break;
    case 4:
        path->moveToPoint(At(x0, my));
        path->lineToPoint(k1);
        path->lineToPoint(At(mx, y1));
        arc(k2, At(x1, my));
        arc(k3, At(mx, y0));
        path->lineToPoint(k4);
        path->closePath();
        break;
    // Four separate open corner arcs with nothing drawn between them; style 6 does the same with
    // square corners whose arms are R long.
    case 5:
        path->moveToPoint(At(x0, y1 - R));
        arc(k1, At(x0 + R, y1));
        path->moveToPoint(At(x1 - R, y1));
        arc(k2, At(x1, y1 - R));
        path->moveToPoint(At(x1, y0 + R));
        arc(k3, At(x1 - R, y0));
        path->moveToPoint(At(x0 + R, y0));
        arc(k4, At(x0, y0 + R));
        break;
    case 6:
        path->moveToPoint(At(x0, y1 - R));
        path->lineToPoint(k1);
        path->lineToPoint(At(x0 + R, y1));
        path->moveToPoint(At(x1 - R, y1));
        path->lineToPoint(k2);
        path->lineToPoint(At(x1, y1 - R));
        path->moveToPoint(At(x1, y0 + R));
        path->lineToPoint(k3);
        path->lineToPoint(At(x1 - R, y0));
        path->moveToPoint(At(x0 + R, y0));
        path->lineToPoint(k4);
        path->lineToPoint(At(x0, y0 + R));
        break;
    // Another style returns an empty path that still has its line width.
    default: break;
    }
    return path;
}

// With four integers the third is the inset; the overload with three passes 0 and so derives it
// from the line width.
NSBezierPath* TaVo_Rect::pathWithRect(NSRect rect, SInt32 radius, SInt32 lineWidth, SInt32 inset, SInt32 style)
{
    return pathWithRect(rect, radius, lineWidth, inset, style, 0, 0);
}

NSBezierPath* TaVo_Rect::pathWithRect(NSRect rect, SInt32 radius, SInt32 lineWidth, SInt32 style, float xOffset,
                                      float yOffset)
{
    return pathWithRect(rect, radius, lineWidth, 0, style, xOffset, yOffset);
}

NSBezierPath* TaVo_Rect::pathWithRect(NSRect rect, SInt32 radius, SInt32 lineWidth, SInt32 style)
{
    return pathWithRect(rect, radius, lineWidth, 0, style, 0, 0);
}
