// Paths: subpaths of lines and Bézier curves in the coordinates they were added in
// (each adding function may transform its points first).
#pragma once

#include <CoreGraphics/CGAffineTransform.h>

enum CGPathElementType : std::int32_t {
    kCGPathElementMoveToPoint = 0,
    kCGPathElementAddLineToPoint = 1,
    kCGPathElementAddQuadCurveToPoint = 2,
    kCGPathElementAddCurveToPoint = 3,
    kCGPathElementCloseSubpath = 4,
};

struct CGPathElement {
    CGPathElementType type;
    CGPoint* points; // 1 (move, line), 2 (quadratic), 3 (cubic) or 0 (close) points
};

using CGPathApplierFunction = void (*)(void* info, const CGPathElement* element);

CGMutablePathRef CGPathCreateMutable();
CGPathRef CGPathCreateCopy(CGPathRef path);
CGMutablePathRef CGPathCreateMutableCopy(CGPathRef path);
CGPathRef CGPathRetain(CGPathRef path);
void CGPathRelease(CGPathRef path); // null is ignored

// m may be null (no transform). A line or curve without a current point starts a
// subpath at its first point.
void CGPathMoveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y);
void CGPathAddLineToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y);
void CGPathAddQuadCurveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat cpx, CGFloat cpy,
                               CGFloat x, CGFloat y);
void CGPathAddCurveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat cp1x, CGFloat cp1y,
                           CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y);
void CGPathCloseSubpath(CGMutablePathRef path);
// A closed subpath: the four corners counter-clockwise from the origin corner.
void CGPathAddRect(CGMutablePathRef path, const CGAffineTransform* m, CGRect rect);
void CGPathAddPath(CGMutablePathRef path, const CGAffineTransform* m, CGPathRef other);

bool CGPathIsEmpty(CGPathRef path);
bool CGPathEqualToPath(CGPathRef a, CGPathRef b);
CGPoint CGPathGetCurrentPoint(CGPathRef path); // CGPointZero for an empty path
// The smallest rectangle holding every point, control points included.
CGRect CGPathGetBoundingBox(CGPathRef path);
// The smallest rectangle holding the drawn outline (curve extremes, not control points).
CGRect CGPathGetPathBoundingBox(CGPathRef path);
// Whether the point (transformed by m first, when given) lies inside the filled path
// (eoFill: even-odd rule, else non-zero).
bool CGPathContainsPoint(CGPathRef path, const CGAffineTransform* m, CGPoint point, bool eoFill);
void CGPathApply(CGPathRef path, void* info, CGPathApplierFunction function);
