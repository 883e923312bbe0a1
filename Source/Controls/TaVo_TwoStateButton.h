// What the two-state buttons share (the on-off lamp, the power and solo buttons, the
// check button): a state that is 1 for on and 0 for off, set by the owner at any time
// and flipped once per click on mouse-down, and the first click into an inactive
// window already acting. The receiver of the action reads integerValue. Unflipped.
#pragma once

#include "TaVo_BaseControl.h"

class TaVo_TwoStateButton : public NSSubclass<TaVo_TwoStateButton, TaVo_BaseControl> {
public:
    NSInteger integerValue() override { return mIntegerValue; }
    // Stores any value, unclamped (a state other than 0 or 1 shows as such, and the
    // next click makes it 1), and redraws; sends nothing.
    void setIntegerValue(NSInteger value) override;

    BOOL acceptsFirstMouse(NSEvent* event) override { return acceptFirstMouse(event); }
    BOOL isFlipped() override { return NO; }
    // The click acts on mouse-down only.
    void mouseUp(NSEvent*) override {}

protected:
    // 0 when the state is 1, otherwise 1, through setIntegerValue.
    void flipState();

    NSRect viewRect{}; // the bounds when the button was made
    NSInteger mIntegerValue = 0;
};
