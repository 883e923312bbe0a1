// Rasterises an axial or radial shading pixel by pixel, because each end's extension
// is decided on its own (a radial shading may extend at its start only) and the
// colours are interpolated as the function answers them, before premultiplication.
#pragma once

#include "CGObjects.h"

#include <cairo.h>

#include <vector>

class ShadingRasterizer {
public:
    explicit ShadingRasterizer(const CGShading& shading);

    // An ARGB32 image of the pixels x0 <= x < x0 + width, y0 <= y < y0 + height of a
    // surface whose user space maps to pixels through userToDevice; pixels outside the
    // shading's unextended ends stay transparent. Null when the shading covers nothing
    // (a degenerate axis) or the image cannot be made; the caller destroys it.
    cairo_surface_t* render(const cairo_matrix_t& userToDevice, int x0, int y0, int width, int height) const;

private:
    static constexpr int kSamples = 1024; // table resolution over the function's domain

    // The colour at shading parameter t in [0, 1], premultiplied, as a pixel word.
    std::uint32_t pixelAt(CGFloat t) const;
    // The parameter of a point in the shading's space, or false when the point is not
    // painted.
    bool parameterAt(CGFloat x, CGFloat y, CGFloat& t) const;

    const CGShading& mShading;
    std::vector<float> mTable; // kSamples × (red, green, blue, alpha), not premultiplied
};
