// The pad filter's response picture: the curve of a low-pass, high-pass, band-pass
// or band-stop at a cutoff position (0 left to 1 right) and a resonance position
// (0 to 1), over a grid on the panel colour inside a rounded frame. A drag moves
// both at once: horizontal motion the cutoff (the whole graph width for the whole
// range), vertical motion the resonance; shift makes it fine. Each step sends the
// action with the gesture code, and the controller reads frequency and res inside it.
//
// Unflipped; the geometry is taken from the bounds at initialisation. The panel and
// grid are a cached layer; the curve is rebuilt at the next draw after a change.
// Main thread only.
#pragma once

#include "TaVo_BaseControl.h"
#include "TaVo_Layer.h"

class TaVo_FilterView : public NSSubclass<TaVo_FilterView, TaVo_BaseControl> {
public:
    TaVo_FilterView* initWithFrame(NSRect frame) override;
    TaVo_FilterView* initWithCoder(NSCoder* coder) override;
    void initCustomControl();

    // 0 low-pass, 1 high-pass, 2 band-pass, 3 band-stop; any other shows no curve.
    void setMode(UInt32 mode);
    UInt32 mode() const noexcept { return mMode; }
    // Positions held to [0, 1] (NaN gives 0).
    void setFrequency(float frequency);
    void setRes(float res);
    float frequency() const noexcept { return mFrequency; }
    float res() const noexcept { return mRes; }

    BOOL acceptsFirstMouse(NSEvent* event) override { return acceptFirstMouse(event); }
    void mouseDown(NSEvent* event) override;
    void mouseDragged(NSEvent* event) override;
    void mouseUp(NSEvent* event) override;
    void drawRect(NSRect dirtyRect) override;

    // Builds the curve of the current mode (graphPath) from the positions.
    void recomputePath();
    NSBezierPath* curve() const noexcept { return graphPath; }

    static constexpr float kShiftDragFactor = 0.15f;

protected:
    void dealloc() override;

private:
    struct CurveFrame;
    CurveFrame curveFrame() const;
    void redrawLowPassPath();
    void redrawHighPassPath();
    void redrawBandPassPath();
    void redrawBandStopPath();
    // The band-pass and band-stop shape: four curves across the cutoff.
    void appendBell(const CurveFrame& c, double halfWidth, double edge, double side, double centre);
    void checkInternalBounds();

    float lineWidth = 1;
    float x_padding = 1;
    float y_padding = 4;
    NSRect viewRect{};
    NSRect graphRect{};
    TaVo_Layer backgroundLayer;
    BOOL mInit = YES;
    UInt32 mMode = 0;
    float prev_x = 0, prev_y = 0;
    float mFrequency = 0;
    float mRes = 0;
    float width = 0, height = 0; // of graphRect
    float stopBandSize = 0.13f;
    NSColor* strokeColor = nil;     // the style's, not retained
    NSBezierPath* framePath = nil;  // owned
    NSBezierPath* graphPath = nil;  // owned
    BOOL mouseButtonDown = NO;
    BOOL mRecomputePath = YES; // rebuild the curve at the next draw
};
