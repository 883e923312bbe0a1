/*
 * Wraps a client callback as a reference-counted function from one input to several outputs.
 * Creation copies the bounds and the callback table, evaluation clamps on both sides of the
 * callback, and the last release passes info to releaseInfo.
 */
#include "CGObjects.h"

#include <algorithm>

CGFunction::~CGFunction()
{
    if (callbacks.releaseInfo) callbacks.releaseInfo(info);
}

void CGFunction::evaluate(CGFloat input, CGFloat* out) const
{
    // The min and max put a reversed pair in order, since std::clamp needs low ≤ high: a domain of
    // [1, 0] turns 1.5 into 1.
    if (domain.size() >= 2) input = std::clamp(input, std::min(domain[0], domain[1]), std::max(domain[0], domain[1]));
    // The evaluator may write fewer outputs than the range asks for: start from zeros.
    std::fill(out, out + rangeDimension, 0.0);
    callbacks.evaluate(info, &input, out);
    if (range.size() >= 2 * rangeDimension) {
        for (std::size_t i = 0; i < rangeDimension; ++i) {
            out[i] = std::clamp(out[i], std::min(range[2 * i], range[2 * i + 1]),
                                std::max(range[2 * i], range[2 * i + 1]));
        }
    }
}

CGFunctionRef CGFunctionCreate(void* info, std::size_t domainDimension, const CGFloat* domain,
                               std::size_t rangeDimension, const CGFloat* range,
                               const CGFunctionCallbacks* callbacks)
{
    // A null return leaves info with the caller; releaseInfo is not called for it.
    if (!callbacks || !callbacks->evaluate || domainDimension == 0 || rangeDimension == 0) return nullptr;
    auto* function = new CGFunction;
    function->info = info;
    function->domainDimension = domainDimension;
    function->rangeDimension = rangeDimension;
    // Every dimension takes a low and a high value. A null array leaves the vector empty, and
    // evaluate then skips that clamp.
    if (domain) function->domain.assign(domain, domain + 2 * domainDimension);
    if (range) function->range.assign(range, range + 2 * rangeDimension);
    function->callbacks = *callbacks;
    return function;
}

CGFunctionRef CGFunctionRetain(CGFunctionRef function) { return CGObjectRetain(function); }
void CGFunctionRelease(CGFunctionRef function) { CGObjectRelease(function); }
