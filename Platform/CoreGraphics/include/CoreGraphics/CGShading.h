// Axial and radial shadings: a function of one input over [t0, t1] of its domain,
// colours in the shading's colour space plus alpha (not premultiplied), each end
// extended or not on its own.
#pragma once

#include <CoreGraphics/CGColorSpace.h>
#include <CoreGraphics/CGFunction.h>
#include <CoreGraphics/CGGeometry.h>

// A shading asks its function for the colours once, when it is made, and draws with
// those answers from then on: a function whose answers change needs a new shading.
//
// The colour varies along the line from start to end; points beyond an end that is
// extended take that end's colour, points beyond an end that is not stay unpainted.
CGShadingRef CGShadingCreateAxial(CGColorSpaceRef space, CGPoint start, CGPoint end, CGFunctionRef function,
                                  bool extendStart, bool extendEnd);
// The colour varies over the circles that blend from (start, startRadius) to (end,
// endRadius); extension continues the circles beyond either end.
CGShadingRef CGShadingCreateRadial(CGColorSpaceRef space, CGPoint start, CGFloat startRadius, CGPoint end,
                                   CGFloat endRadius, CGFunctionRef function, bool extendStart, bool extendEnd);
CGShadingRef CGShadingRetain(CGShadingRef shading);
void CGShadingRelease(CGShadingRef shading); // null is ignored
