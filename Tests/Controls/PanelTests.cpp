// The panels and labels on a headless window: the fill panel's fills, frames and
// menu-bar look, the image view's placement, opacity and click, the rounded panels,
// the link label and the section caption, drawn and driven with synthetic events.
#include "TaVo_FillRect.h"
#include "TaVo_ImageView.h"
#include "TaVo_NoTabHeader.h"
#include "TaVo_RoundRect.h"
#include "TaVo_RoundRect2.h"
#include "TaVo_URLLabel.h"

#include "support/ControlNib.h"
#include "support/ControlWindow.h"
#include "support/Pixels.h"

#include <cmath>

namespace {

// One shared style serves both the controls and the expected colours, so the tests compare against
// what the style gives instead of repeating its colours, except for the gradient stops written out
// below.
TaVo_GUIStyle* Style() { return TaVo_GUIStyle::sharedStyle(); }

// The colour of a two-stop vertical gradient of the style (no gamma correction in
// these programs) at row y of a height h, from the bottom.
RGBA GradientInk(NSColor* start, NSColor* end, double y, double h)
{
    // The half point samples the row at its centre, so no row shows a pure stop: with h 40, row 1
    // gives 1.5 / 40 = 0.0375 and row 38 gives 38.5 / 40 = 0.9625.
    return Mix(Opaque(start), Opaque(end), (y + 0.5) / h);
}

// The stops of the style's toolbar and rectangle-fill gradients.
RGBA ToolbarInk(double y, double h)
{
    // The stops are written out here, not read from the style, so a change to the style's toolbar
    // gradient has to be repeated in these numbers.
    return GradientInk(NSColor::colorWithCalibratedRed(0.082, 0.067, 0.072, 1),
                       NSColor::colorWithCalibratedRed(0.18, 0.18, 0.18, 1), y, h);
}
RGBA RectFillInk(double y, double h)
{
    return GradientInk(NSColor::colorWithCalibratedRed(0.088, 0.086, 0.089, 1),
                       NSColor::colorWithCalibratedRed(0.121, 0.12, 0.124, 1), y, h);
}

// Places one control in the headless window and reads its pixels back. Tests give pixel positions
// in the control's own coordinates but pointer positions in the window's, so a point (50, 30) on a
// panel at (20, 20) is (30, 10) inside it.
class Panels : public ControlWindowTest {
protected:
    // The control goes through place(), and the tests do not release it; a test that retains one
    // balances only its own retain.
    template <class Control> Control* make(NSRect frame)
    {
        return place(static_cast<Control*>(Control::alloc()->initWithFrame(frame)));
    }
    // Only pending drawing is done before the read. A setter that is followed directly by pixel()
    // must therefore mark the view for redisplay itself, or the old pixel comes back.
    std::uint32_t pixel(NSView* view, double x, double y)
    {
        window->displayIfNeeded();
        return window->pixelAtPoint(view->convertPointToView(NSMakePoint(x, y), nil));
    }
    // The point (199, 199) lies beyond every frame used in this fixture's tests, the furthest of
    // which ends at x 180 and y 140. It is read without displaying first.
    std::uint32_t background() const { return window->pixelAtPoint(NSMakePoint(199, 199)); }
};

// --- Fill panel -------------------------------------------------------------------

TEST_F(Panels, AFillPanelFillsItsRoundedRectangleWithTheToolbarColourAtFirst)
{
    // A panel of 100 by 30 has its last column at 99 and its last row at 29, which is where the
    // edge samples below come from.
    auto* panel = make<TaVo_FillRect>(NSMakeRect(20, 20, 100, 30));
    EXPECT_TRUE(PixelNear(pixel(panel, 0, 15), PixelOf(Opaque(Style()->toolBarColor()))));
    EXPECT_TRUE(PixelNear(pixel(panel, 99, 29), background(), 40)); // the corner, radius 3
    EXPECT_TRUE(PixelNear(pixel(panel, 50, 29), PixelOf(Opaque(Style()->toolBarColor()))));
    EXPECT_FALSE(panel->drawsFrame());
    EXPECT_FALSE(panel->isFlipped());
    // Another colour replaces the rendered panel.
    panel->setFillColor(Style()->controlFillColor());
    EXPECT_TRUE(PixelNear(pixel(panel, 50, 15), PixelOf(Opaque(Style()->controlFillColor()))));
}

TEST_F(Panels, InMenuBarModeOnlyTheWhiteFrameIsDrawn)
{
    auto* panel = make<TaVo_FillRect>(NSMakeRect(20, 20, 100, 30));
    panel->setMenubarMode();
    EXPECT_TRUE(panel->isMenuBarMode());
    // The frame is expected as an opaque dark grey, 0.18 in each channel, and not as pure white.
    const std::uint32_t frame = PixelOf(Opaque(0.18, 0.18, 0.18));
    EXPECT_TRUE(PixelNear(pixel(panel, 0, 15), frame));
    EXPECT_TRUE(PixelNear(pixel(panel, 99, 15), frame));
    EXPECT_TRUE(PixelNear(pixel(panel, 50, 0), frame));
    EXPECT_TRUE(PixelNear(pixel(panel, 50, 29), frame));
    EXPECT_TRUE(PixelNear(pixel(panel, 1, 15), background())); // one point wide, inside the outline
    EXPECT_TRUE(PixelNear(pixel(panel, 50, 15), background())); // and no fill
}

TEST_F(Panels, AGradientFillFollowsItsStopsAndAColourFillTakesOverAgain)
{
    auto* panel = make<TaVo_FillRect>(NSMakeRect(20, 20, 100, 40));
    // Setting a gradient is enough to switch the panel from its colour fill; there is no separate
    // call for the mode.
    panel->setGradientFill(Style()->toolbarGradient());
    EXPECT_TRUE(panel->fillsWithGradient());
    for (double y : {1.0, 20.0, 38.0})
        EXPECT_TRUE(PixelNear(pixel(panel, 50, y),
                              PixelOf(ToolbarInk(y, 40))))
            << y;
    // Setting a colour drops the gradient mode. Rows 1 and 38 must then be the same exact red,
    // which a gradient left underneath or a stale rendering would not give.
    panel->setFillColor(NSColor::redColor());
    EXPECT_FALSE(panel->fillsWithGradient());
    EXPECT_EQ(pixel(panel, 50, 1), 0xFFFF0000u);
    EXPECT_EQ(pixel(panel, 50, 38), 0xFFFF0000u);
    // No gradient to fill with: the fill colour.
    panel->setGradientFill(nil);
    // The red set before the nil gradient is still remembered and is what the panel falls back to.
    EXPECT_EQ(pixel(panel, 50, 20), 0xFFFF0000u);
}

// The main view frames its toolbar panel: black, two points wide, over the gradient.
TEST_F(Panels, APanelOutsideMenuBarModeStrokesItsFrameAfterTheFill)
{
    auto* panel = make<TaVo_FillRect>(NSMakeRect(20, 20, 100, 40));
    panel->setGradientFill(Style()->toolbarGradient());
    // This call also switches the frame on: a new panel draws none, and nothing here calls
    // setDrawFrame(YES).
    panel->setFrameColor(NSColor::blackColor(), 2);
    panel->setRadius(5);
    EXPECT_EQ(panel->frameWidth(), 2.0f);
    // The whole width of 2 lies inside the bounds, in columns 0 and 1 and in 98 and 99. A stroke
    // centred on the edge would lose half of itself and leave columns 1 and 98 in the gradient.
    for (double x : {0.0, 1.0, 98.0, 99.0}) EXPECT_EQ(pixel(panel, x, 20), 0xFF000000u) << x;
    EXPECT_EQ(pixel(panel, 50, 39), 0xFF000000u);
    EXPECT_EQ(pixel(panel, 50, 0), 0xFF000000u);
    EXPECT_NE(pixel(panel, 2, 20), 0xFF000000u);
    // Switched off, the panel is filled only.
    panel->setDrawFrame(NO);
    // Without the frame the fill reaches column 0, so it is not inset by the frame width. Row 20
    // of 40 lies at 20.5 / 40 = 0.5125 of the gradient.
    EXPECT_TRUE(PixelNear(pixel(panel, 0, 20), PixelOf(ToolbarInk(20, 40))));
}

TEST_F(Panels, TheRadiusIsTruncatedToWholePoints)
{
    // Draws a fresh white panel at the same place for each radius and returns the 36 pixels of its
    // lower left corner. The panel is removed afterwards so that the next one is drawn over bare
    // background and the blocks can be compared exactly.
    auto corner = [&](float radius) {
        auto* panel = make<TaVo_FillRect>(NSMakeRect(20, 100, 40, 40));
        panel->setFillColor(NSColor::whiteColor());
        panel->setRadius(radius);
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) pixels.push_back(pixel(panel, x, y));
        panel->removeFromSuperview();
        return pixels;
    };
    // Rounding would turn 4.7 into 5, truncation turns it into 4. The two inequalities show that
    // the sampled block really tells neighbouring radii apart, without which the equality would
    // prove nothing.
    EXPECT_EQ(corner(4.7f), corner(4.0f));
    EXPECT_NE(corner(4.7f), corner(5.0f));
    EXPECT_NE(corner(4.0f), corner(3.0f));
}

TEST_F(Panels, APanelSwallowsClicksAndTakesTheFirstClick)
{
    auto* panel = make<TaVo_FillRect>(NSMakeRect(20, 20, 100, 30));
    TkEventDriver(window).click(NSMakePoint(50, 30));
    EXPECT_EQ(window->firstResponder(), panel);
    EXPECT_TRUE(log->codes.empty());
    // In AppKit a view that answers yes here also receives the click that activates its window.
    // The answer must not depend on the event, which is nil.
    EXPECT_TRUE(panel->acceptsFirstMouse(nil));
}

// --- Image view ---------------------------------------------------------------------

// A picture of four coloured quadrants: red lower left, green lower right, blue
// upper left, white upper right.
NSImage* QuadrantImage(double width, double height)
{
    // The caller owns the returned image and has to release it, as show() does.
    NSImage* image = NSImage::alloc()->initWithSize(NSMakeSize(width, height));
    image->lockFocus();
    // For an odd size the quadrants meet at half points, at 20.5 for a width of 41, so tests of
    // such sizes sample away from the middle.
    const double w = width / 2, h = height / 2;
    NSColor::redColor()->setFill();
    NSRectFill(NSMakeRect(0, 0, w, h));
    NSColor::greenColor()->setFill();
    NSRectFill(NSMakeRect(w, 0, w, h));
    NSColor::blueColor()->setFill();
    NSRectFill(NSMakeRect(0, h, w, h));
    NSColor::whiteColor()->setFill();
    NSRectFill(NSMakeRect(w, h, w, h));
    image->unlockFocus();
    return image;
}

// Adds an image view of 60 by 50 at (40, 40). Pointer tests use the window point (60, 60), which
// is (20, 20) in the view, and (150, 150), which is outside it.
class ImageView : public Panels {
protected:
    void SetUp() override
    {
        Panels::SetUp();
        view = make<TaVo_ImageView>(NSMakeRect(40, 40, 60, 50));
    }
    // The image is released straight after it is handed over, so the view must hold on to it until
    // it draws. Redisplay is requested explicitly, so these tests do not depend on setImage()
    // asking for it.
    void show(double width, double height)
    {
        NSImage* image = QuadrantImage(width, height);
        view->setImage(image);
        image->release();
        view->setNeedsDisplay(YES);
    }
    TaVo_ImageView* view = nullptr;
};

TEST_F(ImageView, ASmallerImageIsCentredAtItsOwnSize)
{
    // The margins are (60 - 40) / 2 and (50 - 30) / 2, both 10, so the image covers columns 10 to
    // 49 and rows 10 to 39.
    show(40, 30); // at (10, 10)
    EXPECT_EQ(pixel(view, 10, 10), 0xFFFF0000u);
    EXPECT_EQ(pixel(view, 49, 10), 0xFF00FF00u);
    EXPECT_EQ(pixel(view, 10, 39), 0xFF0000FFu);
    EXPECT_EQ(pixel(view, 49, 39), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(view, 9, 10), background());
    EXPECT_EQ(pixel(view, 50, 39), background());
    EXPECT_EQ(pixel(view, 10, 40), background());
    // Both margins come to 19 / 2 = 9.5 and are cut to 9, which leaves the spare point at the
    // right and the top.
    show(41, 31); // odd margins are truncated: at (9, 9)
    EXPECT_EQ(pixel(view, 9, 9), 0xFFFF0000u);
    EXPECT_EQ(pixel(view, 8, 9), background());
}

TEST_F(ImageView, ALargerImageIsDrawnFromTheOriginAndCutOffAtTheTopAndRight)
{
    // The quadrants meet at (40, 35) when the image starts at the origin. Centring would put it at
    // (-10, -10) and the meeting point at (30, 25), so the sample at (39, 34) would be white
    // instead of red.
    show(80, 70);
    EXPECT_EQ(pixel(view, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixel(view, 39, 34), 0xFFFF0000u);
    EXPECT_EQ(pixel(view, 40, 0), 0xFF00FF00u);
    EXPECT_EQ(pixel(view, 0, 35), 0xFF0000FFu);
    EXPECT_EQ(pixel(view, 59, 49), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(view, 60, 20), background()); // nothing beyond the view
}

TEST_F(ImageView, AWiderButNotTallerImageIsCentredVerticallyAndShiftedLeft)
{
    // Being too large in one direction does not switch to drawing from the origin: the horizontal
    // margin is simply negative, (60 - 80) / 2 = -10. Ten columns are cut off at each side and the
    // colours change at 40 - 10 = 30.
    show(80, 30); // at (-10, 10)
    EXPECT_EQ(pixel(view, 0, 10), 0xFFFF0000u);
    EXPECT_EQ(pixel(view, 29, 10), 0xFFFF0000u);
    EXPECT_EQ(pixel(view, 30, 10), 0xFF00FF00u); // the image's middle, 10 points left of the view's
    EXPECT_EQ(pixel(view, 59, 39), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(view, 20, 9), background());
    EXPECT_EQ(pixel(view, 20, 40), background());
}

TEST_F(ImageView, UnderThePointerItIsDrawnAtThreeQuartersOpacityWhateverItsAlpha)
{
    // An image of the view's own size starts at (0, 0), so the sample at (5, 5) lies in the red
    // quadrant.
    show(60, 50);
    view->setAlpha(0.2f);
    EXPECT_TRUE(PixelNear(pixel(view, 5, 5), Over(Opaque(1, 0, 0), 0.2, background())));
    TkEventDriver(window).moveTo(NSMakePoint(60, 60));
    EXPECT_TRUE(view->isHighlighted());
    EXPECT_TRUE(PixelNear(pixel(view, 5, 5), Over(Opaque(1, 0, 0), 0.75, background())));
    // An alpha set during hover does not show at once but is kept: when the pointer leaves, the
    // image is drawn fully opaque, not at the earlier 0.2.
    view->setAlpha(1.0f);
    EXPECT_TRUE(PixelNear(pixel(view, 5, 5), Over(Opaque(1, 0, 0), 0.75, background())));
    TkEventDriver(window).moveTo(NSMakePoint(150, 150));
    EXPECT_EQ(pixel(view, 5, 5), 0xFFFF0000u);
}

TEST_F(ImageView, WithoutAnImageNothingIsDrawn)
{
    view->setNeedsDisplay(YES);
    EXPECT_EQ(pixel(view, 30, 25), background());
    EXPECT_FALSE(view->isOpaque());
}

TEST_F(ImageView, AClickReleasedInsideSendsTheActionAndOneReleasedOutsideNothing)
{
    show(60, 50);
    TkEventDriver user(window);
    user.moveTo(NSMakePoint(60, 60));
    user.mouseDown(NSMakePoint(60, 60));
    EXPECT_EQ(window->firstResponder(), view);
    // Leaving the view with the button down does not end the highlight; only the release does, and
    // because it happens outside no action is sent.
    user.dragTo(NSMakePoint(150, 150));
    EXPECT_TRUE(view->isHighlighted()); // held while the button is down
    user.mouseUp(NSMakePoint(150, 150));
    EXPECT_FALSE(view->isHighlighted());
    EXPECT_TRUE(log->codes.empty());
    user.moveTo(NSMakePoint(60, 60));
    user.click(NSMakePoint(60, 60));
    EXPECT_EQ(log->codes.size(), 1u);
    EXPECT_EQ(log->codes[0], kGestureValueChange); // no gesture of its own
    EXPECT_TRUE(view->isHighlighted());
}

TEST_F(ImageView, ResettingItsTrackingTakesTheHoverStateFromThePointer)
{
    // Entering and leaving first gives a known starting state, with the highlight off.
    TkEventDriver(window).moveTo(NSMakePoint(60, 60));
    TkEventDriver(window).moveTo(NSMakePoint(150, 150));
    ASSERT_FALSE(view->isHighlighted());
    // Removal from the superview gives up the superview's reference, so the test holds its own
    // until the view has been added again.
    view->retain();
    view->removeFromSuperview();
    TkEventDriver(window).moveTo(NSMakePoint(60, 60)); // the pointer arrives while it is away
    window->contentView()->addSubview(view);
    view->release();
    // No enter event reached the view while it was out of the window, so the highlight can only
    // come from resetTrackingRect() looking up where the pointer is now.
    view->resetTrackingRect();
    EXPECT_TRUE(view->isHighlighted());
}

// --- Rounded panels -------------------------------------------------------------------

TEST_F(Panels, ARoundedPanelIsFilledWithTheRectangleGradientInsideItsOutline)
{
    auto* panel = make<TaVo_RoundRect>(NSMakeRect(20, 20, 120, 40));
    // The outline is inset by one point for its line width of 2; the gradient spans
    // the whole panel.
    for (double y : {2.0, 20.0, 37.0})
        EXPECT_TRUE(PixelNear(pixel(panel, 60, y),
                              PixelOf(RectFillInk(y, 40))))
            << y;
    EXPECT_EQ(pixel(panel, 0, 20), background());
    EXPECT_EQ(pixel(panel, 119, 20), background());
    EXPECT_EQ(pixel(panel, 60, 39), background());
    EXPECT_TRUE(PixelNear(pixel(panel, 1, 20), PixelOf(RectFillInk(20, 40))));
    EXPECT_EQ(pixel(panel, 1, 1), background()); // the rounded corner, radius 5
    EXPECT_FALSE(panel->isOpaque());
    // A new outline is rendered at the next draw.
    panel->initFrameRects(NSMakeRect(0, 0, 60, 40));
    // The view is still 120 wide but its outline now ends before 60, so column 90 shows the
    // background. Only pending drawing is done here, so initFrameRects() must request it.
    EXPECT_EQ(pixel(panel, 90, 20), background());
    EXPECT_NE(pixel(panel, 30, 20), background());
}

TEST_F(Panels, OnlyTheSecondRoundedPanelTakesTheFirstClick)
{
    auto* plain = make<TaVo_RoundRect>(NSMakeRect(0, 0, 20, 20));
    auto* second = make<TaVo_RoundRect2>(NSMakeRect(30, 0, 20, 20));
    EXPECT_FALSE(plain->acceptsFirstMouse(nil));
    EXPECT_TRUE(second->acceptsFirstMouse(nil));
}

// --- Link label -------------------------------------------------------------------

class URLLabel : public Panels {
protected:
    void SetUp() override
    {
        Panels::SetUp();
        // Replaces the launching of programs by a recorder, so no browser opens and each launch
        // can be inspected. The recorder captures the fixture and must not outlive it.
        NSWorkspace::setLauncher([this](const std::vector<std::string>& argv) {
            launches.push_back(argv);
            return YES;
        });
        label = make<TaVo_URLLabel>(NSMakeRect(20, 20, 160, 20));
    }
    void TearDown() override
    {
        // The launcher is set on the class, not on an object, so it would survive the test and
        // write into a destroyed fixture if it were left in place.
        NSWorkspace::setLauncher({});
        Panels::TearDown();
    }
    // One entry for each launch, holding its arguments; the tests read the address from the last
    // one.
    std::vector<std::vector<std::string>> launches;
    TaVo_URLLabel* label = nullptr;
};

TEST_F(URLLabel, AClickOpensTheAddressAtOnceAndSendsNoAction)
{
    // The text shown and the address differ on purpose, so the check on the launch shows which of
    // the two is opened.
    label->setLabel("www.example.org"_ns, "https://www.example.org/tarvokinelle"_ns);
    TkEventDriver user(window);
    user.mouseDown(NSMakePoint(100, 30));
    ASSERT_EQ(launches.size(), 1u); // on the press
    EXPECT_EQ(launches[0].back(), "https://www.example.org/tarvokinelle");
    user.mouseUp(NSMakePoint(100, 30));
    EXPECT_EQ(launches.size(), 1u);
    EXPECT_TRUE(log->codes.empty());
    EXPECT_EQ(window->firstResponder(), label);
}

TEST_F(URLLabel, ItKeepsCopiesOfItsStrings)
{
    NSMutableString* text = NSMutableString::stringWithString("Plondavertisk"_ns);
    NSMutableString* address = NSMutableString::stringWithString("https://example.org/"_ns);
    label->setLabel(text, address);
    // Both strings are changed after being handed over. Had the label only retained them, its text
    // would read on and the click would open the new contents.
    text->appendString(" and more"_ns);
    address->setString("not an address"_ns);
    EXPECT_EQ(label->labelString()->stdString(), "Plondavertisk");
    TkEventDriver(window).click(NSMakePoint(100, 30));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].back(), "https://example.org/");
}

TEST_F(URLLabel, WithoutAnAddressAClickOpensNothing)
{
    // The first click comes before any setLabel() call, the second after a nil address was set;
    // both must be harmless.
    TkEventDriver(window).click(NSMakePoint(100, 30));
    EXPECT_TRUE(launches.empty());
    label->setLabel("nowhere"_ns, nil);
    TkEventDriver(window).click(NSMakePoint(100, 30));
    EXPECT_TRUE(launches.empty());
}

TEST_F(URLLabel, ItsCentredUnderlinedTextTurnsToTheTabOffColourUnderThePointer)
{
    label->setLabel("www.example.org"_ns, "https://www.example.org/"_ns);
    label->setNeedsDisplay(YES);
    window->displayIfNeeded();
    const NSRect area = NSMakeRect(20, 20, 160, 20);
    // The box around the drawn text is kept and used again for the hover colour, which relies on
    // the text staying where it is.
    auto ink = InkBox(window, area, background());
    ASSERT_TRUE(ink.has_value());
    NSDictionary* attributes = NSDictionary::dictionaryWithObjectForKey(Style()->urlFont(), NSFontAttributeName);
    const NSSize text = NSStringDrawing::sizeWithAttributes("www.example.org"_ns, attributes);
    // The left margin is truncated before half the text is added. A text 91 wide would start at 20
    // + trunc(34.5) = 54 and have its centre at 99.5, not at 100.
    EXPECT_NEAR(ink->origin.x + ink->size.width / 2, 20 + std::trunc((160 - text.width) / 2) + text.width / 2, 2);
    EXPECT_GE(ink->origin.y, 20 + std::trunc((20 - text.height) / 2) - 1);
    EXPECT_GE(ink->size.width, text.width - 2); // the underline runs under all of it
    // Letter edges are blended with the background, so the strongest pixel stands for the text
    // colour, with a tolerance of 30 for strokes too thin to reach it fully.
    EXPECT_TRUE(PixelNear(StrongestInk(window, *ink, background()), PixelOf(Opaque(Style()->labelColor())), 30));
    TkEventDriver(window).moveTo(NSMakePoint(100, 30));
    EXPECT_TRUE(label->isHighlighted());
    window->displayIfNeeded();
    EXPECT_TRUE(PixelNear(StrongestInk(window, *ink, background()), PixelOf(Opaque(Style()->tabOffColor())), 30));
    TkEventDriver(window).moveTo(NSMakePoint(100, 150));
    EXPECT_FALSE(label->isHighlighted());
}

// --- Section caption -----------------------------------------------------------------

TEST_F(Panels, ASectionCaptionIsShadedFramedAndCaptionedTestUntilSet)
{
    auto* header = make<TaVo_NoTabHeader>(NSMakeRect(20, 100, 120, 20));
    EXPECT_EQ(header->label()->stdString(), "Test");
    header->setNeedsDisplay(YES);
    // Framed in black one point inside the bounds; the tab colour under the highlight
    // gradient (clear at the bottom, black at a quarter at the top).
    EXPECT_EQ(pixel(header, 0, 10), 0xFF000000u);
    EXPECT_EQ(pixel(header, 119, 10), 0xFF000000u);
    EXPECT_EQ(pixel(header, 60, 0), 0xFF000000u);
    const RGBA tab = Opaque(Style()->tabOnColor());
    for (double y : {1.0, 18.0}) {
        // Black laid over a colour at this opacity scales each channel by 1 - shade. Row 18 gives
        // 0.25 * 18.5 / 20 = 0.23125, so about 77 percent of the tab colour remains; row 1 loses
        // under 2 percent.
        const double shade = 0.25 * (y + 0.5) / 20;
        const RGBA shaded = Opaque(tab[0] * (1 - shade), tab[1] * (1 - shade), tab[2] * (1 - shade));
        EXPECT_TRUE(PixelNear(pixel(header, 5, y), PixelOf(shaded)))
            << y;
    }
    // The caption centred in the title rectangle, an eighth of its height up.
    NSMutableString* caption = NSMutableString::stringWithString("Filter"_ns);
    // The caption is changed after this call and the label must still read "Filter", so the header
    // has to copy the string.
    header->setLabel(caption);
    caption->appendString(" 2"_ns);
    EXPECT_EQ(header->label()->stdString(), "Filter");
    header->setNeedsDisplay(YES);
    window->displayIfNeeded();
    // The fill changes from row to row, so one reference colour can only be approximate; it is
    // taken at mid height, in a column the centred caption does not reach.
    const std::uint32_t middle = pixel(header, 5, 10);
    // The search area stays two points inside the header on each side, so the black frame is not
    // taken for ink.
    const auto ink = InkBox(window, NSMakeRect(22, 102, 116, 16), middle, 30);
    ASSERT_TRUE(ink.has_value());
    NSDictionary* attributes = NSDictionary::dictionaryWithObjectForKey(Style()->menuFont(), NSFontAttributeName);
    const NSSize text = NSStringDrawing::sizeWithAttributes("Filter"_ns, attributes);
    // The title rectangle is the header inset by one point: 118 by 18 from (21, 101).
    EXPECT_NEAR(ink->origin.x + ink->size.width / 2, 21 + std::trunc((118 - text.width) / 2) + text.width / 2, 1.5);
    // A text 14 high would start at 101 + trunc(4 / 2) + 14 / 8 = 104.75. The checks below allow
    // one point of slack at either end.
    const double bottom = 101 + std::trunc((18 - text.height) / 2) + text.height / 8;
    EXPECT_GE(ink->origin.y, bottom - 1);
    EXPECT_LE(ink->origin.y + ink->size.height, bottom + text.height + 1);
    const std::uint32_t letters = StrongestInk(window, *ink, middle);
    // Only the blue channel, the lowest byte, is examined.
    EXPECT_LT(letters & 0xFF, 40u); // black
}

// --- From interface files -------------------------------------------------------------

TEST_F(Panels, EveryPanelCanBeMadeByAnInterfaceFile)
{
    for (const char* name :
         {"TaVo_FillRect", "TaVo_ImageView", "TaVo_RoundRect", "TaVo_RoundRect2", "TaVo_URLLabel", "TaVo_NoTabHeader"}) {
        // The class is found by its name at run time, so the result is typed only as the common
        // base; the name check below makes sure that it is the class asked for.
        auto* panel = ControlFromInterfaceFile<TaVo_BaseControl>(name, FrameSetting(0, 0, 80, 20));
        ASSERT_NE(panel, nil) << name;
        EXPECT_EQ(panel->getClass()->name(), name);
        EXPECT_NE(dynamic_cast<NSActionCell*>(panel->cell()), nil) << name;
        EXPECT_FALSE(panel->isFlipped()) << name;
        window->contentView()->addSubview(panel);
        // The superview keeps the panel after this release, so it must not be used once it has
        // been removed below.
        panel->release();
        window->display(); // draws without a setter having been called
        panel->removeFromSuperview();
    }
}

} // namespace
