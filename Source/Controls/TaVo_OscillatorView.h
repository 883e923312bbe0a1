// The bass drum's oscillator tone picture: one sine cycle that gives way to its third
// and fifth harmonics as the tone position (0 to 1) rises, over a grid on the panel
// colour inside a rounded frame. A vertical drag moves the position (the whole graph
// height for the whole range; shift makes it fine) with the pointer hidden; each step
// sends the action with the gesture code, and the controller reads shape inside it.
//
// Unflipped; the geometry is taken from the bounds at initialisation. The panel and
// grid are a cached layer; the curves are rebuilt at the next draw after a change.
// Main thread only.
#pragma once

#include "TaVo_BaseControl.h"
#include "TaVo_Layer.h"

class TaVo_OscillatorView : public NSSubclass<TaVo_OscillatorView, TaVo_BaseControl> {
public:
    TaVo_OscillatorView* initWithFrame(NSRect frame) override;
    TaVo_OscillatorView* initWithCoder(NSCoder* coder) override;
    void initCustomView();

    // The tone position held to [0, 1] (NaN gives 0).
    void setShape(float shape);
    float shape() const noexcept { return mShape; }

    BOOL acceptsFirstMouse(NSEvent* event) override { return acceptFirstMouse(event); }
    void mouseDown(NSEvent* event) override;
    void mouseDragged(NSEvent* event) override;
    void mouseUp(NSEvent* event) override;
    void drawRect(NSRect dirtyRect) override;
    // A press whose release never came (the view left its window meanwhile) shows the
    // pointer again.
    void viewWillMoveToWindow(NSWindow* newWindow) override;

    // Builds the three curves from the position.
    void recomputePath();
    NSBezierPath* fundamental() const noexcept { return wavePath; }
    NSBezierPath* thirdHarmonic() const noexcept { return wavePath2; }
    NSBezierPath* fifthHarmonic() const noexcept { return wavePath3; }

    static constexpr float kShiftDragFactor = 0.15f;

protected:
    void dealloc() override;

private:
    void redrawHarmonicSinePath();
    void endPress();

    NSRect viewRect{};
    NSRect waveRect{};
    float mShape = 0;
    float prev_y = 0;
    float width = 0, height = 0; // of waveRect
    float lineWidth = 1;
    NSColor* fillColor = nil;   // the style's, not retained
    NSColor* strokeColor = nil; // the style's, not retained
    NSBezierPath* framePath = nil; // owned
    NSBezierPath* wavePath = nil;  // owned: the fundamental
    NSBezierPath* wavePath2 = nil; // owned: the third harmonic
    NSBezierPath* wavePath3 = nil; // owned: the fifth harmonic
    TaVo_Layer backgroundLayer;
    BOOL mInit = YES;
    BOOL mouseButtonDown = NO; // a press is in progress, the pointer hidden
    BOOL mRecomputePath = YES; // rebuild the curves at the next draw
};
