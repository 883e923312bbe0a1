// A slider with a round 12-point handle over a rounded track, holding one position
// from 0 to 1. Option at the press resets it to 0; otherwise presses, drags, the fine
// mode and wheel steps follow the bar slider's conventions (a press away from the
// handle moves it to the pointer). The handle's centre travels from 6 points in over
// the length less the handle.
#pragma once

#include "TaVo_BaseSlider.h"
#include "TaVo_Layer.h"

class TaVo_BubbleSlider : public NSSubclass<TaVo_BubbleSlider, TaVo_BaseSlider> {
public:
    static constexpr NSInteger kHandleSize = 12;
    static constexpr float kResetValue = 0;

    void initCustomControl() override;
    void initDrawing();

    float floatValue() override { return mFloatValue; }
    // Held to [0, 1] (NaN gives 0) and redisplayed; sends nothing.
    void setFloatValue(float value) override;

    void drawRect(NSRect dirtyRect) override;
    void renderLayers(CGContextRef context);

    void mouseDown(NSEvent* event) override;
    void mouseDragged(NSEvent* event) override;
    void scrollWheel(NSEvent* event) override;

protected:
    void dealloc() override;

private:
    NSRect handleRect{};
    NSBezierPath* trackPath = nil;  // owned
    NSBezierPath* handlePath = nil; // owned
    TaVo_Layer trackLayer;
    TaVo_Layer handleLayer;
    float maxDragSize = 0;           // length − the handle; never negative
    float dragPadding = kHandleSize / 2;
    float mFloatValue = 0.5f;
    BOOL mInit = YES;
};
