// Our bridge between the Core Graphics stand-in and cairo, for the toolkit layers
// above it (images, text, windows): contexts on a cairo surface, and cairo drawing
// done under a context's graphics state (clip, transform, alpha, shadow).
#pragma once

#include <CoreGraphics/CGContext.h>

#include <cairo.h>

#include <functional>

// A context drawing into the surface, whose picture is height pixels high (base
// space is flipped onto the surface's rows). The context holds its own reference to
// the surface. Null for a null or failed surface.
CGContextRef CGContextCreateWithCairoSurface(cairo_surface_t* surface, int width, int height);
// The cairo context under a Core Graphics context (lent). Its matrix is the user
// space; drawing through it directly bypasses alpha, shadow and blend mode: use
// CGContextDrawWithCairo for that.
cairo_t* CGContextGetCairo(CGContextRef context);
// The context's target surface (lent).
cairo_surface_t* CGContextGetCairoSurface(CGContextRef context);
// Runs paint with the cairo context in user space and composites what it drew with
// the context's alpha, blend mode and shadow. paint leaves the cairo state as it
// found it (save and restore inside) and draws only with OVER.
void CGContextDrawWithCairo(CGContextRef context, const std::function<void(cairo_t*)>& paint);
// Whether cairo can draw through the transform: finite and invertible. A cairo
// context fails for good on any other transform, so drawing code that sets one
// directly checks it first and draws nothing when it is not usable (the context's
// own transform functions refuse such a transform).
bool CGCairoIsUsableTransform(CGAffineTransform t);
// The graphics state's alpha (CGContextSetAlpha).
CGFloat CGContextGetAlpha(CGContextRef context);
// Whether user space has y growing downward on the target's picture.
bool CGContextIsUserSpaceFlipped(CGContextRef context);
