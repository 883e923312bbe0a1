// Colours: components in their space followed by alpha, each 0 to 1.
#pragma once

#include <CoreGraphics/CGColorSpace.h>

// components holds the space's components and alpha; null for a null space.
CGColorRef CGColorCreate(CGColorSpaceRef space, const CGFloat components[]);
CGColorRef CGColorCreateGenericRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
CGColorRef CGColorCreateGenericGray(CGFloat gray, CGFloat alpha);
CGColorRef CGColorRetain(CGColorRef color);
void CGColorRelease(CGColorRef color); // null is ignored
std::size_t CGColorGetNumberOfComponents(CGColorRef color); // including alpha
const CGFloat* CGColorGetComponents(CGColorRef color);
CGFloat CGColorGetAlpha(CGColorRef color);
CGColorSpaceRef CGColorGetColorSpace(CGColorRef color); // lent
bool CGColorEqualToColor(CGColorRef a, CGColorRef b);
