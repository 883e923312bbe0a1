// The pan (simple) slider, the triangle slider, the bubble slider, the XY controller
// and the dial through synthetic events on a headless window: where a press puts the
// value, drags and their pinned ends, fine mode, option resets, wheel steps and the
// gesture codes; the pixels of the handles where their formulas put them.
#include "PV_CircularSlider.h"
#include "TaVo_BubbleSlider.h"
#include "TaVo_SimpleSlider.h"
#include "TaVo_TriangleSlider.h"
#include "TaVo_XYController.h"

#include "support/Pixels.h"
#include "support/ControlWindow.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class Sliders : public ControlWindowTest {
protected:
    NSPoint outside() const { return NSMakePoint(195, 195); }
    std::vector<AutomationGesture>& codes() { return log->codes; }
    std::vector<float>& values() { return log->values; }
};

// A horizontal pan slider of 100 × 16: the handle is 8 wide, the travel 100 − 8 = 92
// points from dragPadding 4; a press at x maps to (x − 4) / 92.
class SimpleSlider : public Sliders {
protected:
    void SetUp() override
    {
        Sliders::SetUp();
        pan = make<TaVo_SimpleSlider>(NSMakeRect(40, 20, 100, 16));
    }
    NSPoint at(double x) const { return in(pan, x, 8); }
    TaVo_SimpleSlider* pan = nullptr;
};

TEST_F(SimpleSlider, APressMovesTheValueToThePointerEvenOnTheHandle)
{
    TkEventDriver user(window);
    user.mouseDown(at(4 + 0.5 * 92 + 2)); // on the handle, 2 points off its centre
    EXPECT_NEAR(pan->floatValue(), 0.5 + 2 / 92.0, 1e-6);
    user.dragTo(at(4 + 0.5 * 92 + 12));
    EXPECT_NEAR(pan->floatValue(), 0.5 + 12 / 92.0, 1e-6);
    user.dragTo(at(2)); // before dragPadding: 0
    EXPECT_EQ(pan->floatValue(), 0);
    user.dragTo(at(97)); // past 92 + 4: 1
    EXPECT_EQ(pan->floatValue(), 1);
    user.dragTo(at(77), NSCommandKeyMask);
    EXPECT_NEAR(pan->floatValue(), 1 - 20 / 92.0 * 0.15, 1e-6);
    user.mouseUp(at(77));
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 0, 0, 0, 0, 2}));
    EXPECT_NEAR(values()[0], 0.5 + 2 / 92.0, 1e-6) << "the begin carries the new value";
}

TEST_F(SimpleSlider, OptionReturnsItToTheCentreAndTheDragGoesOnFromThatPress)
{
    TkEventDriver user(window);
    user.click(at(10));
    user.mouseDown(at(80), NSAlternateKeyMask);
    EXPECT_FLOAT_EQ(pan->floatValue(), 0.5f);
    user.dragTo(at(83));
    EXPECT_NEAR(pan->floatValue(), 0.5 + 3 / 92.0, 1e-6);
    user.mouseUp(at(83));
}

TEST_F(SimpleSlider, WheelStepsGoAgainstTheSidewaysMotionAndLeavingEndsThem)
{
    TkEventDriver user(window);
    user.moveTo(at(50));
    user.scroll(at(50), 3, 0);
    user.scroll(at(50), -1, 0, NSCommandKeyMask);
    EXPECT_NEAR(pan->floatValue(), 0.5 - 0.03 + 0.001, 1e-6);
    user.moveTo(outside());
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 0, 2}));
}

TEST_F(SimpleSlider, TheHandleSitsCentredOnItsValueAndTheCentreMarkStays)
{
    const RGBA tabOn = Grey(0.565);
    for (float value : {0.0f, 0.25f, 1.0f}) {
        pan->setFloatValue(value);
        window->display();
        // Handle at maxDragSize × v + trunc(4 / 92 × 92) − 4, 8 wide, framed black.
        const float start = std::trunc(4.0f / 92.0f * 92.0f);
        const int left = static_cast<int>(std::floor(92.0f * value + start - 4.0f));
        SCOPED_TRACE(value);
        EXPECT_TRUE(PixelNear(PixelIn(pan, left + 3, 4), PixelOf(tabOn)));
        EXPECT_TRUE(PixelNear(PixelIn(pan, left, 4), PixelOf(Grey(0))));
        EXPECT_TRUE(PixelNear(PixelIn(pan, left + 7, 4), PixelOf(Grey(0))));
    }
    pan->setFloatValue(0);
    window->display();
    EXPECT_TRUE(PixelNear(PixelIn(pan, 49, 7), PixelOf(tabOn))) << "the 2 × 2 mark at (49, 7)";
    EXPECT_TRUE(PixelNear(PixelIn(pan, 30, 7), PixelOf(Grey(0)), 130)) << "the black guide under y = 8";
}

TEST_F(SimpleSlider, AVerticalPanSliderRunsUp)
{
    auto* upright = make<TaVo_SimpleSlider>(NSMakeRect(160, 40, 16, 100));
    TkEventDriver user(window);
    user.click(in(upright, 8, 4 + 0.75 * 92));
    EXPECT_NEAR(upright->floatValue(), 0.75, 1e-6);
    window->display();
    const int bottom = static_cast<int>(92.0f * 0.75f + 4.0f - 4.0f);
    EXPECT_TRUE(PixelNear(PixelIn(upright, 4, bottom + 3), PixelOf(Grey(0.565))));
    upright->setFloatValue(kNaN);
    EXPECT_EQ(upright->floatValue(), 0);
}

// A vertical triangle slider of 12 × 100: the handle's box (1, y, 10, 10), the travel
// 100 − 12 = 88 points from dragPadding 6; a press at y maps to (y − 6) / 88.
class TriangleSlider : public Sliders {
protected:
    void SetUp() override
    {
        Sliders::SetUp();
        depth = make<TaVo_TriangleSlider>(NSMakeRect(40, 40, 12, 100));
    }
    NSPoint at(double y) const { return in(depth, 6, y); }
    // The handle box's bottom for a value: (6 / 88) × 88 + 88 v − 10 / 2, then − 0.5.
    static double boxBottom(float value) { return (6.0f / 88.0f * 88.0f + 88.0f * value - 5.0f) - 0.5; }
    TaVo_TriangleSlider* depth = nullptr;
};

TEST_F(TriangleSlider, APressMovesToThePointerAndOptionResetsOnlyWithAGuide)
{
    TkEventDriver user(window);
    user.click(at(6 + 0.25 * 88));
    EXPECT_NEAR(depth->floatValue(), 0.25, 1e-6);
    user.click(at(90), NSAlternateKeyMask); // a modulation depth: no reset, no move
    EXPECT_NEAR(depth->floatValue(), 0.25, 1e-6);
    depth->setDrawGuide(YES);
    user.click(at(90), NSAlternateKeyMask);
    EXPECT_FLOAT_EQ(depth->floatValue(), 0.5f);
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 2, 1, 2, 1, 2}));
    user.mouseDown(at(50));
    user.dragTo(at(3)); // before dragPadding: 0
    EXPECT_EQ(depth->floatValue(), 0);
    user.dragTo(at(95)); // past 88 + 6: 1
    EXPECT_EQ(depth->floatValue(), 1);
    user.mouseUp(at(95));
}

TEST_F(TriangleSlider, WheelAfterAPressOpensAFreshGesture)
{
    TkEventDriver user(window);
    user.moveTo(at(40));
    user.click(at(40));
    codes().clear();
    const float before = depth->floatValue();
    user.scroll(at(40), 0, 2);
    user.scroll(at(40), 0, 1, NSCommandKeyMask);
    EXPECT_NEAR(depth->floatValue(), before + 0.021, 1e-6);
    user.moveTo(outside());
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 0, 2}));
}

TEST_F(TriangleSlider, TheTrianglePointsWhereItsDirectionSaysAndTheGuideRunsToThatSide)
{
    const RGBA tabOn = Grey(0.565);
    depth->setFloatValue(0.5f);
    window->display();
    const double y = boxBottom(0.5f); // 44.5: the box spans 44.5 to 54.5, its middle 49
    // Direction 0: apex at (1, 49), base on x = 11.
    EXPECT_TRUE(PixelNear(PixelIn(depth, 9, y + 4), PixelOf(tabOn), 3));
    EXPECT_FALSE(PixelNear(PixelIn(depth, 2, y + 8.5), PixelOf(tabOn), 60)) << "beside the apex, high up";
    depth->setDirection(TaVo_TriangleSlider::kPointsRight);
    window->display();
    EXPECT_TRUE(PixelNear(PixelIn(depth, 2, y + 4), PixelOf(tabOn), 3));
    EXPECT_FALSE(PixelNear(PixelIn(depth, 10, y + 8.5), PixelOf(tabOn), 60));

    // The guide: mid-height, from the middle to the right edge, in the control fill.
    depth->setDrawGuide(YES);
    depth->setFloatValue(0.1f);
    window->display();
    const std::uint32_t background = PixelIn(depth, 3, 80);
    EXPECT_TRUE(PixelNear(PixelIn(depth, 9, 50), PixelOf(Grey(0.056)), 3));
    EXPECT_EQ(PixelIn(depth, 3, 50), background) << "nothing on the left half";
    depth->setDirection(TaVo_TriangleSlider::kPointsLeft);
    window->display();
    EXPECT_TRUE(PixelNear(PixelIn(depth, 3, 50), PixelOf(Grey(0.056)), 3));
    EXPECT_EQ(PixelIn(depth, 9, 50), background);
}

TEST_F(TriangleSlider, ASquareSliderHasNoTravelAndKeepsItsValue)
{
    auto* square = make<TaVo_TriangleSlider>(NSMakeRect(150, 150, 12, 12));
    square->setFloatValue(0.4f);
    TkEventDriver user(window);
    user.mouseDown(in(square, 6, 2));
    user.dragTo(in(square, 6, 11));
    user.mouseUp(in(square, 6, 11));
    EXPECT_FLOAT_EQ(square->floatValue(), 0.4f);
    window->display(); // no handle to draw: nothing divides by the empty travel
}

// A horizontal bubble slider of 100 × 16: travel 100 − 12 = 88 from 6.
TEST_F(Sliders, BubbleSliderOptionResetsToZeroAndPressesNearTheHandleLeaveTheValue)
{
    auto* bubble = make<TaVo_BubbleSlider>(NSMakeRect(40, 100, 100, 16));
    TkEventDriver user(window);
    user.click(in(bubble, 6 + 0.5 * 88 + 8, 8)); // 8 / 88 is within 12 / 88
    EXPECT_FLOAT_EQ(bubble->floatValue(), 0.5f);
    user.click(in(bubble, 6 + 0.8 * 88, 8));
    EXPECT_NEAR(bubble->floatValue(), 0.8, 1e-6);
    user.mouseDown(in(bubble, 10, 8), NSAlternateKeyMask);
    EXPECT_EQ(bubble->floatValue(), 0);
    user.dragTo(in(bubble, 32, 8));
    EXPECT_NEAR(bubble->floatValue(), 22 / 88.0, 1e-6);
    user.mouseUp(in(bubble, 32, 8));
    user.scroll(in(bubble, 32, 8), -5, 0);
    EXPECT_NEAR(bubble->floatValue(), 22 / 88.0 + 0.05, 1e-6);
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 2, 1, 2, 1, 0, 2, 1}));
    window->display();
    // The handle: a 12-point round knob, its centre at 6 + 88 v across, centred on the track.
    const double centre = std::trunc(88 * bubble->floatValue()) + 6;
    // tabOn under the bubble gradient (black at alpha 0.125 at the knob's bottom to 0 at
    // its top): row 8 is 6.5 points up the knob, which sits 2 points up.
    EXPECT_TRUE(PixelNear(PixelIn(bubble, centre, 8), PixelOf(Grey(0.565 * (1 - 0.125 * (1 - 6.5 / 12))))));
    EXPECT_TRUE(PixelNear(PixelIn(bubble, centre, 2), PixelOf(Grey(0)), 40)) << "its black outline";
}

// An XY pad of 100 × 100: the handle's travel is 100 − 2 × 3 − 12 = 82 points each
// way, its centre from 3 + 6 = 9 points in.
class XYController : public Sliders {
protected:
    void SetUp() override
    {
        Sliders::SetUp();
        pad = make<TaVo_XYController>(NSMakeRect(40, 40, 100, 100));
    }
    NSPoint at(double x, double y) const { return in(pad, x, y); }
    TaVo_XYController* pad = nullptr;
};

TEST_F(XYController, ADragMovesBothValuesByThePointersMotion)
{
    EXPECT_FLOAT_EQ(pad->x_value(), 0.5f);
    EXPECT_FLOAT_EQ(pad->y_value(), 0.5f);
    TkEventDriver user(window);
    user.mouseDown(at(20, 70)); // a press does not move the handle
    EXPECT_FLOAT_EQ(pad->x_value(), 0.5f);
    user.dragTo(at(30, 64));
    EXPECT_NEAR(pad->x_value(), 0.5 + 10 / 82.0, 1e-6);
    EXPECT_NEAR(pad->y_value(), 0.5 - 6 / 82.0, 1e-6);
    user.dragTo(at(50, 84), NSCommandKeyMask);
    EXPECT_NEAR(pad->x_value(), 0.5 + 10 / 82.0 + 20 / 82.0 * 0.15, 1e-6);
    EXPECT_NEAR(pad->y_value(), 0.5 - 6 / 82.0 + 20 / 82.0 * 0.15, 1e-6);
    user.dragTo(at(5, 95)); // left of 9: x 0; above 91: y 1
    EXPECT_EQ(pad->x_value(), 0);
    EXPECT_EQ(pad->y_value(), 1);
    user.mouseUp(at(5, 95));
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 0, 0, 0, 2}));
    user.click(at(70, 20), NSAlternateKeyMask);
    EXPECT_FLOAT_EQ(pad->x_value(), 0.5f);
    EXPECT_FLOAT_EQ(pad->y_value(), 0.5f);
}

TEST_F(XYController, TheWheelMovesTheAxisTheModifiersSelect)
{
    const struct {
        NSUInteger flags;
        double deltaX, deltaY;
        double x, y;
    } cases[] = {
        {0, 0, 2, 0.5, 0.52},                                   // vertical wheel: y
        {0, 3, 0, 0.47, 0.5},                                   // sideways: x, reversed
        {NSAlternateKeyMask, 0, 2, 0.52, 0.5},                  // option: x
        {NSControlKeyMask, 4, 2, 0.5, 0.52},                    // control: y alone
        {NSAlternateKeyMask | NSCommandKeyMask, 0, 3, 0.503, 0.5}, // fine
    };
    TkEventDriver user(window);
    for (const auto& c : cases) {
        pad->setX_value(0.5f, 0.5f);
        user.scroll(at(50, 50), c.deltaX, c.deltaY, c.flags);
        EXPECT_NEAR(pad->x_value(), c.x, 1e-6) << c.flags;
        EXPECT_NEAR(pad->y_value(), c.y, 1e-6) << c.flags;
    }
    user.moveTo(outside());
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 0, 0, 0, 0, 2}));
}

TEST_F(XYController, TheHandleSitsWhereBothValuesPutItAndValuesHoldTheirRange)
{
    pad->setX_value(0.25f, 0.75f);
    window->display();
    const int left = 3 + static_cast<int>(82.0f * 0.25f), bottom = 3 + static_cast<int>(82.0f * 0.75f);
    EXPECT_TRUE(PixelNear(PixelIn(pad, left, bottom + 5), PixelOf(Grey(0)))) << "the handle's frame";
    EXPECT_TRUE(PixelNear(PixelIn(pad, left + 11, bottom + 5), PixelOf(Grey(0))));
    EXPECT_FALSE(PixelNear(PixelIn(pad, left + 5, bottom + 5), PixelOf(Grey(0)), 20)) << "its shading";
    EXPECT_TRUE(PixelNear(PixelIn(pad, left + 20, bottom + 5), PixelOf(Grey(0)))) << "the black pad";
    pad->setX_value(kNaN, 7);
    EXPECT_EQ(pad->x_value(), 0);
    EXPECT_EQ(pad->y_value(), 1);
}

// The dial, 60 × 60 from 0 to 100: a point at angle a clockwise from the top maps to
// 100 a / 360.
class CircularSlider : public Sliders {
protected:
    void SetUp() override
    {
        Sliders::SetUp();
        dial = make<PV_CircularSlider>(NSMakeRect(40, 40, 60, 60));
        dial->setSliderType(NSCircularSlider);
        dial->setMaxValue(100);
    }
    NSPoint atAngle(double degrees) const
    {
        const double a = degrees * std::numbers::pi / 180;
        return in(dial, 30 + 20 * std::sin(a), 30 + 20 * std::cos(a));
    }
    PV_CircularSlider* dial = nullptr;
};

TEST_F(CircularSlider, APressSetsTheValueAtThePointersAngle)
{
    TkEventDriver user(window);
    for (double degrees : {0.0, 90.0, 180.0, 270.0, 45.0}) {
        user.click(atAngle(degrees));
        EXPECT_NEAR(dial->floatValue(), degrees / 3.6, 1e-3) << degrees;
    }
}

TEST_F(CircularSlider, ADragStepAcrossTheSeamIsPutBackBeforeTheActionGoes)
{
    TkEventDriver user(window);
    user.mouseDown(atAngle(340)); // 94.4
    user.dragTo(atAngle(20));     // 5.6: across the top, put back
    EXPECT_NEAR(dial->floatValue(), 340 / 3.6, 1e-3);
    user.dragTo(atAngle(300)); // back down the same side
    EXPECT_NEAR(dial->floatValue(), 300 / 3.6, 1e-3);
    user.mouseUp(atAngle(300));
    ASSERT_EQ(values().size(), 3u);
    EXPECT_NEAR(values()[1], 340 / 3.6, 1e-3) << "the put-back value is what the target hears";

    user.mouseDown(atAngle(10)); // 2.8
    user.dragTo(atAngle(350));   // 97.2: across, put back
    EXPECT_NEAR(dial->floatValue(), 10 / 3.6, 1e-3);
    // Round the long way in steps: each step is taken, up to 97.
    for (double degrees = 60; degrees <= 350; degrees += 50) user.dragTo(atAngle(degrees));
    EXPECT_NEAR(dial->floatValue(), 310 / 3.6, 1e-3);
    user.dragTo(atAngle(350));
    EXPECT_NEAR(dial->floatValue(), 350 / 3.6, 1e-3);
    user.mouseUp(atAngle(350));
}

} // namespace
