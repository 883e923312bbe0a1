// A two-segment tab switch: a rounded bar split at an adjustable point into a left and
// a right segment, one of them selected, each with an optional label and, when lamps
// are on, a small lamp at its left end that switches independently of the selection.
// A click selects the segment under the pointer, or flips its lamp when it lands on
// the lamp, and sends the action; the receiver reads toggleClicked first to learn
// which of the two happened. The LFO selector, and the main view's effects,
// modulation and model tabs. Unflipped.
#pragma once

#include "TaVo_BaseControl.h"

#include <array>

class TaVo_Switch : public NSSubclass<TaVo_Switch, TaVo_BaseControl> {
public:
    static constexpr NSUInteger kNumSegments = 2;

    TaVo_Switch* initWithFrame(NSRect frame) override;
    TaVo_Switch* initWithCoder(NSCoder* coder) override;
    void initCustomControl();
    void initDrawing();
    // The two segments and the divider from the division point.
    void initTabRects();
    // Selects segment 0.
    void awakeFromNib() override;

    NSUInteger selectedSegment() const noexcept { return mSelectedSegment; }
    // Redraws; sends nothing. A segment that does not exist is ignored.
    void setSelectedSegment(NSUInteger segment);
    BOOL hasToggle() const noexcept { return mHasToggle; }
    void setHasToggle(BOOL flag);
    // The last click flipped a lamp (and whose), rather than setting the selection.
    BOOL toggleClicked() const noexcept { return mToggleClicked; }
    NSInteger toggleClickedSegment() const noexcept { return mToggleClickedSegment; }
    // A lamp's state; NO for a segment that does not exist.
    BOOL getToggleForSegment(NSUInteger segment) const noexcept;
    // setToggle:forSegment:, redraws. Both ignore a segment that does not exist.
    void setToggle(BOOL state, NSUInteger segment);
    void toggleToggleForSegment(NSUInteger segment);
    // The empty string for a segment that does not exist.
    NSString* labelForSegment(NSUInteger segment) const;
    // newLabel:forSegment: keeps the string for a segment that exists; redraws in any
    // case.
    void newLabel(NSString* label, NSUInteger segment);
    BOOL drawLabels() const noexcept { return mDrawLabels; }
    void setDrawLabels(BOOL flag);
    float divisionPoint() const noexcept { return mDivisionPoint; }
    // The split as a fraction of the width, held to 0...1 (not a number: ignored);
    // rebuilds the segments and redraws.
    void setDivisionPoint(float point);
    // NO makes the switch a caption: a click does nothing. No redraw.
    void setRespondToMouse(BOOL flag) { respondToMouse = flag; }

    BOOL acceptsFirstMouse(NSEvent* event) override { return acceptFirstMouse(event); }
    BOOL isFlipped() override { return NO; }
    BOOL isOpaque() override { return NO; }
    void drawRect(NSRect dirtyRect) override;
    void mouseDown(NSEvent* event) override;
    // The click acted on mouse-down (or, as a caption, not at all).
    void mouseUp(NSEvent*) override {}

protected:
    void dealloc() override;

private:
    NSRect viewRect{};
    NSRect leftRect{};
    NSRect rightRect{};
    NSRect dividerRect{};
    NSRect toggleRect{};                      // the lamp; its x is set per segment while drawing
    NSBezierPath* framePath = nil;            // owned
    BOOL mHasToggle = NO;
    BOOL mToggleClicked = NO;
    NSInteger mToggleClickedSegment = 0;
    NSInteger toggleWidth = 0;                // side of the lamp
    NSInteger toggleBorder = 0;               // lamp to the top, bottom and segment's left edge
    std::array<BOOL, kNumSegments> toggles{}; // lamp per segment
    NSMutableDictionary* attributes = nil;    // owned: the menu font; black at each draw
    NSMutableArray* labels = nil;             // owned: one string per segment
    NSUInteger numSegments = kNumSegments;
    NSUInteger mSelectedSegment = 0;
    float mDivisionPoint = 0.5f;
    BOOL respondToMouse = YES;
    BOOL mDrawLabels = YES;
};
