// The base control's gesture protocol through synthetic events on a minimal value
// control built the way the library's controls are (press, drag, release and wheel
// send their codes; option at the press resets; the command key is the fine mode),
// its first mouse, its inactive state, and the layer cache: static artwork drawn once
// and composited at each display.
#include "TaVo_BaseControl.h"
#include "TaVo_Layer.h"

#include "support/ControlWindow.h"

#include <cmath>

namespace {

// A vertical value control of 20 × 100 points: 100 points of drag for the whole range,
// neutral value 0.5, drawn as a cached blue panel with a white bar up to the value.
class ValueControl : public NSSubclass<ValueControl, TaVo_BaseControl> {
public:
    // Both the starting value and the one an option-press restores, so a test that resets must
    // first move the value elsewhere.
    static constexpr float kNeutral = 0.5f;

    ValueControl* initWithFrame(NSRect frame) override
    {
        if (!super::initWithFrame(frame)) return nil;
        initCustomControl();
        return this;
    }
    // Raising mInit here makes the first drawRect render the panel layer; without it the layer
    // would be composited before anything was drawn into it.
    void initCustomControl()
    {
        viewRect = bounds();
        mInit = YES;
    }

    float floatValue() override { return value; }
    BOOL acceptsFirstMouse(NSEvent* event) override { return acceptFirstMouse(event); }
    // Leaving the control has to be noticed for an open wheel gesture to end, so the tracking
    // rectangle is renewed here and its tag kept in trackingTag.
    void resetCursorRects() override { replaceTrackingRect(trackingTag); }
    void mouseExited(NSEvent*) override { endMouseWheelGesture(); }

    // Takes the first responder role even when inactive, then decides once, in pressed, whether
    // this press counts. Drag and release look only at pressed, so a press that sent its begin
    // also gets its end if the control turns inactive in between.
    void mouseDown(NSEvent* event) override
    {
        becomeFirstResponderOfWindow();
        pressed = !isInactive();
        if (!pressed) return;
        // Comes before the send so that the begin action already carries the neutral value.
        if (optionKeyHeld(event)) value = kNeutral;
        prev = locationOf(event);
        sendActionWithGesture(kGestureBegin);
    }
    void mouseDragged(NSEvent* event) override
    {
        if (!pressed) return;
        const NSPoint p = locationOf(event);
        // Relative motion: 100 points span the whole range, so 10 points up from 0.5 gives 0.6.
        // With the command key the factor is 0.15, and 20 points add 0.03 instead of 0.2.
        value = std::clamp(value + static_cast<float>(p.y - prev.y) / 100 * dragFactor(event), 0.0f, 1.0f);
        // Moves on even while the value is pinned at 0 or 1, so turning back changes the value at
        // once instead of first using up the overshoot.
        prev = p;
        sendActionWithGesture(kGestureValueChange);
    }
    void mouseUp(NSEvent*) override
    {
        if (!pressed) return;
        pressed = false;
        sendActionWithGesture(kGestureEnd);
    }
    // beginMouseWheelGesture only sets the code, 1 on the first step and 0 while the gesture stays
    // open; sendOwnAction then sends it. Swapping the two would send the first step with a stale
    // code. The value is changed before both so the action reports the new one.
    void scrollWheel(NSEvent* event) override
    {
        value = std::clamp(value + static_cast<float>(event->deltaY()) * wheelStep(event), 0.0f, 1.0f);
        beginMouseWheelGesture();
        sendOwnAction();
    }

    void drawRect(NSRect) override
    {
        CGContextRef port = currentPort();
        if (mInit) {
            // The lambda runs only while mInit is set, which is what renders counts; the bar
            // depends on the value and so stays outside the layer.
            panel.render(port, viewRect.size, [&] {
                ++renders;
                NSColor::blueColor()->setFill();
                NSRectFill(viewRect);
            });
            mInit = NO;
        }
        panel.drawAtPoint(port, NSZeroPoint);
        NSColor::whiteColor()->setFill();
        // Rounded to whole points so the bar's edge falls between pixels: 0.25 of 100 points fills
        // rows 0 to 24 of the control, and the row above is plain panel.
        NSRectFill(NSMakeRect(5, 0, 10, std::round(value * viewRect.size.height)));
        ++draws;
    }

    NSRect viewRect{};
    float value = kNeutral;
    NSPoint prev{};
    bool pressed = false;
    NSTrackingRectTag trackingTag = 0;
    // YES asks the next drawRect to render the panel again; drawRect clears it afterwards.
    BOOL mInit = NO;
    TaVo_Layer panel;
    int renders = 0;
    int draws = 0;
};

class BaseControl : public ControlWindowTest {
protected:
    void SetUp() override
    {
        ControlWindowTest::SetUp();
        control = place(static_cast<ValueControl*>(ValueControl::alloc()->initWithFrame(NSMakeRect(50, 50, 20, 100))));
        TkEventDriver::runLoop();
    }
    // x 60 is the middle of the control, which spans 50 to 70, so these points also lie over the
    // white bar.
    NSPoint at(double y) const { return NSMakePoint(60, 50 + y); } // in the window, y along the control
    NSPoint outside() const { return NSMakePoint(150, 150); }
    std::vector<AutomationGesture>& codes() { return log->codes; }

    ValueControl* control = nullptr;
};

// Starting from 0.5, the two drags of 10 points reach 0.6 and 0.7; values[2] belongs to the second
// drag, as index 0 is the begin.
TEST_F(BaseControl, AClickDragAndReleaseSendsBeginChangesAndEnd)
{
    TkEventDriver user(window);
    user.mouseDown(at(50));
    user.dragTo(at(60));
    user.dragTo(at(70));
    user.mouseUp(at(70));
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 0, 0, 2}));
    EXPECT_NEAR(log->values[2], 0.7f, 1e-6);
    EXPECT_EQ(window->firstResponder(), control);
}

TEST_F(BaseControl, WheelStepsOpenAGestureThatLeavingTheControlCloses)
{
    TkEventDriver user(window);
    user.moveTo(at(50));
    for (int i = 0; i < 3; ++i) user.scroll(at(50), 0, 1);
    // Three steps give three actions: the begin travels with the first step's value, not as an
    // extra action of its own.
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 0, 0}));
    user.moveTo(outside());
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 0, 0, 2}));
    EXPECT_NEAR(control->value, 0.53f, 1e-6); // three steps of 0.01
    user.moveTo(at(50));
    user.moveTo(outside()); // leaving without an open wheel gesture sends nothing
    EXPECT_EQ(codes().size(), 4u);
}

// The wheel step sends 1. The press asks for 1 too, but inside an open wheel gesture that turns
// into 0 and the wheel gesture is taken over, so the release's 2 is the single end.
TEST_F(BaseControl, AClickDuringAWheelGestureFoldsItIntoThatGesture)
{
    TkEventDriver user(window);
    user.moveTo(at(50));
    user.scroll(at(50), 0, 1);
    user.mouseDown(at(50));
    user.dragTo(at(55));
    user.mouseUp(at(55));
    user.moveTo(outside());
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 0, 0, 2})); // and nothing on the exit
}

TEST_F(BaseControl, AnEndSetWhileAWheelGestureIsOpenClosesIt)
{
    TkEventDriver user(window);
    user.moveTo(at(50));
    user.scroll(at(50), 0, 1);
    // Sets the code and drops the open wheel gesture without sending, which is why the log still
    // holds just the begin after the exit.
    control->setAutomationGesture(kGestureEnd);
    user.moveTo(outside());
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1}));
    EXPECT_EQ(control->getAutomationGesture(), kGestureEnd);
}

TEST_F(BaseControl, TheGestureRulesTable)
{
    struct Rule {
        const char* what;
        bool wheelBefore;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*operation)(ValueControl*);
        AutomationGesture codeAfter;
        bool wheelAfter;
        // Counts the actions sent by the operation itself, not by the preparation or by the
        // closing call after it.
        std::size_t actionsSent;
    };
    const Rule rules[] = {
        {"set 0", true, [](ValueControl* c) { c->setAutomationGesture(0); }, 0, false, 0},
        {"set 1 during a wheel gesture", true, [](ValueControl* c) { c->setAutomationGesture(1); }, 0, false, 0},
        {"set 1", false, [](ValueControl* c) { c->setAutomationGesture(1); }, 1, false, 0},
        {"set 2", true, [](ValueControl* c) { c->setAutomationGesture(2); }, 2, false, 0},
        {"set 7", false, [](ValueControl* c) { c->setAutomationGesture(7); }, 7, false, 0},
        {"begin wheel", false, [](ValueControl* c) { c->beginMouseWheelGesture(); }, 1, true, 0},
        {"begin wheel again", true, [](ValueControl* c) { c->beginMouseWheelGesture(); }, 0, true, 0},
        {"end wheel", true, [](ValueControl* c) { c->endMouseWheelGesture(); }, 2, false, 1},
        {"end wheel without one", false, [](ValueControl* c) { c->endMouseWheelGesture(); }, 5, false, 0},
        {"reset", true, [](ValueControl* c) { c->resetAutomationGesture(); }, 0, true, 0},
    };
    for (const Rule& rule : rules) {
        SCOPED_TRACE(rule.what);
        // No operation in the table sets 5, so finding it afterwards, as in "end wheel without
        // one", proves the code was left alone.
        control->setAutomationGesture(5); // a known code, no wheel gesture
        if (rule.wheelBefore) control->beginMouseWheelGesture();
        codes().clear();
        rule.operation(control);
        EXPECT_EQ(control->getAutomationGesture(), rule.codeAfter);
        EXPECT_EQ(codes().size(), rule.actionsSent);
        if (rule.actionsSent) {
            EXPECT_EQ(codes().back(), kGestureEnd);
        }
        // A wheel gesture still open is closed by one more action.
        control->endMouseWheelGesture();
        // The open state is read indirectly: endMouseWheelGesture sends one action if a gesture
        // was open and none otherwise. After "reset" the code is 0 yet the gesture is still open,
        // so one more action follows; after "end wheel" the only action is the one already
        // subtracted.
        EXPECT_EQ(codes().size() - rule.actionsSent, rule.wheelAfter ? 1u : 0u);
    }
}

TEST_F(BaseControl, OptionAtThePressResetsToTheNeutralValue)
{
    control->value = 0.9f;
    TkEventDriver user(window);
    user.click(at(10), NSAlternateKeyMask);
    EXPECT_FLOAT_EQ(control->value, ValueControl::kNeutral);
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 2}));
    EXPECT_FLOAT_EQ(log->values[0], ValueControl::kNeutral); // the begin already carries it
}

TEST_F(BaseControl, TheCommandKeyScalesDragsAndWheelSteps)
{
    TkEventDriver user(window);
    // Fine drag: 0.5 + 0.2 × 0.15 = 0.53. Two fine wheel steps of 0.001 then give 0.532, and one
    // plain step down gives 0.522.
    user.mouseDown(at(20));
    user.dragTo(at(40), NSCommandKeyMask); // 20 points: 0.2, fine: 0.03
    user.mouseUp(at(40));
    EXPECT_NEAR(control->value, 0.53f, 1e-6);
    user.moveTo(at(50));
    user.scroll(at(50), 0, 2, NSCommandKeyMask);
    EXPECT_NEAR(control->value, 0.532f, 1e-6);
    user.scroll(at(50), 0, -1);
    EXPECT_NEAR(control->value, 0.522f, 1e-6);
}

TEST_F(BaseControl, TheFirstClickIntoAnInactiveWindowActsAndMakesItKey)
{
    NSWindow* other = NSWindow::alloc()->initWithContentRect(NSMakeRect(300, 300, 50, 50), NSTitledWindowMask,
                                                             NSBackingStoreBuffered, NO);
    // Closing must not release the window, since the test drops its own reference with release at
    // the end.
    other->setReleasedWhenClosed(NO);
    other->makeKeyAndOrderFront(nil);
    ASSERT_FALSE(window->isKeyWindow());
    TkEventDriver user(window);
    user.click(at(50));
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 2}));
    other->close();
    other->release();
}

TEST_F(BaseControl, OutsideAWindowNothingIsAskedOfAWindow)
{
    auto* loose = static_cast<ValueControl*>(ValueControl::alloc()->initWithFrame(NSMakeRect(0, 0, 20, 100)));
    // Built without place(), so target and action are set by hand, and the test owns the control
    // and releases it.
    loose->setTarget(log);
    loose->setAction(sel("changed:"));
    NSEvent* windowless = NSEvent::mouseEventWithType(NSLeftMouseDown, NSMakePoint(5, 5), 0, 1, 0, nullptr, 0, 1, 1);
    EXPECT_TRUE(loose->acceptsFirstMouse(windowless));
    EXPECT_TRUE(loose->acceptsFirstMouse(nil));
    loose->mouseDown(windowless);
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1}));
    loose->release();
}

// The host never keeps an open gesture: a wheel gesture ends when the control leaves
// its window or the window stops being key, even though the pointer never left.
TEST_F(BaseControl, AWheelGestureEndsWhenTheControlLeavesItsWindow)
{
    TkEventDriver user(window);
    user.moveTo(at(50));
    user.scroll(at(50), 0, 1);
    // Removal gives up the superview's reference; this one keeps the control alive until
    // addSubview holds it again.
    control->retain();
    control->removeFromSuperview();
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 2}));
    window->contentView()->addSubview(control); // back in: nothing more
    control->release();
    EXPECT_EQ(codes().size(), 2u);
}

TEST_F(BaseControl, AWheelGestureEndsWhenTheWindowStopsBeingKey)
{
    TkEventDriver user(window);
    user.moveTo(at(50));
    user.scroll(at(50), 0, 1);
    NSWindow* other = NSWindow::alloc()->initWithContentRect(NSMakeRect(300, 300, 50, 50), NSTitledWindowMask,
                                                             NSBackingStoreBuffered, NO);
    other->setReleasedWhenClosed(NO);
    other->makeKeyAndOrderFront(nil);
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 2}));
    window->makeKeyAndOrderFront(nil);
    // The first window becomes key and loses it again, this time with no wheel gesture open, so
    // the count stays at 2.
    other->makeKeyAndOrderFront(nil); // no gesture open: nothing
    EXPECT_EQ(codes().size(), 2u);
    other->close();
    other->release();
}

TEST_F(BaseControl, SettingTheInactiveStateRedrawsEvenWhenItDoesNotChange)
{
    EXPECT_FALSE(control->isInactive());
    control->setIsInactive(YES);
    EXPECT_TRUE(control->isInactive());
    // Flushes the pending redraw first, so that the count taken next can grow only through the
    // second, unchanged setting.
    TkEventDriver::runLoop();
    const int draws = control->draws;
    control->setIsInactive(YES);
    EXPECT_TRUE(control->needsDisplay());
    TkEventDriver::runLoop();
    EXPECT_EQ(control->draws, draws + 1);
    // An inactive value control takes no clicks.
    TkEventDriver(window).click(at(50));
    EXPECT_TRUE(codes().empty());
}

TEST_F(BaseControl, TheLayerIsDrawnOnceAndCompositedAtEachDisplay)
{
    for (const float value : {0.25f, 0.75f, 0.5f}) {
        control->value = value;
        control->setNeedsDisplay(YES);
        window->displayIfNeeded();
        // The bar's upper edge in the window: the control starts at y 50, so 0.25 puts it at 75.
        // The probe at x 52 lies left of the bar, which covers x 55 to 65, and sees the panel at
        // every value.
        const double top = 50 + value * 100;
        EXPECT_EQ(window->pixelAtPoint(NSMakePoint(52, 100)), 0xFF0000FFu) << value; // the cached panel
        EXPECT_EQ(window->pixelAtPoint(NSMakePoint(60, top - 1)), 0xFFFFFFFFu) << value;
        EXPECT_EQ(window->pixelAtPoint(NSMakePoint(60, top + 1)), 0xFF0000FFu) << value;
    }
    // Includes the render from the first display, so none of the three value changes touched the
    // layer.
    EXPECT_EQ(control->renders, 1);
    EXPECT_GE(control->draws, 3);
    control->mInit = YES; // a setter that changes the artwork asks for one more render
    control->setNeedsDisplay(YES);
    window->displayIfNeeded();
    EXPECT_EQ(control->renders, 2);
}

TEST_F(BaseControl, TheSharedLookObjectsAndAnActionCell)
{
    EXPECT_NE(dynamic_cast<NSActionCell*>(control->cell()), nil);
    EXPECT_EQ(control->target(), log);
    // With no gesture begun the code is that of a plain value change, 0, the same code drags send.
    EXPECT_EQ(control->getAutomationGesture(), kGestureValueChange);
}

} // namespace
