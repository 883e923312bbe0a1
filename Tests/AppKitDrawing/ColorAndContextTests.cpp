/*
 * Checks colours, the current graphics context and its saved states, rectangle fills and frames,
 * shadows and the system version query. Most tests follow one path: make a bitmap current, set a
 * colour, which goes to whichever context is current, draw, then read pixels counted from the
 * lower left. Saving and restoring covers both the choice of current context and the state inside
 * it, so the order of those calls decides which bitmap and colour a later fill uses. The version
 * query draws nothing and relies on a configured value that lasts between calls.
 */
#include "DrawingFixture.h"

#include <utility>

#include <AppKit/Gestalt.h>
#include <AppKit/NSShadow.h>

#include <Foundation/NSString.h>

#include <thread>

namespace {

using ColorTest = DrawingFixture;
using GraphicsContextTest = DrawingFixture;
using RectDrawingTest = DrawingFixture;

TEST_F(ColorTest, CalibratedColoursKeepTheirComponents)
{
    // Components like 0.312 are no multiple of 1 / 255, so a colour stored in 8 bits per channel
    // would fail these comparisons.
    NSColor* c = NSColor::colorWithCalibratedRed(0.312, 0.5719, 0.95, 0.1);
    CGFloat r, g, b, a;
    c->getRed(&r, &g, &b, &a);
    EXPECT_DOUBLE_EQ(r, 0.312);
    EXPECT_DOUBLE_EQ(g, 0.5719);
    EXPECT_DOUBLE_EQ(b, 0.95);
    EXPECT_DOUBLE_EQ(a, 0.1);
    EXPECT_TRUE(c->colorSpaceName()->isEqualToString("NSCalibratedRGBColorSpace"_ns));
    NSColor* grey = NSColor::colorWithCalibratedWhite(0.085, 1);
    EXPECT_DOUBLE_EQ(grey->whiteComponent(), 0.085);
    // A white-space colour still answers for red, with its white value.
    EXPECT_DOUBLE_EQ(grey->redComponent(), 0.085);
    EXPECT_TRUE(grey->colorSpaceName()->isEqualToString("NSCalibratedWhiteColorSpace"_ns));
    NSColor* half = c->colorWithAlphaComponent(0.5);
    EXPECT_DOUBLE_EQ(half->alphaComponent(), 0.5);
    EXPECT_DOUBLE_EQ(half->blueComponent(), 0.95);
    EXPECT_DOUBLE_EQ(c->alphaComponent(), 0.1); // the original is unchanged
    // Converting grey to RGB repeats the white value in all three components and keeps the alpha.
    EXPECT_TRUE(grey->colorUsingColorSpaceName("NSCalibratedRGBColorSpace"_ns)->isEqual(
        NSColor::colorWithCalibratedRed(0.085, 0.085, 0.085, 1)));
    // A plain colour has no pattern form, so the conversion answers nil rather than some
    // substitute.
    EXPECT_EQ(grey->colorUsingColorSpaceName("NSPatternColorSpace"_ns), nil);
    // Components are limited to 0..1 on creation, so a red of 2 reads back as 1.
    EXPECT_DOUBLE_EQ(NSColor::colorWithCalibratedRed(2, -1, 0.5, 1)->redComponent(), 1);
}

TEST_F(ColorTest, NamedColoursHaveThePlatformsValues)
{
    // A colour and the components expected when it is read as RGB, whichever colour space it was
    // made in.
    struct Named {
        NSColor* color;
        double r, g, b, a;
    };
    for (Named n : {Named{NSColor::blackColor(), 0, 0, 0, 1}, Named{NSColor::whiteColor(), 1, 1, 1, 1},
                    Named{NSColor::grayColor(), 0.5, 0.5, 0.5, 1}, Named{NSColor::orangeColor(), 1, 0.5, 0, 1},
                    Named{NSColor::blueColor(), 0, 0, 1, 1}, Named{NSColor::redColor(), 1, 0, 0, 1},
                    Named{NSColor::clearColor(), 0, 0, 0, 0}}) {
        EXPECT_DOUBLE_EQ(n.color->redComponent(), n.r);
        EXPECT_DOUBLE_EQ(n.color->greenComponent(), n.g);
        EXPECT_DOUBLE_EQ(n.color->blueComponent(), n.b);
        EXPECT_DOUBLE_EQ(n.color->alphaComponent(), n.a);
    }
    // Pointers are compared here: both calls must return one shared object.
    EXPECT_EQ(NSColor::orangeColor(), NSColor::orangeColor());
}

TEST_F(ColorTest, SetFillAndSetStrokeColourTheDrawing)
{
    CGContextRef port = begin(20, 20);
    NSColor::colorWithCalibratedRed(0, 0, 1, 1)->setFill();
    NSColor::colorWithCalibratedRed(1, 0, 0, 1)->setStroke();
    NSBezierPath* box = NSBezierPath::bezierPathWithRect(rect(5, 5, 10, 10));
    // Half the width falls on either side of the edge at x = 5, so the stroke covers columns 4 and
    // 5 and leaves the middle to the fill.
    box->setLineWidth(2);
    box->fill();
    box->stroke();
    EXPECT_TRUE(near(pixel(port, 10, 10), CGPixel{0, 0, 255, 255}));
    EXPECT_TRUE(near(pixel(port, 4, 10), CGPixel{255, 0, 0, 255}));
    // set() replaces the colour given to setFill() earlier, as the second fill shows.
    NSColor::colorWithCalibratedWhite(1, 1)->set();
    box->fill();
    EXPECT_TRUE(near(pixel(port, 10, 10), CGPixel{255, 255, 255, 255}));
}

TEST_F(GraphicsContextTest, TheCurrentContextBelongsToItsThread)
{
    CGContextRef port = begin(4, 4);
    NSGraphicsContext* mine = NSGraphicsContext::currentContext();
    ASSERT_NE(mine, nil);
    EXPECT_EQ(mine->graphicsPort(), port);
    // Starts as a non-nil context, so that the nil seen afterwards can only have come from the
    // thread. The join makes the read safe from a race.
    NSGraphicsContext* seen = mine;
    std::thread([&] { seen = NSGraphicsContext::currentContext(); }).join();
    EXPECT_EQ(seen, nil);
    EXPECT_EQ(NSGraphicsContext::graphicsContextWithGraphicsPort(nullptr, NO), nil);
}

TEST_F(GraphicsContextTest, SaveAndRestoreBringBackTheContextAndItsState)
{
    CGContextRef window = begin(20, 20);
    // Set before the save, so red belongs to the window's state and must still be in force at the
    // last fill.
    NSColor::redColor()->set();
    NSGraphicsContext::saveGraphicsState();
    CGContextRef layerPort = CGBitmapContextCreate(nullptr, 10, 10, 8, 0, nullptr,
                                                   kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
    // Switching comes after the save, which recorded the window's context as current; the restore
    // can then bring it back.
    NSGraphicsContext::setCurrentContext(NSGraphicsContext::graphicsContextWithGraphicsPort(layerPort, NO));
    CGContextRelease(layerPort); // the context keeps the port
    EXPECT_EQ(NSGraphicsContext::currentContext()->graphicsPort(), layerPort);
    EXPECT_FALSE(NSGraphicsContext::currentContext()->isFlipped());
    // This colour goes to the layer's context only and must not reach the window.
    NSColor::greenColor()->set();
    NSRectFill(rect(0, 0, 10, 10));
    EXPECT_EQ(CGBitmapContextGetPixel(layerPort, 5, 5).green, 255);
    NSGraphicsContext::restoreGraphicsState();
    EXPECT_EQ(NSGraphicsContext::currentContext()->graphicsPort(), window);
    NSGraphicsContext::restoreGraphicsState(); // unbalanced: ignored
    // No colour is set again here: red shows that neither the green nor the extra restore
    // disturbed the window's state.
    NSRectFill(rect(0, 0, 2, 2));
    EXPECT_TRUE(near(pixel(window, 1, 1), CGPixel{255, 0, 0, 255}));
}

TEST_F(GraphicsContextTest, ClippingNestsAndRestores)
{
    CGContextRef port = begin(30, 30);
    NSGraphicsContext::saveGraphicsState();
    NSRectClip(rect(0, 0, 20, 20));
    NSGraphicsContext::saveGraphicsState();
    // Clips intersect: 0..20 and 10..20 and beyond leave only 10..20 on each axis for the red.
    NSRectClip(rect(10, 10, 20, 20));
    NSColor::redColor()->set();
    NSRectFill(rect(0, 0, 30, 30));
    NSGraphicsContext::restoreGraphicsState();
    NSColor::blueColor()->set();
    // Destination-over paints behind what is there, so the blue fills the rest of the outer clip
    // without covering the red.
    NSRectFillUsingOperation(rect(0, 0, 30, 30), NSCompositeDestinationOver);
    NSGraphicsContext::restoreGraphicsState();
    NSColor::greenColor()->set();
    // This square lies wholly outside the outer clip, so it shows only once both saves have been
    // undone.
    NSRectFill(rect(25, 25, 5, 5));
    EXPECT_TRUE(near(pixel(port, 15, 15), CGPixel{255, 0, 0, 255})); // both clips: red stays on top
    EXPECT_TRUE(near(pixel(port, 5, 5), CGPixel{0, 0, 255, 255}));   // the outer clip only
    EXPECT_EQ(pixel(port, 22, 15).alpha, 0);                          // outside the outer clip
    EXPECT_TRUE(near(pixel(port, 27, 27), CGPixel{0, 255, 0, 255}));  // no clip left
}

TEST_F(GraphicsContextTest, TheControlsLayerPatternDrawsIntoTheLayer)
{
    CGContextRef view = begin(40, 40, true);
    CGLayerRef layer = CGLayerCreateWithContext(view, CGSizeMake(10, 10), nullptr);
    NSGraphicsContext::saveGraphicsState();
    NSGraphicsContext::setCurrentContext(
        NSGraphicsContext::graphicsContextWithGraphicsPort(CGLayerGetContext(layer), NO));
    NSColor::whiteColor()->set();
    NSBezierPath::bezierPathWithRect(rect(0, 0, 10, 10))->fill();
    // The restore has to come before the layer is drawn, because the next line asks for the
    // current context and must get the view's, not the layer's own.
    NSGraphicsContext::restoreGraphicsState();
    CGContextDrawLayerAtPoint(NSGraphicsContext::currentContext()->graphicsPort(), CGPointMake(5, 5), layer);
    CGLayerRelease(layer);
    // Flipped view: user (5..15, 5..15) is base x 5..15, y 25..35.
    EXPECT_EQ(pixel(view, 10, 30).alpha, 255);
    // Where the layer would have landed had the flip been ignored.
    EXPECT_EQ(pixel(view, 10, 10).alpha, 0);
}

TEST_F(RectDrawingTest, RectFillCopiesAndFrameRectFramesTheInside)
{
    CGContextRef port = begin(20, 20);
    NSColor::redColor()->set();
    NSRectFill(rect(0, 0, 20, 20));
    NSColor::colorWithCalibratedRed(0, 0, 1, 0.5)->set();
    NSRectFill(rect(0, 0, 5, 5)); // replaces: half-transparent blue, no red left
    EXPECT_TRUE(near(pixel(port, 2, 2), CGPixel{0, 0, 128, 128}));
    // Source-over mixes instead: half of the red stays, 255 × 0.5 ≈ 128, half blue is added, and
    // the result is opaque.
    NSRectFillUsingOperation(rect(5, 0, 5, 5), NSCompositeSourceOver);
    EXPECT_TRUE(near(pixel(port, 7, 2), CGPixel{128, 0, 128, 255}));

    NSColor::greenColor()->set();
    // The frame lies inside 10..18, so its sides take columns 10 and 11 on the left and 16 and 17
    // on the right. Column 12 within and column 9 outside keep the red.
    NSFrameRectWithWidth(rect(10, 10, 8, 8), 2);
    EXPECT_TRUE(near(pixel(port, 10, 14), CGPixel{0, 255, 0, 255}));
    EXPECT_TRUE(near(pixel(port, 11, 14), CGPixel{0, 255, 0, 255}));
    EXPECT_TRUE(near(pixel(port, 12, 14), CGPixel{255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(port, 16, 17), CGPixel{0, 255, 0, 255}));
    EXPECT_TRUE(near(pixel(port, 9, 14), CGPixel{255, 0, 0, 255}));
}

// Width 0 frames and strokes are hairlines, one device pixel wide whatever the
// transform, as on the platform (the bar and simple sliders frame their bars so).
TEST_F(RectDrawingTest, AFrameOfWidthZeroIsAHairlineOneDevicePixelWide)
{
    for (const double scale : {1.0, 3.0}) {
        SCOPED_TRACE(scale);
        CGContextRef port = begin(80, 40);
        CGContextScaleCTM(port, scale, scale);
        NSColor::blackColor()->set();
        NSFrameRectWithWidth(rect(2, 2, 10, 10), 0); // base space 2s .. 12s on each axis
        // The outermost pixels inside the frame's rectangle. At scale 3 it spans 6..36, so low is
        // 6, high is 35 and mid is 21.
        const int low = static_cast<int>(2 * scale), high = static_cast<int>(12 * scale) - 1;
        const int mid = static_cast<int>(7 * scale);
        for (const auto& [x, y] : {std::pair{low, mid}, {high, mid}, {mid, low}, {mid, high}})
            EXPECT_TRUE(near(pixel(port, x, y), CGPixel{0, 0, 0, 255})) << x << ", " << y;
        // One pixel further in is already empty, so the line did not grow with the scale.
        for (const auto& [x, y] : {std::pair{low + 1, mid}, {high - 1, mid}, {mid, low + 1}, {mid, mid}})
            EXPECT_EQ(pixel(port, x, y).alpha, 0) << x << ", " << y;
        NSFrameRectWithWidth(rect(20, 2, 5, 5), -1); // a negative width frames the same way
        EXPECT_EQ(pixel(port, static_cast<int>(20 * scale), mid / 2).alpha, 255);
    }
}

TEST_F(RectDrawingTest, AStrokeOfWidthZeroIsAHairlineOneDevicePixelWide)
{
    for (const double scale : {1.0, 4.0}) {
        SCOPED_TRACE(scale);
        CGContextRef port = begin(40, 40);
        CGContextScaleCTM(port, scale, scale);
        NSBezierPath* line = NSBezierPath::bezierPath();
        // Along the centre of base-space row 10, so that one pixel row is covered whole.
        line->moveToPoint(point(0, 10.5 / scale));
        line->lineToPoint(point(30 / scale, 10.5 / scale));
        // Width 0 does not mean no stroke: the line covers base rows 10 to 11 at both scales.
        line->setLineWidth(0);
        NSColor::blackColor()->set();
        line->stroke();
        EXPECT_TRUE(near(pixel(port, 5, 10), CGPixel{0, 0, 0, 255}));
        EXPECT_EQ(pixel(port, 5, 9).alpha, 0);
        EXPECT_EQ(pixel(port, 5, 11).alpha, 0);
        CGContextSetLineWidth(port, 0); // the Core Graphics stroke as well
        // Dividing by the scale puts the lower edge at base y = 20.5, so its hairline fills row 20
        // and leaves rows 19 and 21 empty.
        CGContextStrokeRect(port, CGRectMake(20.5 / scale, 20.5 / scale, 10 / scale, 10 / scale));
        EXPECT_TRUE(near(pixel(port, 25, 20), CGPixel{0, 0, 0, 255}));
        EXPECT_EQ(pixel(port, 25, 21).alpha, 0);
        EXPECT_EQ(pixel(port, 25, 19).alpha, 0);
    }
}

TEST_F(RectDrawingTest, AShadowFromColourOffsetAndBlur)
{
    CGContextRef port = begin(40, 40);
    NSGraphicsContext::saveGraphicsState();
    // The offset moves the shadow of the 10..20 square to x 13..23, y 7..17. With no blur its edge
    // is hard, so pixel (21, 8) is plain black and (9, 21), on the opposite side, stays empty.
    NSShadow* shadow = NSAutorelease(NSShadow::alloc()->initWithColor(NSColor::blackColor(), sizeOf(3, -3), 0));
    // The shadow becomes part of the current graphics state, which is why it is set between the
    // save and the restore.
    shadow->set();
    NSColor::whiteColor()->set();
    NSBezierPath::bezierPathWithRect(rect(10, 10, 10, 10))->fill();
    NSGraphicsContext::restoreGraphicsState();
    EXPECT_TRUE(near(pixel(port, 15, 15), CGPixel{255, 255, 255, 255}));
    EXPECT_TRUE(near(pixel(port, 21, 8), CGPixel{0, 0, 0, 255}));
    EXPECT_EQ(pixel(port, 9, 21).alpha, 0);
    NSBezierPath::bezierPathWithRect(rect(30, 30, 5, 5))->fill(); // restored: no shadow now
    // A shadow still in force would cover x 33..38, y 27..32, which includes this pixel.
    EXPECT_EQ(pixel(port, 34, 28).alpha, 0);
    // A shadow made without a colour has one of its own, with an alpha of one third.
    NSShadow* plain = NSAutorelease(NSShadow::allocInit());
    EXPECT_DOUBLE_EQ(plain->shadowColor()->alphaComponent(), 1.0 / 3.0);
}

TEST(GestaltTest, AnswersTheConfiguredSystemVersion)
{
    SInt32 major = 0, minor = 0, version = 0;
    GestaltSetSystemVersion(10, 6, 0);
    EXPECT_EQ(Gestalt(gestaltSystemVersionMajor, &major), gestaltNoErr);
    EXPECT_EQ(Gestalt(gestaltSystemVersionMinor, &minor), gestaltNoErr);
    EXPECT_EQ(major, 10);
    EXPECT_EQ(minor, 6);
    EXPECT_EQ(Gestalt(gestaltSystemVersion, &version), gestaltNoErr);
    // The combined version is written in hexadecimal digits: 10 as 0x10, then one digit each for
    // minor and bug fix, so 10.6.0 gives 0x1060 and 10.5.8 gives 0x1058.
    EXPECT_EQ(version, 0x1060);
    GestaltSetSystemVersion(10, 5, 8);
    Gestalt(gestaltSystemVersionMinor, &minor);
    Gestalt(gestaltSystemVersion, &version);
    EXPECT_EQ(minor, 5);
    EXPECT_EQ(version, 0x1058);
    // An arbitrary start value, to show that an unknown selector reports an error and leaves the
    // output as it was.
    SInt32 untouched = 77;
    EXPECT_EQ(Gestalt(0x61626364, &untouched), gestaltUndefSelectorErr);
    EXPECT_EQ(untouched, 77);
    // The setting outlasts this test, so 10.5.8 is not left behind for tests that run later in the
    // process.
    GestaltSetSystemVersion(10, 6, 0);
}

} // namespace
