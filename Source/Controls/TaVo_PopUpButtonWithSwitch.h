// A pop-up button whose left end (the toggle lamp's zone, 0.8 of the height plus 10
// points) is an on/off switch: a press there flips the cell's toggle state and sends
// the action with switchWasClicked set; a press elsewhere clears it and opens the
// menu. Main thread only.
#pragma once

#include "TaVo_PopUpButton.h"

class TaVo_PopUpButtonWithSwitch : public NSSubclass<TaVo_PopUpButtonWithSwitch, TaVo_PopUpButton> {
public:
    BOOL switchWasClicked() const noexcept { return mSwitchWasClicked; }
    BOOL switchState() const { return toggleState(); }
    void setSwitchState(BOOL state) { setToggleState(state); }

    void mouseDown(NSEvent* event) override;

private:
    BOOL mSwitchWasClicked = NO;
};
