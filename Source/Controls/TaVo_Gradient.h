// A colour gradient for the controls' rectangles and outlines: two or three colour
// stops, axial (top to bottom or left to right) or radial, over a Core Graphics
// shading of the unit square that the draw functions scale to a rectangle's size.
// The rectangle gives the gradient's extent, not its position: its unit square covers
// (0, 0) to (width, height) of the current user space, so callers pass rectangles
// that start at the origin of their drawing space. The style makes the editor's
// gradients once; main thread only.
#pragma once

#include <AppKit/AppKit.h>

#include <array>

// Process-wide, set by the preference controller before the style makes its
// gradients: stop colours are gamma-corrected while both hold when they are set.
extern BOOL snowLeopard;     // the system is 10.6 or later; NO at start
extern BOOL gammaCorrection; // the "GammaCorrection" preference; YES at start

class TaVo_Gradient : public NSSubclass<TaVo_Gradient, NSObject> {
public:
    // Each answers a new gradient the caller owns.
    static TaVo_Gradient* gradientWithStartColor(NSColor* start, NSColor* end, BOOL vertical);
    static TaVo_Gradient* gradientWithStartColor(NSColor* start, NSColor* mid, NSColor* end, BOOL vertical);
    static TaVo_Gradient* gradientWithStartColor(NSColor* start, NSColor* end, float startRadius, float endRadius);
    // Axial and horizontal.
    static TaVo_Gradient* gradientWithStartColor(NSColor* start, NSColor* end);
    static TaVo_Gradient* gradientWithStartColor(NSColor* start, NSColor* mid, NSColor* end);

    // Axial and horizontal, without stops until they are set; cannot fail.
    TaVo_Gradient* init() override;

    // setStartColor:endColor: and setStartColor:midColor:endColor:. The colours'
    // RGB components and alpha, gamma-corrected when the process-wide flags say so.
    void setStartColor(NSColor* start, NSColor* end);
    void setStartColor(NSColor* start, NSColor* mid, NSColor* end);
    // Each rebuilds the shading at once, so that a control may switch a shared
    // gradient around one fill and back.
    void setVertical(BOOL flag);
    void setRadial(BOOL flag);
    void setStartRadius(float radius); // in units of the rectangle's size
    void setEndRadius(float radius);

    void reMakeShading();
    void setupShading();

    // Draw into the current graphics context; nothing without one, without a shading,
    // or for a rectangle of no size. fillPath:inRect: clips to the path (a radial
    // gradient as well).
    void fillRect(NSRect rect);
    void fillPath(NSBezierPath* path, NSRect rect);

protected:
    void dealloc() override;

private:
    void setStops(std::initializer_list<NSColor*> stops);

    // Entry 0 the number of stops; then red, green, blue and alpha of each stop.
    static constexpr std::size_t kColourTableSize = 13;

    CGShadingRef shading = nullptr;         // owned
    CGFunctionRef shadingFunction = nullptr; // owned; reads colours
    std::array<CGFloat, kColourTableSize> colours{};
    BOOL vertical = NO;
    float startRadius = 0;
    float endRadius = 0;
    BOOL radial = NO;
};

// The shading's unit square scaled to the rectangle's width and height and clipped to
// the rectangle; a rectangle whose width or height is not positive and finite draws
// nothing. The path of DrawAxialShadingInPath is in the unscaled user space.
void DrawAxialShading(CGShadingRef shading, CGContextRef context, NSRect rect);
void DrawAxialShadingInPath(CGShadingRef shading, CGContextRef context, CGPathRef path, NSRect rect);
void DrawRadialShading(CGShadingRef shading, CGContextRef context, NSRect rect);
// The colour function: info is the colour table, in one value t in [0, 1], out RGBA.
void CalculateShading(void* info, const CGFloat* in, CGFloat* out);
