/*
 * Shows a centred, underlined text that changes colour under the pointer and opens its address
 * when pressed. Both initialisers end in initCustomControl, which fixes the geometry and the text
 * attributes. The enter and exit handlers update hover and ask for a redraw, and drawRect picks
 * the colour from it.
 */
#include "TaVo_URLLabel.h"

#include <cmath>

TaVo_URLLabel* TaVo_URLLabel::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initCustomControl();
    return this;
}

TaVo_URLLabel* TaVo_URLLabel::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomControl();
    return this;
}

void TaVo_URLLabel::initCustomControl()
{
    viewRect = bounds();
    // Retained because dictionary() returns an autoreleased object, while drawRect needs it for
    // the label's whole life. It is mutable so that each draw can swap the colour.
    attributes = NSRef<NSMutableDictionary>::Retain(NSMutableDictionary::dictionary());
    attributes->setObject(style->urlFont(), NSFontAttributeName);
    attributes->setObject(style->labelColor(), NSForegroundColorAttributeName);
    attributes->setObject(NSNumber::numberWithInteger(NSUnderlineStyleSingle), NSUnderlineStyleAttributeName);
    hover = {};
}

void TaVo_URLLabel::setLabel(NSString* label, NSString* url)
{
    // Copies: a caller's string may be autoreleased or mutable.
    mLabelString.reset(label ? static_cast<NSString*>(label->copy()) : nil);
    mUrlString.reset(url ? static_cast<NSString*>(url->copy()) : nil);
}

void TaVo_URLLabel::drawRect(NSRect)
{
    // Until setLabel has supplied a text there is nothing to measure or draw.
    if (!mLabelString) return;
    NSColor* ink = hover.isHighlighted ? style->tabOffColor() : style->labelColor();
    attributes->setObject(ink, NSForegroundColorAttributeName);
    NSDictionary* textAttributes = attributes.get();
    const NSSize text = NSStringDrawing::sizeWithAttributes(mLabelString.get(), textAttributes);
    // Truncated so that the text starts at whole coordinates: a text 41.5 wide in a view 100 wide
    // starts at 29, not 29.25.
    const NSPoint at = NSMakePoint(std::trunc(viewRect.origin.x + (viewRect.size.width - text.width) / 2),
                                   std::trunc(viewRect.origin.y + (viewRect.size.height - text.height) / 2));
    NSStringDrawing::drawAtPoint(mLabelString.get(), at, textAttributes);
}

void TaVo_URLLabel::resetCursorRects()
{
    super::resetCursorRects();
    resetTrackingRect();
}

void TaVo_URLLabel::resetTrackingRect() { replaceTrackingRect(hover.trackingTag); }

void TaVo_URLLabel::mouseEntered(NSEvent*)
{
    hover.entered();
    setNeedsDisplay(YES);
}

void TaVo_URLLabel::mouseExited(NSEvent*)
{
    hover.exited();
    setNeedsDisplay(YES);
}

void TaVo_URLLabel::mouseDown(NSEvent*)
{
    becomeFirstResponderOfWindow();
    // Without an address the press still takes the focus but opens nothing.
    if (mUrlString) NSWorkspace::sharedWorkspace()->openURL(NSURL::URLWithString(mUrlString.get()));
    setNeedsDisplay(YES);
}
