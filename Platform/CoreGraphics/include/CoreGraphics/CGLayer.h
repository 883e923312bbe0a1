// Layers: off-screen surfaces of a fixed size, made to match a context, drawn into
// through their own context and composited into others. A layer's context has the
// layer's size as its base space (origin lower left, y up).
#pragma once

#include <CoreGraphics/CGContext.h>

// auxiliaryInfo is accepted and ignored. Null for a null context; a size below one
// unit is rounded up to one pixel.
CGLayerRef CGLayerCreateWithContext(CGContextRef context, CGSize size, const void* auxiliaryInfo);
CGLayerRef CGLayerRetain(CGLayerRef layer);
void CGLayerRelease(CGLayerRef layer); // null is ignored
CGSize CGLayerGetSize(CGLayerRef layer);
CGContextRef CGLayerGetContext(CGLayerRef layer); // lent: lives as long as the layer

// The layer's lower left corner at point in user space, at the layer's size (the
// layer's y axis follows the user space's: a flipped user space shows it flipped).
void CGContextDrawLayerAtPoint(CGContextRef context, CGPoint point, CGLayerRef layer);
void CGContextDrawLayerInRect(CGContextRef context, CGRect rect, CGLayerRef layer);
