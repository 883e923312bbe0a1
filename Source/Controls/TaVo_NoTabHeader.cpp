/*
 * Draws a fixed caption on a rounded, shaded panel. Both initialisers run the same setup, which
 * builds the outline, text attributes and title area once from the bounds; each draw reuses them
 * and measures only the text.
 */
#include "TaVo_NoTabHeader.h"

#include "TaVo_Rect.h"

#include <cmath>

TaVo_NoTabHeader* TaVo_NoTabHeader::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initCustomControl();
    return this;
}

TaVo_NoTabHeader* TaVo_NoTabHeader::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomControl();
    return this;
}

void TaVo_NoTabHeader::initCustomControl()
{
    viewRect = bounds();
    mLabel = NSRef<NSString>::Retain("Test"_ns);
    attributes = NSRef<NSMutableDictionary>::Retain(NSMutableDictionary::dictionary());
    attributes->setObject(style->menuFont(), NSFontAttributeName);
    attributes->setObject(NSColor::blackColor(), NSForegroundColorAttributeName);
    framePath.reset(TaVo_Rect::pathWithRect(viewRect, 4, -1, 0));
    titleRect = NSInsetRect(viewRect, 1, 1);
}

void TaVo_NoTabHeader::setLabel(NSString* label)
{
    // The copy keeps the caption unchanged if the caller later edits a mutable string. With nil
    // the panel is drawn without text.
    mLabel.reset(label ? static_cast<NSString*>(label->copy()) : nil);
}

void TaVo_NoTabHeader::drawRect(NSRect)
{
    style->tabOnColor()->setFill();
    framePath->fill();
    style->highlightGradient()->fillPath(framePath.get(), viewRect);
    NSColor::blackColor()->setStroke();
    framePath->setLineWidth(1.0);
    framePath->strokeInside();
    if (!mLabel) return;
    NSDictionary* textAttributes = attributes.get();
    const NSSize text = NSStringDrawing::sizeWithAttributes(mLabel.get(), textAttributes);
    // Truncated to whole points, then raised by an eighth of the text height: 2 points for text 16
    // high.
    const NSPoint at = NSMakePoint(std::trunc(titleRect.origin.x + (titleRect.size.width - text.width) / 2),
                                   std::trunc(titleRect.origin.y + (titleRect.size.height - text.height) / 2) +
                                       text.height / 8);
    NSStringDrawing::drawAtPoint(mLabel.get(), at, textAttributes);
}
