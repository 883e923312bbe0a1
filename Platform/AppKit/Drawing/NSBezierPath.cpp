/*
 * Builds vector paths from moves, lines, cubic curves and closes, and paints or clips with them in
 * the current graphics context. The appending methods record elements in mElements, while
 * mSubpathStart remembers the last move so that currentPoint can answer after a close. Rectangles,
 * ovals, rounded rectangles and arcs are broken down into those same basic calls. Measuring, hit
 * testing and drawing go through cgPath(), which turns the elements into a CGPath once and keeps
 * it. Code that alters mElements has to call changed(), or the next use would still see the old
 * shape.
 */
#include <AppKit/NSBezierPath.h>

#include <AppKit/NSGraphicsContext.h>

#include <Foundation/NSException.h>
#include <Foundation/NSString.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Control-point distance of a quarter circle drawn as one cubic, per unit radius.
constexpr CGFloat kQuarterCircle = 0.5522847498307936;

// Null when the thread has no current context; the drawing methods then return without doing
// anything.
CGContextRef CurrentPort()
{
    NSGraphicsContext* context = NSGraphicsContext::currentContext();
    return context ? context->graphicsPort() : nullptr;
}

NSPoint Point(CGFloat x, CGFloat y)
{
    NSPoint p;
    p.x = x;
    p.y = y;
    return p;
}

} // namespace

// The new path is autoreleased, so a caller that keeps it beyond the current pool must retain it.
// The other factories start from this one and inherit the rule.
NSBezierPath* NSBezierPath::bezierPath() { return NSAutorelease(allocInit()); }

NSBezierPath* NSBezierPath::bezierPathWithRect(NSRect rect)
{
    NSBezierPath* path = bezierPath();
    path->appendBezierPathWithRect(rect);
    return path;
}

NSBezierPath* NSBezierPath::bezierPathWithOvalInRect(NSRect rect)
{
    NSBezierPath* path = bezierPath();
    path->appendBezierPathWithOvalInRect(rect);
    return path;
}

NSBezierPath* NSBezierPath::bezierPathWithRoundedRect(NSRect rect, CGFloat xRadius, CGFloat yRadius)
{
    NSBezierPath* path = bezierPath();
    path->appendBezierPathWithRoundedRect(rect, xRadius, yRadius);
    return path;
}

// Drops the cached CGPath so that the next cgPath() rebuilds it from mElements. A pointer obtained
// from cgPath() earlier loses this object's reference here, so it must not be held across an edit
// without a retain.
void NSBezierPath::changed() noexcept
{
    if (mCGPath) {
        CGPathRelease(mCGPath);
        mCGPath = nullptr;
    }
}

// Starts a new subpath; a later close returns to this point, which is why it is kept apart from
// the elements.
void NSBezierPath::moveToPoint(NSPoint point)
{
    mElements.push_back({NSMoveToBezierPathElement, {point, {}, {}}});
    mSubpathStart = point;
    changed();
}

void NSBezierPath::lineToPoint(NSPoint point)
{
    // An empty path first gets a move to the same point, so the element list begins with a move
    // and CGPathAddLineToPoint has a current point to draw from.
    if (mElements.empty()) moveToPoint(point);
    mElements.push_back({NSLineToBezierPathElement, {point, {}, {}}});
    changed();
}

void NSBezierPath::curveToPoint(NSPoint endPoint, NSPoint controlPoint1, NSPoint controlPoint2)
{
    // With nothing to start from, the curve begins at its own end point. Callers that need another
    // start must move there first.
    if (mElements.empty()) moveToPoint(endPoint);
    // Stored in the order of the CGPath call: both control points, then the end, although the
    // parameters name the end first. currentPoint and elementAtIndex rely on the end being
    // points[2].
    mElements.push_back({NSCurveToBezierPathElement, {controlPoint1, controlPoint2, endPoint}});
    changed();
}

// On an empty path currentPoint is (0, 0), so the delta then acts as an absolute position.
void NSBezierPath::relativeMoveToPoint(NSPoint delta)
{
    NSPoint p = currentPoint();
    moveToPoint(Point(p.x + delta.x, p.y + delta.y));
}

void NSBezierPath::relativeLineToPoint(NSPoint delta)
{
    NSPoint p = currentPoint();
    lineToPoint(Point(p.x + delta.x, p.y + delta.y));
}

void NSBezierPath::closePath()
{
    // A close with no subpath before it would break the rule that the list begins with a move, so
    // it is dropped.
    if (mElements.empty()) return;
    mElements.push_back({NSClosePathBezierPathElement, {}});
    changed();
}

void NSBezierPath::removeAllPoints()
{
    mElements.clear();
    mSubpathStart = NSPoint{};
    changed();
}

void NSBezierPath::appendBezierPath(NSBezierPath* path)
{
    if (!path) return;
    std::vector<Element> elements = path->mElements; // path may be this one
    for (const Element& e : elements) {
        // Follows the moves being copied, so that a close after the append returns to the start of
        // the last appended subpath and not to that of the old one.
        if (e.type == NSMoveToBezierPathElement) mSubpathStart = e.points[0];
        mElements.push_back(e);
    }
    changed();
}

void NSBezierPath::appendBezierPathWithRect(NSRect rect)
{
    // Standardizing turns negative sizes round: origin (10, 10) with size (-4, 6) becomes origin
    // (6, 10) with size (4, 6). The corners therefore run in the same direction however the
    // rectangle was given, which matters to the non-zero winding rule.
    CGRect r = CGRectStandardize(NSRectToCGRect(rect));
    const CGFloat x0 = r.origin.x, y0 = r.origin.y, x1 = x0 + r.size.width, y1 = y0 + r.size.height;
    moveToPoint(Point(x0, y0));
    lineToPoint(Point(x1, y0));
    lineToPoint(Point(x1, y1));
    lineToPoint(Point(x0, y1));
    closePath();
}

// Four cubics, one per quarter, starting at the right-hand end and going towards larger y first.
// The control distances are scaled separately by rx and ry, so a rectangle that is not square
// gives an ellipse: with rx 10 and ry 5 they are about 5.52 and 2.76.
void NSBezierPath::appendBezierPathWithOvalInRect(NSRect rect)
{
    CGRect r = CGRectStandardize(NSRectToCGRect(rect));
    const CGFloat rx = r.size.width / 2, ry = r.size.height / 2;
    const CGFloat cx = r.origin.x + rx, cy = r.origin.y + ry;
    const CGFloat kx = rx * kQuarterCircle, ky = ry * kQuarterCircle;
    moveToPoint(Point(cx + rx, cy));
    curveToPoint(Point(cx, cy + ry), Point(cx + rx, cy + ky), Point(cx + kx, cy + ry));
    curveToPoint(Point(cx - rx, cy), Point(cx - kx, cy + ry), Point(cx - rx, cy + ky));
    curveToPoint(Point(cx, cy - ry), Point(cx - rx, cy - ky), Point(cx - kx, cy - ry));
    curveToPoint(Point(cx + rx, cy), Point(cx + kx, cy - ry), Point(cx + rx, cy - ky));
    closePath();
}

void NSBezierPath::appendBezierPathWithRoundedRect(NSRect rect, CGFloat xRadius, CGFloat yRadius)
{
    CGRect r = CGRectStandardize(NSRectToCGRect(rect));
    // A radius is held to half the side, so opposite corners meet at most in the middle: a width
    // of 10 with radius 8 gives 5, and the straight edge between the corners shrinks to zero
    // length.
    const CGFloat rx = std::clamp(xRadius, 0.0, r.size.width / 2);
    const CGFloat ry = std::clamp(yRadius, 0.0, r.size.height / 2);
    // With either radius zero the corners are square, and the plain rectangle avoids four
    // degenerate curves.
    if (rx == 0 || ry == 0) {
        appendBezierPathWithRect(rect);
        return;
    }
    const CGFloat x0 = r.origin.x, y0 = r.origin.y, x1 = x0 + r.size.width, y1 = y0 + r.size.height;
    const CGFloat kx = rx * kQuarterCircle, ky = ry * kQuarterCircle;
    moveToPoint(Point(x0 + rx, y0));
    lineToPoint(Point(x1 - rx, y0));
    // Each control point lies on the edge being left or entered, k short of the corner's full
    // radius, so the curve meets both edges without a kink. The other three corners mirror this
    // one.
    curveToPoint(Point(x1, y0 + ry), Point(x1 - rx + kx, y0), Point(x1, y0 + ry - ky));
    lineToPoint(Point(x1, y1 - ry));
    curveToPoint(Point(x1 - rx, y1), Point(x1, y1 - ry + ky), Point(x1 - rx + kx, y1));
    lineToPoint(Point(x0 + rx, y1));
    curveToPoint(Point(x0, y1 - ry), Point(x0 + rx - kx, y1), Point(x0, y1 - ry + ky));
    lineToPoint(Point(x0, y0 + ry));
    curveToPoint(Point(x0 + rx, y0), Point(x0, y0 + ry - ky), Point(x0 + rx - kx, y0));
    closePath();
}

// Angles are in radians, and a negative sweep runs the other way. The start point is not added to
// the path: the current point must already lie at startAngle, or the first curve leaves from
// somewhere else.
void NSBezierPath::appendArc(NSPoint center, CGFloat radius, CGFloat startAngle, CGFloat sweep)
{
    // Cubic pieces of at most a quarter turn; each keeps the circle within 0.03 % of
    // the radius.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    // Subtracting 1e-9 above keeps rounding from adding a piece: a sweep of pi gives 2 pieces even
    // if the division lands just over 2. A zero sweep still gives 1, so this never divides by
    // zero.
    const CGFloat step = sweep / pieces;
    // Control distance per unit radius for this step. A quarter turn gives 4/3 * tan(pi/8), about
    // 0.5523, the same as kQuarterCircle. A negative step makes k negative, which turns the
    // control points to the other side.
    const CGFloat k = 4.0 / 3.0 * std::tan(step / 4);
    CGFloat a = startAngle;
    for (int i = 0; i < pieces; ++i) {
        const CGFloat b = a + step;
        const NSPoint start = Point(center.x + radius * std::cos(a), center.y + radius * std::sin(a));
        const NSPoint end = Point(center.x + radius * std::cos(b), center.y + radius * std::sin(b));
        const NSPoint c1 = Point(start.x - k * radius * std::sin(a), start.y + k * radius * std::cos(a));
        const NSPoint c2 = Point(end.x + k * radius * std::sin(b), end.y - k * radius * std::cos(b));
        curveToPoint(end, c1, c2);
        a = b;
    }
}

// Rounds the corner at point1 between the line from the current point and the line towards point2.
// For example, from (0, 0) with point1 (10, 0), point2 (10, 10) and radius 2, theta is 90 degrees,
// the tangent points are (8, 0) and (10, 2) and the centre is (8, 2). The path gets a line to (8,
// 0) and an arc from -90 to 0 degrees; it stops at (10, 2) and does not go on to point2.
void NSBezierPath::appendBezierPathWithArcFromPoint(NSPoint point1, NSPoint point2, CGFloat radius)
{
    if (mElements.empty()) {
        moveToPoint(point1);
        return;
    }
    const NSPoint p0 = currentPoint();
    CGFloat ux = p0.x - point1.x, uy = p0.y - point1.y;
    CGFloat vx = point2.x - point1.x, vy = point2.y - point1.y;
    const CGFloat lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    // A zero length would divide by zero below, and without a positive radius there is no arc, so
    // the corner stays sharp.
    if (radius <= 0 || lu == 0 || lv == 0) {
        lineToPoint(point1);
        return;
    }
    ux /= lu;
    uy /= lu;
    vx /= lv;
    vy /= lv;
    const CGFloat cross = ux * vy - uy * vx;
    // The lines are parallel: no circle touches both at a finite distance, or the path doubles
    // back. Returning here also keeps the bisector's length above zero for its division.
    if (std::fabs(cross) < 1e-12) {
        lineToPoint(point1);
        return;
    }
    // theta: the angle at point1 between its two lines; the tangent points lie
    // r / tan(theta / 2) along them, the centre r / sin(theta / 2) along the bisector.
    const CGFloat theta = std::acos(std::clamp(ux * vx + uy * vy, -1.0, 1.0));
    const CGFloat along = radius / std::tan(theta / 2);
    const NSPoint t1 = Point(point1.x + ux * along, point1.y + uy * along);
    const NSPoint t2 = Point(point1.x + vx * along, point1.y + vy * along);
    CGFloat bx = ux + vx, by = uy + vy;
    const CGFloat lb = std::hypot(bx, by);
    bx /= lb;
    by /= lb;
    const CGFloat distance = radius / std::sin(theta / 2);
    const NSPoint center = Point(point1.x + bx * distance, point1.y + by * distance);

    // Avoids a line of zero length when the current point is already the tangent point.
    if (t1.x != p0.x || t1.y != p0.y) lineToPoint(t1);
    const CGFloat a0 = std::atan2(t1.y - center.y, t1.x - center.x);
    const CGFloat a1 = std::atan2(t2.y - center.y, t2.x - center.x);
    CGFloat sweep = a1 - a0;
    // atan2 jumps at pi, so the difference can go the long way round. From 170 to -100 degrees it
    // is -270, which becomes 90, the short arc that faces the corner.
    if (sweep > std::numbers::pi) sweep -= 2 * std::numbers::pi;
    if (sweep < -std::numbers::pi) sweep += 2 * std::numbers::pi;
    appendArc(center, radius, a0, sweep);
    mElements.back().points[2] = t2; // exactly on the second line
    // The end point was written straight into the element, past curveToPoint, so the cache has to
    // be dropped here too.
    changed();
}

// Copies out the points the element uses: three for a curve, one for a move or line, none for a
// close, which leaves the array untouched. The caller's array needs room for three unless the type
// is known; null asks for the type alone.
NSBezierPathElement NSBezierPath::elementAtIndex(NSInteger index, NSPoint* points) const
{
    if (index < 0 || index >= elementCount())
        NSException::raise(NSRangeException, "-[NSBezierPath elementAtIndex:]: index %lld beyond bounds %lld",
                           static_cast<long long>(index), static_cast<long long>(elementCount()));
    const Element& e = mElements[static_cast<std::size_t>(index)];
    if (points) {
        const int count = e.type == NSCurveToBezierPathElement ? 3 : e.type == NSClosePathBezierPathElement ? 0 : 1;
        for (int k = 0; k < count; ++k) points[k] = e.points[k];
    }
    return e.type;
}

NSPoint NSBezierPath::currentPoint() const
{
    if (mElements.empty()) return NSPoint{};
    const Element& e = mElements.back();
    switch (e.type) {
    case NSCurveToBezierPathElement: return e.points[2];
    // A close stores no point of its own; the pen is back where the subpath began.
    case NSClosePathBezierPathElement: return mSubpathStart;
    default: return e.points[0];
    }
}

// The result belongs to this path and lasts until the next change or dealloc. It is filled in from
// a const method, so reading a path may also write to it.
CGPathRef NSBezierPath::cgPath() const
{
    if (mCGPath) return mCGPath;
    mCGPath = CGPathCreateMutable();
    for (const Element& e : mElements) {
        switch (e.type) {
        case NSMoveToBezierPathElement:
            CGPathMoveToPoint(mCGPath, nullptr, e.points[0].x, e.points[0].y);
            break;
        case NSLineToBezierPathElement:
            CGPathAddLineToPoint(mCGPath, nullptr, e.points[0].x, e.points[0].y);
            break;
        case NSCurveToBezierPathElement:
            CGPathAddCurveToPoint(mCGPath, nullptr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y,
                                  e.points[2].x, e.points[2].y);
            break;
        case NSClosePathBezierPathElement:
            CGPathCloseSubpath(mCGPath);
            break;
        }
    }
    return mCGPath;
}

// Tight box of the drawn outline. A curve from (0, 0) to (10, 0) with controls (0, 10) and (10,
// 10) reaches a height of 7.5 here, but 10 in controlPointBounds. An empty path gives a zero
// rectangle in place of CoreGraphics' null one.
NSRect NSBezierPath::bounds() const
{
    return mElements.empty() ? NSRect{} : NSRectFromCGRect(CGPathGetPathBoundingBox(cgPath()));
}

NSRect NSBezierPath::controlPointBounds() const
{
    return mElements.empty() ? NSRect{} : NSRectFromCGRect(CGPathGetBoundingBox(cgPath()));
}

BOOL NSBezierPath::containsPoint(NSPoint point) const
{
    return CGPathContainsPoint(cgPath(), nullptr, NSPointToCGPoint(point), mWindingRule == NSEvenOddWindingRule);
}

void NSBezierPath::applyAttributes(CGContextRef port, CGFloat width) const
{
    CGContextSetLineWidth(port, std::max(width, 0.0));
    // The casts carry the numbers over unchanged, so the join and cap constants must keep the same
    // values as their CG counterparts.
    CGContextSetLineJoin(port, static_cast<CGLineJoin>(mLineJoin));
    CGContextSetLineCap(port, static_cast<CGLineCap>(mLineCap));
    CGContextSetMiterLimit(port, mMiterLimit);
    CGContextSetFlatness(port, mFlatness);
}

void NSBezierPath::addTo(CGContextRef port) const
{
    // Clears whatever path the port still holds, which would otherwise be painted or clipped along
    // with this one.
    CGContextBeginPath(port);
    CGContextAddPath(port, cgPath());
}

// Uses the fill colour already set in the context. Nothing else in the graphics state is touched,
// so there is no save and restore as in stroke.
void NSBezierPath::fill()
{
    CGContextRef port = CurrentPort();
    if (!port) return;
    addTo(port);
    mWindingRule == NSEvenOddWindingRule ? CGContextEOFillPath(port) : CGContextFillPath(port);
}

void NSBezierPath::stroke()
{
    CGContextRef port = CurrentPort();
    if (!port) return;
    CGContextSaveGState(port);
    applyAttributes(port, mLineWidth);
    addTo(port);
    CGContextStrokePath(port);
    CGContextRestoreGState(port);
}

// Narrows the clip of the current graphics state and leaves it so; a caller that wants the old
// clip back must save the state before and restore it after.
void NSBezierPath::addClip()
{
    CGContextRef port = CurrentPort();
    if (!port) return;
    addTo(port);
    mWindingRule == NSEvenOddWindingRule ? CGContextEOClip(port) : CGContextClip(port);
}

// Strokes at twice the line width while clipped to the path, so the outer half is cut away and a
// width of 3 shows as 3 units inside the edge.
void NSBezierPath::strokeInside()
{
    CGContextRef port = CurrentPort();
    if (!port) return;
    CGContextSaveGState(port);
    addClip();
    applyAttributes(port, 2 * mLineWidth);
    // Clipping used up the port's current path, so it is added again for the stroke.
    addTo(port);
    CGContextStrokePath(port);
    CGContextRestoreGState(port);
}

// The caller owns the copy. The cached CGPath is left out, and the copy builds its own on first
// use, so later edits to either path do not reach the other.
id NSBezierPath::copyWithZone(NSZone*)
{
    NSBezierPath* copy = allocInit();
    copy->mElements = mElements;
    copy->mSubpathStart = mSubpathStart;
    copy->mLineWidth = mLineWidth;
    copy->mLineJoin = mLineJoin;
    copy->mLineCap = mLineCap;
    copy->mMiterLimit = mMiterLimit;
    copy->mFlatness = mFlatness;
    copy->mWindingRule = mWindingRule;
    return copy;
}

void NSBezierPath::dealloc()
{
    changed();
    super::dealloc();
}
