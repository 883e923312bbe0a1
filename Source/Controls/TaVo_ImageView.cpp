/*
 * Draws one image and turns pointer events into a hover state and an action. The mouse handlers
 * update the shared hover state and ask for a redraw, and drawRect takes the opacity from it.
 */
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
    hover = {};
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
    const CGFloat fraction = hover.isHighlighted ? kHighlightedAlpha : mAlpha;
    const NSSize size = mImage->size();
    const NSSize area = viewRect.size;
    NSPoint at = NSZeroPoint;
    // One larger dimension is enough to centre both: a 61 by 50 image in a 100 by 40 view is drawn
    // at (19, -5). Otherwise it stays at the origin.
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
    // Without a window there is no pointer position to ask for, so the hover state stays as it
    // was.
    if (NSWindow* own = window()) {
        const NSPoint pointer = convertPointFromView(own->mouseLocationOutsideOfEventStream(), nil);
        hover.mouseInside = hover.isHighlighted = mouse(pointer, viewRect);
    }
    replaceTrackingRect(hover.trackingTag);
    setNeedsDisplay(YES);
}

void TaVo_ImageView::mouseEntered(NSEvent*)
{
    hover.entered();
    setNeedsDisplay(YES);
}

void TaVo_ImageView::mouseExited(NSEvent*)
{
    hover.exited();
    setNeedsDisplay(YES);
}

void TaVo_ImageView::mouseDown(NSEvent*)
{
    becomeFirstResponderOfWindow();
    hover.pressed();
    setNeedsDisplay(YES);
}

void TaVo_ImageView::mouseUp(NSEvent*)
{
    const BOOL inside = hover.mouseInside;
    hover.released();
    // Leaving during a press keeps the highlight, but a release out there clears it and sends
    // nothing.
    if (inside) sendOwnAction();
    setNeedsDisplay(YES);
}
