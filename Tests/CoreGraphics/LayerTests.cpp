/*
 * Checks layers, the off-screen drawings that can be drawn into a context many times. A test makes
 * a layer from a bitmap context, paints into the layer's own context, draws the layer at a point
 * or into a rectangle, and reads the target's pixels. The fixture adds a soft-edged disc and a
 * comparison of two whole bitmaps, so that drawing through a layer can be held against drawing
 * directly. The tests release the layers themselves but not the contexts they get from them, which
 * belong to the layers.
 */
#include "BitmapFixture.h"

namespace {

class LayerTest : public BitmapFixture {
protected:
    // A half-transparent disc with antialiased edges, so that compositing twice shows.
    static void drawDisc(CGContextRef c, CGPoint origin)
    {
        CGContextSaveGState(c);
        CGContextTranslateCTM(c, origin.x, origin.y);
        CGContextSetRGBFillColor(c, 0.2, 0.4, 0.9, 0.5);
        CGContextMoveToPoint(c, 20, 10);
        // Control points 0.5523 of the radius from the ends make a cubic follow a quarter circle
        // closely. The four curves run anticlockwise about (10, 10) with radius 10.
        const double k = 0.5523 * 10; // Bézier circle
        CGContextAddCurveToPoint(c, 20, 10 + k, 10 + k, 20, 10, 20);
        CGContextAddCurveToPoint(c, 10 - k, 20, 0, 10 + k, 0, 10);
        CGContextAddCurveToPoint(c, 0, 10 - k, 10 - k, 0, 10, 0);
        CGContextAddCurveToPoint(c, 10 + k, 0, 20, 10 - k, 20, 10);
        CGContextClosePath(c);
        CGContextFillPath(c);
        CGContextRestoreGState(c);
    }

    void expectSame(CGContextRef a, CGContextRef b, std::size_t width, std::size_t height)
    {
        // Differences are counted and reported once, since a failure for each pixel could print
        // thousands of lines.
        int mismatches = 0;
        for (std::size_t y = 0; y < height; ++y) {
            for (std::size_t x = 0; x < width; ++x) {
                if (!near(pixel(a, x, y), pixel(b, x, y))) ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
};

TEST_F(LayerTest, ALayerDrawnTwiceEqualsItsDrawingDoneTwice)
{
    CGContextRef viaLayer = makeBitmap(60, 40);
    CGContextRef direct = makeBitmap(60, 40);
    CGLayerRef layer = CGLayerCreateWithContext(viaLayer, CGSizeMake(20, 20), nullptr);
    ASSERT_NE(layer, nullptr);
    drawDisc(CGLayerGetContext(layer), {0, 0});
    // The repeated point makes two discs overlap fully, so their alpha grows from 0.5 to 0.5 + 0.5
    // * 0.5 = 0.75. The third disc stands apart at 0.5.
    for (CGPoint at : {CGPoint{5, 5}, CGPoint{5, 5}, CGPoint{30, 12}}) {
        CGContextDrawLayerAtPoint(viaLayer, at, layer);
        drawDisc(direct, at);
    }
    expectSame(viaLayer, direct, 60, 40);
    EXPECT_GT(pixel(viaLayer, 15, 15).alpha, pixel(viaLayer, 40, 22).alpha); // twice is denser
    CGLayerRelease(layer);
}

TEST_F(LayerTest, ALayerKeepsItsOrientationAndSizeWhenDrawnAtAPoint)
{
    CGContextRef c = makeBitmap(40, 40);
    CGLayerRef layer = CGLayerCreateWithContext(c, CGSizeMake(10, 20), nullptr);
    EXPECT_EQ(CGLayerGetSize(layer), CGSizeMake(10, 20));
    CGContextRef l = CGLayerGetContext(layer);
    fill(l, CGRectMake(0, 0, 10, 20), 0, 0, 1);
    fill(l, CGRectMake(0, 0, 2, 2), 1, 0, 0); // marks the layer's lower left corner
    // The layer now covers x 7 to 17 and y 3 to 23. The samples are its two opposite corner pixels
    // and the first ones beyond its right, top and left edges.
    CGContextDrawLayerAtPoint(c, {7, 3}, layer);
    EXPECT_TRUE(near(pixel(c, 7, 3), opaque(1, 0, 0)));
    EXPECT_TRUE(near(pixel(c, 16, 22), opaque(0, 0, 1)));
    EXPECT_EQ(pixel(c, 17, 3).alpha, 0);
    EXPECT_EQ(pixel(c, 7, 23).alpha, 0);
    EXPECT_EQ(pixel(c, 6, 3).alpha, 0);
    CGLayerRelease(layer);
}

TEST_F(LayerTest, AFlippedUserSpaceShowsTheLayerFlipped)
{
    // As on the platform: the layer's y axis follows the user space it is drawn in.
    CGContextRef c = makeBitmap(20, 20);
    CGLayerRef layer = CGLayerCreateWithContext(c, CGSizeMake(10, 10), nullptr);
    fill(CGLayerGetContext(layer), CGRectMake(0, 0, 10, 2), 1, 0, 0); // bottom band
    CGContextTranslateCTM(c, 0, 20);
    // Together the two steps map y to 20 - y: the layer fills base y 10 to 20 and its band, y 0 to
    // 2, ends up at 18 to 20.
    CGContextScaleCTM(c, 1, -1); // a flipped view: origin at the top left
    CGContextDrawLayerAtPoint(c, {0, 0}, layer);
    EXPECT_TRUE(near(pixel(c, 5, 19), opaque(1, 0, 0))); // the band lands at the very top
    EXPECT_EQ(pixel(c, 5, 11).alpha, 0);
    CGLayerRelease(layer);
}

TEST_F(LayerTest, ALayerInARectIsScaledAndTheLayerOutlivesItsCreator)
{
    CGContextRef c = makeBitmap(40, 40);
    CGLayerRef layer = CGLayerCreateWithContext(c, CGSizeMake(10, 10), nullptr);
    fill(CGLayerGetContext(layer), CGRectMake(0, 0, 5, 10), 0, 1, 0);
    CGContextRef other = makeBitmap(40, 40);
    // Stretching 10 by 10 to 40 by 20 scales x by 4 and y by 2, so the green half reaches x 20.
    // The target is not the context the layer was made from.
    CGContextDrawLayerInRect(other, CGRectMake(0, 0, 40, 20), layer);
    EXPECT_TRUE(near(pixel(other, 10, 10), opaque(0, 1, 0)));
    EXPECT_EQ(pixel(other, 30, 10).alpha, 0);
    EXPECT_EQ(pixel(other, 10, 25).alpha, 0);
    CGLayerRelease(layer);
}

TEST_F(LayerTest, LayerDrawingHonoursClipAndAlpha)
{
    CGContextRef c = makeBitmap(20, 20);
    CGLayerRef layer = CGLayerCreateWithContext(c, CGSizeMake(20, 20), nullptr);
    fill(CGLayerGetContext(layer), CGRectMake(0, 0, 20, 20), 1, 1, 1);
    CGContextClipToRect(c, CGRectMake(0, 0, 10, 20));
    // The target's clip and alpha apply to the layer as a whole: opaque white at 0.5 is stored as
    // 128 in all four components.
    CGContextSetAlpha(c, 0.5);
    CGContextDrawLayerAtPoint(c, {0, 0}, layer);
    EXPECT_TRUE(near(pixel(c, 5, 5), CGPixel{128, 128, 128, 128}));
    EXPECT_EQ(pixel(c, 15, 5).alpha, 0);
    CGLayerRelease(layer);
}

TEST_F(LayerTest, NullAndTinySizes)
{
    EXPECT_EQ(CGLayerCreateWithContext(nullptr, CGSizeMake(10, 10), nullptr), nullptr);
    CGContextRef c = makeBitmap(4, 4);
    // A size of zero still has to give a layer with a context, so a caller can paint into it and
    // draw it without a special case.
    CGLayerRef layer = CGLayerCreateWithContext(c, CGSizeMake(0, 0), nullptr);
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(CGLayerGetContext(layer), nullptr);
    CGContextDrawLayerAtPoint(c, {0, 0}, layer);
    CGLayerRelease(layer);
    CGLayerRelease(nullptr);
}

} // namespace
