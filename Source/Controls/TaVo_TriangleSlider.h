// A slider whose handle is a small triangle pointing sideways, holding one position
// from 0 to 1: the modulation-depth controls and the envelope's curve controls (these
// with a centre guide from the middle to the side the triangle points to). Every
// press without option moves the value to the pointer; with option it returns a
// slider with a guide to 0.5 and leaves any other as it is. Drags, the fine mode and
// wheel steps follow the bar slider's conventions.
//
// Directions: 0 points left, 1 right (vertical sliders); 2 up and 3 down (horizontal
// ones). Geometry from the bounds at initialisation: the handle's box is the cross
// size square inset by 1; its centre travels from dragPadding over maxDragSize.
#pragma once

#include "TaVo_BaseSlider.h"

class TaVo_TriangleSlider : public NSSubclass<TaVo_TriangleSlider, TaVo_BaseSlider> {
public:
    static constexpr NSUInteger kPointsLeft = 0;
    static constexpr NSUInteger kPointsRight = 1;
    static constexpr NSUInteger kPointsUp = 2;
    static constexpr NSUInteger kPointsDown = 3;

    // The defaults (value 0.5, direction 0, no guide), then initDrawing.
    void initCustomControl() override;
    void initDrawing();

    float floatValue() override { return mFloatValue; }
    // Held to [0, 1] (NaN gives 0) and redisplayed; sends nothing.
    void setFloatValue(float value) override;

    BOOL drawGuide() const noexcept { return mDrawGuide; }
    // Also makes option at the press return the slider to 0.5; redisplays.
    void setDrawGuide(BOOL flag);
    NSUInteger direction() const noexcept { return mDirection; }
    // Rebuilds the guide; redisplays.
    void setDirection(NSUInteger direction);
    // The guide for the direction: from the middle to the side the triangle points to
    // (a vertical slider's directions 0 and 1; a horizontal slider's 2 runs over the
    // whole height, 3 over the lower half).
    void redrawGuidePath();
    // Builds handlePath in the rectangle, pointing as facing says.
    void drawTriangleInRect(NSRect rect, NSUInteger facing);

    void drawRect(NSRect dirtyRect) override;

    void mouseDown(NSEvent* event) override;
    void mouseDragged(NSEvent* event) override;
    void scrollWheel(NSEvent* event) override;

protected:
    void dealloc() override;

private:
    NSRect handleRect{};            // its position along the travel is set at each draw
    NSBezierPath* guidePath = nil;  // owned
    NSBezierPath* handlePath = nil; // owned; rebuilt at each draw
    NSInteger height = 0;
    NSInteger width = 0;
    NSInteger handleSize = 0;       // the cross size
    NSInteger handleWidth = 0;
    NSInteger handleHeight = 0;
    float maxDragSize = 0;          // length − handleSize; never negative
    float dragPadding = 0;          // handleSize / 2
    NSUInteger mDirection = kPointsLeft;
    BOOL mDrawGuide = NO;
    BOOL splitSlider = NO;
    float mFloatValue = 0.5f;
};
