// The bar slider through synthetic events on a headless window: presses (on and away
// from the handle, with option in each mode), relative drags with and without the fine
// mode and their pinned ends, wheel steps and the gesture codes of each, the hover and
// the hidden pointer; and its pixels: the lit bar and the handle where the geometry
// puts them for a value, the marks of the modes, the highlight.
//
// A vertical slider of 20 × 120: the bar is (5, 5, 10, 110), the handle 12 × 9, the
// travel 110 − 9 = 101 points from y_padding 5; a press at c maps to
// (c − 4 − 5) / 101, and moves the value only when that lies more than 9 / 101 away.
#include "TaVo_BarSlider.h"
#include "TaVo_BundleClasses.h"
#include "TaVo_LineView.h"

#include "support/Pixels.h"
#include "support/ControlWindow.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <unistd.h>

namespace {

constexpr double kTravel = 101;
constexpr double kPadding = 5;

class BarSlider : public ControlWindowTest {
protected:
    void SetUp() override
    {
        ControlWindowTest::SetUp();
        slider = make(NSMakeRect(50, 40, 20, 120));
    }
    TaVo_BarSlider* make(NSRect frame)
    {
        auto* made = place(static_cast<TaVo_BarSlider*>(TaVo_BarSlider::alloc()->initWithFrame(frame)));
        TkEventDriver::runLoop();
        return made;
    }
    // A point of the slider at height y (its own coordinates), in the window.
    NSPoint at(double y, TaVo_BarSlider* of = nullptr) const
    {
        TaVo_BarSlider* s = of ? of : slider;
        return s->convertPointToView(NSMakePoint(10, y), nil);
    }
    NSPoint outside() const { return NSMakePoint(180, 190); }
    // The height of a press that maps to the value.
    static double heightOf(double value) { return value * kTravel + 4 + kPadding; }
    std::vector<AutomationGesture>& codes() { return log->codes; }
    std::vector<float>& values() { return log->values; }

    TaVo_BarSlider* slider = nullptr;
};

TEST_F(BarSlider, StartsInTheMiddleAndSetFloatValueHoldsItsRangeWithoutSending)
{
    EXPECT_FLOAT_EQ(slider->floatValue(), 0.5f);
    const struct {
        float given, stored;
    } cases[] = {{0.25f, 0.25f}, {-0.5f, 0}, {1.5f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0},
                 {std::numeric_limits<float>::infinity(), 1}, {-std::numeric_limits<float>::infinity(), 0}};
    for (const auto& c : cases) {
        slider->setFloatValue(c.given);
        EXPECT_EQ(slider->floatValue(), c.stored) << c.given;
    }
    EXPECT_TRUE(codes().empty());
}

TEST_F(BarSlider, APressOnTheHandleLeavesTheValueAndTheDragMovesItByThePointersMotion)
{
    TkEventDriver user(window);
    user.mouseDown(at(heightOf(0.5)));
    user.dragTo(at(heightOf(0.5) + 10));
    user.dragTo(at(heightOf(0.5) + 30));
    user.mouseUp(at(heightOf(0.5) + 30));
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 0, 0, 2}));
    EXPECT_FLOAT_EQ(values()[0], 0.5f);
    EXPECT_NEAR(values()[1], 0.5 + 10 / kTravel, 1e-6);
    EXPECT_NEAR(values()[2], 0.5 + 30 / kTravel, 1e-6);
    EXPECT_EQ(window->firstResponder(), slider);
}

// The threshold is 9 / 101 of the range, about 0.089: a press 5 points (0.0495) from
// the value leaves it, one 10 points away (0.099) moves it there. An integer division
// would make the threshold 0 and move the value on every press.
TEST_F(BarSlider, APressMovesTheValueOnlyWhenItLiesMoreThanAHandleAway)
{
    const struct {
        double offset; // points from the value's press height
        bool moves;
    } cases[] = {{0, false}, {5, false}, {-5, false}, {8.9, false}, {10, true}, {-10, true}, {40, true}};
    for (const auto& c : cases) {
        slider->setFloatValue(0.5f);
        codes().clear();
        values().clear();
        TkEventDriver user(window);
        user.click(at(heightOf(0.5) + c.offset));
        const double expected = c.moves ? 0.5 + c.offset / kTravel : 0.5;
        EXPECT_NEAR(slider->floatValue(), expected, 1e-6) << c.offset;
        ASSERT_EQ(codes(), (std::vector<AutomationGesture>{1, 2})) << c.offset;
        EXPECT_NEAR(values()[0], expected, 1e-6) << "the begin carries the new value";
    }
}

TEST_F(BarSlider, DragsPastTheEndsPinTheValueOutsideFineMode)
{
    TkEventDriver user(window);
    user.mouseDown(at(heightOf(0.5)));
    user.dragTo(at(30)); // still on the travel: down by 29.5 points
    EXPECT_NEAR(slider->floatValue(), 0.5 - (heightOf(0.5) - 30) / kTravel, 1e-6);
    user.dragTo(at(kPadding - 0.5)); // below y_padding: 0
    EXPECT_EQ(slider->floatValue(), 0);
    user.dragTo(at(kPadding + kTravel + 0.5)); // above the travel's end: 1
    EXPECT_EQ(slider->floatValue(), 1);
    user.dragTo(at(kPadding + kTravel - 10.5)); // back on the travel: relative again
    EXPECT_NEAR(slider->floatValue(), 1 - 11 / kTravel, 1e-6);
    user.mouseUp(at(0));
}

TEST_F(BarSlider, InFineModeOnlyTheScaledMotionCountsClampedAtTheEnds)
{
    TkEventDriver user(window);
    user.mouseDown(at(heightOf(0.5)));
    user.dragTo(at(heightOf(0.5) + 40), NSCommandKeyMask);
    EXPECT_NEAR(slider->floatValue(), 0.5 + 40 / kTravel * 0.15, 1e-6);
    user.dragTo(at(kPadding - 4), NSCommandKeyMask); // below the travel: not pinned
    EXPECT_NEAR(slider->floatValue(), 0.5 + (kPadding - 4 - heightOf(0.5)) / kTravel * 0.15, 1e-6);
    for (int i = 1; i <= 20; ++i) user.dragTo(at(kPadding - 4 + 30 * i), NSCommandKeyMask);
    EXPECT_EQ(slider->floatValue(), 1); // 600 points × 0.15 / 101 up: held at 1
    user.mouseUp(at(200));
}

TEST_F(BarSlider, OptionAtThePressResetsByMode)
{
    const struct {
        BOOL split, amp;
        float after;
    } cases[] = {{NO, NO, 0.2f}, {YES, NO, 0.5f}, {NO, YES, 0.76f}, {YES, YES, 0.76f}};
    for (const auto& c : cases) {
        slider->setSplitSlider(c.split);
        slider->setAmpSlider(c.amp);
        slider->setFloatValue(0.2f);
        codes().clear();
        values().clear();
        TkEventDriver user(window);
        user.click(at(100), NSAlternateKeyMask); // far from the handle: no move to the pointer
        EXPECT_FLOAT_EQ(slider->floatValue(), c.after) << int(c.split) << int(c.amp);
        ASSERT_EQ(codes(), (std::vector<AutomationGesture>{1, 2}));
        EXPECT_FLOAT_EQ(values()[0], c.after);
    }
}

// The first drag step after an option-click measures from that press, not from the
// position an earlier press left behind (60 points lower here).
TEST_F(BarSlider, ADragAfterAnOptionClickMeasuresFromThatPress)
{
    slider->setSplitSlider(YES);
    TkEventDriver user(window);
    user.click(at(20));
    user.mouseDown(at(80), NSAlternateKeyMask);
    ASSERT_FLOAT_EQ(slider->floatValue(), 0.5f);
    user.dragTo(at(85));
    EXPECT_NEAR(slider->floatValue(), 0.5 + 5 / kTravel, 1e-6);
    user.mouseUp(at(85));
}

TEST_F(BarSlider, WheelStepsMoveByAHundredthOrAThousandthAndOpenAGestureTheExitCloses)
{
    TkEventDriver user(window);
    user.moveTo(at(60));
    user.scroll(at(60), 0, 3);
    EXPECT_NEAR(slider->floatValue(), 0.53, 1e-6);
    user.scroll(at(60), 0, -2, NSCommandKeyMask);
    EXPECT_NEAR(slider->floatValue(), 0.528, 1e-6);
    user.scroll(at(60), 5, 0); // a vertical slider ignores sideways motion
    EXPECT_NEAR(slider->floatValue(), 0.528, 1e-6);
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 0, 0}));
    user.moveTo(outside());
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 0, 0, 2}));
    for (int i = 0; i < 60; ++i) user.scroll(at(60), 0, 1);
    EXPECT_EQ(slider->floatValue(), 1);
}

TEST_F(BarSlider, AHorizontalSliderTakesTheWheelsSidewaysMotionReversed)
{
    TaVo_BarSlider* across = make(NSMakeRect(30, 170, 120, 20));
    TkEventDriver user(window);
    const NSPoint on = across->convertPointToView(NSMakePoint(60, 10), nil);
    user.moveTo(on);
    user.scroll(on, -2, 0);
    EXPECT_NEAR(across->floatValue(), 0.52, 1e-6);
    user.scroll(on, 0, 4);
    EXPECT_NEAR(across->floatValue(), 0.52, 1e-6);
    // And presses and drags go along x.
    user.mouseDown(across->convertPointToView(NSMakePoint(heightOf(0.52), 10), nil));
    user.dragTo(across->convertPointToView(NSMakePoint(heightOf(0.52) + 20, 3), nil));
    EXPECT_NEAR(across->floatValue(), 0.52 + 20 / kTravel, 1e-5);
    user.mouseUp(across->convertPointToView(NSMakePoint(0, 0), nil));
}

TEST_F(BarSlider, ThePointerHidesFromPressToReleaseAndTheHighlightFollowsIt)
{
    TkEventDriver user(window);
    user.moveTo(at(60));
    EXPECT_TRUE(slider->isHighlighted());
    EXPECT_TRUE(slider->mouseInside());
    user.mouseDown(at(60));
    EXPECT_EQ(NSCursor::hideCount(), 1);
    EXPECT_TRUE(slider->mouseButtonDown());
    user.dragTo(outside());
    EXPECT_TRUE(slider->isHighlighted()) << "a pressed slider stays highlighted outside";
    user.mouseUp(outside());
    EXPECT_EQ(NSCursor::hideCount(), 0);
    EXPECT_FALSE(slider->isHighlighted()) << "released outside";
    EXPECT_FALSE(slider->mouseButtonDown());

    user.moveTo(at(60));
    user.click(at(60));
    EXPECT_TRUE(slider->isHighlighted()) << "released inside";
    user.moveTo(outside());
    EXPECT_FALSE(slider->isHighlighted());
}

TEST_F(BarSlider, ASliderLeavingItsWindowDuringAPressShowsThePointerAgain)
{
    TkEventDriver user(window);
    user.mouseDown(at(60));
    ASSERT_EQ(NSCursor::hideCount(), 1);
    slider->retain();
    slider->removeFromSuperview();
    EXPECT_EQ(NSCursor::hideCount(), 0);
    EXPECT_FALSE(slider->mouseButtonDown());
    slider->release();
}

// A bar no longer than the handle (a 14 × 14 slider: bar 4 long) has no travel: its
// presses and drags leave the value, the protocol's codes still go out, and its
// handle is drawn at a finite place.
TEST_F(BarSlider, ASliderWithoutTravelKeepsItsValue)
{
    TaVo_BarSlider* tiny = make(NSMakeRect(150, 20, 14, 14));
    tiny->setFloatValue(0.3f);
    codes().clear();
    TkEventDriver user(window);
    user.mouseDown(tiny->convertPointToView(NSMakePoint(7, 2), nil));
    user.dragTo(tiny->convertPointToView(NSMakePoint(7, 12), nil));
    user.mouseUp(tiny->convertPointToView(NSMakePoint(7, 12), nil));
    EXPECT_FLOAT_EQ(tiny->floatValue(), 0.3f);
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 0, 2}));
    for (float v : values()) EXPECT_FLOAT_EQ(v, 0.3f);
    window->display();
    // The handle (knob gradient, framed black) at the travel's start: y 5 to 14, x 4 on.
    EXPECT_TRUE(PixelNear(PixelIn(tiny, 4, 6), PixelOf(Grey(0)), 1));
}

// A red square drawn after the controls, to see that they leave the window's drawing
// intact.
class RedSquare : public NSSubclass<RedSquare, NSView> {
public:
    void drawRect(NSRect) override
    {
        NSColor::redColor()->setFill();
        NSRectFill(bounds());
    }
};

TEST_F(BarSlider, ControlsOfNoSizeDrawNothingAndSpareTheirNeighbours)
{
    for (NSRect frame : {NSMakeRect(150, 150, 0, 0), NSMakeRect(150, 120, 3, 0), NSMakeRect(150, 100, 0, 40)}) {
        make(frame)->setFloatValue(std::numeric_limits<float>::quiet_NaN());
        auto* line = place(static_cast<TaVo_LineView*>(TaVo_LineView::alloc()->initWithFrame(frame)));
        line->newPoint(0.5f, 2);
    }
    NSView* square = RedSquare::alloc()->initWithFrame(NSMakeRect(180, 10, 10, 10));
    window->contentView()->addSubview(square);
    square->release();
    window->display();
    EXPECT_EQ(window->pixelAtPoint(square->convertPointToView(NSMakePoint(5, 5), nil)), 0xFFFF0000u);
    EXPECT_TRUE(PixelNear(PixelIn(slider, 10, 20), PixelOf(Grey(0.4)))) << "the slider beside them draws too";
}

// Pixels. The knob gradient runs from (0.131, 0.131, 0.135) at the handle's bottom to
// (0.3, 0.31, 0.32) at its top; the slider gradient from (0.164, 0.188, 0.329) at the
// view's bottom to (0.094, 0.094, 0.155) at its top (no gamma correction here).
RGBA Knob(double t) { return Mix(Opaque(0.131, 0.131, 0.135), Opaque(0.3, 0.31, 0.32), t); }
RGBA Bar(double t) { return Mix(Opaque(0.164, 0.188, 0.329), Opaque(0.094, 0.094, 0.155), t); }
const RGBA kLit = Grey(0.4);

TEST_F(BarSlider, TheLitBarRunsUpToTheHandleWhereTheValuePutsIt)
{
    for (float value : {0.0f, 0.3f, 0.77f, 1.0f}) {
        slider->setFloatValue(value);
        window->display();
        // Near edge trunc(5 + 101 v), far edge 9 higher.
        const int near = static_cast<int>(std::trunc(kPadding + static_cast<float>(kTravel) * value));
        SCOPED_TRACE(value);
        if (near > 6) {
            EXPECT_TRUE(PixelNear(PixelIn(slider, 10, 6), PixelOf(kLit)));
            EXPECT_TRUE(PixelNear(PixelIn(slider, 10, near - 1), PixelOf(kLit)));
        }
        for (int row = near + 1; row < near + 8; ++row)
            EXPECT_TRUE(PixelNear(PixelIn(slider, 10, row), PixelOf(Knob((row - near + 0.5) / 9)), 3)) << row;
        EXPECT_TRUE(PixelNear(PixelIn(slider, 4, near + 4), PixelOf(Grey(0)))) << "the handle's black frame";
        if (near + 10 < 114) {
            EXPECT_TRUE(PixelNear(PixelIn(slider, 10, near + 10), PixelOf(Bar((near + 10.5) / 120)), 3));
        }
    }
}

TEST_F(BarSlider, AHorizontalSliderLightsFromTheLeft)
{
    TaVo_BarSlider* across = make(NSMakeRect(30, 170, 120, 20));
    across->setFloatValue(0.6f);
    window->display();
    const int near = static_cast<int>(std::trunc(kPadding + static_cast<float>(kTravel) * 0.6f));
    EXPECT_TRUE(PixelNear(PixelIn(across, near - 1, 10), PixelOf(kLit)));
    EXPECT_TRUE(PixelNear(PixelIn(across, 7, 10), PixelOf(kLit)));
    EXPECT_TRUE(PixelNear(PixelIn(across, near + 4, 4), PixelOf(Grey(0)))) << "the handle's frame";
    // The shared gradient is turned sideways for this fill: constant up the bar, and
    // still vertical for the others.
    const double t = (near + 20.5) / 120;
    EXPECT_TRUE(PixelNear(PixelIn(across, near + 20, 7), PixelOf(Bar(t)), 3));
    EXPECT_TRUE(PixelNear(PixelIn(across, near + 20, 12), PixelOf(Bar(t)), 3));
    EXPECT_FALSE(TaVo_GUIStyle::sharedStyle()->sliderGradient() == nil);
    slider->setFloatValue(0);
    window->display();
    EXPECT_TRUE(PixelNear(PixelIn(slider, 10, 100), PixelOf(Bar(100.5 / 120)), 3));
}

TEST_F(BarSlider, SplitModeLightsNoBarAndShowsTheCentreMarks)
{
    slider->setFloatValue(0.8f);
    slider->setSplitSlider(YES);
    window->display();
    // Split gradient below the handle where the lit bar was.
    const std::uint32_t below = PixelIn(slider, 10, 20);
    EXPECT_FALSE(PixelNear(below, PixelOf(kLit), 10));
    // Marks 2 wide at the two edges, from y = 0.5 × 120 − 1.5 = 58.5 for 2 points.
    const RGBA outline = Opaque(0.301, 0.306, 0.306);
    EXPECT_TRUE(PixelNear(PixelIn(slider, 0, 59), PixelOf(outline)));
    EXPECT_TRUE(PixelNear(PixelIn(slider, 19, 59), PixelOf(outline)));
    EXPECT_EQ(PixelIn(slider, 0, 62), PixelIn(slider, 0, 30)) << "the window's background beside the frame";
    slider->setSplitSlider(NO);
    window->display();
    EXPECT_TRUE(PixelNear(PixelIn(slider, 10, 20), PixelOf(kLit)));
}

TEST_F(BarSlider, AmpModeShowsTheUnityMarksAndHighlightBrightensTheOutline)
{
    slider->setAmpSlider(YES);
    window->display();
    // At y = 0.67 × 120 + 0.5 = 80.9 for 2 points: row 81 whole.
    EXPECT_TRUE(PixelNear(PixelIn(slider, 0, 81), PixelOf(Opaque(0.301, 0.306, 0.306))));
    EXPECT_TRUE(PixelNear(PixelIn(slider, 2, 30), PixelOf(Opaque(0.301, 0.306, 0.306)))) << "the outline";
    TkEventDriver user(window);
    user.moveTo(at(30));
    window->display();
    EXPECT_TRUE(PixelNear(PixelIn(slider, 0, 81), PixelOf(Opaque(0.501, 0.506, 0.506))));
    EXPECT_TRUE(PixelNear(PixelIn(slider, 2, 30), PixelOf(Opaque(0.501, 0.506, 0.506))));
}

TEST_F(BarSlider, ANaNValueDrawsTheHandleAtTheStart)
{
    slider->setFloatValue(std::numeric_limits<float>::quiet_NaN());
    window->display();
    EXPECT_TRUE(PixelNear(PixelIn(slider, 4, 9), PixelOf(Grey(0)))) << "the handle's frame at 5 to 14";
    EXPECT_TRUE(PixelNear(PixelIn(slider, 10, 20), PixelOf(Bar(20.5 / 120)), 3));
}

TEST_F(BarSlider, TheFirstClickIntoAnInactiveWindowMovesIt)
{
    NSWindow* other = NSWindow::alloc()->initWithContentRect(NSMakeRect(300, 300, 50, 50), NSTitledWindowMask,
                                                             NSBackingStoreBuffered, NO);
    other->setReleasedWhenClosed(NO);
    other->makeKeyAndOrderFront(nil);
    TkEventDriver user(window);
    user.click(at(heightOf(0.9)));
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_NEAR(slider->floatValue(), 0.9, 1e-6);
    other->close();
    other->release();
}

// An interface file names each class of the group; the controls come out of it with
// their defaults and their actions connected.
TEST_F(BarSlider, InterfaceFilesMakeEveryClassOfTheGroup)
{
    const char* classes[] = {"TaVo_BarSlider", "TaVo_SimpleSlider", "TaVo_TriangleSlider", "TaVo_BubbleSlider",
                             "TaVo_XYController", "PV_CircularSlider", "TaVo_LineView", "TaVo_VelocityCurveView"};
    std::string views, actions;
    int i = 0;
    TaVo_BundleClasses::registerAll();
    for (const char* name : classes) {
        const std::string id = "control" + std::to_string(i);
        views += "<dict><key>id</key><string>" + id + "</string><key>class</key><string>" + name +
                 "</string><key>frame</key><array><integer>" + std::to_string(10 + 30 * i) +
                 "</integer><integer>10</integer><integer>24</integer><integer>100</integer></array></dict>";
        actions += "<dict><key>source</key><string>" + id +
                   "</string><key>selector</key><string>changed:</string><key>target</key><string>File's "
                   "Owner</string></dict>";
        ++i;
    }
    const std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>objects</key><array><dict><key>id</key><string>panel</string>
<key>class</key><string>NSView</string><key>frame</key><array><integer>0</integer><integer>0</integer>
<integer>260</integer><integer>120</integer></array><key>subviews</key><array>)" +
                             views + "</array></dict></array><key>actions</key><array>" + actions +
                             "</array></dict></plist>";
    const auto path = std::filesystem::path(TK_BINARY_DIR) / "controls-test-nibs" /
                      ("sliders-" + std::to_string(static_cast<long>(getpid())) + ".nib");
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;

    NSNib* nib = NSNib::alloc()->initWithContentsOfFile(NSString::stringWithStdString(path.string()));
    ASSERT_NE(nib, nullptr);
    NSArray* objects = nil;
    ASSERT_TRUE(nib->instantiateNibWithOwner(log, &objects));
    auto* panel = dynamic_cast<NSView*>(objects->objectAtIndex(0));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->subviewList().size(), std::size(classes));
    for (std::size_t k = 0; k < std::size(classes); ++k)
        EXPECT_EQ(panel->subviewList()[k]->getClass()->name(), classes[k]);
    auto* loaded = dynamic_cast<TaVo_BarSlider*>(panel->subviewList()[0]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_FLOAT_EQ(loaded->floatValue(), 0.5f);
    window->contentView()->addSubview(panel);
    panel->release();
    TkEventDriver user(window);
    user.click(loaded->convertPointToView(NSMakePoint(12, 90), nil));
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 2}));
    EXPECT_NEAR(values()[0], (90 - 9) / 81.0, 1e-6) << "a 24 × 100 slider: travel 100 − 10 − 9";
    nib->release();
}

} // namespace
