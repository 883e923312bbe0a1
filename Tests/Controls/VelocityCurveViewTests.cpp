// The velocity-curve control through synthetic events: relative vertical drags over the
// view's height with and without the fine mode and their pinned ends, wheel steps, the
// gesture codes, and its value kept apart from the curve its owner draws.
#include "TaVo_VelocityCurveView.h"

#include "support/Pixels.h"
#include "support/ControlWindow.h"

#include <cmath>
#include <limits>

namespace {

class VelocityCurveView : public ControlWindowTest {
protected:
    void SetUp() override
    {
        ControlWindowTest::SetUp();
        view = place(static_cast<TaVo_VelocityCurveView*>(
            TaVo_VelocityCurveView::alloc()->initWithFrame(NSMakeRect(20, 50, 160, 100))));
        view->setMode(3); // as its owner does
        TkEventDriver::runLoop();
    }
    // Turns a point of the view into window coordinates. The view is 100 points high, so one point
    // of vertical travel is worth 0.01.
    NSPoint at(double x, double y) const { return view->convertPointToView(NSMakePoint(x, y), nil); }
    std::vector<AutomationGesture>& codes() { return log->codes; }
    std::vector<float>& values() { return log->values; }

    TaVo_VelocityCurveView* view = nullptr;
};

TEST_F(VelocityCurveView, ADragOfTheViewsHeightMovesTheValueByOne)
{
    EXPECT_EQ(view->floatValue(), 0);
    TkEventDriver user(window);
    user.mouseDown(at(80, 10)); // anywhere: no points to grab, the press changes nothing
    EXPECT_EQ(NSCursor::hideCount(), 1);
    // From 10 up to 35 is 25 of 100 points, hence 0.25. The sideways move from 80 to 30 plays no
    // part.
    user.dragTo(at(30, 35));
    EXPECT_NEAR(view->floatValue(), 0.25, 1e-6);
    user.dragTo(at(30, 60));
    EXPECT_NEAR(view->floatValue(), 0.5, 1e-6);
    user.dragTo(at(30, 100)); // at the top: 1
    EXPECT_EQ(view->floatValue(), 1);
    // Measured from the previous position: 1 less 10 points gives 0.9. Counting from the press at
    // 10 would give 0.8.
    user.dragTo(at(30, 90));
    EXPECT_NEAR(view->floatValue(), 0.9, 1e-6);
    user.dragTo(at(30, 0)); // at the bottom: 0
    EXPECT_EQ(view->floatValue(), 0);
    user.mouseUp(at(30, 0));
    EXPECT_EQ(NSCursor::hideCount(), 0);
    // Begin, one value change for each of the five drags, end. The first recorded value is the one
    // at the press, still 0.
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 0, 0, 0, 0, 0, 2}));
    EXPECT_EQ(values()[0], 0);
}

TEST_F(VelocityCurveView, InFineModeTheSameDragMovesItByFifteenHundredths)
{
    view->setFloatValue(0.2f);
    TkEventDriver user(window);
    user.mouseDown(at(80, 20));
    // The Command key is read from the drag event, as the press came without it. Half the height
    // times 0.15 adds 0.075, giving 0.275.
    user.dragTo(at(80, 70), NSCommandKeyMask);
    EXPECT_NEAR(view->floatValue(), 0.2 + 0.5 * 0.15, 1e-6);
    // The pins at the ends do not apply in fine mode: 130 points in all add 0.195, giving 0.395.
    user.dragTo(at(80, 150), NSCommandKeyMask); // above the view: not pinned
    EXPECT_NEAR(view->floatValue(), 0.2 + 1.3 * 0.15, 1e-6);
    user.mouseUp(at(80, 150));
}

TEST_F(VelocityCurveView, SetFloatValueHoldsTheRangeAndDoesNotRedraw)
{
    const struct {
        float given, stored;
    } cases[] = {{1.5f, 1}, {-0.2f, 0}, {0.3f, 0.3f}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        // Clears the pending redraw, so that the check below sees only what the setter does.
        window->display();
        view->setFloatValue(c.given);
        EXPECT_EQ(view->floatValue(), c.stored) << c.given;
        EXPECT_FALSE(view->needsDisplay()) << c.given;
    }
}

TEST_F(VelocityCurveView, WheelStepsOpenOneGestureThatLeavingCloses)
{
    view->setFloatValue(0.5f);
    TkEventDriver user(window);
    user.moveTo(at(80, 50));
    user.scroll(at(80, 50), 0, 2);
    user.scroll(at(80, 50), 0, -1, NSCommandKeyMask);
    user.scroll(at(80, 50), 4, 0); // sideways: no change
    // Two steps up of 0.01 and one fine step down of 0.001: 0.5 + 0.02 - 0.001. The sideways
    // scroll adds no code to the list either.
    EXPECT_NEAR(view->floatValue(), 0.519, 1e-6);
    user.moveTo(NSMakePoint(5, 5));
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 0, 0, 2}));
}

TEST_F(VelocityCurveView, PressesAreTakenWhileGreyed)
{
    view->setIsInactive(YES);
    TkEventDriver user(window);
    user.mouseDown(at(80, 20));
    user.dragTo(at(80, 30));
    user.mouseUp(at(80, 30));
    // Inactive changes neither the gesture nor the drag: 10 of 100 points still give 0.1.
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 0, 2}));
    EXPECT_NEAR(view->floatValue(), 0.1, 1e-6);
}

// The owner's curvature is 4 − 8 v: the middle position draws the straight diagonal of
// the curve's area, from (4, 4) to (156, 96), and fills nothing beside it.
TEST_F(VelocityCurveView, TheMiddlePositionShowsTheDiagonal)
{
    view->setFloatValue(0.5f);
    // At 0.5 the curvature is 4 - 4 = 0, a straight line.
    view->newCurve(4 - 8 * view->floatValue(), 0);
    window->display();
    const std::uint32_t panel = PixelOf(Grey(0.056));
    for (double x : {60.0, 80.0, 125.0}) { // clear of the grid lines (every 11 points)
        // The area is 152 wide and 92 high, starting at 4. For x = 80 this gives 4 + 76 / 152 * 92
        // = 50, so the panel is probed at 47 and 53 and the stroke at 50.
        const double diagonal = 4 + (x - 4) / 152 * 92;
        EXPECT_TRUE(PixelNear(PixelIn(view, x, std::floor(diagonal) - 3), panel)) << x;
        EXPECT_TRUE(PixelNear(PixelIn(view, x, std::floor(diagonal) + 3), panel)) << x;
        const std::uint32_t on = PixelIn(view, x, std::floor(diagonal));
        EXPECT_GT(Blue(on), Red(on) + 20) << "the stroke at " << x;
    }
}

TEST_F(VelocityCurveView, AViewLeavingItsWindowDuringAPressShowsThePointerAgain)
{
    TkEventDriver user(window);
    user.mouseDown(at(80, 20));
    ASSERT_EQ(NSCursor::hideCount(), 1);
    // Keeps the view alive after its superview lets go, so that its state can still be read.
    view->retain();
    view->removeFromSuperview();
    EXPECT_EQ(NSCursor::hideCount(), 0);
    EXPECT_FALSE(view->mouseButtonDown());
    view->release();
}

TEST_F(VelocityCurveView, AViewOfNoHeightHasNoDrag)
{
    auto* flat = place(static_cast<TaVo_VelocityCurveView*>(
        TaVo_VelocityCurveView::alloc()->initWithFrame(NSMakeRect(20, 20, 100, 0))));
    flat->setFloatValue(0.4f);
    // The events go straight to the view, since a pointer cannot hit a view without height. The
    // 40-point drag has no height to be measured against, so the value must stay at 0.4.
    flat->mouseDown(NSEvent::mouseEventWithType(NSLeftMouseDown, at(30, 20), 0, 1, window->windowNumber(), nullptr, 0,
                                                 1, 1));
    flat->mouseDragged(NSEvent::mouseEventWithType(NSLeftMouseDragged, at(30, 60), 0, 2, window->windowNumber(),
                                                   nullptr, 0, 1, 1));
    flat->mouseUp(NSEvent::mouseEventWithType(NSLeftMouseUp, at(30, 60), 0, 3, window->windowNumber(), nullptr, 0, 1,
                                              1));
    EXPECT_FLOAT_EQ(flat->floatValue(), 0.4f);
    // The pointer must be visible again after the release, even though there was nothing to drag.
    EXPECT_EQ(NSCursor::hideCount(), 0);
}

} // namespace
