// The conventions the editor's sliders and the XY controller share: a tracking
// rectangle over the visible part that highlights the slider while the pointer is over
// it (and while it is pressed, wherever the pointer goes), the first click into an
// inactive window already acting, the pointer hidden from the press to the release,
// relative drags measured from the pointer's last position, wheel steps along the
// travel, and the release that closes the gesture. Subclasses give the geometry, the
// value, the press, the drag, the wheel and the drawing; their press starts with
// beginPress. Unflipped: the travel runs up (vertical) or to the right.
//
// Main thread only.
#pragma once

#include "TaVo_BaseControl.h"

class TaVo_BaseSlider : public NSSubclass<TaVo_BaseSlider, TaVo_BaseControl> {
public:
    // Where option at the press returns a split slider.
    static constexpr float kCentre = 0.5f;

    BOOL mouseButtonDown() const noexcept { return mMouseButtonDown; }
    BOOL mouseInside() const noexcept { return mMouseInside; }
    BOOL isHighlighted() const noexcept { return mIsHighlighted; }

    // The toolkit's initialiser, then the slider's geometry from the bounds (viewRect,
    // vertical), unhighlighted, no tracking rectangle, then initCustomControl.
    TaVo_BaseSlider* initWithFrame(NSRect frame) override;
    TaVo_BaseSlider* initWithCoder(NSCoder* coder) override;
    // Each slider's defaults and drawing, from viewRect.
    virtual void initCustomControl() {}

    BOOL isFlipped() override { return NO; }
    // Brings the event's window to the front as key window and answers YES.
    BOOL acceptsFirstMouse(NSEvent* event) override;
    // The superclass's, then resetTrackingRect.
    void resetCursorRects() override;
    // Replaces the tracking rectangle over the visible part; its tag in trackingTag.
    void resetTrackingRect();
    void clearTrackingRect();

    // Inside and highlighted.
    void mouseEntered(NSEvent* event) override;
    // Outside; the highlight stays while the button is down; an open wheel gesture ends
    // with code 2 and one more action.
    void mouseExited(NSEvent* event) override;
    // Code 2, the pointer shown again, unhighlighted when the pointer is no longer
    // inside, and the action.
    void mouseUp(NSEvent* event) override;

    // A slider that leaves its window during a press gets no release: the pointer is
    // shown again and the press forgotten.
    void viewWillMoveToWindow(NSWindow* newWindow) override;

protected:
    // The start of every press: the window makes the slider first responder, the
    // button is down, the pointer hidden, and prevPoint takes the pointer's position
    // (also at an option-click, so that a drag continuing from it measures its first
    // step from the press and not from an earlier one).
    void beginPress(NSEvent* event);
    // A point's coordinate along the travel: y for a vertical slider, x otherwise.
    float alongTravel(NSPoint point) const { return static_cast<float>(vertical ? point.y : point.x); }
    // One relative drag step along the travel from prevPoint to the event's location
    // (DraggedValue; the command key is the fine mode, which does not pin the ends);
    // prevPoint takes the location.
    float draggedValue(NSEvent* event, float value, float start, float length);
    // The wheel's motion along the travel in value units: deltaY for a vertical
    // slider, minus deltaX for a horizontal one, times wheelStep.
    float wheelChange(NSEvent* event) const;

    // The steps of a slider that holds one value (floatValue and setFloatValue):
    // a drag step sets the dragged value, then code 0 and the action, on every drag
    // event, changed or not; a wheel step changes it by wheelChange, then
    // beginMouseWheelGesture and the action.
    void dragValue(NSEvent* event, float start, float length);
    void wheelValue(NSEvent* event);
    // The press of a slider that moves to the pointer: with option, 0.5 when
    // resetsToCentre, else the value stays; without, the press's position along the
    // travel (nothing for a travel of no length); then code 1 and the action.
    void pressToPointer(NSEvent* event, BOOL resetsToCentre, float start, float length);

    void dealloc() override;

    NSRect viewRect{};              // the bounds made integral at initialisation
    NSPoint prevPoint{};            // the pointer at the last press or drag step
    BOOL vertical = NO;             // set when the initial height is at least the width
    BOOL mMouseButtonDown = NO;
    BOOL mMouseInside = NO;
    BOOL mIsHighlighted = NO;
    NSTrackingRectTag trackingTag = 0;

private:
    void initSlider();
    void endPress();
};
