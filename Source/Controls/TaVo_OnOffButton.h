// A two-state lamp: a rounded panel lit in the target colour when on, faint when off,
// grey while inactive; a click on an active lamp flips it and sends the action.
// Starts off. The accent section's on switch.
#pragma once

#include "TaVo_TwoStateButton.h"

class TaVo_OnOffButton : public NSSubclass<TaVo_OnOffButton, TaVo_TwoStateButton> {
public:
    TaVo_OnOffButton* initWithFrame(NSRect frame) override;
    TaVo_OnOffButton* initWithCoder(NSCoder* coder) override;
    void initCustomControl();
    void initDrawing();

    void drawRect(NSRect dirtyRect) override;
    // An inactive lamp still becomes first responder, and nothing else happens.
    void mouseDown(NSEvent* event) override;

protected:
    void dealloc() override;

private:
    NSBezierPath* framePath = nil; // owned
};
