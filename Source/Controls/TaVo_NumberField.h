// The small value box beside a slider: it shows the text its controller supplies
// (the parameter's display string) and holds a linear value from 0 to 1 that the
// user changes by dragging vertically (128 points for the whole range; with shift
// eight times finer) or with the scroll wheel. Every change goes out as the
// control's action with its gesture code: 1 at the press, 0 per drag step, 2 at the
// release; a wheel step opens a wheel gesture that leaving the field closes. A
// command-click snaps to the default value once one is set. The field never formats
// values itself: its controller maps floatValue and answers with
// updateDisplayString:withLinearValue:.
//
// Not flipped: dragging up raises the value. Main thread only.
#pragma once

#include "TaVo_BaseControl.h"
#include "TaVo_HoverState.h"
#include "TaVo_HiddenPointer.h"

#include <Foundation/NSRef.h>

class TaVo_NumberField : public NSSubclass<TaVo_NumberField, TaVo_BaseControl> {
public:
    // updateDisplayString:withLinearValue:, as controllers send it.
    static NSClassTable<TaVo_NumberField> classTable();

    TaVo_NumberField* initWithFrame(NSRect frame) override;
    TaVo_NumberField* initWithCoder(NSCoder* coder) override;
    // Geometry from the bounds, the look (the small font at 14 points high or less)
    // and the defaults; the value 0.
    void initCustomControl();
    void initDrawing();

    void setDrawBackground(BOOL flag);
    // Stores the value that a command-click snaps to and turns the snap on.
    void setDefaultValue(float value);

    float linearValue() const noexcept { return mLinearValue; }
    float floatValue() override { return mLinearValue; }
    // Stores the value: no redisplay, no action. NaN is stored as the minimum.
    void setLinearValue(float value);
    // How a controller updates the field, also while the user drags it: keeps the
    // text, stores the value (NaN as the minimum) and redisplays.
    void updateDisplayString(NSString* string, float linear);
    NSString* displayString() const noexcept { return mDisplayString.get(); }
    // Into [minLinearValue, maxLinearValue]; NaN becomes the minimum.
    void checkBounds(float& value) const;

    BOOL acceptsFirstMouse(NSEvent* event) override { return acceptFirstMouse(event); }
    void drawRect(NSRect dirtyRect) override;
    void mouseDown(NSEvent* event) override;
    void mouseDragged(NSEvent* event) override;
    void mouseUp(NSEvent* event) override;
    void scrollWheel(NSEvent* event) override;
    void resetCursorRects() override;
    void resetTrackingRect();
    void clearTrackingRect();
    void mouseEntered(NSEvent* event) override;
    void mouseExited(NSEvent* event) override;
    // A press whose mouse-up will not come (the field leaves its window) shows the
    // pointer again.
    void viewWillMoveToWindow(NSWindow* newWindow) override;

    BOOL isHighlighted() const noexcept { return hover.isHighlighted; }
    BOOL usesSmallTextSize() const noexcept { return smallTextSize; }

    static constexpr float kDragSize = 128;     // points of drag for the whole range
    static constexpr float kFineGrain = 0.125f; // shift: eight times finer
    static constexpr float kDefaultValue = 0.5f;
    static constexpr double kSmallTextHeight = 14; // and below: the small font

private:
    NSRef<NSMutableDictionary> attributes; // font and foreground colour
    NSColor* backgroundColor = nil;        // the style's, shared
    BOOL drawBackground = YES;
    NSRect viewRect{};
    NSRef<NSBezierPath> framePath;
    float mLinearValue = 0;
    float minLinearValue = 0;
    float maxLinearValue = 1;
    float range = 1;
    NSRef<NSString> mDisplayString;
    BOOL smallTextSize = NO;
    float dragSize = kDragSize;
    float scrollStep = 1.0f / kDragSize; // value per unit of wheel delta: range / 128
    float fineGrain = kFineGrain;
    float prev_y = 0; // the previous drag event's y in the field
    BOOL snapToDefault = NO;
    float defaultValue = kDefaultValue;
    BOOL drag = NO; // a drag started by a plain click is in progress
    TaVo_HoverState hover;
    TaVo_HiddenPointer hiddenPointer; // hidden from press to release
};
