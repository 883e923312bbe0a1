// The editor's main parameter slider: a framed bar whose lit part grows from the
// bottom (or left) end up to a square-edged handle, holding one position from 0 to 1.
// Split mode (bipolar parameters) lights no bar and shows a centre mark on the split
// gradient; amp mode (volume faders) shows a unity mark. Option at the press resets a
// split slider to 0.5 and an amp slider to 0.76 (both modes: 0.76); a press away
// from the handle moves it to the pointer; drags move the value by the pointer's
// motion. Controllers follow the parameter with setFloatValue:, which sends nothing.
//
// Geometry is taken from the bounds at initialisation: the bar is the bounds inset by
// frameSpacing and then by innerSpacing + 1; the handle's near edge sits at
// y_padding + maxDragSize × value along the travel.
#pragma once

#include "TaVo_BaseSlider.h"
#include "TaVo_Layer.h"

class TaVo_BarSlider : public NSSubclass<TaVo_BarSlider, TaVo_BaseSlider> {
public:
    static constexpr float kAmpResetValue = 0.76f; // unity gain on the fader law

    // The defaults (value 0.5, neither mode, unhighlighted), then initDrawing.
    void initCustomControl() override;
    // The frame outline, the bar and the handle from viewRect; the layers are
    // rendered again at the next draw.
    void initDrawing();

    float floatValue() override { return mFloatValue; }
    // Held to [0, 1] (NaN gives 0) and redisplayed; sends nothing.
    void setFloatValue(float value) override;
    // Each renders the artwork again at the next draw.
    void setSplitSlider(BOOL flag);
    void setAmpSlider(BOOL flag);

    void drawRect(NSRect dirtyRect) override;
    void renderLayers(CGContextRef context);

    void mouseDown(NSEvent* event) override;
    void mouseDragged(NSEvent* event) override;
    void scrollWheel(NSEvent* event) override;

protected:
    void dealloc() override;

private:
    void drawFrame(NSColor* outlineColour);

    NSRect barRect{};
    NSRect handleRect{};
    NSBezierPath* frame2Path = nil; // owned
    TaVo_Layer frameLayer;
    TaVo_Layer highlightLayer;
    TaVo_Layer barLayer;
    TaVo_Layer handleLayer;
    NSInteger frameSpacing = 2;
    NSInteger innerSpacing = 2;
    NSInteger y_padding = 5;   // the travel's start from the view's edge
    NSInteger maxDragSize = 0; // the travel's length in points; 0 for a bar no longer than the handle
    NSInteger handleSize = 9;  // the handle's extent along the travel
    float mFloatValue = 0.5f;
    BOOL splitSlider = NO;
    BOOL ampSlider = NO;
    BOOL mInit = YES;
};
