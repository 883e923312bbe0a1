/*
 * Does rectangle arithmetic by value, accepting negative widths and heights. Edges, containment,
 * insets, intersections and unions work on the form made by CGRectStandardize, so a rectangle
 * given from any corner yields the same answer. Intersection and rounding out return CGRectZero
 * when no area is left.
 */
#include <CoreGraphics/CGGeometry.h>

#include <algorithm>
#include <cmath>

CGRect CGRectStandardize(CGRect rect)
{
    // A negative width means the origin is the right edge: x 10 with width -4 becomes x 6 with
    // width 4.
    if (rect.size.width < 0) {
        rect.origin.x += rect.size.width;
        rect.size.width = -rect.size.width;
    }
    if (rect.size.height < 0) {
        rect.origin.y += rect.size.height;
        rect.size.height = -rect.size.height;
    }
    return rect;
}

CGFloat CGRectGetMinX(CGRect rect) { return CGRectStandardize(rect).origin.x; }
CGFloat CGRectGetMinY(CGRect rect) { return CGRectStandardize(rect).origin.y; }
CGFloat CGRectGetMaxX(CGRect rect)
{
    CGRect r = CGRectStandardize(rect);
    return r.origin.x + r.size.width;
}
CGFloat CGRectGetMaxY(CGRect rect)
{
    CGRect r = CGRectStandardize(rect);
    return r.origin.y + r.size.height;
}
// Needs no standardizing: x 10 with width -4 gives 8, the same as x 6 with width 4.
CGFloat CGRectGetMidX(CGRect rect) { return rect.origin.x + rect.size.width / 2; }
CGFloat CGRectGetMidY(CGRect rect) { return rect.origin.y + rect.size.height / 2; }
CGFloat CGRectGetWidth(CGRect rect) { return std::fabs(rect.size.width); }
CGFloat CGRectGetHeight(CGRect rect) { return std::fabs(rect.size.height); }
bool CGRectIsEmpty(CGRect rect) { return !(rect.size.width != 0 && rect.size.height != 0); }
bool CGRectEqualToRect(CGRect a, CGRect b) { return CGRectStandardize(a) == CGRectStandardize(b); }
bool CGPointEqualToPoint(CGPoint a, CGPoint b) { return a == b; }
bool CGSizeEqualToSize(CGSize a, CGSize b) { return a == b; }

bool CGRectContainsPoint(CGRect rect, CGPoint point)
{
    CGRect r = CGRectStandardize(rect);
    // The minimum edges belong to the rectangle and the maximum edges do not, so adjoining
    // rectangles never both claim a point on their shared edge.
    return point.x >= r.origin.x && point.x < r.origin.x + r.size.width && point.y >= r.origin.y &&
           point.y < r.origin.y + r.size.height;
}

CGRect CGRectInset(CGRect rect, CGFloat dx, CGFloat dy)
{
    CGRect r = CGRectStandardize(rect);
    r.origin.x += dx;
    r.origin.y += dy;
    r.size.width -= 2 * dx;
    r.size.height -= 2 * dy;
    // A negative size left here would later be read as a flipped rectangle. A width of exactly 0
    // passes and keeps its position.
    if (r.size.width < 0 || r.size.height < 0) return CGRectZero;
    return r;
}

CGRect CGRectOffset(CGRect rect, CGFloat dx, CGFloat dy)
{
    rect.origin.x += dx;
    rect.origin.y += dy;
    return rect;
}

CGRect CGRectIntegral(CGRect rect)
{
    CGRect r = CGRectStandardize(rect);
    if (CGRectIsEmpty(r)) return CGRectZero;
    // Rounds the edges, not the size: x 0.6 with width 1 spans 0.6 to 1.6 and becomes 0 to 2.
    CGFloat x0 = std::floor(r.origin.x);
    CGFloat y0 = std::floor(r.origin.y);
    CGFloat x1 = std::ceil(r.origin.x + r.size.width);
    CGFloat y1 = std::ceil(r.origin.y + r.size.height);
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

CGRect CGRectIntersection(CGRect a, CGRect b)
{
    CGRect ra = CGRectStandardize(a);
    CGRect rb = CGRectStandardize(b);
    CGFloat x0 = std::max(ra.origin.x, rb.origin.x);
    CGFloat y0 = std::max(ra.origin.y, rb.origin.y);
    CGFloat x1 = std::min(ra.origin.x + ra.size.width, rb.origin.x + rb.size.width);
    CGFloat y1 = std::min(ra.origin.y + ra.size.height, rb.origin.y + rb.size.height);
    // Rectangles that only touch have x1 == x0 or y1 == y0 and count as disjoint.
    if (x1 <= x0 || y1 <= y0) return CGRectZero;
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

CGRect CGRectUnion(CGRect a, CGRect b)
{
    // An empty operand adds nothing, not even its origin; when both are empty the result is b,
    // standardized.
    if (CGRectIsEmpty(a)) return CGRectStandardize(b);
    if (CGRectIsEmpty(b)) return CGRectStandardize(a);
    CGRect ra = CGRectStandardize(a);
    CGRect rb = CGRectStandardize(b);
    CGFloat x0 = std::min(ra.origin.x, rb.origin.x);
    CGFloat y0 = std::min(ra.origin.y, rb.origin.y);
    CGFloat x1 = std::max(ra.origin.x + ra.size.width, rb.origin.x + rb.size.width);
    CGFloat y1 = std::max(ra.origin.y + ra.size.height, rb.origin.y + rb.size.height);
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}
