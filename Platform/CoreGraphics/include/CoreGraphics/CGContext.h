// Drawing contexts. User space starts as the context's base space: origin at the
// lower left, y growing upward, one unit per pixel. The graphics state (transform,
// clip, colours, line attributes, alpha, shadow) is saved and restored as a stack;
// the current path is not part of it. Main thread or one thread per context.
//
// Values gone wrong do not spoil a context: a transform that is singular or not
// finite, or that would leave user space so, is refused (the transform stays as it
// was); a rectangle with a coordinate that is not finite fills, strokes and adds
// nothing and clips to nothing; a layer drawn at such a point or into such (or an
// empty) rectangle draws nothing; a line width that is not finite is ignored.
// Everything drawn afterwards draws normally.
#pragma once

#include <CoreGraphics/CGAffineTransform.h>
#include <CoreGraphics/CGColor.h>
#include <CoreGraphics/CGPath.h>
#include <CoreGraphics/CGShading.h>

enum CGLineJoin : std::int32_t { kCGLineJoinMiter = 0, kCGLineJoinRound = 1, kCGLineJoinBevel = 2 };
enum CGLineCap : std::int32_t { kCGLineCapButt = 0, kCGLineCapRound = 1, kCGLineCapSquare = 2 };
enum CGPathDrawingMode : std::int32_t {
    kCGPathFill = 0,
    kCGPathEOFill = 1,
    kCGPathStroke = 2,
    kCGPathFillStroke = 3,
    kCGPathEOFillStroke = 4,
};
enum CGBlendMode : std::int32_t {
    kCGBlendModeNormal = 0,
    kCGBlendModeMultiply = 1,
    kCGBlendModeScreen = 2,
    kCGBlendModeClear = 16,
    kCGBlendModeCopy = 17,
    kCGBlendModeSourceIn = 18,
    kCGBlendModeSourceOut = 19,
    kCGBlendModeSourceAtop = 20,
    kCGBlendModeDestinationOver = 21,
    kCGBlendModeDestinationIn = 22,
    kCGBlendModeDestinationOut = 23,
    kCGBlendModeDestinationAtop = 24,
    kCGBlendModeXOR = 25,
    kCGBlendModePlusDarker = 26,
    kCGBlendModePlusLighter = 27,
};

CGContextRef CGContextRetain(CGContextRef context);
void CGContextRelease(CGContextRef context); // null is ignored
void CGContextFlush(CGContextRef context);

// Graphics state.
void CGContextSaveGState(CGContextRef context);
void CGContextRestoreGState(CGContextRef context); // an unbalanced restore is ignored
void CGContextConcatCTM(CGContextRef context, CGAffineTransform transform);
void CGContextTranslateCTM(CGContextRef context, CGFloat tx, CGFloat ty);
void CGContextScaleCTM(CGContextRef context, CGFloat sx, CGFloat sy);
void CGContextRotateCTM(CGContextRef context, CGFloat angle);
CGAffineTransform CGContextGetCTM(CGContextRef context); // user space to base space
CGPoint CGContextConvertPointToDeviceSpace(CGContextRef context, CGPoint point);
CGPoint CGContextConvertPointToUserSpace(CGContextRef context, CGPoint point);
// User units at stroke time; 0 (or a negative width) strokes a hairline one device
// pixel wide, as thin as the device can show.
void CGContextSetLineWidth(CGContextRef context, CGFloat width);
void CGContextSetLineJoin(CGContextRef context, CGLineJoin join);
void CGContextSetLineCap(CGContextRef context, CGLineCap cap);
void CGContextSetMiterLimit(CGContextRef context, CGFloat limit);
// Accepted and kept; curves are always flattened finely enough for the device.
void CGContextSetFlatness(CGContextRef context, CGFloat flatness);
void CGContextSetAlpha(CGContextRef context, CGFloat alpha); // multiplies everything drawn
void CGContextSetBlendMode(CGContextRef context, CGBlendMode mode);
void CGContextSetShouldAntialias(CGContextRef context, bool antialias);
void CGContextSetRGBFillColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
void CGContextSetRGBStrokeColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
void CGContextSetGrayFillColor(CGContextRef context, CGFloat gray, CGFloat alpha);
void CGContextSetGrayStrokeColor(CGContextRef context, CGFloat gray, CGFloat alpha);
void CGContextSetFillColorWithColor(CGContextRef context, CGColorRef color);
void CGContextSetStrokeColorWithColor(CGContextRef context, CGColorRef color);
// A shadow under everything drawn from now on: offset and blur in base-space units
// (unaffected by the transform), colour null for none.
void CGContextSetShadowWithColor(CGContextRef context, CGSize offset, CGFloat blur, CGColorRef color);
// The same with black at alpha 1/3.
void CGContextSetShadow(CGContextRef context, CGSize offset, CGFloat blur);

// The current path, kept in base space as it is built.
void CGContextBeginPath(CGContextRef context);
void CGContextMoveToPoint(CGContextRef context, CGFloat x, CGFloat y);
void CGContextAddLineToPoint(CGContextRef context, CGFloat x, CGFloat y);
void CGContextAddCurveToPoint(CGContextRef context, CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y,
                              CGFloat x, CGFloat y);
void CGContextAddQuadCurveToPoint(CGContextRef context, CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y);
void CGContextClosePath(CGContextRef context);
void CGContextAddRect(CGContextRef context, CGRect rect);
void CGContextAddPath(CGContextRef context, CGPathRef path);
bool CGContextIsPathEmpty(CGContextRef context);

// Painting; each clears the current path.
void CGContextFillPath(CGContextRef context);
void CGContextEOFillPath(CGContextRef context);
void CGContextStrokePath(CGContextRef context);
void CGContextDrawPath(CGContextRef context, CGPathDrawingMode mode);
void CGContextFillRect(CGContextRef context, CGRect rect);
void CGContextStrokeRect(CGContextRef context, CGRect rect);
void CGContextStrokeRectWithWidth(CGContextRef context, CGRect rect, CGFloat width);
void CGContextClearRect(CGContextRef context, CGRect rect); // to transparent

// Clipping narrows the clip of the current graphics state.
void CGContextClip(CGContextRef context);   // to the current path (non-zero), then clears it
void CGContextEOClip(CGContextRef context); // even-odd
void CGContextClipToRect(CGContextRef context, CGRect rect); // keeps the current path
CGRect CGContextGetClipBoundingBox(CGContextRef context);    // in user space

// Fills the clip with the shading in user space: unextended ends leave pixels as
// they were. Colours are interpolated as the function answers them (not
// premultiplied), then composited.
void CGContextDrawShading(CGContextRef context, CGShadingRef shading);
