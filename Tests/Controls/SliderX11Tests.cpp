// The bar slider and the segment editor in a real X window on a private Xvfb, driven by
// the X pointer (xdotool): the hover, a drag with the pointer hidden, an option-click
// with the Alt key (the backend's option), wheel notches, and the segment editor's
// handles showing under the pointer.
#include "TaVo_BarSlider.h"
#include "TaVo_LineView.h"

#include "support/XWindowTest.h" // last: it brings Xlib

#include <string>
#include <vector>

namespace {

::testing::Environment* const gServer = ::testing::AddGlobalTestEnvironment(new PrivateXServer(800, 600));

class SlidersInX11 : public XWindowTest {
protected:
    void SetUp() override
    {
        XWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        makeWindow(NSMakeRect(100, 100, 300, 200));
        slider = add<TaVo_BarSlider>(NSMakeRect(20, 40, 20, 120));
        slider->setSplitSlider(YES);
        view = add<TaVo_LineView>(NSMakeRect(80, 40, 160, 100));
        showWindow();
        pump(0.3);
        // Start outside the window (a synchronous move to where the pointer already is
        // would wait for a motion that never comes).
        xdotool({"mousemove", "0", "0"});
        pump(0.1);
    }
    void TearDown() override
    {
        if (window) RunProgram({"xdotool", "mouseup", "1"});
        XWindowTest::TearDown();
    }
    void move(NSView* in, double x, double y)
    {
        xdotool(moveTo(in, x, y));
        pump(0.05);
    }
    void move(NSPoint inWindow) { move(nil, inWindow.x, inWindow.y); }
    // A point of the slider (its own coordinates) in the window.
    NSPoint onSlider(double y) const { return slider->convertPointToView(NSMakePoint(10, y), nil); }
    const std::vector<AutomationGesture>& codes() const { return log->codes; }

    TaVo_BarSlider* slider = nullptr;
    TaVo_LineView* view = nullptr;
};

TEST_F(SlidersInX11, TheRealPointerHighlightsDragsWithTheCursorHiddenAndReleases)
{
    move(onSlider(59.5)); // on the handle at 0.5
    ASSERT_TRUE(runUntil([&] { return slider->isHighlighted(); }));
    xdotool({"mousedown", "1"});
    ASSERT_TRUE(runUntil([&] { return slider->mouseButtonDown(); }));
    EXPECT_EQ(NSCursor::hideCount(), 1);
    move(onSlider(79.5));
    move(onSlider(89.5));
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(runUntil([&] { return !slider->mouseButtonDown(); }));
    EXPECT_EQ(NSCursor::hideCount(), 0);
    EXPECT_NEAR(slider->floatValue(), 0.5 + 30 / 101.0, 1e-6);
    ASSERT_GE(codes().size(), 3u);
    EXPECT_EQ(codes().front(), kGestureBegin);
    EXPECT_EQ(codes().back(), kGestureEnd);
    for (std::size_t i = 1; i + 1 < codes().size(); ++i) EXPECT_EQ(codes()[i], kGestureValueChange);
}

TEST_F(SlidersInX11, AltClickResetsAndWheelNotchesStepAndLeavingEndsTheGesture)
{
    slider->setFloatValue(0.9f);
    move(onSlider(30));
    xdotool({"keydown", "alt", "click", "1", "keyup", "alt"});
    ASSERT_TRUE(runUntil([&] { return codes().size() >= 2; }));
    EXPECT_FLOAT_EQ(slider->floatValue(), 0.5f) << "option at the press: the split slider's centre";
    log->clear();
    xdotool({"click", "4", "click", "4", "click", "5"}); // two notches up, one down
    ASSERT_TRUE(runUntil([&] { return codes().size() >= 3; }));
    EXPECT_NEAR(slider->floatValue(), 0.51, 1e-6);
    move(NSMakePoint(290, 190));
    ASSERT_TRUE(runUntil([&] { return codes().size() >= 4; }));
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 0, 0, 2}));
}

TEST_F(SlidersInX11, TheSegmentEditorShowsItsHandlesUnderThePointer)
{
    EXPECT_FALSE(view->isHighlighted());
    move(view->convertPointToView(NSMakePoint(100, 50), nil));
    ASSERT_TRUE(runUntil([&] { return view->isHighlighted(); }));
    // The window sets the view's tracking again from where the X pointer is now.
    window->invalidateCursorRectsForView(view);
    move(view->convertPointToView(NSMakePoint(101, 50), nil));
    EXPECT_TRUE(view->isHighlighted());
    move(NSMakePoint(290, 190));
    ASSERT_TRUE(runUntil([&] { return !view->isHighlighted(); }));
}

} // namespace
