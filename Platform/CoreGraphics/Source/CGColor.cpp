/*
 * Provides reference-counted colour spaces and colours. A colour holds a reference to its space
 * and a list of components with alpha last, so its length is the space's component count plus one.
 * The generic constructors make a temporary space, build the colour through CGColorCreate and then
 * drop their own reference. Getters accept null and return borrowed data.
 */
#include "CGObjects.h"

#include <algorithm>

CGColorSpaceRef CGColorSpaceCreateDeviceRGB()
{
    auto* space = new CGColorSpace;
    space->model = kCGColorSpaceModelRGB;
    space->components = 3;
    return space;
}

CGColorSpaceRef CGColorSpaceCreateDeviceGray()
{
    auto* space = new CGColorSpace;
    space->model = kCGColorSpaceModelMonochrome;
    space->components = 1;
    return space;
}

CGColorSpaceRef CGColorSpaceRetain(CGColorSpaceRef space) { return CGObjectRetain(space); }
void CGColorSpaceRelease(CGColorSpaceRef space) { CGObjectRelease(space); }
std::size_t CGColorSpaceGetNumberOfComponents(CGColorSpaceRef space) { return space ? space->components : 0; }
CGColorSpaceModel CGColorSpaceGetModel(CGColorSpaceRef space)
{
    return space ? space->model : kCGColorSpaceModelUnknown;
}

CGColor::~CGColor() { CGColorSpaceRelease(space); }

CGColorRef CGColorCreate(CGColorSpaceRef space, const CGFloat components[])
{
    if (!space || !components) return nullptr;
    auto* color = new CGColor;
    color->space = CGColorSpaceRetain(space);
    // The caller's array must hold alpha after the colour components: 4 values for RGB, 2 for
    // gray.
    color->components.assign(components, components + space->components + 1);
    // Clamping here means later readers can rely on the range: 1.5 is stored as 1 and -0.2 as 0.
    for (CGFloat& c : color->components) c = std::clamp(c, 0.0, 1.0);
    return color;
}

CGColorRef CGColorCreateGenericRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    const CGFloat components[4] = {red, green, blue, alpha};
    CGColorRef color = CGColorCreate(space, components);
    // The colour took its own reference in CGColorCreate, so only the local one is dropped.
    CGColorSpaceRelease(space);
    return color;
}

CGColorRef CGColorCreateGenericGray(CGFloat gray, CGFloat alpha)
{
    CGColorSpaceRef space = CGColorSpaceCreateDeviceGray();
    const CGFloat components[2] = {gray, alpha};
    CGColorRef color = CGColorCreate(space, components);
    CGColorSpaceRelease(space);
    return color;
}

CGColorRef CGColorRetain(CGColorRef color) { return CGObjectRetain(color); }
void CGColorRelease(CGColorRef color) { CGObjectRelease(color); }
std::size_t CGColorGetNumberOfComponents(CGColorRef color) { return color ? color->components.size() : 0; }
// The pointer leads into the colour's own storage and is valid only while the colour lives.
const CGFloat* CGColorGetComponents(CGColorRef color) { return color ? color->components.data() : nullptr; }
CGFloat CGColorGetAlpha(CGColorRef color) { return color ? color->components.back() : 0; }
CGColorSpaceRef CGColorGetColorSpace(CGColorRef color) { return color ? color->space : nullptr; }

bool CGColorEqualToColor(CGColorRef a, CGColorRef b)
{
    if (a == b) return true;
    if (!a || !b) return false;
    // Spaces are compared by model, not by pointer, because each generic constructor makes a new
    // space. Gray 0 and RGB 0, 0, 0 are therefore different colours.
    return a->space->model == b->space->model && a->components == b->components;
}
