// The pan slider: a black guide line with a centre mark and a flat handle, holding
// one position from 0 to 1. Always split: option at the press returns it to the
// centre (0.5); any other press moves the value to the pointer at once. Drags, the
// fine mode and wheel steps follow the bar slider's conventions.
//
// Geometry from the bounds at initialisation, with W and H the truncated width and
// height: a vertical slider's handle is W wide and W / 2 high, its centre at
// dragPadding + maxDragSize × value (a horizontal one the same across).
#pragma once

#include "TaVo_BaseSlider.h"
#include "TaVo_Layer.h"

class TaVo_SimpleSlider : public NSSubclass<TaVo_SimpleSlider, TaVo_BaseSlider> {
public:
    // The defaults (value 0.5, unhighlighted), then initDrawing.
    void initCustomControl() override;
    // The guide, the handle's size and the travel from viewRect.
    void initDrawing();

    float floatValue() override { return mFloatValue; }
    // Held to [0, 1] (NaN gives 0) and redisplayed; sends nothing.
    void setFloatValue(float value) override;

    void drawRect(NSRect dirtyRect) override;

    void mouseDown(NSEvent* event) override;
    void mouseDragged(NSEvent* event) override;
    void scrollWheel(NSEvent* event) override;

protected:
    void dealloc() override;

private:
    NSRect handleRect{};
    BOOL renderLayers = YES;     // render the handle layer at the next draw
    TaVo_Layer handleLayer;
    NSBezierPath* guidePath = nil; // owned
    float maxDragSize = 0;       // the travel's length; never negative
    float dragPadding = 0;       // the travel's start
    float mFloatValue = 0.5f;
    BOOL splitSlider = YES;      // nothing turns it off
};
