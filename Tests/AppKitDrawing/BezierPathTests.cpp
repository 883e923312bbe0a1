/*
 * Builds Bézier paths and checks them in two ways: by reading back their elements, bounds and hit
 * tests, and by painting them into a small bitmap and sampling pixels. The tangent arc tests share
 * a helper that walks from an arc's line element through its curves and measures how far points on
 * them lie from the expected centre. The painting tests need a bitmap context made current before
 * a colour is set or a path is drawn. Each later call for a bitmap replaces the current context,
 * so colours have to be set again.
 */
#include "DrawingFixture.h"

#include <Foundation/NSException.h>

#include <cmath>

namespace {

using BezierPathTest = DrawingFixture;

// The Bernstein form of a cubic at t from 0 to 1. The start point is passed separately because a
// curve element holds only its two controls and its end.
NSPoint CubicAt(NSPoint p0, NSPoint c1, NSPoint c2, NSPoint p3, double t)
{
    const double u = 1 - t;
    NSPoint p;
    p.x = u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p3.x;
    p.y = u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p3.y;
    return p;
}

// The elements after the move: a line to the first tangent point and curves that end
// on the second, every point of them on the circle of the radius about the centre.
void ExpectTangentArc(NSBezierPath* path, NSInteger lineIndex, NSPoint t1, NSPoint t2, NSPoint centre, double r)
{
    // Room for three points, the number a curve element writes; a line fills only the first.
    NSPoint points[3];
    // A failed ASSERT leaves only this helper, so the calling test carries on with its next
    // statement.
    ASSERT_EQ(path->elementAtIndex(lineIndex, points), NSLineToBezierPathElement);
    EXPECT_NEAR(points[0].x, t1.x, 1e-9);
    EXPECT_NEAR(points[0].y, t1.y, 1e-9);
    NSPoint start = points[0];
    NSInteger i = lineIndex + 1;
    NSPoint end = start;
    // An arc may be split into several curves, so the walk goes on until another kind of element
    // or the end of the path. With no curve at all, end stays at the first tangent point and the
    // checks against t2 fail.
    for (; i < path->elementCount() && path->elementAtIndex(i, points) == NSCurveToBezierPathElement; ++i) {
        for (double t : {0.25, 0.5, 0.75}) {
            NSPoint on = CubicAt(start, points[0], points[1], points[2], t);
            // A cubic can only approximate a circle, so the tolerance scales with the radius: for
            // r = 4 the distance may be off by 0.0012.
            EXPECT_NEAR(std::hypot(on.x - centre.x, on.y - centre.y), r, r * 3e-4);
        }
        // The next curve starts where this one ended.
        start = end = points[2];
    }
    EXPECT_NEAR(end.x, t2.x, 1e-9);
    EXPECT_NEAR(end.y, t2.y, 1e-9);
}

TEST_F(BezierPathTest, TangentArcsOfTheRoundedOutlineMeetTheirLinesAtTheTangentPoints)
{
    // The frame (1, 1, 98, 18) with corners of radius 4, built as the controls build it.
    NSBezierPath* path = NSBezierPath::bezierPath();
    // Starting halfway up the left side leaves a straight run before the first corner, and the
    // last arc aims back at this same point.
    path->moveToPoint(point(1, 10));
    path->appendBezierPathWithArcFromPoint(point(1, 19), point(50, 19), 4);
    path->appendBezierPathWithArcFromPoint(point(99, 19), point(99, 10), 4);
    path->appendBezierPathWithArcFromPoint(point(99, 1), point(50, 1), 4);
    path->appendBezierPathWithArcFromPoint(point(1, 1), point(1, 10), 4);
    path->closePath();
    // At the right-angled corner (1, 19) the tangent points lie one radius away along each side,
    // at (1, 15) and (5, 19), and the centre is 4 in from both sides.
    ExpectTangentArc(path, 1, point(1, 15), point(5, 19), point(5, 15), 4);
    // The second arc begins at the first line element after index 1, however many curves the first
    // arc took. If none is found, next stays 0, which is the move, and the helper's first
    // assertion fails.
    NSInteger next = 0;
    NSPoint points[3];
    for (NSInteger i = 2; i < path->elementCount(); ++i) {
        if (path->elementAtIndex(i, points) == NSLineToBezierPathElement) {
            next = i;
            break;
        }
    }
    ExpectTangentArc(path, next, point(95, 19), point(99, 15), point(95, 15), 4);
    // The corner itself stays outside the filled outline; the sides are inside it.
    EXPECT_FALSE(path->containsPoint(point(1.3, 18.7)));
    EXPECT_TRUE(path->containsPoint(point(1.3, 10)));
    NSRect bounds = path->bounds();
    EXPECT_NEAR(bounds.origin.x, 1, 1e-9);
    EXPECT_NEAR(bounds.size.width, 98, 1e-9);
    EXPECT_NEAR(bounds.size.height, 18, 1e-6);
}

TEST_F(BezierPathTest, ATangentArcAtAnObtuseCorner)
{
    // A turn of 60 degrees: the lines meet at 120 degrees, so the tangent points lie
    // r / tan 60° from the corner and the centre r / sin 60° along the bisector.
    const double r = 3;
    // About 1.732 here, so the arc leaves the horizontal line near (8.268, 0).
    const double d = r / std::tan(M_PI / 3);
    NSBezierPath* path = NSBezierPath::bezierPath();
    path->moveToPoint(point(0, 0));
    const NSPoint corner = point(10, 0);
    // Only the direction from the corner matters for the tangent; this point lies 10 along it, at
    // about (15, 8.66).
    const NSPoint away = point(10 + 10 * std::cos(M_PI / 3), 10 * std::sin(M_PI / 3));
    path->appendBezierPathWithArcFromPoint(corner, away, r);
    const NSPoint t1 = point(10 - d, 0);
    const NSPoint t2 = point(10 + d * std::cos(M_PI / 3), d * std::sin(M_PI / 3));
    // The incoming line is horizontal and the path turns left, so the centre is straight above the
    // first tangent point. Its distance from the corner is hypot(1.732, 3), about 3.464, which
    // equals r / sin 60°.
    const NSPoint centre = point(10 - d, r);
    ExpectTangentArc(path, 1, t1, t2, centre, r);
}

TEST_F(BezierPathTest, DegenerateArcsAreLinesToTheCorner)
{
    // In order, the cases are three points on one line, a radius of zero, and a corner equal to
    // the current point. None has an arc that could be fitted.
    struct Case {
        NSPoint corner, next;
        double radius;
    };
    for (Case k : {Case{point(10, 0), point(20, 0), 3}, Case{point(10, 0), point(10, 10), 0},
                   Case{point(0, 0), point(10, 10), 3}}) {
        NSBezierPath* path = NSBezierPath::bezierPath();
        path->moveToPoint(point(0, 0));
        path->appendBezierPathWithArcFromPoint(k.corner, k.next, k.radius);
        // The move and one line. The count is asserted first because reading index 1 of a shorter
        // path would throw.
        ASSERT_EQ(path->elementCount(), 2);
        NSPoint points[3];
        EXPECT_EQ(path->elementAtIndex(1, points), NSLineToBezierPathElement);
        EXPECT_EQ(points[0].x, k.corner.x);
    }
    // Without a current point there is nothing to draw a line from, so the call starts the path
    // with a move to the corner.
    NSBezierPath* empty = NSBezierPath::bezierPath();
    empty->appendBezierPathWithArcFromPoint(point(3, 4), point(5, 6), 2);
    NSPoint points[3];
    EXPECT_EQ(empty->elementAtIndex(0, points), NSMoveToBezierPathElement);
    EXPECT_EQ(points[0].x, 3);
}

TEST_F(BezierPathTest, StrokeInsideNeverPaintsOutsideThePath)
{
    CGContextRef port = begin(60, 40);
    NSBezierPath* path = NSBezierPath::bezierPathWithRoundedRect(rect(10, 10, 40, 20), 5, 5);
    path->setLineWidth(3);
    NSColor::redColor()->set();
    path->strokeInside();
    int painted = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            // A pixel counts as outside only if none of nine samples, its corners, edge midpoints
            // and centre, lies in the path. Pixels crossed by the rounded corners are thus mostly
            // exempt, as they may rightly hold partial ink.
            bool outside = true;
            for (double dx : {0.0, 0.5, 1.0}) {
                for (double dy : {0.0, 0.5, 1.0}) outside = outside && !path->containsPoint(point(x + dx, y + dy));
            }
            if (outside) {
                EXPECT_EQ(pixel(port, x, y).alpha, 0) << x << ", " << y;
            }
            if (pixel(port, x, y).alpha > 0) ++painted;
        }
    }
    // Without this, a stroke that painted nothing would pass the loop above. A square-cornered
    // band 3 wide would hold 40 × 20 - 34 × 14 = 324 pixels, so 100 leaves ample room for the
    // rounding.
    EXPECT_GT(painted, 100);
    EXPECT_TRUE(near(pixel(port, 11, 20), CGPixel{255, 0, 0, 255})); // the band inside the left side
    EXPECT_EQ(pixel(port, 14, 20).alpha, 0);                         // 3 wide: nothing further in
    EXPECT_EQ(pixel(port, 30, 20).alpha, 0);

    // The same path, still 3 wide, on a fresh bitmap. Centred on x = 10, the stroke covers 8.5 to
    // 11.5 and so half of pixel 8.
    CGContextRef plain = begin(60, 40);
    NSColor::redColor()->set();
    path->stroke();
    EXPECT_GT(pixel(plain, 8, 20).alpha, 0); // a centred stroke reaches outside
}

TEST_F(BezierPathTest, StrokeUsesThePathsAttributesAndLeavesTheContextsAlone)
{
    CGContextRef port = begin(20, 20);
    NSBezierPath* path = NSBezierPath::bezierPath();
    path->moveToPoint(point(10, 2));
    path->lineToPoint(point(10, 18));
    // Centred on x = 10, a width of 4 covers columns 8 to 11 exactly, so no edge pixel is
    // antialiased.
    path->setLineWidth(4);
    NSColor::whiteColor()->set();
    path->stroke();
    EXPECT_EQ(pixel(port, 8, 10).alpha, 255);
    EXPECT_EQ(pixel(port, 11, 10).alpha, 255);
    EXPECT_EQ(pixel(port, 12, 10).alpha, 0);
    // At width 1 a line along y = 0.5 fills row 0 and nothing else; a width of 4 left behind by
    // the path would also ink row 1.
    CGContextMoveToPoint(port, 0, 0.5);
    CGContextAddLineToPoint(port, 20, 0.5);
    CGContextStrokePath(port); // the context's own width is still 1
    EXPECT_EQ(pixel(port, 5, 0).alpha, 255);
    EXPECT_EQ(pixel(port, 5, 1).alpha, 0);
}

TEST_F(BezierPathTest, FillFollowsTheWindingRuleAndAddClipNarrowsTheClip)
{
    CGContextRef port = begin(30, 30);
    NSBezierPath* ring = NSBezierPath::bezierPathWithRect(rect(0, 0, 30, 30));
    ring->appendBezierPathWithRect(rect(10, 10, 10, 10));
    // A point in the inner square is enclosed twice, an even count, so it falls outside the ring.
    ring->setWindingRule(NSEvenOddWindingRule);
    EXPECT_FALSE(ring->containsPoint(point(15, 15)));
    // Adding a clip can only narrow the current one, so the saved state is the way back to the
    // full bitmap.
    NSGraphicsContext::saveGraphicsState();
    ring->addClip();
    NSColor::greenColor()->set();
    NSRectFill(rect(0, 0, 30, 30));
    NSGraphicsContext::restoreGraphicsState();
    EXPECT_EQ(pixel(port, 15, 15).alpha, 0);
    EXPECT_EQ(pixel(port, 5, 5).green, 255);
    NSColor::blueColor()->set();
    NSRectFill(rect(14, 14, 2, 2)); // the clip is gone again
    EXPECT_EQ(pixel(port, 15, 15).blue, 255);
}

TEST_F(BezierPathTest, ElementsCopiesAndTheCoreGraphicsPath)
{
    NSBezierPath* path = NSAutorelease(NSBezierPath::allocInit());
    path->moveToPoint(point(1, 2));
    // The end point comes first in this call, but last in the stored element.
    path->curveToPoint(point(7, 8), point(3, 4), point(5, 6));
    path->closePath();
    EXPECT_EQ(path->currentPoint().x, 1); // back at the subpath's start
    NSPoint points[3];
    EXPECT_EQ(path->elementAtIndex(1, points), NSCurveToBezierPathElement);
    EXPECT_EQ(points[0].x, 3); // the controls, then the end
    EXPECT_EQ(points[2].x, 7);
    // The path has three elements so far, the move, the curve and the close, so index 3 is one
    // past the end.
    EXPECT_THROW(path->elementAtIndex(3, points), NSRaisedException);

    CGPathRef cg = path->cgPath();
    EXPECT_EQ(CGPathGetBoundingBox(cg), CGRectMake(1, 2, 6, 6));
    EXPECT_EQ(path->cgPath(), cg); // kept while unchanged
    // Changing the path must make the kept Core Graphics path stale: the box now has to reach (10,
    // 10), 9 wide and 8 high from (1, 2).
    path->lineToPoint(point(10, 10));
    EXPECT_EQ(CGPathGetBoundingBox(path->cgPath()), CGRectMake(1, 2, 9, 8));

    // The copy must own its elements: it still has the move, curve, close and line after the
    // original is emptied.
    auto* copy = NSAutorelease(static_cast<NSBezierPath*>(path->copy()));
    path->removeAllPoints();
    EXPECT_TRUE(path->isEmpty());
    EXPECT_EQ(copy->elementCount(), 4);
    EXPECT_EQ(path->bounds().size.width, 0);
}

TEST_F(BezierPathTest, OvalAndRoundedRectangleStayWithinTheirRectangle)
{
    NSBezierPath* oval = NSBezierPath::bezierPathWithOvalInRect(rect(0, 0, 20, 10));
    NSRect b = oval->bounds();
    EXPECT_NEAR(b.size.width, 20, 1e-9);
    EXPECT_NEAR(b.size.height, 10, 1e-9);
    EXPECT_TRUE(oval->containsPoint(point(10, 5)));
    // (1, 1) is inside the rectangle but not the ellipse: (9 / 10)² + (4 / 5)² = 1.45, more than
    // 1.
    EXPECT_FALSE(oval->containsPoint(point(1, 1)));
    // Radii beyond half the size are limited: a 10 × 10 square with radius 20 is a circle.
    NSBezierPath* round = NSBezierPath::bezierPathWithRoundedRect(rect(0, 0, 10, 10), 20, 20);
    // From the centre (5, 5) this point is about 5.94 away, beyond the radius of 5, while the next
    // one is 4.8 away.
    EXPECT_FALSE(round->containsPoint(point(0.8, 0.8)));
    EXPECT_TRUE(round->containsPoint(point(5, 0.2)));
}

} // namespace
