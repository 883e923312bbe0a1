/*
 * Creates axial and radial shadings that hold their own references to a colour space and a
 * function. Both creators go through MakeShading, which samples the colours once, and then fill in
 * the geometry.
 */
#include "CGObjects.h"
#include "ShadingRasterizer.h"

CGShading::~CGShading()
{
    // Balances the two retains in MakeShading.
    CGFunctionRelease(function);
    CGColorSpaceRelease(space);
}

namespace {

CGShadingRef MakeShading(CGColorSpaceRef space, CGFunctionRef function)
{
    if (!space || !function) return nullptr;
    auto* shading = new CGShading;
    shading->space = CGColorSpaceRetain(space);
    shading->function = CGFunctionRetain(function);
    // Sample reads the space and function through the shading, so both must be set by now. The
    // geometry may follow later because the colours do not depend on it.
    shading->samples = ShadingRasterizer::Sample(*shading);
    return shading;
}

} // namespace

CGShadingRef CGShadingCreateAxial(CGColorSpaceRef space, CGPoint start, CGPoint end, CGFunctionRef function,
                                  bool extendStart, bool extendEnd)
{
    CGShadingRef shading = MakeShading(space, function);
    // Nothing has been retained when this returns null.
    if (!shading) return nullptr;
    shading->start = start;
    shading->end = end;
    shading->extendStart = extendStart;
    shading->extendEnd = extendEnd;
    return shading;
}

CGShadingRef CGShadingCreateRadial(CGColorSpaceRef space, CGPoint start, CGFloat startRadius, CGPoint end,
                                   CGFloat endRadius, CGFunctionRef function, bool extendStart, bool extendEnd)
{
    CGShadingRef shading = MakeShading(space, function);
    if (!shading) return nullptr;
    // Selects the circle equation in ShadingRasterizer::render; axial shadings keep the default
    // false.
    shading->radial = true;
    shading->start = start;
    shading->end = end;
    shading->startRadius = startRadius;
    shading->endRadius = endRadius;
    shading->extendStart = extendStart;
    shading->extendEnd = extendEnd;
    return shading;
}

CGShadingRef CGShadingRetain(CGShadingRef shading) { return CGObjectRetain(shading); }
void CGShadingRelease(CGShadingRef shading) { CGObjectRelease(shading); }
