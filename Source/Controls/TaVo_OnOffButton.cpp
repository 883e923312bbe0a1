/*
 * Draws and handles clicks for a two-state control whose colour follows mIntegerValue and the
 * inactive flag. Both initialisers go through initCustomControl, which takes the bounds before
 * initDrawing builds from them the outline that drawRect fills, clips to and strokes.
 */
#include "TaVo_OnOffButton.h"

#include "TaVo_Rect.h"

TaVo_OnOffButton* TaVo_OnOffButton::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initCustomControl();
    return this;
}

TaVo_OnOffButton* TaVo_OnOffButton::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomControl();
    return this;
}

void TaVo_OnOffButton::initCustomControl()
{
    viewRect = bounds();
    mIntegerValue = 0;
    initDrawing();
}

void TaVo_OnOffButton::initDrawing()
{
    NSRelease(framePath);
    framePath = TaVo_Rect::pathWithRect(viewRect, 3, 0, -1, 0);
    framePath->setLineWidth(1.0);
}

void TaVo_OnOffButton::dealloc()
{
    NSRelease(framePath);
    super::dealloc();
}

void TaVo_OnOffButton::drawRect(NSRect)
{
    NSColor* colour = style->genericInactiveColor();
    // Only the value 1 counts as on; any other value gets the off colour, and the inactive colour
    // wins over both.
    if (!isInactive()) colour = mIntegerValue == 1 ? style->targetOnColor() : style->targetOffColor();
    NSGraphicsContext::saveGraphicsState();
    framePath->addClip();
    colour->setFill();
    framePath->fill();
    NSColor::blackColor()->setStroke();
    framePath->strokeInside();
    NSGraphicsContext::restoreGraphicsState();
}

void TaVo_OnOffButton::mouseDown(NSEvent*)
{
    becomeFirstResponderOfWindow();
    if (isInactive()) return;
    flipState();
    setNeedsDisplay(YES);
    sendOwnAction();
}
