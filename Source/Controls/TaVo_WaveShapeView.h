// The LFO shape picture: one of the six LFO shapes (0 Sine, 1 Triangle, 2 Square,
// 3 Saw Up, 4 Saw Down, 5 Random; any other shows no curve) over a grid on the panel
// colour inside a rounded frame. It takes no input.
//
// Unflipped; the geometry is taken from the bounds, made integral, at
// initialisation. Everything is drawn at each draw; the curve is rebuilt at the next
// draw after a change. Main thread only.
#pragma once

#include "TaVo_BaseControl.h"

class TaVo_WaveShapeView : public NSSubclass<TaVo_WaveShapeView, TaVo_BaseControl> {
public:
    TaVo_WaveShapeView* initWithFrame(NSRect frame) override;
    TaVo_WaveShapeView* initWithCoder(NSCoder* coder) override;
    void initCustomControl();

    void setWaveShape(UInt32 shape);
    UInt32 waveShape() const noexcept { return mWaveShape; }

    BOOL acceptsFirstMouse(NSEvent* event) override { return acceptFirstMouse(event); }
    // A picture only: presses do nothing (no tracking, no action).
    void mouseDown(NSEvent*) override {}
    void mouseDragged(NSEvent*) override {}
    void mouseUp(NSEvent*) override {}
    void drawRect(NSRect dirtyRect) override;

    // Builds the curve of the current shape.
    void recomputePath();
    NSBezierPath* curve() const noexcept { return wavePath; }

protected:
    void dealloc() override;

private:
    UInt32 mWaveShape = 0;
    BOOL mRecomputePath = YES; // rebuild the curve at the next draw
    NSRect viewRect{};
    NSColor* fillColor = nil;   // the style's, not retained
    NSColor* strokeColor = nil; // the style's, not retained
    NSBezierPath* wavePath = nil;  // owned
    NSBezierPath* framePath = nil; // owned
};
