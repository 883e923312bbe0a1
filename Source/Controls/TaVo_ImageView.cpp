#include "TaVo_ImageView.h"

#include <cmath>

TaVo_ImageView* TaVo_ImageView::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initCustomControl();
    return this;
}

TaVo_ImageView* TaVo_ImageView::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomControl();
    return this;
}

void TaVo_ImageView::initCustomControl()
{
    viewRect = bounds();
    mAlpha = 1.0f;
    mouseButtonDown = mouseInside = mIsHighlighted = NO;
}

void TaVo_ImageView::setImage(NSImage* image) { mImage = NSRef<NSImage>::Retain(image); }

void TaVo_ImageView::setAlpha(float alpha)
{
    mAlpha = alpha;
    setNeedsDisplay(YES);
}

void TaVo_ImageView::drawRect(NSRect)
{
    if (!mImage) return;
    const CGFloat fraction = mIsHighlighted ? kHighlightedAlpha : mAlpha;
    const NSSize size = mImage->size();
    const NSSize area = viewRect.size;
    NSPoint at = NSZeroPoint;
    if (area.width > size.width || area.height > size.height)
        at = NSMakePoint(std::trunc((area.width - size.width) / 2), std::trunc((area.height - size.height) / 2));
    mImage->drawAtPoint(at, NSZeroRect, NSCompositeSourceOver, fraction);
}

void TaVo_ImageView::resetCursorRects()
{
    super::resetCursorRects();
    resetTrackingRect();
}

void TaVo_ImageView::resetTrackingRect()
{
    if (NSWindow* own = window()) {
        const NSPoint pointer = convertPointFromView(own->mouseLocationOutsideOfEventStream(), nil);
        mouseInside = mIsHighlighted = mouse(pointer, viewRect);
    }
    replaceTrackingRect(trackingTag);
    setNeedsDisplay(YES);
}

void TaVo_ImageView::mouseEntered(NSEvent*)
{
    mouseInside = mIsHighlighted = YES;
    setNeedsDisplay(YES);
}

void TaVo_ImageView::mouseExited(NSEvent*)
{
    mouseInside = NO;
    mIsHighlighted = mouseButtonDown;
    setNeedsDisplay(YES);
}

void TaVo_ImageView::mouseDown(NSEvent*)
{
    becomeFirstResponderOfWindow();
    mouseButtonDown = YES;
    setNeedsDisplay(YES);
}

void TaVo_ImageView::mouseUp(NSEvent*)
{
    mouseButtonDown = NO;
    if (mouseInside) sendOwnAction();
    else mIsHighlighted = NO;
    setNeedsDisplay(YES);
}
