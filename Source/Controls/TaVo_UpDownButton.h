// A stepper of two halves, a left-pointing arrow on the left and a right-pointing one
// on the right: a click released in a half sends the action, and the receiver asks
// upClick which half it was (the right one: the next preset). The arrow under the
// pointer dims as its hover look. Greyed and silent while inactive.
#pragma once

#include "TaVo_BaseControl.h"

#include <array>

class TaVo_UpDownButton : public NSSubclass<TaVo_UpDownButton, TaVo_BaseControl> {
public:
    TaVo_UpDownButton* initWithFrame(NSRect frame) override;
    TaVo_UpDownButton* initWithCoder(NSCoder* coder) override;
    void initCustomControl();
    // The two arrows from the view's size.
    void initDrawing();

    // The last completed click was in the right half.
    BOOL upClick() const noexcept { return mUpClick; }

    BOOL acceptsFirstMouse(NSEvent* event) override { return acceptFirstMouse(event); }
    void drawRect(NSRect dirtyRect) override;
    // The toolkit's, then one tracking rectangle per half.
    void resetCursorRects() override;
    void resetTrackingRect();
    void clearTrackingRect();
    void mouseEntered(NSEvent* event) override;
    void mouseExited(NSEvent* event) override;
    void mouseDown(NSEvent* event) override;
    void mouseUp(NSEvent* event) override;

protected:
    void dealloc() override;

    static constexpr std::size_t kHalves = 2;

    NSRect viewRect{};
    NSBezierPath* symbol1Path = nil; // owned: the left arrow
    NSBezierPath* symbol2Path = nil; // owned: the right arrow
    BOOL mUpClick = YES;
    NSInteger highlightCell = -1;    // the half under the pointer: 0 left, 1 right, -1 none
    std::array<NSTrackingRectTag, kHalves> trackingTags{};
    BOOL mouseInside = NO;
};
