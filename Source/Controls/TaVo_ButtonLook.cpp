/*
 * Draws the power image or the outlined "S" straight into the current graphics context, keeping no
 * state between calls. The caller owns the path and the attributes dictionary and passes them in
 * at each draw.
 */
#include "TaVo_ButtonLook.h"

#include "TaVo_ImageManager.h"

#include <cmath>

NSColor* TaVo_ButtonLook::soloColor() { return NSColor::colorWithCalibratedRed(0.91, 0.7, 0.0, 1.0); }

NSFont* TaVo_ButtonLook::soloFont() { return NSFont::fontWithName("Lucida Grande"_ns, 11); }

void TaVo_ButtonLook::drawPower(NSRect viewRect, NSInteger state, BOOL off)
{
    TaVo_ImageManager* images = TaVo_ImageManager::sharedImageManager();
    NSImage* image = nil;
    // off is tested first, so it overrides every state: state 2 shows the off image when off is
    // true and the orange panel otherwise.
    if (state == 0 || off) image = images->powerButtonOffImage();
    else if (state == 1) image = images->powerButtonOnImage();
    if (!image) {
        NSColor::orangeColor()->setFill();
        NSRectFill(viewRect);
        return;
    }
    const NSSize size = image->size();
    image->drawAtPoint(NSMakePoint((viewRect.size.width - size.width) / 2, (viewRect.size.height - size.height) / 2),
                       NSZeroRect, NSCompositeSourceOver, 1.0);
}

void TaVo_ButtonLook::drawSolo(NSBezierPath* framePath, NSRect viewRect, NSColor* colour, CGFloat lineWidth,
                               NSMutableDictionary* attributes)
{
    if (framePath) {
        colour->setStroke();
        framePath->setLineWidth(lineWidth);
        framePath->strokeInside();
    }
    // The colour stays in the caller's dictionary after the call; the font must already be there,
    // as it decides the measured size.
    attributes->setObject(colour, NSForegroundColorAttributeName);
    NSString* text = "S"_ns;
    const NSSize size = NSStringDrawing::sizeWithAttributes(text, attributes);
    const double x = std::trunc(viewRect.origin.x + (viewRect.size.width - size.width) / 2) + 0.5;
    // With a 20-point height at origin 0 and text 14 high, y is 3 - 1.75 + 2 = 3.25.
    const double y = std::trunc(viewRect.origin.y + (viewRect.size.height - size.height) / 2) - size.height / 8 + 2.0;
    NSStringDrawing::drawAtPoint(text, NSMakePoint(x, y), attributes);
}
