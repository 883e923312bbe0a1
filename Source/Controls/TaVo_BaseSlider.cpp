/*
 * Carries the state of a slider's press, hover and wheel, and leaves the value to the subclass
 * through floatValue and setFloatValue. Initialisation measures the bounds and then calls
 * initCustomControl. A press records prevPoint, each drag step measures from it and moves it on,
 * and the release sends the end code. In the value helpers the new value is set before the action,
 * so the receiver can read it.
 */
#include "TaVo_BaseSlider.h"

#include "TaVo_Travel.h"

TaVo_BaseSlider* TaVo_BaseSlider::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initSlider();
    return this;
}

TaVo_BaseSlider* TaVo_BaseSlider::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initSlider();
    return this;
}

void TaVo_BaseSlider::initSlider()
{
    viewRect = NSIntegralRect(bounds());
    // A square view counts as vertical.
    vertical = viewRect.size.height >= viewRect.size.width;
    mIsHighlighted = NO;
    trackingTag = 0;
    // Comes last because subclasses build their geometry from viewRect and vertical.
    initCustomControl();
}

BOOL TaVo_BaseSlider::acceptsFirstMouse(NSEvent* event) { return acceptFirstMouse(event); }

void TaVo_BaseSlider::resetCursorRects()
{
    super::resetCursorRects();
    resetTrackingRect();
}

void TaVo_BaseSlider::resetTrackingRect() { replaceTrackingRect(trackingTag); }

void TaVo_BaseSlider::clearTrackingRect() { clearTrackingTag(trackingTag); }

void TaVo_BaseSlider::mouseEntered(NSEvent*)
{
    mMouseInside = YES;
    mIsHighlighted = YES;
    setNeedsDisplay(YES);
}

void TaVo_BaseSlider::mouseExited(NSEvent*)
{
    mMouseInside = NO;
    mIsHighlighted = mMouseButtonDown;
    endMouseWheelGesture();
    setNeedsDisplay(YES);
}

void TaVo_BaseSlider::beginPress(NSEvent* event)
{
    becomeFirstResponderOfWindow();
    // Hide and unhide calls are counted by the toolkit and must balance. The flag lets one hide
    // through per press, and endPress undoes just that one, however often it is called.
    if (!mMouseButtonDown) NSCursor::hide();
    mMouseButtonDown = YES;
    prevPoint = locationOf(event);
}

void TaVo_BaseSlider::endPress()
{
    if (mMouseButtonDown) NSCursor::unhide();
    mMouseButtonDown = NO;
}

void TaVo_BaseSlider::mouseUp(NSEvent*)
{
    setAutomationGesture(kGestureEnd);
    endPress();
    // An exit during the press left the highlight on, so it is taken off here.
    if (!mMouseInside) mIsHighlighted = NO;
    setAutomationGesture(kGestureEnd);
    sendOwnAction();
    setNeedsDisplay(YES);
}

void TaVo_BaseSlider::viewWillMoveToWindow(NSWindow* newWindow)
{
    // Done before the superclass's part, which may send a closing wheel action; the receiver then
    // finds the press already over.
    if (newWindow != window()) {
        endPress();
        mIsHighlighted = NO;
        mMouseInside = NO;
    }
    super::viewWillMoveToWindow(newWindow);
}

void TaVo_BaseSlider::dealloc()
{
    // A slider destroyed while pressed would otherwise leave the pointer hidden.
    endPress();
    super::dealloc();
}

float TaVo_BaseSlider::draggedValue(NSEvent* event, float value, float start, float length)
{
    const NSPoint point = locationOf(event);
    const float moved = DraggedValue(value, alongTravel(point), alongTravel(prevPoint), start, length,
                                     dragFactor(event), !commandKeyHeld(event));
    prevPoint = point;
    return moved;
}

float TaVo_BaseSlider::wheelChange(NSEvent* event) const
{
    if (!event) return 0;
    const float delta = static_cast<float>(vertical ? event->deltaY() : -event->deltaX());
    // A delta of 3 gives 0.03, or 0.003 with the command key.
    return delta * wheelStep(event);
}

void TaVo_BaseSlider::dragValue(NSEvent* event, float start, float length)
{
    setFloatValue(draggedValue(event, floatValue(), start, length));
    sendActionWithGesture(kGestureValueChange);
}

void TaVo_BaseSlider::wheelValue(NSEvent* event)
{
    setFloatValue(floatValue() + wheelChange(event));
    // Sets the code the receiver will read, so it has to come before the action.
    beginMouseWheelGesture();
    sendOwnAction();
}

void TaVo_BaseSlider::pressToPointer(NSEvent* event, BOOL resetsToCentre, float start, float length)
{
    beginPress(event);
    if (optionKeyHeld(event)) {
        if (resetsToCentre) setFloatValue(kCentre);
    } else if (auto clicked = TravelPosition(alongTravel(prevPoint), start, length)) {
        // A travel of no length yields no position and skips this, but the begin code below still
        // goes out to pair with the release.
        setFloatValue(*clicked);
    }
    sendActionWithGesture(kGestureBegin);
}
