#include "TaVo_MomentaryButton.h"

void TaVo_MomentaryButton::resetCursorRects()
{
    super::resetCursorRects();
    resetTrackingRect();
}

void TaVo_MomentaryButton::resetTrackingRect()
{
    // The pointer may already be over the button when its rectangle is made (the
    // first click into a freshly shown window): no entry would tell.
    NSWindow* own = window();
    const BOOL inside = own && mouse(convertPointFromView(own->mouseLocationOutsideOfEventStream(), nil), viewRect);
    mouseInside = inside;
    isHighlighted = inside;
    replaceTrackingRect(trackingTag);
    setNeedsDisplay(YES);
}

void TaVo_MomentaryButton::clearTrackingRect() { clearTrackingTag(trackingTag); }

void TaVo_MomentaryButton::mouseEntered(NSEvent*)
{
    mouseInside = YES;
    isHighlighted = YES;
    setNeedsDisplay(YES);
}

void TaVo_MomentaryButton::mouseExited(NSEvent*)
{
    mouseInside = NO;
    isHighlighted = mouseButtonDown;
    setNeedsDisplay(YES);
}

void TaVo_MomentaryButton::mouseDown(NSEvent*)
{
    mouseButtonDown = YES;
    becomeFirstResponderOfWindow();
}

void TaVo_MomentaryButton::mouseUp(NSEvent*)
{
    mouseButtonDown = NO;
    if (mouseInside) sendOwnAction();
    else isHighlighted = NO;
    setNeedsDisplay(YES);
}

void TaVo_MomentaryButton::resetButtonState()
{
    mouseButtonDown = NO;
    mouseInside = NO;
    isHighlighted = NO;
}
