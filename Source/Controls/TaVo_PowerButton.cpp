/*
 * Flips an on/off state on a press, sends the action and draws the power image for that state.
 */
#include "TaVo_PowerButton.h"

#include "TaVo_ButtonLook.h"

TaVo_PowerButton* TaVo_PowerButton::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initCustomControl();
    return this;
}

TaVo_PowerButton* TaVo_PowerButton::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomControl();
    return this;
}

void TaVo_PowerButton::initCustomControl()
{
    viewRect = bounds();
    mIntegerValue = 1;
}

void TaVo_PowerButton::drawRect(NSRect) { TaVo_ButtonLook::drawPower(viewRect, mIntegerValue, NO); }

void TaVo_PowerButton::mouseDown(NSEvent*)
{
    becomeFirstResponderOfWindow();
    // Flipped before the action goes out, so a receiver that reads the state gets the new one.
    flipState();
    sendOwnAction();
    setNeedsDisplay(YES);
}
