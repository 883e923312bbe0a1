/*
 * Shows the inherited mIntegerValue as one of two colours and flips it on mouse-down, without
 * waiting for the release. The path and the text attributes are built once by initCustomControl
 * and reused at each draw.
 */
#include "TaVo_SoloButton.h"

#include "TaVo_ButtonLook.h"
#include "TaVo_Rect.h"

TaVo_SoloButton* TaVo_SoloButton::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initCustomControl();
    return this;
}

TaVo_SoloButton* TaVo_SoloButton::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomControl();
    return this;
}

void TaVo_SoloButton::initCustomControl()
{
    viewRect = bounds();
    mIntegerValue = 1;
    NSRelease(framePath);
    // Radius 4, line width 0, an explicit inset of 2 on each side, and style 0 for four rounded
    // corners.
    framePath = TaVo_Rect::pathWithRect(viewRect, 4, 0, 2, 0);
    NSRelease(attributes);
    attributes = NSMutableDictionary::allocInit();
    attributes->setObject(TaVo_ButtonLook::soloFont(), NSFontAttributeName);
}

void TaVo_SoloButton::dealloc()
{
    NSRelease(framePath);
    NSRelease(attributes);
    super::dealloc();
}

void TaVo_SoloButton::drawRect(NSRect)
{
    NSColor* colour = mIntegerValue == 0 ? style->genericInactiveColor() : TaVo_ButtonLook::soloColor();
    TaVo_ButtonLook::drawSolo(framePath, viewRect, colour, 0.5, attributes);
}

void TaVo_SoloButton::mouseDown(NSEvent*)
{
    becomeFirstResponderOfWindow();
    // The flip comes before the action so that the receiver reads the new state.
    flipState();
    sendOwnAction();
    setNeedsDisplay(YES);
}
