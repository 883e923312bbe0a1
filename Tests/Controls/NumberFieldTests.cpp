// The number field through synthetic events on a headless window: drags with and
// without shift, the wheel and its gesture, the command-click snap, hover, the
// pointer hidden for a press, the drag origin of every press, and its drawing.
#include "TaVo_NumberField.h"

#include "support/ControlNib.h"
#include "support/ControlWindow.h"
#include "support/Pixels.h"

#include <cmath>
#include <limits>

namespace {

using Codes = std::vector<AutomationGesture>;

class NumberField : public ControlWindowTest {
protected:
    void SetUp() override
    {
        ControlWindowTest::SetUp();
        field = place(static_cast<TaVo_NumberField*>(TaVo_NumberField::alloc()->initWithFrame(kFrame)));
        TkEventDriver::runLoop();
    }
    // A point of the field at height y above its bottom (in the window), left of its
    // centre; the pointer may leave the field while the button is down.
    static NSPoint at(double y) { return NSMakePoint(kFrame.origin.x + 10, kFrame.origin.y + y); }
    static NSPoint outside() { return NSMakePoint(150, 180); }
    Codes& codes() { return log->codes; }
    // Presses at height y0 of the field and drags to y1 (anywhere) in steps of a
    // few points, as a hand would, then releases.
    void dragFrom(TkEventDriver& user, double y0, double y1, NSUInteger flags = 0)
    {
        user.mouseDown(at(y0), flags);
        const double step = y1 > y0 ? 4 : -4;
        for (double y = y0 + step; (step > 0 ? y < y1 : y > y1); y += step) user.dragTo(at(y), flags);
        user.dragTo(at(y1), flags);
        user.mouseUp(at(y1), flags);
    }

    static constexpr NSRect kFrame{{20, 100}, {40, 16}};
    TaVo_NumberField* field = nullptr;
};

TEST_F(NumberField, StartsAtZeroWithTheDefaultsOfItsLook)
{
    EXPECT_EQ(field->floatValue(), 0.0f);
    EXPECT_EQ(field->displayString()->length(), 0u);
    EXPECT_FALSE(field->isFlipped());
    EXPECT_NE(dynamic_cast<NSActionCell*>(field->cell()), nil);
    EXPECT_FALSE(field->usesSmallTextSize());
}

TEST_F(NumberField, ADragOf64PointsUpFromTheMiddleReachesTheTopAndStaysThere)
{
    field->updateDisplayString("0.5"_ns, 0.5f);
    TkEventDriver user(window);
    user.mouseDown(at(2));
    for (int y = 6; y <= 66; y += 4) user.dragTo(at(y));
    EXPECT_FLOAT_EQ(field->floatValue(), 1.0f);
    const std::size_t atTop = codes().size();
    user.dragTo(at(90));
    user.dragTo(at(120));
    user.mouseUp(at(120));
    EXPECT_FLOAT_EQ(field->floatValue(), 1.0f);
    // One begin, a value change per drag step (also those held at the top), one end.
    ASSERT_EQ(codes().size(), atTop + 3);
    EXPECT_EQ(codes().front(), kGestureBegin);
    for (std::size_t i = 1; i + 1 < codes().size(); ++i) EXPECT_EQ(codes()[i], kGestureValueChange) << i;
    EXPECT_EQ(codes().back(), kGestureEnd);
    EXPECT_FLOAT_EQ(log->values[atTop], 1.0f);
    // Dragging down takes it back: 32 points are a quarter of the range.
    dragFrom(user, 8, -24);
    EXPECT_FLOAT_EQ(field->floatValue(), 0.75f);
}

TEST_F(NumberField, WithShiftADragIsEightTimesFiner)
{
    field->updateDisplayString(nil, 0.25f);
    TkEventDriver user(window);
    dragFrom(user, 2, 66, NSShiftKeyMask);
    EXPECT_FLOAT_EQ(field->floatValue(), 0.25f + 0.0625f);
    dragFrom(user, 14, -50); // and without shift again the full step
    EXPECT_FLOAT_EQ(field->floatValue(), 0.0f);
}

TEST_F(NumberField, WheelNotchesOpenAGestureThatLeavingTheFieldCloses)
{
    field->updateDisplayString(nil, 0.5f);
    TkEventDriver user(window);
    user.moveTo(at(8));
    user.scroll(at(8), 0, 1);
    EXPECT_FLOAT_EQ(field->floatValue(), 0.5f + 0.0078125f);
    user.scroll(at(8), 0, 1, NSShiftKeyMask);
    EXPECT_FLOAT_EQ(field->floatValue(), 0.5f + 0.0078125f + 0.0078125f / 8);
    user.scroll(at(8), 0, -2);
    EXPECT_FLOAT_EQ(field->floatValue(), 0.5f - 0.0078125f + 0.0078125f / 8);
    EXPECT_EQ(codes(), (Codes{1, 0, 0}));
    user.moveTo(outside());
    EXPECT_EQ(codes(), (Codes{1, 0, 0, 2}));
    EXPECT_EQ(field->getAutomationGesture(), kGestureEnd);
    // Clamped at the ends like a drag.
    field->updateDisplayString(nil, 0.998f);
    user.moveTo(at(8));
    user.scroll(at(8), 0, 3);
    EXPECT_FLOAT_EQ(field->floatValue(), 1.0f);
}

TEST_F(NumberField, ACommandClickSnapsToTheDefaultOnceOneIsSet)
{
    field->updateDisplayString(nil, 0.3f);
    TkEventDriver user(window);
    user.click(at(8), NSCommandKeyMask);
    EXPECT_FLOAT_EQ(field->floatValue(), 0.3f); // no default yet: the value stays
    EXPECT_EQ(codes(), (Codes{1, 2}));
    EXPECT_FLOAT_EQ(log->values[0], 0.3f);
    field->setDefaultValue(0.76f);
    user.click(at(8), NSCommandKeyMask);
    EXPECT_FLOAT_EQ(field->floatValue(), 0.76f);
    EXPECT_EQ(codes(), (Codes{1, 2, 1, 2}));
    EXPECT_FLOAT_EQ(log->values[2], 0.76f); // the begin already carries it
    // A default outside the range is clamped into it.
    field->setDefaultValue(1.5f);
    user.click(at(8), NSCommandKeyMask);
    EXPECT_FLOAT_EQ(field->floatValue(), 1.0f);
}

// Every press records where a drag starts: the first drag step after a command-click
// measures from that click, not from where an earlier drag ended.
TEST_F(NumberField, TheFirstDragStepAfterACommandClickDoesNotJump)
{
    field->setDefaultValue(0.5f);
    TkEventDriver user(window);
    dragFrom(user, 4, 84); // ends far above the coming press
    ASSERT_FLOAT_EQ(field->floatValue(), 0.625f);
    user.mouseDown(at(4), NSCommandKeyMask);
    EXPECT_FLOAT_EQ(field->floatValue(), 0.5f);
    user.dragTo(at(14));
    EXPECT_FLOAT_EQ(field->floatValue(), 0.5f + 10.0f / 128);
    user.mouseUp(at(14));
}

// A press whose mouse-up never came (the window lost it) leaves no stale origin for
// the next press.
TEST_F(NumberField, APressAfterALostMouseUpDragsFromItsOwnPoint)
{
    field->updateDisplayString(nil, 0.5f);
    auto event = [&](NSEventType type, double y) {
        return NSEvent::mouseEventWithType(type, at(y), 0, 1, window->windowNumber(), nullptr, 0, 1, 1);
    };
    field->mouseDown(event(NSLeftMouseDown, 2)); // and no mouse-up
    field->mouseDown(event(NSLeftMouseDown, 12));
    field->mouseDragged(event(NSLeftMouseDragged, 22));
    EXPECT_FLOAT_EQ(field->floatValue(), 0.5f + 10.0f / 128);
    field->mouseUp(event(NSLeftMouseUp, 70));
}

TEST_F(NumberField, AValueThatIsNotANumberIsStoredAsTheMinimum)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    field->updateDisplayString("?"_ns, nan);
    EXPECT_EQ(field->floatValue(), 0.0f);
    field->setLinearValue(nan);
    EXPECT_EQ(field->floatValue(), 0.0f);
    TkEventDriver user(window);
    dragFrom(user, 4, 36);
    EXPECT_FLOAT_EQ(field->floatValue(), 0.25f);
    float clamped = nan;
    field->checkBounds(clamped);
    EXPECT_EQ(clamped, 0.0f);
}

TEST_F(NumberField, ThePointerIsHiddenForThePressAndShownAgainEvenWhenTheReleaseIsLost)
{
    ASSERT_EQ(NSCursor::hideCount(), 0);
    TkEventDriver user(window);
    user.mouseDown(at(8));
    EXPECT_EQ(NSCursor::hideCount(), 1);
    user.dragTo(at(20));
    user.mouseUp(at(20));
    EXPECT_EQ(NSCursor::hideCount(), 0);
    // Taken out of the window during a press: the release will not come.
    user.mouseDown(at(8));
    field->retain();
    field->removeFromSuperview();
    EXPECT_EQ(NSCursor::hideCount(), 0);
    window->contentView()->addSubview(field);
    field->release();
    // A press that is never released, then the field goes away.
    auto* loose = static_cast<TaVo_NumberField*>(TaVo_NumberField::alloc()->initWithFrame(kFrame));
    loose->mouseDown(NSEvent::mouseEventWithType(NSLeftMouseDown, at(8), 0, 1, 0, nullptr, 0, 1, 1));
    EXPECT_EQ(NSCursor::hideCount(), 1);
    loose->release();
    EXPECT_EQ(NSCursor::hideCount(), 0);
}

TEST_F(NumberField, HoverHighlightsAndAPressKeepsTheHighlightUntilTheRelease)
{
    TkEventDriver user(window);
    user.moveTo(at(8));
    EXPECT_TRUE(field->isHighlighted());
    user.moveTo(outside());
    EXPECT_FALSE(field->isHighlighted());
    user.moveTo(at(8));
    user.mouseDown(at(8));
    user.dragTo(outside());
    EXPECT_TRUE(field->isHighlighted());
    user.mouseUp(outside());
    EXPECT_FALSE(field->isHighlighted());
    // Released inside: still under the pointer.
    user.moveTo(at(8));
    user.click(at(8));
    EXPECT_TRUE(field->isHighlighted());
    // And leaving without a wheel gesture sends nothing.
    codes().clear();
    user.moveTo(outside());
    EXPECT_TRUE(codes().empty());
}

TEST_F(NumberField, APressMakesItFirstResponderAndTheFirstClickIntoAnInactiveWindowActs)
{
    NSWindow* other = NSWindow::alloc()->initWithContentRect(NSMakeRect(300, 300, 50, 50), NSTitledWindowMask,
                                                             NSBackingStoreBuffered, NO);
    other->setReleasedWhenClosed(NO);
    other->makeKeyAndOrderFront(nil);
    TkEventDriver(window).click(at(8));
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(window->firstResponder(), field);
    EXPECT_EQ(codes(), (Codes{1, 2}));
    other->close();
    other->release();
}

TEST_F(NumberField, FieldsUpTo14PointsHighUseTheSmallFont)
{
    for (const auto& [height, small] : {std::pair{14.0, true}, {15.0, false}, {10.0, true}, {22.0, false}}) {
        auto* sized = static_cast<TaVo_NumberField*>(TaVo_NumberField::alloc()->initWithFrame(NSMakeRect(0, 0, 40, height)));
        EXPECT_EQ(sized->usesSmallTextSize(), small) << height;
        sized->release();
    }
}

TEST_F(NumberField, FromAnInterfaceFileItIsSetUpFromItsFrame)
{
    auto* loaded = ControlFromInterfaceFile<TaVo_NumberField>("TaVo_NumberField", FrameSetting(10, 150, 36, 12));
    ASSERT_NE(loaded, nil);
    EXPECT_TRUE(loaded->usesSmallTextSize());
    EXPECT_EQ(loaded->floatValue(), 0.0f);
    place(loaded);
    TkEventDriver user(window);
    user.mouseDown(NSMakePoint(20, 155));
    user.dragTo(NSMakePoint(20, 187));
    user.mouseUp(NSMakePoint(20, 187));
    EXPECT_FLOAT_EQ(loaded->floatValue(), 0.25f);
    EXPECT_EQ(codes(), (Codes{1, 0, 2}));
}

// The drawing: the rounded frame inset by a point in the fill colour, the highlight
// ring inside it, and the text centred (then one point up).
class NumberFieldDrawing : public NumberField {
protected:
    std::uint32_t pixel(double x, double y) const
    {
        window->displayIfNeeded();
        return window->pixelAtPoint(NSMakePoint(kFrame.origin.x + x, kFrame.origin.y + y));
    }
    std::uint32_t background() const { return window->pixelAtPoint(NSMakePoint(5, 5)); }
};

TEST_F(NumberFieldDrawing, FillsItsFrameAndRingsItUnderThePointer)
{
    TaVo_GUIStyle* style = TaVo_GUIStyle::sharedStyle();
    const std::uint32_t fill = PixelOf(Opaque(style->controlFillColor()));
    EXPECT_TRUE(PixelNear(pixel(1, 8), fill));  // the outline is inset by one point
    EXPECT_TRUE(PixelNear(pixel(38, 8), fill));
    EXPECT_TRUE(PixelNear(pixel(20, 1), fill));
    EXPECT_TRUE(PixelNear(pixel(0, 8), background()));
    EXPECT_TRUE(PixelNear(pixel(39, 8), background()));
    EXPECT_TRUE(PixelNear(pixel(1, 1), background())); // a rounded corner
    TkEventDriver(window).moveTo(at(8));
    const std::uint32_t ring = PixelOf(Opaque(0.401, 0.406, 0.406));
    EXPECT_TRUE(PixelNear(pixel(1, 8), ring));
    EXPECT_TRUE(PixelNear(pixel(38, 8), ring));
    EXPECT_TRUE(PixelNear(pixel(20, 14), ring));
    EXPECT_TRUE(PixelNear(pixel(2, 8), fill)); // one point wide
    field->setDrawBackground(NO);
    EXPECT_TRUE(PixelNear(pixel(10, 8), background()));
    EXPECT_TRUE(PixelNear(pixel(1, 8), ring));
}

TEST_F(NumberFieldDrawing, CentresItsTextInTheNumberBoxColour)
{
    TaVo_GUIStyle* style = TaVo_GUIStyle::sharedStyle();
    field->setFrameSize(NSMakeSize(60, 20)); // the geometry stays that of set-up
    field->updateDisplayString("-12.5 dB"_ns, 0.4f);
    window->displayIfNeeded();
    NSDictionary* attributes = NSDictionary::dictionaryWithEntries(
        {{NSFontAttributeName, style->numberFieldFont()}, {NSForegroundColorAttributeName, style->numberBoxColor()}});
    const NSSize text = NSStringDrawing::sizeWithAttributes("-12.5 dB"_ns, attributes);
    const double x = kFrame.origin.x + std::trunc((40 - text.width) / 2);
    const double y = kFrame.origin.y + std::trunc((16 - text.height) / 2) + 1;
    const auto ink = InkBox(window, NSMakeRect(kFrame.origin.x + 2, kFrame.origin.y + 2, 36, 12),
                            PixelOf(Opaque(style->controlFillColor())));
    ASSERT_TRUE(ink.has_value());
    EXPECT_GE(ink->origin.x, x - 1);
    EXPECT_LE(ink->origin.x + ink->size.width, x + text.width + 1);
    EXPECT_GE(ink->origin.y, y - 1);
    EXPECT_LE(ink->origin.y + ink->size.height, y + text.height + 1);
    EXPECT_NEAR(ink->origin.x + ink->size.width / 2, kFrame.origin.x + 20, 2.0);
    EXPECT_TRUE(PixelNear(StrongestInk(window, *ink, PixelOf(Opaque(style->controlFillColor()))),
                          PixelOf(Opaque(style->numberBoxColor())), 40));
}

} // namespace
