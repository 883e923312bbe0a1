/*
 * Turns vertical pointer motion and wheel steps into a held position and reports each gesture's
 * begin, changes and end with an action.
 */
#include "TaVo_VelocityCurveView.h"

#include "TaVo_Travel.h"

void TaVo_VelocityCurveView::setFloatValue(float value) { mFloatValue = HeldToUnitRange(value); }

void TaVo_VelocityCurveView::mouseDown(NSEvent* event)
{
    becomeFirstResponderOfWindow();
    mMouseButtonDown = YES;
    hidePointer();
    // The first drag step measures its motion from here, so the press itself changes nothing.
    prev_y = static_cast<float>(locationOf(event).y);
    sendActionWithGesture(kGestureBegin);
}

void TaVo_VelocityCurveView::mouseDragged(NSEvent* event)
{
    const auto y = static_cast<float>(locationOf(event).y);
    const auto height = static_cast<float>(viewRect.size.height);
    // A view of no height has no drag.
    if (height > 0) {
        const bool fine = commandKeyHeld(event);
        // In a view 200 high, moving up by 20 with factor 1 adds 0.1.
        float moved = mFloatValue + (y - prev_y) / height * dragFactor(event);
        // Outside fine mode, reaching an edge gives the exact end, whatever the position was
        // before.
        if (!fine && y <= 0) moved = 0;
        if (!fine && y >= height) moved = 1;
        setFloatValue(moved);
    }
    prev_y = y;
    sendActionWithGesture(kGestureValueChange);
}

void TaVo_VelocityCurveView::mouseUp(NSEvent*)
{
    mMouseButtonDown = NO;
    showPointer();
    sendActionWithGesture(kGestureEnd);
}

void TaVo_VelocityCurveView::scrollWheel(NSEvent* event)
{
    setFloatValue(mFloatValue + static_cast<float>(event->deltaY()) * wheelStep(event));
    beginMouseWheelGesture();
    sendOwnAction();
}
