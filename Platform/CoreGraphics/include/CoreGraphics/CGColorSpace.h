// Colour spaces: only device RGB (three components and alpha) is drawn.
#pragma once

#include <CoreGraphics/CGBase.h>

enum CGColorSpaceModel : std::int32_t {
    kCGColorSpaceModelUnknown = -1,
    kCGColorSpaceModelMonochrome = 0,
    kCGColorSpaceModelRGB = 1,
};

CGColorSpaceRef CGColorSpaceCreateDeviceRGB();
CGColorSpaceRef CGColorSpaceCreateDeviceGray();
CGColorSpaceRef CGColorSpaceRetain(CGColorSpaceRef space);
void CGColorSpaceRelease(CGColorSpaceRef space); // null is ignored
std::size_t CGColorSpaceGetNumberOfComponents(CGColorSpaceRef space); // without alpha
CGColorSpaceModel CGColorSpaceGetModel(CGColorSpaceRef space);
