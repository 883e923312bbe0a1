/*
 * Loads, makes and draws images, then checks where their pixels land. Most tests write a small
 * four-coloured picture to a temporary file, load it, make a bitmap current and draw into it; the
 * distinct quadrants reveal a flip, a shift, a crop or a change of size. The temporary files are
 * listed as they are named and removed when the test ends. Pixel rows count from the bottom of the
 * bitmap, even where the view is flipped.
 */
#include "DrawingFixture.h"

#include <AppKit/NSImage.h>

#include <Foundation/NSString.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Adds temporary picture files to the drawing fixture. A path put in mFiles is deleted at
// teardown, so a test that names a file itself must add it there.
class ImageTest : public DrawingFixture {
protected:
    // A 4 × 4 PNG: red top left, green top right, blue bottom left, transparent bottom
    // right (2 × 2 each).
    std::string writeQuadrants(const char* name)
    {
        CGContextRef c = CGBitmapContextCreate(nullptr, 4, 4, 8, 0, nullptr,
                                               kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
        CGContextSetRGBFillColor(c, 1, 0, 0, 1);
        // The bitmap's origin is at the lower left, so y = 2 begins the upper half of the picture.
        CGContextFillRect(c, CGRectMake(0, 2, 2, 2));
        CGContextSetRGBFillColor(c, 0, 1, 0, 1);
        CGContextFillRect(c, CGRectMake(2, 2, 2, 2));
        CGContextSetRGBFillColor(c, 0, 0, 1, 1);
        CGContextFillRect(c, CGRectMake(0, 0, 2, 2));
        // The process id keeps test processes running side by side apart, and the name separates
        // files within one process.
        std::string path = "/tmp/tk-image-" + std::to_string(getpid()) + "-" + name + ".png";
        // EXPECT is needed here, since a failing ASSERT returns no value and will not compile in a
        // function that returns one. The path is therefore returned even when writing failed.
        EXPECT_TRUE(CGContextWritePNGFile(c, path.c_str()));
        CGContextRelease(c);
        mFiles.push_back(path);
        return path;
    }
    void TearDown() override
    {
        // The result is ignored, so a file that was renamed away or never created does no harm.
        for (const std::string& f : mFiles) std::remove(f.c_str());
        // Overriding hides the base version, which still has to run to clear the current context,
        // drain the pool and release the bitmaps.
        DrawingFixture::TearDown();
    }
    static NSString* ns(const std::string& s) { return NSString::stringWithStdString(s); }
    std::vector<std::string> mFiles;
    const CGPixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
};

TEST_F(ImageTest, APNGDrawnAtAPointKeepsItsOrientationInUnflippedAndFlippedViews)
{
    NSImage* image = NSAutorelease(NSImage::alloc()->initWithContentsOfFile(ns(writeQuadrants("q"))));
    ASSERT_NE(image, nil);
    EXPECT_EQ(image->size().width, 4);
    CGContextRef up = begin(10, 10);
    // An empty source rectangle stands for the whole image. Drawn at (3, 3) it covers 3..7 on both
    // axes, so its top row is 6.
    image->drawAtPoint(point(3, 3), NSRect{}, NSCompositeSourceOver, 1.0);
    EXPECT_TRUE(near(pixel(up, 3, 6), kRed));   // top left of the image, upright
    EXPECT_TRUE(near(pixel(up, 6, 6), kGreen));
    EXPECT_TRUE(near(pixel(up, 3, 3), kBlue));
    EXPECT_EQ(pixel(up, 6, 3).alpha, 0);
    EXPECT_EQ(pixel(up, 2, 3).alpha, 0);

    // In a flipped view an image shows upright only when it is flipped too.
    CGContextRef down = begin(10, 10, true);
    image->setFlipped(YES);
    image->drawAtPoint(point(3, 3), NSRect{}, NSCompositeSourceOver, 1.0); // top left at user (3, 3)
    EXPECT_TRUE(near(pixel(down, 3, 6), kRed)); // base row 6 is user row 3
    EXPECT_TRUE(near(pixel(down, 3, 3), kBlue));
    // A fresh bitmap, so the upright drawing cannot show through. The same image, no longer
    // flipped, covers the same pixels with top and bottom exchanged.
    CGContextRef upsideDown = begin(10, 10, true);
    image->setFlipped(NO);
    image->drawAtPoint(point(3, 3), NSRect{}, NSCompositeSourceOver, 1.0);
    EXPECT_TRUE(near(pixel(upsideDown, 3, 6), kBlue));
    EXPECT_TRUE(near(pixel(upsideDown, 3, 3), kRed));
}

TEST_F(ImageTest, AnImageDrawnAtFractionOneHalfBlendsHalfway)
{
    NSImage* image = NSAutorelease(NSImage::alloc()->initWithContentsOfFile(ns(writeQuadrants("f"))));
    CGContextRef port = begin(8, 8);
    NSColor::colorWithCalibratedRed(0, 0, 1, 1)->set();
    NSRectFill(rect(0, 0, 8, 8));
    // At half strength each channel is the mean of image and background: red over blue gives 255 ×
    // 0.5 ≈ 128 of both.
    image->drawAtPoint(point(0, 0), NSRect{}, NSCompositeSourceOver, 0.5);
    EXPECT_TRUE(near(pixel(port, 0, 3), CGPixel{128, 0, 128, 255}));  // red over blue
    EXPECT_TRUE(near(pixel(port, 3, 3), CGPixel{0, 128, 128, 255}));  // green over blue
    EXPECT_TRUE(near(pixel(port, 3, 0), CGPixel{0, 0, 255, 255}));    // transparent: unchanged
    // The context's alpha multiplies the fraction.
    CGContextSetAlpha(port, 0.5);
    // 0.5 × 0.5 leaves a quarter of the image: red 255 × 0.25 ≈ 64 and blue 255 × 0.75 ≈ 191.
    // Pixel (4, 7) is in its top left quadrant.
    image->drawAtPoint(point(4, 4), NSRect{}, NSCompositeSourceOver, 0.5);
    EXPECT_TRUE(near(pixel(port, 4, 7), CGPixel{64, 0, 191, 255}));
}

TEST_F(ImageTest, ReferencedFilesAreReadAtFirstUse)
{
    std::string path = "/tmp/tk-image-" + std::to_string(getpid()) + "-late.png";
    // Listed by hand, because the rename below gives the picture a name that writeQuadrants did
    // not record.
    mFiles.push_back(path);
    NSImage* image = NSAutorelease(NSImage::alloc()->initByReferencingFile(ns(path)));
    ASSERT_NE(image, nil);
    std::rename(writeQuadrants("early").c_str(), path.c_str()); // the file appears after the image
    CGContextRef port = begin(6, 6);
    image->drawAtPoint(point(1, 1), NSRect{}, NSCompositeSourceOver, 1.0);
    EXPECT_TRUE(near(pixel(port, 1, 4), kRed));
    EXPECT_TRUE(image->isValid());

    NSImage* missing = NSAutorelease(NSImage::alloc()->initByReferencingFile(ns("/nonexistent/PV_PowerOn.png")));
    ASSERT_NE(missing, nil);
    // A reference to an absent file is still an object, but an invalid one of size zero; loading
    // directly, as in the last line, gives nil instead.
    EXPECT_FALSE(missing->isValid());
    EXPECT_EQ(missing->size().width, 0);
    missing->drawAtPoint(point(0, 0), NSRect{}, NSCompositeSourceOver, 1.0); // draws nothing
    EXPECT_EQ(NSImage::alloc()->initWithContentsOfFile(ns("/nonexistent/x.png")), nil);
}

TEST_F(ImageTest, AnImageMadeAtASizeIsDrawnIntoWithLockFocus)
{
    NSImage* image = NSAutorelease(NSImage::alloc()->initWithSize(sizeOf(6, 4)));
    // Focus is taken before any bitmap exists, so that releasing it has to bring back nil, not
    // some context.
    image->lockFocus();
    NSColor::redColor()->set();
    NSRectFill(rect(0, 0, 2, 2)); // lower left
    image->unlockFocus();
    EXPECT_EQ(NSGraphicsContext::currentContext(), nil); // focus gone, nothing was current
    CGContextRef port = begin(12, 12);
    image->drawAtPoint(point(5, 5), NSRect{}, NSCompositeSourceOver, 1.0);
    EXPECT_TRUE(near(pixel(port, 5, 5), kRed));
    // The image covers rows 5 to 8 and only its lower two were painted, so the top row stays
    // transparent.
    EXPECT_EQ(pixel(port, 5, 8).alpha, 0);

    NSImage* flipped = NSAutorelease(NSImage::alloc()->initWithSize(sizeOf(6, 4)));
    flipped->setFlipped(YES);
    flipped->lockFocus();
    EXPECT_TRUE(NSGraphicsContext::currentContext()->isFlipped());
    NSColor::greenColor()->set();
    NSRectFill(rect(0, 0, 2, 2)); // upper left in a flipped image
    flipped->unlockFocus();
    EXPECT_EQ(NSGraphicsContext::currentContext()->graphicsPort(), port); // the view's context is back
    // The flag affects how the image is drawn, not the pixels already in it. The green, painted at
    // the top, lands in rows 2 and 3 of this unflipped view.
    flipped->setFlipped(NO);
    flipped->drawAtPoint(point(0, 0), NSRect{}, NSCompositeSourceOver, 1.0);
    EXPECT_TRUE(near(pixel(port, 0, 3), kGreen));
}

TEST_F(ImageTest, OperationsPartsAndScaling)
{
    NSImage* image = NSAutorelease(NSImage::alloc()->initWithContentsOfFile(ns(writeQuadrants("o"))));
    CGContextRef port = begin(16, 16);
    NSColor::whiteColor()->set();
    NSRectFill(rect(0, 0, 16, 16));
    // Copy writes transparent pixels too, where source-over would have left the white standing.
    image->drawAtPoint(point(0, 0), NSRect{}, NSCompositeCopy, 1.0);
    EXPECT_EQ(pixel(port, 3, 0).alpha, 0); // the transparent quadrant replaced the white
    EXPECT_EQ(pixel(port, 5, 0).alpha, 255);
    // The source rectangle counts from the image's lower left, so (2, 2) is the top right
    // quadrant. It keeps its size of 2 × 2, which leaves column 10 white.
    image->drawAtPoint(point(8, 8), rect(2, 2, 2, 2), NSCompositeSourceOver, 1.0); // the green part only
    EXPECT_TRUE(near(pixel(port, 8, 8), kGreen));
    EXPECT_TRUE(near(pixel(port, 10, 8), CGPixel{255, 255, 255, 255}));
    // Each quadrant becomes 4 × 4: red fills x 8..12, y 4..8 and blue lies below it.
    image->drawInRect(rect(8, 0, 8, 8), NSRect{}, NSCompositeSourceOver, 1.0); // twice the size
    EXPECT_TRUE(near(pixel(port, 9, 6), kRed));
    EXPECT_TRUE(near(pixel(port, 9, 1), kBlue));
}

TEST_F(ImageTest, CompositeToPointIgnoresTheTransformsScale)
{
    NSImage* image = NSAutorelease(NSImage::alloc()->initWithContentsOfFile(ns(writeQuadrants("c"))));
    CGContextRef port = begin(20, 20);
    CGContextScaleCTM(port, 2, 2);
    // Only the position goes through the transform, (5, 5) becoming base (10, 10). Were the size
    // doubled as well, the blue quadrant would reach up to row 13, where red is expected.
    image->compositeToPoint(point(5, 5), NSCompositeSourceOver);
    EXPECT_TRUE(near(pixel(port, 10, 13), kRed)); // at base (10, 10), 4 pixels large
    EXPECT_EQ(pixel(port, 14, 10).alpha, 0);
    EXPECT_TRUE(near(pixel(port, 10, 10), kBlue));
}

} // namespace
