/*
 * Splits presses between an on/off switch at the left end and the menu on the rest of the button.
 */
#include "TaVo_PopUpButtonWithSwitch.h"

void TaVo_PopUpButtonWithSwitch::mouseDown(NSEvent* event)
{
    if (NSWindow* own = window()) own->makeFirstResponder(this);
    if (mIsInactive) return;
    const double x = event ? convertPointFromView(event->locationInWindow(), nil).x : 0.0;
    if (!mIsToggleInactive && x <= static_cast<double>(toggleWidth)) {
        mSwitchWasClicked = YES;
        pressToggle();
        return;
    }
    mSwitchWasClicked = NO;
    mToggleClicked = NO;
    // Goes past the parent's mouseDown, which would apply its own lamp and tab tests again.
    NSPopUpButton::mouseDown(event);
    setNeedsDisplay(YES);
}
