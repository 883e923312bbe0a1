// A square pad with two positions from 0 to 1, x_value (left to right) and y_value
// (bottom to top), shown by a 12-point handle in a framed pad. A press does not move
// the handle; drags move both values by the pointer's motion (the fine mode and the
// pinned ends as the bar slider's); option at the press returns both to 0.5. A wheel
// step moves one axis by 0.01 per unit (0.001 with command): the option key selects
// x, the control key y; without either the vertical wheel moves y and the horizontal
// one x. The hover, first mouse, hidden pointer and gesture codes are the sliders'.
#pragma once

#include "TaVo_BaseSlider.h"
#include "TaVo_Layer.h"

class TaVo_XYController : public NSSubclass<TaVo_XYController, TaVo_BaseSlider> {
public:
    static constexpr NSInteger kHandleSize = 12;
    static constexpr NSInteger kPadding = 3; // the frame's width around the handle's travel

    void initCustomControl() override;
    void initDrawing();

    float x_value() const noexcept { return mX_value; }
    float y_value() const noexcept { return mY_value; }
    // Each held to [0, 1] (NaN gives 0) and redisplayed; they send nothing.
    void setX_value(float value);
    void setY_value(float value);
    void setX_value(float x, float y);

    void drawRect(NSRect dirtyRect) override;
    void renderLayers(CGContextRef context);

    void mouseDown(NSEvent* event) override;
    void mouseDragged(NSEvent* event) override;
    void scrollWheel(NSEvent* event) override;

protected:
    void dealloc() override;

private:
    NSRect handleRect{};
    NSBezierPath* framePath = nil; // owned
    TaVo_Layer frameLayer;
    TaVo_Layer highlightLayer;
    TaVo_Layer handleLayer;
    float maxDragX = 0; // the handle's travel across and up; never negative
    float maxDragY = 0;
    float mX_value = 0.5f;
    float mY_value = 0.5f;
    BOOL mInit = YES;
};
