// Where the pointer is for a control that lights up under it: inside or not, the
// button held since a press on the control, the highlight that follows from both (on
// while inside, and while the button is held after leaving), and the tag of the
// control's tracking rectangle. The control redraws after each change. Main thread
// only.
#pragma once

#include <AppKit/AppKit.h>

struct TaVo_HoverState {
    void entered() noexcept { mouseInside = isHighlighted = YES; }
    void exited() noexcept
    {
        mouseInside = NO;
        isHighlighted = mouseButtonDown;
    }
    void pressed() noexcept { mouseButtonDown = YES; }
    // The highlight stays only while the pointer is still inside.
    void released() noexcept
    {
        mouseButtonDown = NO;
        if (!mouseInside) isHighlighted = NO;
    }

    BOOL mouseButtonDown = NO;
    BOOL mouseInside = NO;
    BOOL isHighlighted = NO;
    NSTrackingRectTag trackingTag = 0; // 0 when there is none
};
