// What the momentary buttons share (the push and target buttons): a hover look while
// the pointer is over the button, kept while the button is held outside it; the
// action goes out on mouse-up, and only when the pointer is still inside, so that
// releasing outside cancels the click. The pointer is followed through one tracking
// rectangle over the visible part of the button. Unflipped.
#pragma once

#include "TaVo_BaseControl.h"

class TaVo_MomentaryButton : public NSSubclass<TaVo_MomentaryButton, TaVo_BaseControl> {
public:
    BOOL acceptsFirstMouse(NSEvent* event) override { return acceptFirstMouse(event); }
    BOOL isFlipped() override { return NO; }

    // The toolkit's, then resetTrackingRect.
    void resetCursorRects() override;
    // Whether the pointer is over the button now (both inside and highlighted follow
    // it), then a new rectangle over the visible part; redraws.
    void resetTrackingRect();
    void clearTrackingRect();

    void mouseEntered(NSEvent* event) override;
    void mouseExited(NSEvent* event) override;
    void mouseDown(NSEvent* event) override;
    void mouseUp(NSEvent* event) override;

protected:
    // Idle: not pressed, pointer outside, no hover look.
    void resetButtonState();

    NSRect viewRect{}; // the bounds when the button was made
    BOOL mouseButtonDown = NO;
    BOOL mouseInside = NO;
    BOOL isHighlighted = NO;
    NSTrackingRectTag trackingTag = 0;
};
