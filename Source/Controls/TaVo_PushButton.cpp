/*
 * Draws a titled rounded button from a frame path and text attributes built at initialisation.
 * drawRect reads the highlight flag, the title and the style's colours afresh at each draw, so a
 * change to them needs only a redraw.
 */
#include "TaVo_PushButton.h"

#include "TaVo_Rect.h"

#include <AppKit/NSCoder.h>

#include <cmath>

TaVo_PushButton* TaVo_PushButton::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initCustomControl();
    return this;
}

TaVo_PushButton* TaVo_PushButton::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomControl();
    // Runs after initCustomControl, whose default title would otherwise overwrite the stored one.
    // A missing key or a value that is not a string leaves the default.
    if (coder->containsValueForKey("title"_ns))
        if (auto* title = dynamic_cast<NSString*>(coder->decodeObjectForKey("title"_ns))) setTitle(title);
    return this;
}

void TaVo_PushButton::initCustomControl()
{
    viewRect = bounds();
    resetButtonState();
    trackingTag = 0;
    setTitle("Title"_ns);
    NSRelease(attributes);
    attributes = NSMutableDictionary::allocInit();
    attributes->setObject(style->labelFont(), NSFontAttributeName);
    NSRelease(framePath);
    framePath = TaVo_Rect::pathWithRect(viewRect, 4, 0, -1, 0);
    framePath->setLineWidth(1.0);
}

void TaVo_PushButton::dealloc()
{
    NSRelease(mTitle);
    NSRelease(attributes);
    NSRelease(framePath);
    super::dealloc();
}

void TaVo_PushButton::setTitle(NSString* title)
{
    // Retaining first keeps the object alive when the same title is set again.
    NSRetain(title);
    NSRelease(mTitle);
    mTitle = title;
}

void TaVo_PushButton::drawRect(NSRect)
{
    style->menuColor()->setFill();
    framePath->fill();
    if (isHighlighted) {
        style->buttonHighlightColor()->setFill();
        framePath->fill();
    } else {
        style->buttonGradient()->fillPath(framePath, viewRect);
    }
    NSColor::blackColor()->setStroke();
    framePath->stroke();

    attributes->setObject(style->labelColor(), NSForegroundColorAttributeName);
    const NSSize size = NSStringDrawing::sizeWithAttributes(mTitle, attributes);
    const double x = std::trunc(viewRect.origin.x + (viewRect.size.width - size.width) / 2);
    // A text height of 16 in a button height of 22 gives 3 - 2 + 1.5 = 2.5.
    const double y = std::trunc(viewRect.origin.y + (viewRect.size.height - size.height) / 2) - size.height / 8 + 1.5;
    NSStringDrawing::drawAtPoint(mTitle, NSMakePoint(x, y), attributes);
}
