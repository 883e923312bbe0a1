// The outlines: their frame from the inset rules, their elements in each style, and
// each style's corners as pixels (a rounded corner leaves its corner pixel empty, a
// square one fills it).
#include "TaVo_Rect.h"

#include "support/PixelCanvas.h"

#include <limits>
#include <vector>

namespace {

struct Element {
    NSBezierPathElement type;
    NSPoint end; // the element's end point (nothing for a close)
};

std::vector<Element> ElementsOf(NSBezierPath* path)
{
    std::vector<Element> elements;
    for (NSInteger i = 0; i < path->elementCount(); ++i) {
        NSPoint points[3] = {};
        const NSBezierPathElement type = path->elementAtIndex(i, points);
        elements.push_back({type, type == NSCurveToBezierPathElement ? points[2] : points[0]});
    }
    return elements;
}

// The outline's frame: the bounds of its points for a style whose corners are square.
NSRect FrameOf(NSRect rect, SInt32 lineWidth, SInt32 inset, float xOffset = 0, float yOffset = 0)
{
    NSBezierPath* path = TaVo_Rect::pathWithRect(rect, 0, lineWidth, inset, 6, xOffset, yOffset);
    const NSRect bounds = path->controlPointBounds();
    path->release();
    return bounds;
}

class RoundedPaths : public ::testing::Test {
protected:
    NSAutoreleaseScope pool;
};

TEST_F(RoundedPaths, TheFirstOutlineOfTheListStartsMidSideAndTurnsThroughTangentPoints)
{
    NSBezierPath* path = TaVo_Rect::pathWithRect(NSMakeRect(0, 0, 100, 20), 4, 1, 0);
    EXPECT_DOUBLE_EQ(path->lineWidth(), 1);
    const std::vector<Element> elements = ElementsOf(path);
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(elements.front().type, NSMoveToBezierPathElement);
    EXPECT_TRUE(NSEqualPoints(elements.front().end, NSMakePoint(1, 10))); // d = 1: x0 = 1, y0 = 1, H = 18
    EXPECT_EQ(elements.back().type, NSClosePathBezierPathElement);
    // Each corner: a line to the tangent point R before it, an arc to the one R after it.
    std::vector<NSPoint> tangentPoints;
    for (const Element& e : elements)
        if (e.type == NSLineToBezierPathElement || e.type == NSCurveToBezierPathElement) tangentPoints.push_back(e.end);
    for (const NSPoint expected : {NSMakePoint(1, 15), NSMakePoint(5, 19), NSMakePoint(95, 19), NSMakePoint(99, 15),
                                   NSMakePoint(99, 5), NSMakePoint(95, 1), NSMakePoint(5, 1), NSMakePoint(1, 5)}) {
        bool found = false;
        for (const NSPoint p : tangentPoints) found |= std::fabs(p.x - expected.x) < 1e-9 && std::fabs(p.y - expected.y) < 1e-9;
        EXPECT_TRUE(found) << expected.x << ", " << expected.y;
    }
    EXPECT_TRUE(NSEqualRects(path->bounds(), NSMakeRect(1, 1, 98, 18)));
    path->release();
}

struct InsetCase {
    SInt32 lineWidth;
    SInt32 inset;
    double d; // the inset the rules give
};

TEST_F(RoundedPaths, TheInsetFollowsTheLineWidthUnlessGiven)
{
    const NSRect rect = NSMakeRect(10, 20, 40, 30);
    for (const InsetCase c : {InsetCase{1, 0, 1}, {0, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 0, 2}, {5, 0, 2}, {-1, 0, 0},
                              {7, -1, 0}, {1, 3, 3}, {9, 3, 3}}) {
        SCOPED_TRACE(::testing::Message() << "line width " << c.lineWidth << ", inset " << c.inset);
        EXPECT_TRUE(NSEqualRects(FrameOf(rect, c.lineWidth, c.inset),
                                 NSMakeRect(10 + c.d, 20 + c.d, 40 - 2 * c.d, 30 - 2 * c.d)));
    }
    NSBezierPath* path = TaVo_Rect::pathWithRect(rect, 4, -1, 0);
    EXPECT_DOUBLE_EQ(path->lineWidth(), -1); // stored as given
    path->release();
}

TEST_F(RoundedPaths, TheFrameIsIntegralAndOffsetsAreTruncated)
{
    EXPECT_TRUE(NSEqualRects(FrameOf(NSMakeRect(0.4, 0.6, 10.2, 10.2), 0, -1), NSMakeRect(0, 0, 11, 11)));
    EXPECT_TRUE(NSEqualRects(FrameOf(NSMakeRect(0, 0, 10, 10), 0, -1, 0.5f, 0.5f), NSMakeRect(0, 0, 10, 10)));
    EXPECT_TRUE(NSEqualRects(FrameOf(NSMakeRect(0, 0, 10, 10), 0, -1, 2.9f, -3.9f), NSMakeRect(2, -3, 10, 10)));
    // An odd width puts the middle at half the width, truncated: x0 + 49 for 99.
    NSBezierPath* path = TaVo_Rect::pathWithRect(NSMakeRect(0, 0, 99, 20), 4, 0, -1, 3);
    bool middle = false;
    for (const Element& e : ElementsOf(path)) middle |= e.type == NSLineToBezierPathElement && NSEqualPoints(e.end, NSMakePoint(49, 0));
    EXPECT_TRUE(middle);
    path->release();
}

TEST_F(RoundedPaths, OpenStylesHaveFourPiecesAndUnknownStylesNone)
{
    for (const SInt32 style : {5, 6}) {
        NSBezierPath* path = TaVo_Rect::pathWithRect(NSMakeRect(0, 0, 40, 30), 6, 1, -1, style);
        int moves = 0, closes = 0;
        for (const Element& e : ElementsOf(path)) {
            moves += e.type == NSMoveToBezierPathElement;
            closes += e.type == NSClosePathBezierPathElement;
        }
        EXPECT_EQ(moves, 4) << style;
        EXPECT_EQ(closes, 0) << style;
        path->release();
    }
    for (const SInt32 style : {7, -1, 100}) {
        NSBezierPath* path = TaVo_Rect::pathWithRect(NSMakeRect(0, 0, 40, 30), 6, 3, style);
        EXPECT_TRUE(path->isEmpty()) << style;
        EXPECT_DOUBLE_EQ(path->lineWidth(), 3);
        path->release();
    }
}

// Geometry gone wrong gives the zero rectangle's outline, never undefined arithmetic.
TEST_F(RoundedPaths, ANonFiniteOrHugeRectangleGivesTheZeroRectanglesOutline)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (const NSRect r : {NSMakeRect(nan, 0, 10, 10), NSMakeRect(0, 0, inf, 10), NSMakeRect(0, 0, 10, 1e30),
                           NSMakeRect(-1e20, 0, 10, 10)}) {
        NSBezierPath* path = TaVo_Rect::pathWithRect(r, 4, 1, -1, 0);
        const NSRect bounds = path->controlPointBounds();
        EXPECT_TRUE(std::isfinite(bounds.origin.x) && std::fabs(bounds.origin.x) < 10);
        EXPECT_LE(bounds.size.width, 8);
        path->release();
    }
    NSBezierPath* path = TaVo_Rect::pathWithRect(NSMakeRect(0, 0, 10, 10), 4, 1, -1, 0, nan, 0);
    EXPECT_TRUE(std::isfinite(path->controlPointBounds().origin.x));
    path->release();
}

// Each closed style filled in a 40 × 30 bitmap with radius 8 (inset -1: the frame is
// the bitmap); which corners are rounded shows in the corner pixels. Corners: K1
// (x0, y1), K2 (x1, y1), K3 (x1, y0), K4 (x0, y0); y0 is the bottom here.
TEST_F(RoundedPaths, EachStyleRoundsItsOwnCorners)
{
    struct CornerCase {
        SInt32 style;
        bool rounded[4]; // K1 top left, K2 top right, K3 bottom right, K4 bottom left
    };
    for (const CornerCase c : {CornerCase{0, {true, true, true, true}}, {1, {true, true, false, false}},
                               {2, {false, false, true, true}}, {3, {true, false, false, true}},
                               {4, {false, true, true, false}}}) {
        SCOPED_TRACE(c.style);
        PixelCanvas canvas(40, 30);
        NSBezierPath* path = TaVo_Rect::pathWithRect(NSMakeRect(0, 0, 40, 30), 8, 0, -1, c.style);
        NSColor::whiteColor()->setFill();
        path->fill();
        path->release();
        const int corners[4][2] = {{0, 29}, {39, 29}, {39, 0}, {0, 0}};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(Alpha(canvas.at(corners[k][0], corners[k][1])), c.rounded[k] ? 0 : 255) << "corner K" << k + 1;
        EXPECT_EQ(Alpha(canvas.at(20, 15)), 255);
        EXPECT_EQ(Alpha(canvas.at(0, 15)), 255); // the middle of each side is always on the outline
        EXPECT_EQ(Alpha(canvas.at(20, 0)), 255);
    }
}

TEST_F(RoundedPaths, ArcsAndBracketsMarkOnlyTheCorners)
{
    for (const SInt32 style : {5, 6}) {
        SCOPED_TRACE(style);
        PixelCanvas canvas(40, 30);
        NSBezierPath* path = TaVo_Rect::pathWithRect(NSMakeRect(0, 0, 40, 30), 6, 2, -1, style);
        NSColor::whiteColor()->setStroke();
        path->stroke();
        path->release();
        EXPECT_GT(Alpha(canvas.at(0, 26)), 100);  // the corner pieces at the top left
        EXPECT_GT(Alpha(canvas.at(3, 29)), 100);
        EXPECT_EQ(Alpha(canvas.at(0, 15)), 0);    // no sides between them
        EXPECT_EQ(Alpha(canvas.at(20, 29)), 0);
        EXPECT_EQ(Alpha(canvas.at(0, 29)) > 100, style == 6); // the bracket reaches the corner, the arc does not
    }
}

} // namespace
