/*
 * Checks the drawing context by painting into small bitmaps and reading single pixels back, from
 * clipping, saved state and transforms through strokes, fills, blending, shadows and PNG files to
 * input that is not finite. A typical test takes a context from makeBitmap, changes its state,
 * paints, and compares pixels chosen just inside and just outside an expected edge. Pixel (x, y)
 * covers x to x+1 and y to y+1 of base space, which is how the numbers in the expectations are
 * found. One table of refused operations feeds a test that runs each entry on a fresh context. The
 * two tests at the end use no context and check rectangle and transform arithmetic.
 */
#include "BitmapFixture.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

using ContextTest = BitmapFixture;

TEST_F(ContextTest, BaseSpaceHasItsOriginAtTheLowerLeft)
{
    // The fill covers exactly one pixel, so an origin at the wrong end of the column would fail
    // both checks: (0, 0) would be empty and (0, 9) red.
    CGContextRef c = makeBitmap(10, 10);
    fill(c, CGRectMake(0, 0, 1, 1), 1, 0, 0);
    EXPECT_TRUE(near(pixel(c, 0, 0), opaque(1, 0, 0)));
    EXPECT_EQ(pixel(c, 0, 9).alpha, 0);
    // The stored rows run from the top: the lower left pixel is in the last row.
    const auto* data = static_cast<const std::uint8_t*>(CGBitmapContextGetData(c));
    // The row length is asked for and not computed as 10 * 4, because a bitmap row may be padded.
    // Index 9 is the last of the ten rows.
    const std::size_t last = 9 * CGBitmapContextGetBytesPerRow(c);
    EXPECT_EQ(data[last + 2], 255); // red of a little-endian ARGB word
    EXPECT_EQ(data[last + 3], 255);
}

TEST_F(ContextTest, ClippingNestsAndRestores)
{
    CGContextRef c = makeBitmap(30, 30);
    CGContextSaveGState(c);
    // Clips intersect within a saved state and only a restore widens them again, so each clip here
    // gets a save of its own.
    CGContextClipToRect(c, CGRectMake(0, 0, 20, 20));
    CGContextSaveGState(c);
    CGContextClipToRect(c, CGRectMake(10, 10, 20, 20));
    fill(c, CGRectMake(0, 0, 30, 30), 1, 0, 0); // only the overlap 10..20
    CGContextRestoreGState(c);
    fill(c, CGRectMake(0, 0, 30, 30), 0, 0, 1, 0.5); // the outer clip again
    CGContextRestoreGState(c);
    fill(c, CGRectMake(25, 25, 5, 5), 0, 1, 0); // no clip at all

    // Premultiplied source-over: blue 0.5 * 255 gives 128, the red beneath keeps 255 * (1 - 0.5),
    // also 128, and the alpha is 128 + 127 = 255.
    const CGPixel redUnderBlue = {128, 0, 128, 255}; // half blue over opaque red
    EXPECT_TRUE(near(pixel(c, 15, 15), redUnderBlue));
    // The next two points are inside the outer clip but outside the overlap, so the red never
    // reached them and the half blue stands alone.
    EXPECT_TRUE(near(pixel(c, 5, 5), CGPixel{0, 0, 128, 128}));
    EXPECT_TRUE(near(pixel(c, 5, 15), CGPixel{0, 0, 128, 128}));
    // This point would be red if the second clip had replaced the first one instead of
    // intersecting with it.
    EXPECT_EQ(pixel(c, 22, 15).alpha, 0); // outside the outer clip, inside the inner rectangle
    EXPECT_TRUE(near(pixel(c, 27, 27), opaque(0, 1, 0)));
}

TEST_F(ContextTest, ClipToRectKeepsTheCurrentPathAndClipUsesIt)
{
    CGContextRef c = makeBitmap(20, 20);
    CGContextAddRect(c, CGRectMake(0, 0, 20, 10));
    // The clip arrives between building the path and filling it. The path spans x 0 to 20 and y 0
    // to 10, the clip x 0 to 10, so only the 10 by 10 square they share is painted.
    CGContextClipToRect(c, CGRectMake(0, 0, 10, 20));
    EXPECT_FALSE(CGContextIsPathEmpty(c));
    CGContextSetRGBFillColor(c, 1, 1, 1, 1);
    CGContextFillPath(c);
    // Filling consumes the path, while clipping to a rectangle above did not.
    EXPECT_TRUE(CGContextIsPathEmpty(c));
    EXPECT_EQ(pixel(c, 5, 5).alpha, 255);
    EXPECT_EQ(pixel(c, 15, 5).alpha, 0);
    EXPECT_EQ(pixel(c, 5, 15).alpha, 0);
    // The box is that of the clip alone, at its full height of 20, and takes nothing from the path
    // that was filled.
    EXPECT_EQ(CGContextGetClipBoundingBox(c), CGRectMake(0, 0, 10, 20));
}

TEST_F(ContextTest, SaveAndRestoreCoverColoursLineWidthAndTransform)
{
    CGContextRef c = makeBitmap(20, 20);
    CGContextSetRGBFillColor(c, 1, 0, 0, 1);
    CGContextSetLineWidth(c, 4);
    CGContextSaveGState(c);
    CGContextSetRGBFillColor(c, 0, 1, 0, 1);
    CGContextSetLineWidth(c, 1);
    CGContextTranslateCTM(c, 10, 0);
    CGContextRestoreGState(c);
    CGContextRestoreGState(c); // unbalanced: ignored
    // No colour or transform is set after the restore, so this fill shows what came back: a
    // leftover green would change the pixel and a leftover translation would move the square to x
    // 10.
    CGContextFillRect(c, CGRectMake(0, 0, 2, 2));
    EXPECT_TRUE(near(pixel(c, 0, 0), opaque(1, 0, 0)));
    EXPECT_EQ(CGContextGetCTM(c), CGAffineTransformIdentity);
    CGContextSetRGBStrokeColor(c, 0, 0, 1, 1);
    CGContextMoveToPoint(c, 10, 5);
    CGContextAddLineToPoint(c, 10, 15);
    // With the inner width of 1 the line would cover only 9.5 to 10.5 and pixel 8 would stay
    // empty.
    CGContextStrokePath(c); // width 4: x from 8 to 12
    EXPECT_TRUE(near(pixel(c, 8, 10), opaque(0, 0, 1)));
    EXPECT_TRUE(near(pixel(c, 11, 10), opaque(0, 0, 1)));
    EXPECT_EQ(pixel(c, 12, 10).alpha, 0);
}

TEST_F(ContextTest, ConcatenatedTransformsApplyTheNewOneFirst)
{
    CGContextRef c = makeBitmap(40, 40);
    CGContextTranslateCTM(c, 10, 0);
    // The new transform acts on user points before the older ones: x = 1 becomes 1 * 2 + 10 = 12.
    // The other order would give (1 + 10) * 2 = 22.
    CGContextConcatCTM(c, CGAffineTransformMakeScale(2, 2));
    EXPECT_EQ(CGContextGetCTM(c), CGAffineTransformMake(2, 0, 0, 2, 10, 0));
    fill(c, CGRectMake(1, 1, 2, 2), 1, 1, 1); // user (1..3) → base 12..16
    // The two painted samples are opposite corners of the square, and the two empty ones are its
    // neighbours to the left and right.
    EXPECT_EQ(pixel(c, 12, 2).alpha, 255);
    EXPECT_EQ(pixel(c, 15, 5).alpha, 255);
    EXPECT_EQ(pixel(c, 11, 2).alpha, 0);
    EXPECT_EQ(pixel(c, 16, 2).alpha, 0);
    CGPoint device = CGContextConvertPointToDeviceSpace(c, {1, 1});
    EXPECT_EQ(device, CGPointMake(12, 2));
    EXPECT_EQ(CGContextConvertPointToUserSpace(c, device), CGPointMake(1, 1));
}

TEST_F(ContextTest, StrokeRectWithWidthLeavesTheLineWidthAlone)
{
    CGContextRef c = makeBitmap(20, 20);
    CGContextSetLineWidth(c, 1);
    CGContextSetRGBStrokeColor(c, 1, 1, 1, 1);
    // The stroke straddles the rectangle's edge by half its width on both sides, so pixels 4 and 5
    // are covered and 6 is already the empty interior.
    CGContextStrokeRectWithWidth(c, CGRectMake(5, 5, 10, 10), 2); // edges 4..6 and 14..16
    EXPECT_EQ(pixel(c, 4, 10).alpha, 255);
    EXPECT_EQ(pixel(c, 5, 10).alpha, 255);
    EXPECT_EQ(pixel(c, 6, 10).alpha, 0);
    // A line at y 1.5 with width 1 fills y 1 to 2 exactly. At a whole number it would half cover
    // two rows, and the exact alpha checks could not hold.
    CGContextMoveToPoint(c, 0, 1.5);
    CGContextAddLineToPoint(c, 20, 1.5);
    CGContextStrokePath(c); // width 1 again: exactly row 1
    EXPECT_EQ(pixel(c, 10, 1).alpha, 255);
    EXPECT_EQ(pixel(c, 10, 0).alpha, 0);
    EXPECT_EQ(pixel(c, 10, 2).alpha, 0);
}

TEST_F(ContextTest, LineJoinAndMiterLimitShapeTheCorner)
{
    // A right angle at (10, 10) stroked 6 wide: a miter join fills the outer corner
    // square up to (13, 13); a bevel cuts it; a miter limit below √2 bevels too.
    auto corner = [&](CGLineJoin join, double limit) {
        // Every call gets a new bitmap, so one join's paint cannot show up in the next
        // measurement.
        CGContextRef c = makeBitmap(20, 20);
        CGContextSetLineWidth(c, 6);
        CGContextSetLineJoin(c, join);
        CGContextSetMiterLimit(c, limit);
        CGContextSetRGBStrokeColor(c, 1, 1, 1, 1);
        CGContextMoveToPoint(c, 2, 10);
        CGContextAddLineToPoint(c, 10, 10);
        CGContextAddLineToPoint(c, 10, 2);
        CGContextStrokePath(c);
        // Pixel (12, 12) lies in the outer corner between the two strokes. The bevel runs from
        // (10, 13) to (13, 10), along x + y = 23, and the pixel starts at 24, so a bevel misses it
        // entirely.
        return pixel(c, 12, 12).alpha;
    };
    EXPECT_EQ(corner(kCGLineJoinMiter, 10), 255);
    EXPECT_EQ(corner(kCGLineJoinBevel, 10), 0);
    // For a right angle the miter length is √2, about 1.41, times the line width. A limit of 1.2
    // is exceeded and the join falls back to a bevel, while 10 leaves the miter alone.
    EXPECT_EQ(corner(kCGLineJoinMiter, 1.2), 0);
    // The round join's arc (radius 3 about (10, 10)) only grazes the pixel's inner corner.
    EXPECT_GT(corner(kCGLineJoinRound, 10), 0);
    // The pixel's inner corner is √8, about 2.83, from (10, 10), just within the radius of 3. The
    // arc covers about 0.03 of the pixel, or some 7 of 255, and the bound of 32 leaves room for
    // coarser antialiasing.
    EXPECT_LT(corner(kCGLineJoinRound, 10), 32);
}

TEST_F(ContextTest, EvenOddAndNonZeroFillsDifferOnAHole)
{
    auto centre = [&](bool evenOdd) {
        CGContextRef c = makeBitmap(30, 30);
        CGContextAddRect(c, CGRectMake(0, 0, 30, 30));
        CGContextAddRect(c, CGRectMake(10, 10, 10, 10)); // same winding direction
        CGContextSetRGBFillColor(c, 1, 1, 1, 1);
        evenOdd ? CGContextEOFillPath(c) : CGContextFillPath(c);
        // The sample lies inside both rectangles, so its winding number is 2: not zero, hence
        // filled by the first rule, but even, hence left empty by the second.
        return pixel(c, 15, 15).alpha;
    };
    EXPECT_EQ(centre(false), 255);
    EXPECT_EQ(centre(true), 0);
}

TEST_F(ContextTest, AlphaClearAndCopyBlend)
{
    CGContextRef c = makeBitmap(20, 20);
    fill(c, CGRectMake(0, 0, 20, 20), 1, 0, 0);
    CGContextClearRect(c, CGRectMake(0, 0, 5, 5));
    EXPECT_EQ(pixel(c, 2, 2).alpha, 0);
    CGContextSetBlendMode(c, kCGBlendModeCopy);
    // Normal blending would leave {128, 0, 128, 255} here, because the red beneath would shine
    // through. Copy stores the half blue as it is, alpha included.
    fill(c, CGRectMake(10, 10, 5, 5), 0, 0, 1, 0.5); // replaces, not blends
    EXPECT_TRUE(near(pixel(c, 12, 12), CGPixel{0, 0, 128, 128}));
    EXPECT_TRUE(near(pixel(c, 17, 17), opaque(1, 0, 0))); // outside the shape untouched
    // The mode has to go back to normal first, or the next fill would again replace the red and
    // leave only half green.
    CGContextSetBlendMode(c, kCGBlendModeNormal);
    // The context's alpha multiplies the colour's own: opaque green becomes half green over red,
    // giving 128 of each. The fill lies beside the cleared corner, so there is still red under it.
    CGContextSetAlpha(c, 0.5);
    fill(c, CGRectMake(5, 0, 5, 5), 0, 1, 0);
    EXPECT_TRUE(near(pixel(c, 7, 2), CGPixel{128, 128, 0, 255}));
}

TEST_F(ContextTest, AShadowFallsAtItsOffsetInBaseSpaceUnderTheShape)
{
    CGContextRef c = makeBitmap(40, 40);
    CGColorRef black = CGColorCreateGenericRGB(0, 0, 0, 1);
    CGContextScaleCTM(c, 2, 2); // the offset ignores the transform
    CGContextSetShadowWithColor(c, CGSizeMake(4, -4), 0, black);
    fill(c, CGRectMake(5, 5, 5, 5), 1, 1, 1); // base 10..20
    CGColorRelease(black);
    EXPECT_TRUE(near(pixel(c, 15, 15), opaque(1, 1, 1)));
    EXPECT_TRUE(near(pixel(c, 22, 8), opaque(0, 0, 0))); // base 14..24 by 6..16
    // Were the offset scaled to (8, -8), the shadow would cover 18 to 28 by 2 to 12 and this pixel
    // would be black.
    EXPECT_EQ(pixel(c, 25, 8).alpha, 0);
    EXPECT_EQ(pixel(c, 12, 22).alpha, 0);
}

TEST_F(ContextTest, ABlurredShadowSpreadsEvenlyAroundItsShape)
{
    CGContextRef c = makeBitmap(60, 60);
    CGColorRef black = CGColorCreateGenericRGB(0, 0, 0, 1);
    CGContextSetShadowWithColor(c, CGSizeMake(0, 0), 8, black);
    // The colour is released before anything is drawn, so the context must hold its own reference
    // for the shadow to come out.
    CGColorRelease(black);
    fill(c, CGRectMake(25, 25, 10, 10), 1, 1, 1);
    // The three samples have their centres 3.5 from the nearest edge of the shape: 25 - 21.5 on
    // the left and below, 38.5 - 35 on the right. With no offset they should agree but for
    // rounding.
    const int left = pixel(c, 21, 30).alpha;
    const int right = pixel(c, 38, 30).alpha;
    const int below = pixel(c, 30, 21).alpha;
    // With no blur the shadow would hide completely under its shape and leave 0 here, while a
    // value near 255 would mean a hard edge further out.
    EXPECT_GT(left, 20);
    EXPECT_LT(left, 250);
    EXPECT_NEAR(left, right, 2);
    EXPECT_NEAR(left, below, 2);
    // This pixel is 14.5 from the shape, so the shadow has to fade with distance.
    EXPECT_LT(pixel(c, 10, 30).alpha, left);
}

TEST_F(ContextTest, APNGWrittenAndReadBackHoldsTheSamePixels)
{
    CGContextRef c = makeBitmap(16, 8);
    fill(c, CGRectMake(0, 0, 8, 8), 1, 0.5, 0);
    // Together the fills leave opaque, half transparent and untouched areas. PNG stores colours
    // unpremultiplied, so the half transparent part is the one that tests the conversion both
    // ways.
    fill(c, CGRectMake(8, 0, 8, 4), 0, 0, 1, 0.5);
    // The process id keeps test runs going on at the same time from sharing a file.
    std::string path = "/tmp/cg-png-" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(CGContextWritePNGFile(c, path.c_str()));
    CGContextRef back = CGBitmapContextCreateWithPNGFile(path.c_str());
    // The file is removed before the assertion, because a failing ASSERT leaves the test at once
    // and would leave the file behind.
    std::remove(path.c_str());
    ASSERT_NE(back, nullptr);
    mContexts.push_back(back);
    EXPECT_EQ(CGBitmapContextGetWidth(back), 16u);
    EXPECT_EQ(CGBitmapContextGetHeight(back), 8u);
    for (std::size_t y = 0; y < 8; ++y) {
        for (std::size_t x = 0; x < 16; ++x) EXPECT_TRUE(near(pixel(back, x, y), pixel(c, x, y))) << x << "," << y;
    }
    EXPECT_EQ(CGBitmapContextCreateWithPNGFile("/nonexistent/file.png"), nullptr);
    EXPECT_FALSE(CGContextWritePNGFile(c, "/nonexistent/dir/file.png"));
}

TEST_F(ContextTest, BitmapLayoutsAreCheckedAndCallerMemoryIsUsed)
{
    std::vector<std::uint32_t> memory(4 * 4, 0);
    // Four pixels of four bytes make the 16 bytes per row. The vector is declared before the
    // context, which is released while that memory still exists.
    CGContextRef c = CGBitmapContextCreate(memory.data(), 4, 4, 8, 16, mSpace,
                                           kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
    ASSERT_NE(c, nullptr);
    fill(c, CGRectMake(0, 3, 1, 1), 0, 0, 1); // top left pixel
    // The memory is read directly below and not through the context, so pending drawing has to be
    // written out first.
    CGContextFlush(c);
    // The fill at y = 3 is the top row, which is stored first. Read as a word the pixel has alpha
    // in the high byte, then red, green and blue.
    EXPECT_EQ(memory[0], 0xFF0000FFu);
    CGContextRelease(c);
    // One thing is wrong in each of these four calls: a row of 8 bytes where 16 are needed, alpha
    // last, 16 bits per component, and a width of zero.
    EXPECT_EQ(CGBitmapContextCreate(nullptr, 4, 4, 8, 8, mSpace, kCGImageAlphaPremultipliedFirst), nullptr);
    EXPECT_EQ(CGBitmapContextCreate(nullptr, 4, 4, 8, 0, mSpace, kCGImageAlphaPremultipliedLast), nullptr);
    EXPECT_EQ(CGBitmapContextCreate(nullptr, 4, 4, 16, 0, mSpace, kCGImageAlphaPremultipliedFirst), nullptr);
    EXPECT_EQ(CGBitmapContextCreate(nullptr, 0, 4, 8, 0, mSpace, kCGImageAlphaPremultipliedFirst), nullptr);
    EXPECT_EQ(CGBitmapContextGetPixel(nullptr, 0, 0), CGPixel{});
}

// Operations a control can be led into by a value from outside (a NaN position, a
// rectangle of zero size): each is refused or draws nothing, and the context keeps
// drawing normally afterwards, inside the same save and after the restore.
struct RefusedOperation {
    const char* name;
    // The lambdas capture nothing and so convert to a plain function pointer. Whatever an entry
    // draws with has to come in through these two parameters.
    void (*run)(CGContextRef c, CGLayerRef layer);
};

const double kNaN = std::nan("");
const double kInf = INFINITY;

// An entry may change colours or line width, but it must end with the transform it was given and
// with nothing visible painted, since the test below checks both. The vanishing scale is not zero,
// yet its determinant of 1e-600 underflows to zero, so it could not be inverted.
const RefusedOperation kRefusedOperations[] = {
    {"a zero scale", [](CGContextRef c, CGLayerRef) { CGContextConcatCTM(c, CGAffineTransformMakeScale(40, 0)); }},
    {"a vanishing scale", [](CGContextRef c, CGLayerRef) { CGContextScaleCTM(c, 1e-300, 1e-300); }},
    {"an overflowing scale", [](CGContextRef c, CGLayerRef) {
         // The test expects the transform from before both calls, so the first has to be refused
         // too. Its matrix is finite, but its determinant is 1e400, far beyond the largest double.
         CGContextScaleCTM(c, 1e200, 1e200);
         CGContextScaleCTM(c, 1e200, 1e200);
     }},
    {"a NaN translation", [](CGContextRef c, CGLayerRef) { CGContextTranslateCTM(c, kNaN, 3); }},
    {"an infinite rotation", [](CGContextRef c, CGLayerRef) { CGContextRotateCTM(c, kInf); }},
    {"a NaN transform", [](CGContextRef c, CGLayerRef) {
         CGContextConcatCTM(c, CGAffineTransformMake(1, 0, 0, 1, 0, kNaN));
     }},
    {"a layer at a NaN point", [](CGContextRef c, CGLayerRef layer) {
         CGContextDrawLayerAtPoint(c, CGPointMake(kNaN, 3), layer);
     }},
    {"a layer in an empty rectangle", [](CGContextRef c, CGLayerRef layer) {
         // The layer is 4 wide, so fitting it into a width of 0 would need a horizontal scale of
         // 0.
         CGContextDrawLayerInRect(c, CGRectMake(2, 2, 0, 10), layer);
     }},
    {"a rectangle filled at infinity", [](CGContextRef c, CGLayerRef) {
         CGContextSetRGBFillColor(c, 0, 0, 1, 1);
         CGContextFillRect(c, CGRectMake(0, 0, kInf, kNaN));
     }},
    {"a NaN line width", [](CGContextRef c, CGLayerRef) {
         // Covers both ways for a bad width to arrive: stored in the state, and passed directly to
         // the call.
         CGContextSetLineWidth(c, kNaN);
         CGContextStrokeRectWithWidth(c, CGRectMake(1, 1, 5, 5), kInf);
     }},
};

TEST_F(ContextTest, ARefusedOperationLeavesTheContextDrawingAfterItAndAfterTheRestore)
{
    for (const RefusedOperation& op : kRefusedOperations) {
        SCOPED_TRACE(op.name);
        CGContextRef c = makeBitmap(20, 20);
        CGLayerRef layer = CGLayerCreateWithContext(c, CGSizeMake(4, 4), nullptr);
        const CGAffineTransform before = CGContextGetCTM(c);
        CGContextSaveGState(c);
        // The shift makes the inner transform differ from the outer one, so an operation that
        // reset the matrix instead of leaving it alone would be noticed.
        CGContextTranslateCTM(c, 1, 1);
        const CGAffineTransform inside = CGContextGetCTM(c);
        op.run(c, layer);
        EXPECT_EQ(CGContextGetCTM(c), inside); // a refused transform changes nothing
        fill(c, CGRectMake(0, 0, 4, 4), 1, 0, 0); // at (1, 1) to (5, 5) of base space
        CGContextRestoreGState(c);
        EXPECT_EQ(CGContextGetCTM(c), before);
        fill(c, CGRectMake(10, 10, 4, 4), 0, 1, 0);
        EXPECT_TRUE(near(pixel(c, 3, 3), opaque(1, 0, 0)));
        EXPECT_TRUE(near(pixel(c, 12, 12), opaque(0, 1, 0)));
        EXPECT_EQ(pixel(c, 17, 3).alpha, 0); // and nothing else was painted
        CGLayerRelease(layer);
    }
}

TEST_F(ContextTest, ANonFiniteClipRectangleClipsEverythingAwayUntilTheRestore)
{
    CGContextRef c = makeBitmap(10, 10);
    CGContextSaveGState(c);
    // The bad rectangle must count as an empty clip. Were it ignored, the red fill would cover the
    // whole bitmap.
    CGContextClipToRect(c, CGRectMake(0, 0, kNaN, 10));
    fill(c, CGRectMake(0, 0, 10, 10), 1, 0, 0);
    CGContextRestoreGState(c);
    // Checked before the green fill, which would hide any red that had slipped through.
    EXPECT_EQ(pixel(c, 5, 5).alpha, 0);
    fill(c, CGRectMake(0, 0, 10, 10), 0, 1, 0);
    EXPECT_TRUE(near(pixel(c, 5, 5), opaque(0, 1, 0)));
}

TEST_F(ContextTest, ALayerWhoseContextWasLedToASingularScaleRendersAgainNormally)
{
    CGContextRef c = makeBitmap(10, 10);
    CGLayerRef layer = CGLayerCreateWithContext(c, CGSizeMake(10, 10), nullptr);
    CGContextRef inLayer = CGLayerGetContext(layer);
    CGContextSaveGState(inLayer);
    CGContextScaleCTM(inLayer, 0, 10); // a gradient over a rectangle of zero width
    CGContextRestoreGState(inLayer);
    // This fill succeeds only if the restore brought back a usable matrix, since the same context
    // serves every later drawing into the layer.
    fill(inLayer, CGRectMake(0, 0, 10, 10), 0, 0, 1); // the next render of the layer
    CGContextDrawLayerAtPoint(c, CGPointMake(0, 0), layer);
    EXPECT_TRUE(near(pixel(c, 5, 5), opaque(0, 0, 1)));
    CGLayerRelease(layer);
}

TEST(CGGeometryTest, IntegralInsetIntersectionAndContainment)
{
    // The edges move outwards to whole numbers: x 0.5 to 1.5 becomes 0 to 2, and y 0.2 to 1.9
    // becomes 0 to 2.
    EXPECT_EQ(CGRectIntegral(CGRectMake(0.5, 0.2, 1.0, 1.7)), CGRectMake(0, 0, 2, 2));
    EXPECT_EQ(CGRectInset(CGRectMake(0, 0, 10, 10), 2, 3), CGRectMake(2, 3, 6, 4));
    EXPECT_EQ(CGRectIntersection(CGRectMake(0, 0, 10, 10), CGRectMake(5, 5, 10, 10)), CGRectMake(5, 5, 5, 5));
    EXPECT_EQ(CGRectIntersection(CGRectMake(0, 0, 1, 1), CGRectMake(2, 2, 1, 1)), CGRectZero);
    // The lower edges belong to the rectangle and the upper ones do not, so rectangles laid side
    // by side do not share points.
    EXPECT_TRUE(CGRectContainsPoint(CGRectMake(0, 0, 10, 10), {0, 0}));
    EXPECT_FALSE(CGRectContainsPoint(CGRectMake(0, 0, 10, 10), {10, 5}));
    EXPECT_EQ(CGRectUnion(CGRectMake(0, 0, 1, 1), CGRectMake(4, 5, 1, 1)), CGRectMake(0, 0, 5, 6));
}

TEST(CGAffineTransformTest, ConcatAppliesTheFirstTransformFirstAndInvertUndoesIt)
{
    CGAffineTransform scale = CGAffineTransformMakeScale(2, 3);
    CGAffineTransform move = CGAffineTransformMakeTranslation(10, 20);
    // Scale then move gives 1 * 2 + 10 = 12 and 1 * 3 + 20 = 23. Below, move then scale gives 11 *
    // 2 = 22 and 21 * 3 = 63.
    CGPoint p = CGPointApplyAffineTransform({1, 1}, CGAffineTransformConcat(scale, move));
    EXPECT_EQ(p, CGPointMake(12, 23));
    p = CGPointApplyAffineTransform({1, 1}, CGAffineTransformConcat(move, scale));
    EXPECT_EQ(p, CGPointMake(22, 63));
    CGAffineTransform t = CGAffineTransformConcat(CGAffineTransformMakeRotation(0.3), move);
    CGPoint back = CGPointApplyAffineTransform(CGPointApplyAffineTransform({3, -4}, t), CGAffineTransformInvert(t));
    EXPECT_NEAR(back.x, 3, 1e-12);
    EXPECT_NEAR(back.y, -4, 1e-12);
    // The negative scale swaps the left and right edges. The result is normalised to an origin of
    // -2 and a positive width.
    EXPECT_EQ(CGRectApplyAffineTransform(CGRectMake(0, 0, 1, 1), CGAffineTransformMakeScale(-2, 1)),
              CGRectMake(-2, 0, 2, 1));
}

} // namespace
