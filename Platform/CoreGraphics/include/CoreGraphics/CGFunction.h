// Sampled functions for shadings: the evaluator maps input values in the domain to
// output values, which are clamped into the range.
#pragma once

#include <CoreGraphics/CGBase.h>

using CGFunctionEvaluateCallback = void (*)(void* info, const CGFloat* in, CGFloat* out);
using CGFunctionReleaseInfoCallback = void (*)(void* info);

struct CGFunctionCallbacks {
    unsigned int version; // 0
    CGFunctionEvaluateCallback evaluate;
    CGFunctionReleaseInfoCallback releaseInfo; // may be null
};

// domain holds 2 × domainDimension bounds (null: unbounded), range 2 × rangeDimension
// (null: unbounded). Null when there is no evaluator or a dimension is 0.
CGFunctionRef CGFunctionCreate(void* info, std::size_t domainDimension, const CGFloat* domain,
                               std::size_t rangeDimension, const CGFloat* range,
                               const CGFunctionCallbacks* callbacks);
CGFunctionRef CGFunctionRetain(CGFunctionRef function);
void CGFunctionRelease(CGFunctionRef function); // null is ignored; the last release calls releaseInfo
