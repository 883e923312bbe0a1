// The objects behind the opaque references, shared by the library's sources only.
// Each is reference-counted; the last release destroys it.
#pragma once

#include <CoreGraphics/CGBitmapContext.h>
#include <CoreGraphics/CGLayer.h>

#include <cairo.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct CGObject {
    std::atomic<long> references{1};
    CGObject() = default;
    CGObject(const CGObject&) = delete;
    CGObject& operator=(const CGObject&) = delete;
    virtual ~CGObject() = default;
};

template <class T> T* CGObjectRetain(T* object)
{
    if (object) object->references.fetch_add(1, std::memory_order_relaxed);
    return object;
}

template <class T> void CGObjectRelease(T* object)
{
    if (object && object->references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete object;
}

struct CGColorSpace : CGObject {
    CGColorSpaceModel model = kCGColorSpaceModelRGB;
    std::size_t components = 3;
};

struct CGColor : CGObject {
    CGColorSpaceRef space = nullptr; // owned
    std::vector<CGFloat> components; // the space's components, then alpha
    ~CGColor() override;
};

struct CGFunction : CGObject {
    void* info = nullptr;
    std::vector<CGFloat> domain; // empty: unbounded
    std::vector<CGFloat> range;  // empty: unbounded
    std::size_t domainDimension = 1;
    std::size_t rangeDimension = 4;
    CGFunctionCallbacks callbacks{};
    ~CGFunction() override;
    // Evaluates at one input, clamping the input into the domain and the outputs into
    // the range; out holds rangeDimension values.
    void evaluate(CGFloat input, CGFloat* out) const;
};

struct CGShading : CGObject {
    bool radial = false;
    CGColorSpaceRef space = nullptr; // owned
    CGFunctionRef function = nullptr; // owned
    CGPoint start;
    CGPoint end;
    CGFloat startRadius = 0;
    CGFloat endRadius = 0;
    bool extendStart = false;
    bool extendEnd = false;
    // The function's colours sampled over its domain when the shading was made,
    // premultiplied pixel words (ShadingRasterizer::Sample).
    std::vector<std::uint32_t> samples;
    ~CGShading() override;
};

struct CGPath : CGObject {
    struct Element {
        CGPathElementType type;
        CGPoint points[3];
    };
    std::vector<Element> elements;
    CGPoint current;
    CGPoint subpathStart;
    bool hasCurrent = false;
    // Adds the elements to a cairo path in the cairo context's user space.
    void appendTo(cairo_t* cr) const;
};

struct CGContext : CGObject {
    struct Shadow {
        bool active = false;
        CGSize offset;  // base space, y up
        CGFloat blur = 0;
        CGFloat rgba[4] = {0, 0, 0, 0};
    };
    struct State {
        CGFloat fill[4] = {0, 0, 0, 1};
        CGFloat stroke[4] = {0, 0, 0, 1};
        CGFloat alpha = 1;
        CGFloat flatness = 0.5;
        CGBlendMode blend = kCGBlendModeNormal;
        Shadow shadow;
    };

    cairo_t* cr = nullptr;
    cairo_surface_t* surface = nullptr; // owned reference
    int width = 0;
    int height = 0;
    cairo_matrix_t base{}; // base space to the surface's pixels (a flip)
    State state;
    std::vector<State> saved;

    // Bitmap contexts.
    bool bitmap = false;
    void* data = nullptr;
    std::unique_ptr<unsigned char[]> ownedData;
    std::size_t bytesPerRow = 0;
    CGBitmapInfo bitmapInfo = 0;

    ~CGContext() override;
};

struct CGLayer : CGObject {
    CGSize size;
    int pixelWidth = 1;
    int pixelHeight = 1;
    cairo_surface_t* surface = nullptr; // owned reference
    CGContextRef context = nullptr;     // owned
    ~CGLayer() override;
};

// Makes a context on the surface with base space flipped onto its height pixels;
// null when cairo fails. The context takes its own surface reference.
CGContextRef CGContextMakeOnSurface(cairo_surface_t* surface, int width, int height);
