/*
 * Fills, frames, clips and erases rectangles in the current graphics context, and does nothing
 * when there is none. Filling is the base: frames are made of four filled bands, and the shorter
 * calls supply a default width or operation. Painting saves and restores the graphics state, while
 * clipping leaves its change in place.
 */
#include <AppKit/NSGraphics.h>

#include <AppKit/NSGraphicsContext.h>

#include <algorithm>
#include <cmath>

namespace {

CGContextRef CurrentPort()
{
    NSGraphicsContext* context = NSGraphicsContext::currentContext();
    return context ? context->graphicsPort() : nullptr;
}

} // namespace

// Operations without a case of their own, source-over among them, fall back to normal blending.
CGBlendMode NSBlendModeForCompositingOperation(NSCompositingOperation operation)
{
    switch (operation) {
    case NSCompositeClear: return kCGBlendModeClear;
    case NSCompositeCopy: return kCGBlendModeCopy;
    case NSCompositeSourceIn: return kCGBlendModeSourceIn;
    case NSCompositeSourceOut: return kCGBlendModeSourceOut;
    case NSCompositeSourceAtop: return kCGBlendModeSourceAtop;
    case NSCompositeDestinationOver: return kCGBlendModeDestinationOver;
    case NSCompositeDestinationIn: return kCGBlendModeDestinationIn;
    case NSCompositeDestinationOut: return kCGBlendModeDestinationOut;
    case NSCompositeDestinationAtop: return kCGBlendModeDestinationAtop;
    case NSCompositeXOR: return kCGBlendModeXOR;
    case NSCompositePlusDarker: return kCGBlendModePlusDarker;
    case NSCompositePlusLighter: return kCGBlendModePlusLighter;
    default: return kCGBlendModeNormal;
    }
}

void NSRectFillUsingOperation(NSRect rect, NSCompositingOperation operation)
{
    CGContextRef port = CurrentPort();
    if (!port) return;
    // Keeps the blend mode from leaking into later drawing. The colour is the fill colour already
    // set in the context.
    CGContextSaveGState(port);
    CGContextSetBlendMode(port, NSBlendModeForCompositingOperation(operation));
    CGContextFillRect(port, NSRectToCGRect(rect));
    CGContextRestoreGState(port);
}

// Copy replaces what is there, so a translucent fill colour leaves translucent pixels and does not
// blend.
void NSRectFill(NSRect rect) { NSRectFillUsingOperation(rect, NSCompositeCopy); }

void NSFrameRectWithWidthUsingOperation(NSRect rect, CGFloat width, NSCompositingOperation operation)
{
    CGContextRef port = CurrentPort();
    CGRect r = CGRectStandardize(NSRectToCGRect(rect));
    if (!port || std::isnan(width) || CGRectIsEmpty(r)) return;
    CGFloat bandX = width, bandY = width;
    if (width <= 0) {
        // Hairline bands: one device pixel, in user units along each axis.
        const CGAffineTransform t = CGContextGetCTM(port);
        // Lengths of the transformed unit axes, which stay right under rotation. At a scale of 2 a
        // unit covers 2 pixels, so the band is 0.5 units wide.
        const CGFloat pixelsPerUnitX = std::hypot(t.a, t.b), pixelsPerUnitY = std::hypot(t.c, t.d);
        if (!(pixelsPerUnitX > 0) || !(pixelsPerUnitY > 0)) return;
        bandX = 1 / pixelsPerUnitX;
        bandY = 1 / pixelsPerUnitY;
    }
    // Holding bands to half the side keeps opposite ones from overlapping: a 10 by 10 rectangle
    // with width 8 gets two bands of 5 and sides of height 0.
    const CGFloat w = std::min(bandX, r.size.width / 2);
    const CGFloat h = std::min(bandY, r.size.height / 2);
    const CGFloat x0 = r.origin.x, y0 = r.origin.y, x1 = x0 + r.size.width, y1 = y0 + r.size.height;
    // Bottom and top bands across the whole width, then the sides between them.
    NSRectFillUsingOperation(NSRectFromCGRect(CGRectMake(x0, y0, r.size.width, h)), operation);
    NSRectFillUsingOperation(NSRectFromCGRect(CGRectMake(x0, y1 - h, r.size.width, h)), operation);
    // The sides leave out the corners, so a blending operation does not hit them twice. For a 10
    // by 6 rectangle with width 1 they run from y 1 to 5.
    NSRectFillUsingOperation(NSRectFromCGRect(CGRectMake(x0, y0 + h, w, r.size.height - 2 * h)), operation);
    NSRectFillUsingOperation(NSRectFromCGRect(CGRectMake(x1 - w, y0 + h, w, r.size.height - 2 * h)), operation);
}

void NSFrameRectWithWidth(NSRect rect, CGFloat width)
{
    NSFrameRectWithWidthUsingOperation(rect, width, NSCompositeCopy);
}

void NSFrameRect(NSRect rect) { NSFrameRectWithWidth(rect, 1.0); }

// Lasts until the caller restores a graphics state saved beforehand.
void NSRectClip(NSRect rect)
{
    if (CGContextRef port = CurrentPort()) CGContextClipToRect(port, NSRectToCGRect(rect));
}

// Paints opaque white in copy mode, whatever fill colour is set.
void NSEraseRect(NSRect rect)
{
    CGContextRef port = CurrentPort();
    if (!port) return;
    CGContextSaveGState(port);
    CGContextSetRGBFillColor(port, 1, 1, 1, 1);
    CGContextSetBlendMode(port, kCGBlendModeCopy);
    CGContextFillRect(port, NSRectToCGRect(rect));
    CGContextRestoreGState(port);
}
