/*
 * Paints two- or three-colour gradients, axial or radial, through Core Graphics shadings. The
 * stops go into a table of numbers that CalculateShading reads while the shading is drawn, so the
 * table has to live as long as the function made from it. A setter changes its field and remakes
 * the shading; the fill methods build it if it is absent. Shadings are defined in a unit square,
 * which the draw functions scale to the target rectangle.
 */
#include "TaVo_Gradient.h"

#include <cmath>

// Correction needs both flags on, so it is off by default. They are read when stops are set, and a
// later change leaves existing tables alone.
BOOL snowLeopard = NO;
BOOL gammaCorrection = YES;

namespace {

// The exponent of the gamma correction: a stop component c becomes c ^ (1 / 1.19).
constexpr double kGammaExponent = 1.0 / 1.19;

// Also protects InScaledUnits, which divides by the width and height.
bool Drawable(NSRect rect)
{
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) &&
           std::isfinite(rect.size.height) && rect.size.width > 0 && rect.size.height > 0;
}

CGContextRef CurrentPort()
{
    NSGraphicsContext* context = NSGraphicsContext::currentContext();
    return context ? context->graphicsPort() : nullptr;
}

// The rectangle in the units of the shading's unit square scaled to its size.
CGRect InScaledUnits(NSRect rect)
{
    // For origin (30, 10) and size 60 by 20 this gives (0.5, 0.5, 1, 1), which the scale by 60 and
    // 20 turns back into the original rectangle.
    return CGRectMake(rect.origin.x / rect.size.width, rect.origin.y / rect.size.height, 1, 1);
}

} // namespace

// The table holds the stop count at 0, then red, green, blue and alpha for each stop from 1, 5 and
// 9.
void CalculateShading(void* info, const CGFloat* in, CGFloat* out)
{
    const CGFloat* table = static_cast<const CGFloat*>(info);
    const CGFloat t = in[0];
    const CGFloat* s = table + 1;
    const CGFloat* m = table + 5;
    if (table[0] < 3) {
        for (int i = 0; i < 4; ++i) out[i] = s[i] + (m[i] - s[i]) * t;
        return;
    }
    const CGFloat* e = table + 9;
    // Each half of the range covers one pair of stops: t 0.25 is midway from start to middle, 0.5
    // is exactly the middle and 0.75 is midway from middle to end.
    for (int i = 0; i < 4; ++i) out[i] = t < 0.5 ? s[i] + (m[i] - s[i]) * 2 * t : m[i] + (e[i] - m[i]) * (2 * t - 1);
}

void DrawAxialShading(CGShadingRef shading, CGContextRef context, NSRect rect)
{
    if (!shading || !context || !Drawable(rect)) return;
    CGContextSaveGState(context);
    CGContextConcatCTM(context, CGAffineTransformMakeScale(rect.size.width, rect.size.height));
    CGContextAddRect(context, InScaledUnits(rect));
    CGContextClip(context);
    CGContextDrawShading(context, shading);
    CGContextRestoreGState(context);
}

void DrawAxialShadingInPath(CGShadingRef shading, CGContextRef context, CGPathRef path, NSRect rect)
{
    if (!shading || !context || !path || !Drawable(rect)) return;
    // Added before the scale, because points are fixed under the transform in force when they are
    // added; after it, the path would be stretched too.
    CGContextAddPath(context, path);
    CGContextSaveGState(context);
    CGContextConcatCTM(context, CGAffineTransformMakeScale(rect.size.width, rect.size.height));
    CGContextClip(context);
    CGContextDrawShading(context, shading);
    CGContextRestoreGState(context);
}

void DrawRadialShading(CGShadingRef shading, CGContextRef context, NSRect rect)
{
    if (!shading || !context || !Drawable(rect)) return;
    CGContextSaveGState(context);
    CGContextConcatCTM(context, CGAffineTransformMakeScale(rect.size.width, rect.size.height));
    CGContextClipToRect(context, InScaledUnits(rect));
    CGContextDrawShading(context, shading);
    CGContextRestoreGState(context);
}

// The direction is set before the colours because setting the colours builds the shading. The
// caller owns the result.
TaVo_Gradient* TaVo_Gradient::gradientWithStartColor(NSColor* start, NSColor* end, BOOL isVertical)
{
    TaVo_Gradient* gradient = allocInit();
    gradient->vertical = isVertical;
    gradient->setStartColor(start, end);
    return gradient;
}

TaVo_Gradient* TaVo_Gradient::gradientWithStartColor(NSColor* start, NSColor* mid, NSColor* end, BOOL isVertical)
{
    TaVo_Gradient* gradient = allocInit();
    gradient->vertical = isVertical;
    gradient->setStartColor(start, mid, end);
    return gradient;
}

TaVo_Gradient* TaVo_Gradient::gradientWithStartColor(NSColor* start, NSColor* end, float fromRadius, float toRadius)
{
    TaVo_Gradient* gradient = allocInit();
    gradient->radial = YES;
    gradient->startRadius = fromRadius;
    gradient->endRadius = toRadius;
    gradient->setStartColor(start, end);
    return gradient;
}

TaVo_Gradient* TaVo_Gradient::gradientWithStartColor(NSColor* start, NSColor* end)
{
    return gradientWithStartColor(start, end, NO);
}

TaVo_Gradient* TaVo_Gradient::gradientWithStartColor(NSColor* start, NSColor* mid, NSColor* end)
{
    return gradientWithStartColor(start, mid, end, NO);
}

// No shading is built yet; that happens when colours are set or at the first fill.
TaVo_Gradient* TaVo_Gradient::init()
{
    if (!NSObject::init()) return nil;
    vertical = NO;
    radial = NO;
    return this;
}

void TaVo_Gradient::dealloc()
{
    CGShadingRelease(shading);
    CGFunctionRelease(shadingFunction);
    NSObject::dealloc();
}

void TaVo_Gradient::setStops(std::initializer_list<NSColor*> stops)
{
    colours.fill(0);
    colours[0] = static_cast<CGFloat>(stops.size());
    std::size_t entry = 1;
    for (NSColor* stop : stops) {
        // A nil stop keeps the zeros from the fill above and so acts as transparent black. Others
        // must be RGB colours for getRed.
        if (stop) stop->getRed(&colours[entry], &colours[entry + 1], &colours[entry + 2], &colours[entry + 3]);
        entry += 4;
    }
    // Alpha is corrected as well. A component of 0.25 becomes about 0.312, while 0 and 1 stay as
    // they are.
    if (snowLeopard && gammaCorrection)
        for (std::size_t i = 1; i < entry; ++i) colours[i] = std::pow(colours[i], kGammaExponent);
    reMakeShading();
}

void TaVo_Gradient::setStartColor(NSColor* start, NSColor* end) { setStops({start, end}); }

void TaVo_Gradient::setStartColor(NSColor* start, NSColor* mid, NSColor* end) { setStops({start, mid, end}); }

void TaVo_Gradient::setVertical(BOOL flag)
{
    vertical = flag;
    reMakeShading();
}

void TaVo_Gradient::setRadial(BOOL flag)
{
    radial = flag;
    reMakeShading();
}

// Takes effect only while the gradient is radial.
void TaVo_Gradient::setStartRadius(float radius)
{
    startRadius = radius;
    reMakeShading();
}

void TaVo_Gradient::setEndRadius(float radius)
{
    endRadius = radius;
    reMakeShading();
}

// The pointers are cleared because setupShading releases them again; left set, they would be
// released twice.
void TaVo_Gradient::reMakeShading()
{
    CGShadingRelease(shading);
    CGFunctionRelease(shadingFunction);
    shading = nullptr;
    shadingFunction = nullptr;
    setupShading();
}

void TaVo_Gradient::setupShading()
{
    static const CGFloat domain[2] = {0, 1};
    static const CGFloat range[8] = {0, 1, 0, 1, 0, 1, 0, 1};
    static const CGFunctionCallbacks callbacks{0, &CalculateShading, nullptr};
    CGShadingRelease(shading);
    CGFunctionRelease(shadingFunction);
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    // The function keeps a bare pointer to colours, with no release callback, so dealloc drops the
    // function before the object goes.
    shadingFunction = CGFunctionCreate(colours.data(), 1, domain, 4, range, &callbacks);
    if (radial) {
        const CGPoint centre = CGPointMake(0.5, 0.5);
        // Extended inwards but not outwards: inside startRadius the start colour is solid, beyond
        // endRadius nothing is painted. In a rectangle that is not square the circles become
        // ellipses.
        shading = CGShadingCreateRadial(space, centre, startRadius, centre, endRadius, shadingFunction, true, false);
    } else {
        shading = CGShadingCreateAxial(space, CGPointMake(0, 0), vertical ? CGPointMake(0, 1) : CGPointMake(1, 0),
                                       shadingFunction, false, false);
    }
    CGColorSpaceRelease(space);
}

void TaVo_Gradient::fillRect(NSRect rect)
{
    if (!shading || !shadingFunction) setupShading();
    if (!shading || !shadingFunction) return;
    CGContextRef context = CurrentPort();
    if (radial)
        DrawRadialShading(shading, context, rect);
    else
        DrawAxialShading(shading, context, rect);
}

void TaVo_Gradient::fillPath(NSBezierPath* path, NSRect rect)
{
    if (!path) return;
    if (!shading || !shadingFunction) setupShading();
    if (!shading || !shadingFunction) return;
    CGContextRef context = CurrentPort();
    if (!context) return;
    if (!radial) {
        DrawAxialShadingInPath(shading, context, path->cgPath(), rect);
        return;
    }
    // The path becomes the clip before DrawRadialShading applies its scale, and that call then
    // narrows the clip to the rectangle. The outer save and restore remove the path clip
    // afterwards.
    CGContextSaveGState(context);
    CGContextAddPath(context, path->cgPath());
    CGContextClip(context);
    DrawRadialShading(shading, context, rect);
    CGContextRestoreGState(context);
}
