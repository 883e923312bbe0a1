/*
 * Checks which views draw in a display pass, how often, with which dirty rectangle, and what
 * colour ends up in the window. Most tests add recording views, draw them once, reset their
 * counters, mark an area and draw again. Where a test also changes the fill colour in between, a
 * pixel tells whether the second pass painted it. A pass is started by a turn of the run loop, by
 * displayIfNeeded for what is marked, or by display for the whole window. Pixels are read in
 * window coordinates, with y growing upwards.
 */
#include "support/Fixture.h"
#include "support/NibFiles.h"

#include <cmath>

class Display : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Flushes whatever is marked after the base set-up, so that the counts and flags a test
        // reads come from its own views.
        window->displayIfNeeded();
    }
    // Puts a full alpha byte above a 24-bit colour, the form pixelAtPoint is compared with:
    // 0x0000FF becomes 0xFF0000FF. The cast comes before the OR, so the work is done in 32
    // unsigned bits even where long is wider.
    static std::uint32_t Opaque(long rgb) { return 0xFF000000u | static_cast<std::uint32_t>(rgb); }
};

TEST_F(Display, TwoMarksBeforeThePassGiveOneDrawRect)
{
    RecordingView* a = add("A", R(10, 10, 50, 50));
    // Lets a draw caused by adding the view happen now, before the count is set to zero.
    TkEventDriver::runLoop();
    a->drawCount = 0;
    a->setNeedsDisplay(YES);
    // This mark lies inside the whole-view mark before it, so it may add neither area nor a second
    // draw.
    a->setNeedsDisplayInRect(R(0, 0, 10, 10));
    EXPECT_EQ(a->drawCount, 0); // nothing is drawn until the run loop turns
    EXPECT_TRUE(window->viewsNeedDisplay());
    TkEventDriver::runLoop();
    EXPECT_EQ(a->drawCount, 1);
    EXPECT_FALSE(window->viewsNeedDisplay());
    EXPECT_FALSE(a->needsDisplay());
    // The pass has used up the marks, so another turn must leave the count as it is.
    TkEventDriver::runLoop();
    EXPECT_EQ(a->drawCount, 1);
}

TEST_F(Display, OnlyViewsMeetingTheMarkedAreaDraw)
{
    RecordingView* a = add("A", R(0, 0, 50, 50));
    RecordingView* b = add("B", R(100, 100, 50, 50));
    TkEventDriver::runLoop();
    a->drawCount = b->drawCount = 0;
    a->setNeedsDisplayInRect(R(0, 0, 10, 10));
    window->displayIfNeeded();
    EXPECT_EQ(a->drawCount, 1);
    EXPECT_EQ(b->drawCount, 0);
    // The view is told the marked 10 × 10 part, not its full 50 × 50 bounds.
    EXPECT_DOUBLE_EQ(a->lastDirtyRect.size.width, 10);
    EXPECT_DOUBLE_EQ(a->lastDirtyRect.size.height, 10);
}

// Two small marks in opposite corners: the background behind them draws once, only
// inside the marks, and a view between them is left alone.
TEST_F(Display, MarksFarApartRedrawOnlyThemselves)
{
    RecordingView* back = add("back", R(0, 0, 200, 200));
    back->fillRGB = 0xFF0000;
    RecordingView* low = add("low", R(10, 10, 10, 10), back);
    RecordingView* high = add("high", R(180, 180, 10, 10), back);
    // Lies inside the box around both marks, which runs from 10 to 190, but touches neither. A
    // pass that drew everything in that box would count one draw here.
    RecordingView* middle = add("middle", R(95, 95, 10, 10), back);
    window->display();
    back->drawCount = low->drawCount = high->drawCount = middle->drawCount = 0;
    back->fillRGB = 0x0000FF; // shows only where the back is drawn again
    low->setNeedsDisplay(YES);
    high->setNeedsDisplay(YES);
    window->displayIfNeeded();
    EXPECT_EQ(back->drawCount, 1);
    EXPECT_EQ(low->drawCount, 1);
    EXPECT_EQ(high->drawCount, 1);
    EXPECT_EQ(middle->drawCount, 0);
    // Both points lie in small views that were given no fill colour, so the back's new blue shows
    // there. It can only do so if the back is drawn again behind a marked view.
    EXPECT_EQ(window->pixelAtPoint(P(15, 15)), Opaque(0x0000FF));
    EXPECT_EQ(window->pixelAtPoint(P(185, 185)), Opaque(0x0000FF));
    // These points lie beside the marks or between them. They stay red because painting is limited
    // to the two marks themselves, although the back draws just once for both.
    for (NSPoint between : {P(100, 100), P(25, 15), P(15, 25), P(175, 185), P(100, 15)})
        EXPECT_EQ(window->pixelAtPoint(between), Opaque(0xFF0000)) << between.x << "," << between.y;
    // The back's dirty rectangle spans both marks.
    EXPECT_DOUBLE_EQ(back->lastDirtyRect.origin.x, 10);
    // From the left edge of low at 10 to the right edge of high at 180 + 10 = 190, which gives
    // 180; the height works out the same way.
    EXPECT_DOUBLE_EQ(back->lastDirtyRect.size.width, 180);
    EXPECT_DOUBLE_EQ(back->lastDirtyRect.size.height, 180);
}

// Overlapping and touching marks of one view make one draw with their union.
TEST_F(Display, OverlappingMarksDrawTheViewOnceWithTheirUnion)
{
    RecordingView* a = add("A", R(0, 0, 100, 100));
    a->fillRGB = 0xFF0000;
    window->display();
    a->drawCount = 0;
    a->fillRGB = 0x00FF00;
    a->setNeedsDisplayInRect(R(10, 10, 20, 20));
    a->setNeedsDisplayInRect(R(20, 20, 20, 20)); // overlaps the first
    a->setNeedsDisplayInRect(R(40, 20, 10, 10)); // touches the second
    window->displayIfNeeded();
    EXPECT_EQ(a->drawCount, 1);
    EXPECT_DOUBLE_EQ(a->lastDirtyRect.origin.x, 10);
    EXPECT_DOUBLE_EQ(a->lastDirtyRect.origin.y, 10);
    // The marks span x 10 to 30, 20 to 40 and 40 to 50, so the union is 50 - 10 = 40 wide. In y
    // they reach from 10 to 40, which gives a height of 30.
    EXPECT_DOUBLE_EQ(a->lastDirtyRect.size.width, 40);
    EXPECT_DOUBLE_EQ(a->lastDirtyRect.size.height, 30);
    // One point from each mark, in the order they were made: the second and third are outside the
    // first mark.
    for (NSPoint marked : {P(15, 15), P(35, 35), P(45, 25)}) EXPECT_EQ(window->pixelAtPoint(marked), Opaque(0x00FF00));
    EXPECT_EQ(window->pixelAtPoint(P(80, 80)), Opaque(0xFF0000));
}

// Many scattered marks still draw every one of them, each view once; the nearest are
// joined, not all into one box, so that a view far off their line is left alone.
TEST_F(Display, ManyScatteredMarksAreAllDrawn)
{
    RecordingView* back = add("back", R(0, 0, 200, 200));
    back->fillRGB = 0xFF0000;
    // Covers x 150 to 170 and y 20 to 40, well below the diagonal on which the marks lie, yet
    // inside the box around all of them.
    RecordingView* aside = add("aside", R(150, 20, 20, 20), back);
    window->display();
    back->drawCount = aside->drawCount = 0;
    back->fillRGB = 0x00FF00;
    constexpr int kMarks = 20;
    // The marks start at 0, 10, 20 and so on up to 190 on both axes. Each is 2 points wide, which
    // leaves a gap of 8 to the next.
    for (int i = 0; i < kMarks; ++i) back->setNeedsDisplayInRect(R(i * 10.0, i * 10.0, 2, 2));
    window->displayIfNeeded();
    EXPECT_EQ(back->drawCount, 1);
    // Samples the middle of each mark, so a single mark lost in the joining fails with its index.
    for (int i = 0; i < kMarks; ++i) EXPECT_EQ(window->pixelAtPoint(P(i * 10.0 + 1, i * 10.0 + 1)), Opaque(0x00FF00)) << i;
    EXPECT_EQ(aside->drawCount, 0);
    EXPECT_FALSE(window->viewsNeedDisplay());
}

TEST_F(Display, DrawRectRunsWithACurrentContextInTheViewsOwnCoordinates)
{
    RecordingView* plain = add("plain", R(0, 0, 100, 100));
    RecordingView* flipped = add("flipped", R(100, 100, 100, 100));
    flipped->flipped = true;
    RecordingView* corner = add("corner", R(0, 0, 10, 10), flipped); // top left of the flipped view
    plain->fillRGB = 0xFF0000;
    corner->fillRGB = 0x0000FF;
    window->display();
    EXPECT_TRUE(plain->hadContext);
    // The context follows the view being drawn: unflipped for this one and flipped for the next,
    // within the same pass.
    EXPECT_FALSE(plain->contextWasFlipped);
    EXPECT_TRUE(flipped->contextWasFlipped);
    EXPECT_EQ(window->pixelAtPoint(P(50, 50)), Opaque(0xFF0000));
    // The flipped view covers window y 100 to 200, so its child at y 0 with height 10 shows at 190
    // to 200. The point is the child's middle.
    EXPECT_EQ(window->pixelAtPoint(P(105, 195)), Opaque(0x0000FF));
    // Here the child would show if its frame were measured from the bottom edge.
    EXPECT_NE(window->pixelAtPoint(P(105, 105)), Opaque(0x0000FF));
}

TEST_F(Display, SubviewsAreClippedToTheirSuperviewAndHiddenViewsDoNotDraw)
{
    RecordingView* box = add("box", R(0, 0, 50, 50));
    // Covers 25 to 125 in the window, while its superview ends at 50. The point at 40 is inside
    // both, the one at 60 only inside this view's own frame.
    RecordingView* spill = add("spill", R(25, 25, 100, 100), box);
    spill->fillRGB = 0x00FF00;
    RecordingView* hidden = add("hidden", R(150, 150, 20, 20));
    hidden->fillRGB = 0xFF00FF;
    hidden->setHidden(YES);
    window->display();
    EXPECT_EQ(window->pixelAtPoint(P(40, 40)), Opaque(0x00FF00));
    EXPECT_NE(window->pixelAtPoint(P(60, 60)), Opaque(0x00FF00));
    EXPECT_EQ(hidden->drawCount, 0);
    // The result is in the view's own coordinates, so it starts at 0 and not at 25. What is left
    // of the superview from there is 50 - 25 = 25 in both directions.
    NSRect visible = spill->visibleRect();
    EXPECT_DOUBLE_EQ(visible.origin.x, 0);
    EXPECT_DOUBLE_EQ(visible.size.width, 25);
    EXPECT_DOUBLE_EQ(visible.size.height, 25);
}

TEST_F(Display, AnExceptionInOneDrawRectLeavesTheOthersDrawn)
{
    // Added before the good view and so drawn before it: an exception that ended the pass would
    // leave the good one undrawn.
    RecordingView* bad = add("bad", R(0, 0, 50, 50));
    bad->throwInDraw = true;
    RecordingView* good = add("good", R(60, 60, 50, 50));
    good->fillRGB = 0x123456;
    EXPECT_NO_THROW(window->display());
    EXPECT_TRUE(logged("drawRect failed on purpose"));
    EXPECT_EQ(good->drawCount, 1);
    EXPECT_EQ(window->pixelAtPoint(P(70, 70)), Opaque(0x123456));
}

namespace {

// A view that draws with values gone wrong: a scale of zero, a layer and text at a
// NaN point, an image squeezed into an empty rectangle. Each of them is refused.
class MisdrawingView : public NSSubclass<MisdrawingView, NSView> {
public:
    void drawRect(NSRect) override
    {
        CGContextRef port = NSGraphicsContext::currentContext()->graphicsPort();
        const double nan = std::nan("");
        CGContextSaveGState(port);
        // A vertical scale of zero gives a matrix with no inverse. The save and restore around it
        // keep it from reaching the calls that follow.
        CGContextConcatCTM(port, CGAffineTransformMakeScale(40, 0));
        CGContextRestoreGState(port);
        CGLayerRef layer = CGLayerCreateWithContext(port, CGSizeMake(4, 4), nullptr);
        CGContextDrawLayerAtPoint(port, CGPointMake(nan, 3), layer);
        // A Create call hands its caller a reference, so the layer is given back in the same
        // method.
        CGLayerRelease(layer);
        NSStringDrawing::drawAtPoint("text"_ns, NSMakePoint(nan, 1), nil);
        NSImage* image = NSImage::alloc()->initWithSize(NSMakeSize(4, 4));
        image->drawInRect(NSMakeRect(0, 0, 0, 10), NSZeroRect, NSCompositeSourceOver, 1.0);
        image->release();
        // Counted last, so a draws value of 1 also proves that no call above threw out of the
        // method.
        ++draws;
    }
    int draws = 0;
};

} // namespace

TEST_F(Display, AViewDrawingWithSingularOrNaNGeometryLeavesTheViewsAfterItDrawn)
{
    auto* bad = static_cast<MisdrawingView*>(MisdrawingView::alloc()->initWithFrame(R(0, 0, 50, 50)));
    window->contentView()->addSubview(bad);
    // The superview holds its own reference, so the pointer stays good for the check of draws
    // below.
    bad->release();
    RecordingView* good = add("good", R(60, 60, 50, 50));
    good->fillRGB = 0xFF0000;
    window->display();
    EXPECT_EQ(bad->draws, 1);
    EXPECT_EQ(window->pixelAtPoint(P(70, 70)), Opaque(0xFF0000));
    // The next pass draws into the same window normally too.
    good->fillRGB = 0x0000FF;
    window->display();
    EXPECT_EQ(window->pixelAtPoint(P(70, 70)), Opaque(0x0000FF));
}

TEST_F(Display, AViewMarkedOutsideAWindowDrawsWhenItJoinsOne)
{
    RecordingView* loose = RecordingView::make("loose", R(0, 0, 20, 20));
    // The view has no window yet, so the run loop has nothing to draw it into and the count stays
    // 0.
    loose->setNeedsDisplay(YES);
    TkEventDriver::runLoop();
    EXPECT_EQ(loose->drawCount, 0);
    window->contentView()->addSubview(loose);
    loose->release();
    TkEventDriver::runLoop();
    // The early mark and the joining of the window together make one draw, not two.
    EXPECT_EQ(loose->drawCount, 1);
}

TEST_F(Display, ScreenshotWritesAPNGOfTheWindow)
{
    RecordingView* a = add("A", R(0, 0, 200, 200));
    a->fillRGB = 0x336699;
    window->display();
    std::string path = NibFolder() + "/display.png";
    // Stops the test on failure, since reading on would look at a missing file or an old one.
    ASSERT_TRUE(window->writeContentsToPNGFile(NSString::stringWithStdString(path)));
    CGContextRef read = CGBitmapContextCreateWithPNGFile(path.c_str());
    ASSERT_NE(read, nullptr);
    CGPixel pixel = CGBitmapContextGetPixel(read, 100, 100);
    // The three parts of 0x336699 differ, so channels written or read in the wrong order would
    // fail here.
    EXPECT_EQ(pixel.red, 0x33);
    EXPECT_EQ(pixel.green, 0x66);
    EXPECT_EQ(pixel.blue, 0x99);
    CGContextRelease(read);
}
