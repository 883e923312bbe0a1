// Base types of the Core Graphics stand-in: the coordinate type and the opaque
// references. Every object made by a Create or Copy function belongs to the caller,
// who gives it back with the matching Release function; Get functions lend.
#pragma once

#include <cstddef>
#include <cstdint>

using CGFloat = double;

using CGContextRef = struct CGContext*;
using CGLayerRef = struct CGLayer*;
using CGPathRef = const struct CGPath*;
using CGMutablePathRef = struct CGPath*;
using CGColorSpaceRef = struct CGColorSpace*;
using CGColorRef = struct CGColor*;
using CGFunctionRef = struct CGFunction*;
using CGShadingRef = struct CGShading*;
