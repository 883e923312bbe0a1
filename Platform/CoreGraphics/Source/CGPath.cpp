/*
 * Builds paths as lists of move, line, curve and close elements, and measures, compares and
 * hit-tests them. The adding functions transform points on the way in, so the stored elements need
 * no matrix later. They also keep the current point and the subpath start in step with the list,
 * which later additions rely on. Bounds are computed straight from the elements, while the point
 * test replays them into cairo through appendTo.
 */
#include "CGObjects.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

CGPoint Apply(const CGAffineTransform* m, CGFloat x, CGFloat y)
{
    CGPoint p{x, y};
    return m ? CGPointApplyAffineTransform(p, *m) : p;
}

// Gives a path without a current point an implicit move, so a line or curve never comes first in
// the list. It must run before the caller pushes its own element: a first line to (5, 5) is stored
// as a move to (5, 5) and a line to (5, 5). A first curve starts at its first control point.
void StartIfNeeded(CGPath* path, CGPoint at)
{
    if (path->hasCurrent) return;
    path->elements.push_back({kCGPathElementMoveToPoint, {at, {}, {}}});
    path->current = path->subpathStart = at;
    path->hasCurrent = true;
}

// Starts inside out, so the first point sets all four edges and x0 > x1 marks a box that received
// none. A single point gives a zero-sized rectangle at that point, not CGRectZero.
struct Bounds {
    CGFloat x0 = std::numeric_limits<CGFloat>::infinity();
    CGFloat y0 = std::numeric_limits<CGFloat>::infinity();
    CGFloat x1 = -std::numeric_limits<CGFloat>::infinity();
    CGFloat y1 = -std::numeric_limits<CGFloat>::infinity();
    void add(CGPoint p)
    {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    CGRect rect() const { return x0 > x1 ? CGRectZero : CGRectMake(x0, y0, x1 - x0, y1 - y0); }
};

// The parameters in (0, 1) where one coordinate of a cubic from a over b, c to d has
// an extreme.
int CubicExtremes(CGFloat a, CGFloat b, CGFloat c, CGFloat d, CGFloat t[2])
{
    // Derivative / 3: (−a + 3b − 3c + d) t² + 2 (a − 2b + c) t + (b − a).
    CGFloat qa = -a + 3 * b - 3 * c + d;
    CGFloat qb = 2 * (a - 2 * b + c);
    CGFloat qc = b - a;
    int n = 0;
    auto keep = [&](CGFloat v) {
        // The ends are left out because the caller adds them itself. At most two roots are tried,
        // so t needs two slots.
        if (v > 0 && v < 1) t[n++] = v;
    };
    // Without a t² term the quadratic formula would divide by zero, so the linear equation is
    // solved instead. Quadratic curves raised to cubics land here, apart from rounding. For 0, 2,
    // 2, 0: qa = 0, qb = -4, qc = 2, and the extreme is at t = 0.5. If qb vanishes too, the slope
    // is constant and there is no extreme to report.
    if (std::fabs(qa) < 1e-12) {
        if (std::fabs(qb) > 1e-12) keep(-qc / qb);
    } else {
        CGFloat disc = qb * qb - 4 * qa * qc;
        // A negative discriminant means the derivative never reaches zero, so the coordinate runs
        // one way and its ends bound it.
        if (disc >= 0) {
            CGFloat r = std::sqrt(disc);
            keep((-qb + r) / (2 * qa));
            keep((-qb - r) / (2 * qa));
        }
    }
    return n;
}

CGFloat Cubic(CGFloat a, CGFloat b, CGFloat c, CGFloat d, CGFloat t)
{
    CGFloat u = 1 - t;
    return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
}

} // namespace

void CGPath::appendTo(cairo_t* cr) const
{
    // Remembered because a quadratic element stores no starting point, and raising it to a cubic
    // needs one.
    CGPoint current{};
    for (const Element& e : elements) {
        switch (e.type) {
        case kCGPathElementMoveToPoint:
            cairo_move_to(cr, e.points[0].x, e.points[0].y);
            current = e.points[0];
            break;
        case kCGPathElementAddLineToPoint:
            cairo_line_to(cr, e.points[0].x, e.points[0].y);
            current = e.points[0];
            break;
        case kCGPathElementAddQuadCurveToPoint: {
            // Raised to a cubic with the same curve.
            CGPoint q = e.points[0];
            CGPoint end = e.points[1];
            // Each control point lies two thirds of the way from its end to q: with ends at x = 0
            // and 6 and q at 3, the controls are at 2 and 4.
            cairo_curve_to(cr, current.x + 2.0 / 3.0 * (q.x - current.x), current.y + 2.0 / 3.0 * (q.y - current.y),
                           end.x + 2.0 / 3.0 * (q.x - end.x), end.y + 2.0 / 3.0 * (q.y - end.y), end.x, end.y);
            current = end;
            break;
        }
        case kCGPathElementAddCurveToPoint:
            cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                           e.points[2].y);
            current = e.points[2];
            break;
        case kCGPathElementCloseSubpath:
            cairo_close_path(cr);
            break;
        }
    }
}

CGMutablePathRef CGPathCreateMutable() { return new CGPath; }

// The drawing state is copied along with the elements, so the copy can be extended from where the
// source stopped. Null gives a new empty path here, whereas CGPathCreateCopy returns null. The
// caller owns the one reference.
CGMutablePathRef CGPathCreateMutableCopy(CGPathRef path)
{
    auto* copy = new CGPath;
    if (path) {
        copy->elements = path->elements;
        copy->current = path->current;
        copy->subpathStart = path->subpathStart;
        copy->hasCurrent = path->hasCurrent;
    }
    return copy;
}

CGPathRef CGPathCreateCopy(CGPathRef path) { return path ? CGPathCreateMutableCopy(path) : nullptr; }
// The cast is needed because the count changes even through a const reference.
CGPathRef CGPathRetain(CGPathRef path) { return CGObjectRetain(const_cast<CGPath*>(path)); }
void CGPathRelease(CGPathRef path) { CGObjectRelease(const_cast<CGPath*>(path)); }

void CGPathMoveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y)
{
    if (!path) return;
    CGPoint p = Apply(m, x, y);
    path->elements.push_back({kCGPathElementMoveToPoint, {p, {}, {}}});
    path->current = path->subpathStart = p;
    path->hasCurrent = true;
}

void CGPathAddLineToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y)
{
    if (!path) return;
    CGPoint p = Apply(m, x, y);
    StartIfNeeded(path, p);
    path->elements.push_back({kCGPathElementAddLineToPoint, {p, {}, {}}});
    path->current = p;
}

void CGPathAddQuadCurveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat cpx, CGFloat cpy,
                               CGFloat x, CGFloat y)
{
    if (!path) return;
    CGPoint c = Apply(m, cpx, cpy);
    CGPoint p = Apply(m, x, y);
    StartIfNeeded(path, c);
    path->elements.push_back({kCGPathElementAddQuadCurveToPoint, {c, p, {}}});
    path->current = p;
}

void CGPathAddCurveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat cp1x, CGFloat cp1y,
                           CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y)
{
    if (!path) return;
    CGPoint c1 = Apply(m, cp1x, cp1y);
    CGPoint c2 = Apply(m, cp2x, cp2y);
    CGPoint p = Apply(m, x, y);
    StartIfNeeded(path, c1);
    path->elements.push_back({kCGPathElementAddCurveToPoint, {c1, c2, p}});
    path->current = p;
}

void CGPathCloseSubpath(CGMutablePathRef path)
{
    // Without a current point there is no subpath to close. Afterwards the current point is back
    // at the subpath's start and hasCurrent stays true, so a following line adds no implicit move.
    if (!path || !path->hasCurrent) return;
    path->elements.push_back({kCGPathElementCloseSubpath, {}});
    path->current = path->subpathStart;
}

void CGPathAddRect(CGMutablePathRef path, const CGAffineTransform* m, CGRect rect)
{
    // Starting from the minimum corner keeps the winding direction the same for negative sizes,
    // which matters under the nonzero fill rule. The corners are transformed one by one, so a
    // rotation yields a tilted quadrilateral.
    CGRect r = CGRectStandardize(rect);
    CGFloat x0 = r.origin.x, y0 = r.origin.y, x1 = x0 + r.size.width, y1 = y0 + r.size.height;
    CGPathMoveToPoint(path, m, x0, y0);
    CGPathAddLineToPoint(path, m, x1, y0);
    CGPathAddLineToPoint(path, m, x1, y1);
    CGPathAddLineToPoint(path, m, x0, y1);
    CGPathCloseSubpath(path);
}

void CGPathAddPath(CGMutablePathRef path, const CGAffineTransform* m, CGPathRef other)
{
    if (!path || !other) return;
    // Appending to the vector being walked could reallocate it and invalidate the loop's
    // iterators.
    std::vector<CGPath::Element> elements = other->elements; // other may be path itself
    for (const CGPath::Element& e : elements) {
        switch (e.type) {
        case kCGPathElementMoveToPoint:
            CGPathMoveToPoint(path, m, e.points[0].x, e.points[0].y);
            break;
        case kCGPathElementAddLineToPoint:
            CGPathAddLineToPoint(path, m, e.points[0].x, e.points[0].y);
            break;
        case kCGPathElementAddQuadCurveToPoint:
            CGPathAddQuadCurveToPoint(path, m, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y);
            break;
        case kCGPathElementAddCurveToPoint:
            CGPathAddCurveToPoint(path, m, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y,
                                  e.points[2].x, e.points[2].y);
            break;
        case kCGPathElementCloseSubpath:
            CGPathCloseSubpath(path);
            break;
        }
    }
}

// A path holding just a move is not empty.
bool CGPathIsEmpty(CGPathRef path) { return !path || path->elements.empty(); }

bool CGPathEqualToPath(CGPathRef a, CGPathRef b)
{
    if (a == b) return true;
    if (!a || !b || a->elements.size() != b->elements.size()) return false;
    // Compares the recorded elements, not the shape: the same outline begun at another corner is
    // unequal. The adding functions fill unused point slots with {}, so comparing all three is
    // sound.
    for (std::size_t i = 0; i < a->elements.size(); ++i) {
        const CGPath::Element& x = a->elements[i];
        const CGPath::Element& y = b->elements[i];
        if (x.type != y.type) return false;
        for (int k = 0; k < 3; ++k) {
            if (!(x.points[k] == y.points[k])) return false;
        }
    }
    return true;
}

CGPoint CGPathGetCurrentPoint(CGPathRef path) { return path && path->hasCurrent ? path->current : CGPointZero; }

CGRect CGPathGetBoundingBox(CGPathRef path)
{
    if (!path) return CGRectZero;
    Bounds bounds;
    for (const CGPath::Element& e : path->elements) {
        // Control points count too, so the box can be larger than the curve;
        // CGPathGetPathBoundingBox gives the tight one. A close counts 0, or its unused zero
        // points would stretch the box to the origin.
        int count = e.type == kCGPathElementAddCurveToPoint       ? 3
                    : e.type == kCGPathElementAddQuadCurveToPoint ? 2
                    : e.type == kCGPathElementCloseSubpath        ? 0
                                                                  : 1;
        for (int k = 0; k < count; ++k) bounds.add(e.points[k]);
    }
    return bounds.rect();
}

CGRect CGPathGetPathBoundingBox(CGPathRef path)
{
    if (!path) return CGRectZero;
    Bounds bounds;
    CGPoint current{};
    for (const CGPath::Element& e : path->elements) {
        switch (e.type) {
        case kCGPathElementMoveToPoint:
        case kCGPathElementAddLineToPoint:
            bounds.add(e.points[0]);
            current = e.points[0];
            break;
        case kCGPathElementAddQuadCurveToPoint:
        case kCGPathElementAddCurveToPoint: {
            CGPoint p0 = current, c1, c2, p3;
            // Both curve kinds are brought to cubic form so that one extreme search serves them.
            if (e.type == kCGPathElementAddQuadCurveToPoint) {
                p3 = e.points[1];
                c1 = {p0.x + 2.0 / 3.0 * (e.points[0].x - p0.x), p0.y + 2.0 / 3.0 * (e.points[0].y - p0.y)};
                c2 = {p3.x + 2.0 / 3.0 * (e.points[0].x - p3.x), p3.y + 2.0 / 3.0 * (e.points[0].y - p3.y)};
            } else {
                c1 = e.points[0];
                c2 = e.points[1];
                p3 = e.points[2];
            }
            bounds.add(p0);
            bounds.add(p3);
            CGFloat t[2];
            int n = CubicExtremes(p0.x, c1.x, c2.x, p3.x, t);
            // The extreme in x is paired with p0.y, already in the box, so it can widen the box
            // but not heighten it. With x values 0, 2, 2, 0 the box reaches 1.5, not the controls'
            // 2.
            for (int i = 0; i < n; ++i) bounds.add({Cubic(p0.x, c1.x, c2.x, p3.x, t[i]), p0.y});
            n = CubicExtremes(p0.y, c1.y, c2.y, p3.y, t);
            for (int i = 0; i < n; ++i) bounds.add({p0.x, Cubic(p0.y, c1.y, c2.y, p3.y, t[i])});
            current = p3;
            break;
        }
        case kCGPathElementCloseSubpath:
            break;
        }
    }
    return bounds.rect();
}

bool CGPathContainsPoint(CGPathRef path, const CGAffineTransform* m, CGPoint point, bool eoFill)
{
    if (!path || path->elements.empty()) return false;
    // One pixel is enough: cairo_in_fill tests the geometry and ignores the surface's size and
    // clip.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    // The matrix moves the point into the path's space; the path itself stays as stored.
    if (m) point = CGPointApplyAffineTransform(point, *m);
    path->appendTo(cr);
    cairo_set_fill_rule(cr, eoFill ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    bool inside = cairo_in_fill(cr, point.x, point.y);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return inside;
}

void CGPathApply(CGPathRef path, void* info, CGPathApplierFunction function)
{
    if (!path || !function) return;
    for (const CGPath::Element& e : path->elements) {
        // The callback gets a copy, so writing to the points leaves the path unchanged, and the
        // pointer is good only during the call. The callback must not add to this path, as that
        // could invalidate the loop's iterators.
        CGPoint points[3] = {e.points[0], e.points[1], e.points[2]};
        CGPathElement element{e.type, points};
        function(info, &element);
    }
}
