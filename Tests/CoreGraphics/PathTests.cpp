/*
 * Checks paths by themselves, through their bounds, point containment, equality and element lists,
 * and then fills one through a bitmap context. Points go in through an optional transform that is
 * applied as they are added, so a path holds the results and not the transform. There is no
 * fixture here: each test releases the paths and the context it creates.
 */
#include <CoreGraphics/CoreGraphics.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CGPathTest, BoundingBoxesOfACurve)
{
    // The cubic (0,0) (0,1) (1,1) (1,0) peaks at y = 3/4 at t = 1/2.
    CGMutablePathRef path = CGPathCreateMutable();
    CGPathMoveToPoint(path, nullptr, 0, 0);
    CGPathAddCurveToPoint(path, nullptr, 0, 1, 1, 1, 1, 0);
    // This box includes the control points and so has a height of 1, while the tight one below
    // follows the curve itself.
    EXPECT_EQ(CGPathGetBoundingBox(path), CGRectMake(0, 0, 1, 1));
    CGRect tight = CGPathGetPathBoundingBox(path);
    EXPECT_DOUBLE_EQ(tight.size.height, 0.75);
    EXPECT_DOUBLE_EQ(tight.size.width, 1);
    CGPathRelease(path);
}

TEST(CGPathTest, ContainsPointByRule)
{
    CGMutablePathRef path = CGPathCreateMutable();
    CGPathAddRect(path, nullptr, CGRectMake(0, 0, 10, 10));
    // Both rectangles wind the same way, so (5, 5) has a winding number of 2: inside by the
    // non-zero rule, outside by even-odd. The point (1, 5) is only in the outer one and counts 1.
    CGPathAddRect(path, nullptr, CGRectMake(3, 3, 4, 4));
    EXPECT_TRUE(CGPathContainsPoint(path, nullptr, {5, 5}, false));
    EXPECT_FALSE(CGPathContainsPoint(path, nullptr, {5, 5}, true));
    EXPECT_TRUE(CGPathContainsPoint(path, nullptr, {1, 5}, true));
    EXPECT_FALSE(CGPathContainsPoint(path, nullptr, {11, 5}, false));
    CGAffineTransform shift = CGAffineTransformMakeTranslation(20, 0);
    EXPECT_FALSE(CGPathContainsPoint(path, &shift, {1, 5}, false)); // the point moves to (21, 5)
    CGPathRelease(path);
}

TEST(CGPathTest, TransformsCopiesAndElements)
{
    CGMutablePathRef path = CGPathCreateMutable();
    CGAffineTransform m = CGAffineTransformMakeScale(2, 2);
    // The scale is applied on entry: the path stores (2, 2) and then (4, 2). The curve is added
    // without a transform and keeps its numbers.
    CGPathMoveToPoint(path, &m, 1, 1);
    CGPathAddLineToPoint(path, &m, 2, 1);
    CGPathAddQuadCurveToPoint(path, nullptr, 5, 5, 6, 2);
    CGPathCloseSubpath(path);
    EXPECT_EQ(CGPathGetCurrentPoint(path), CGPointMake(2, 2)); // back at the subpath's start
    CGPathRef copy = CGPathCreateCopy(path);
    EXPECT_TRUE(CGPathEqualToPath(copy, path));
    // Changing the original must not reach the copy, which is why the elements listed below end
    // with the close and do not include this line.
    CGPathAddLineToPoint(path, nullptr, 0, 0);
    EXPECT_FALSE(CGPathEqualToPath(copy, path));

    std::vector<CGPathElementType> types;
    // The callback cannot capture anything, so the vector travels through the info pointer.
    CGPathApply(copy, &types, [](void* info, const CGPathElement* e) {
        static_cast<std::vector<CGPathElementType>*>(info)->push_back(e->type);
    });
    EXPECT_EQ(types, (std::vector<CGPathElementType>{kCGPathElementMoveToPoint, kCGPathElementAddLineToPoint,
                                                     kCGPathElementAddQuadCurveToPoint,
                                                     kCGPathElementCloseSubpath}));
    CGPathRelease(copy);
    CGPathRelease(path);
    EXPECT_TRUE(CGPathIsEmpty(nullptr));
}

TEST(CGPathTest, APathAddedToAContextFillsWhereItLies)
{
    CGContextRef c = CGBitmapContextCreate(nullptr, 20, 20, 8, 0, nullptr,
                                           kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
    CGMutablePathRef path = CGPathCreateMutable();
    CGPathMoveToPoint(path, nullptr, 0, 0);
    CGPathAddLineToPoint(path, nullptr, 20, 0);
    CGPathAddLineToPoint(path, nullptr, 0, 20);
    CGPathCloseSubpath(path);
    CGContextAddPath(c, path);
    CGContextSetGrayFillColor(c, 1, 1);
    CGContextFillPath(c);
    // The slanted side runs along x + y = 20: this pixel lies well below it, and (15, 15) well
    // beyond.
    EXPECT_EQ(CGBitmapContextGetPixel(c, 3, 3).alpha, 255);
    EXPECT_EQ(CGBitmapContextGetPixel(c, 15, 15).alpha, 0);
    CGPathRelease(path);
    CGContextRelease(c);
}

} // namespace
