#include "DrawingFixture.h"

#include <AppKit/NSFont.h>
#include <AppKit/NSStringDrawing.h>

#include <Foundation/NSDictionary.h>
#include <Foundation/NSNumber.h>
#include <Foundation/NSString.h>

#include <algorithm>

namespace {

class TextTest : public DrawingFixture {
protected:
    static NSDictionary* attributes(NSFont* font, NSColor* color, NSInteger underline = 0)
    {
        return NSDictionary::dictionaryWithEntries({{NSFontAttributeName, font},
                                                    {NSForegroundColorAttributeName, color},
                                                    {NSUnderlineStyleAttributeName,
                                                     NSNumber::numberWithInteger(underline)}});
    }
    // The rows and columns holding ink, in base space.
    struct Ink {
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
        int pixels = 0;
    };
    static Ink inkOf(CGContextRef port, int width, int height)
    {
        Ink ink;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (pixel(port, x, y).alpha == 0) continue;
                ++ink.pixels;
                ink.x0 = std::min(ink.x0, x);
                ink.y0 = std::min(ink.y0, y);
                ink.x1 = std::max(ink.x1, x);
                ink.y1 = std::max(ink.y1, y);
            }
        }
        return ink;
    }
};

TEST_F(TextTest, TheProductsFacesAreDejaVuSansAtTheirSize)
{
    NSFont* verdana = NSFont::fontWithName("Verdana"_ns, 9);
    NSFont* lucida = NSFont::fontWithName("Lucida Grande"_ns, 15);
    ASSERT_NE(verdana, nil);
    ASSERT_NE(lucida, nil);
    EXPECT_TRUE(verdana->familyName()->isEqualToString("DejaVu Sans"_ns));
    EXPECT_TRUE(lucida->fontName()->isEqualToString("Lucida Grande"_ns));
    EXPECT_EQ(lucida->pointSize(), 15);
    EXPECT_EQ(NSFont::fontWithName("Verdana"_ns, 9), verdana); // shared
    EXPECT_EQ(NSFont::fontWithName("Comic Sans"_ns, 9), nil);
    EXPECT_EQ(NSFont::fontWithName("Verdana"_ns, 0), nil);
    // DejaVu Sans: ascent 1901 and descent 483 of 2048 units per em.
    EXPECT_NEAR(verdana->ascender(), 9 * 1901.0 / 2048, 0.01);
    EXPECT_NEAR(verdana->descender(), -9 * 483.0 / 2048, 0.01);
}

TEST_F(TextTest, TextMeasuresWithTheFontsOwnAdvancesAtAnySize)
{
    // Every DejaVu Sans digit advances 1303 of 2048 units per em; with hinting off the
    // width is exact and proportional to the size, the same on every machine and run.
    for (CGFloat size : {8.0, 9.0, 12.0, 15.0}) {
        NSDictionary* a = attributes(NSFont::fontWithName("Lucida Grande"_ns, size), NSColor::blackColor());
        NSSize measured = NSStringDrawing::sizeWithAttributes("0123456789"_ns, a);
        EXPECT_NEAR(measured.width, 10 * size * 1303.0 / 2048, 0.01) << size;
        NSSize again = NSStringDrawing::sizeWithAttributes("0123456789"_ns, a);
        EXPECT_EQ(measured.width, again.width);
        EXPECT_EQ(measured.height, again.height);
        EXPECT_NEAR(measured.height, NSFont::fontWithName("Lucida Grande"_ns, size)->defaultLineHeight(), 1e-9);
        EXPECT_GE(measured.height, size * (1901.0 + 483.0) / 2048 - 0.01);
    }
    NSSize empty = NSStringDrawing::sizeWithAttributes(nil, nil);
    EXPECT_EQ(empty.width, 0);
    EXPECT_GT(empty.height, 0);
    NSSize twoLines = NSStringDrawing::sizeWithAttributes("a\nb"_ns, nil);
    EXPECT_NEAR(twoLines.height, 2 * empty.height, 0.5);
}

TEST_F(TextTest, TextDrawnAtAPointStaysInItsBoxInBothOrientations)
{
    NSDictionary* a = attributes(NSFont::fontWithName("Verdana"_ns, 12), NSColor::redColor());
    const NSSize box = NSStringDrawing::sizeWithAttributes("Tarvokinelle"_ns, a);
    for (bool flipped : {false, true}) {
        CGContextRef port = begin(120, 40, flipped);
        NSStringDrawing::drawAtPoint("Tarvokinelle"_ns, point(10, 10), a);
        Ink ink = inkOf(port, 120, 40);
        ASSERT_GT(ink.pixels, 50);
        // Base-space rows of the box: y up from 10 when unflipped; down from user 10
        // (base 30) when flipped.
        const double bottom = flipped ? 40 - 10 - box.height : 10;
        EXPECT_GE(ink.x0, 9); // antialiasing may touch the pixel before the box
        EXPECT_LE(ink.x1, 10 + box.width);
        EXPECT_GE(ink.y0, bottom - 0.01) << flipped;
        EXPECT_LE(ink.y1, bottom + box.height) << flipped;
        // Upright either way: a capital T, bar on top, has more ink in its upper half.
        CGContextRef letter = begin(40, 40, flipped);
        NSStringDrawing::drawAtPoint("T"_ns, point(10, 10), a);
        Ink t = inkOf(letter, 40, 40);
        const int middle = (t.y0 + t.y1) / 2;
        int upper = 0, lower = 0;
        for (int x = t.x0; x <= t.x1; ++x) {
            for (int y = t.y0; y <= t.y1; ++y) (y > middle ? upper : lower) += pixel(letter, x, y).alpha;
        }
        EXPECT_GT(upper, lower * 3 / 2) << flipped;
        // Pure red text: the ink has no green or blue.
        for (int y = ink.y0; y <= ink.y1; ++y) {
            CGPixel p = pixel(port, ink.x0 + 3, y);
            EXPECT_EQ(p.green, 0);
            EXPECT_EQ(p.blue, 0);
        }
    }
}

TEST_F(TextTest, UnderlineDrawsBelowTheLetters)
{
    NSFont* font = NSFont::fontWithName("Lucida Grande"_ns, 12);
    CGContextRef plain = begin(80, 30);
    NSStringDrawing::drawAtPoint("MMMM"_ns, point(5, 5), attributes(font, NSColor::blackColor()));
    Ink without = inkOf(plain, 80, 30);
    CGContextRef underlined = begin(80, 30);
    NSStringDrawing::drawAtPoint("MMMM"_ns, point(5, 5), attributes(font, NSColor::blackColor(), 1));
    Ink with = inkOf(underlined, 80, 30);
    EXPECT_LT(with.y0, without.y0); // a line under the baseline
    EXPECT_GT(with.pixels, without.pixels);
    // The line spans the letters' width.
    int row = 0;
    for (int x = without.x0; x <= without.x1; ++x) row += pixel(underlined, x, with.y0).alpha > 0;
    EXPECT_GE(row, without.x1 - without.x0);
}

TEST_F(TextTest, DrawInRectWrapsAndClips)
{
    NSDictionary* a = attributes(NSFont::fontWithName("Verdana"_ns, 10), NSColor::blackColor());
    CGContextRef port = begin(60, 60);
    NSStringDrawing::drawInRect("wrap these words into lines"_ns, rect(5, 5, 40, 50), a);
    Ink ink = inkOf(port, 60, 60);
    EXPECT_GE(ink.x0, 5);
    EXPECT_LE(ink.x1, 45);
    EXPECT_LE(ink.y1, 55);
    EXPECT_LT(ink.y0, 55 - 2 * NSFont::fontWithName("Verdana"_ns, 10)->defaultLineHeight()); // several lines
}

TEST_F(TextTest, NoCurrentContextDrawsNothing)
{
    // The bitmap that was current before keeps no ink from drawing without a context.
    NSDictionary* a = attributes(NSFont::fontWithName("Verdana"_ns, 12), NSColor::blackColor());
    CGContextRef port = begin(60, 30);
    NSGraphicsContext::setCurrentContext(nil);
    ASSERT_EQ(NSGraphicsContext::currentContext(), nil);
    NSStringDrawing::drawAtPoint("MMM"_ns, point(5, 5), a);
    NSStringDrawing::drawInRect("MMM"_ns, rect(0, 0, 60, 30), a);
    NSStringDrawing::drawAtPoint("x"_ns, point(0, 0), nil);
    EXPECT_EQ(inkOf(port, 60, 30).pixels, 0);
    // Made current again, the same call inks it.
    NSGraphicsContext::setCurrentContext(NSGraphicsContext::graphicsContextWithGraphicsPort(port, NO));
    NSStringDrawing::drawAtPoint("MMM"_ns, point(5, 5), a);
    EXPECT_GT(inkOf(port, 60, 30).pixels, 50);
}

} // namespace
