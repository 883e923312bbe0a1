// Rasterises an axial or radial shading pixel by pixel, because each end's extension
// is decided on its own (a radial shading may extend at its start only) and the
// colours are interpolated as the function answers them, before premultiplication.
#pragma once

#include "CGObjects.h"

#include <cairo.h>

#include <algorithm>
#include <vector>

class ShadingRasterizer {
public:
    // Draws with the samples the shading was made with.
    explicit ShadingRasterizer(const CGShading& shading);

    // kSamples pixel words: the function's colour at evenly spaced points of its
    // domain, premultiplied after it was evaluated.
    static std::vector<std::uint32_t> Sample(const CGShading& shading);

    // An ARGB32 image of the pixels x0 <= x < x0 + width, y0 <= y < y0 + height of a
    // surface whose user space maps to pixels through userToDevice; pixels outside the
    // shading's unextended ends stay transparent. Null when the shading covers nothing
    // (a degenerate axis) or the image cannot be made; the caller destroys it.
    cairo_surface_t* render(const cairo_matrix_t& userToDevice, int x0, int y0, int width, int height) const;

private:
    // Table resolution over the function's domain: the nearest entry is within 1/4094
    // of the parameter, far below one level of an 8-bit component.
    static constexpr int kSamples = 2048;

    // The colour at shading parameter t in [0, 1], premultiplied, as a pixel word.
    std::uint32_t pixelAt(CGFloat t) const
    {
        return mTable[static_cast<std::size_t>(std::clamp(t, 0.0, 1.0) * (kSamples - 1) + 0.5)];
    }
    // The radial parameter of a point in the shading's space, or false when the point
    // is not painted. (Axial parameters are linear along a row and stepped in render.)
    bool radialParameterAt(CGFloat x, CGFloat y, CGFloat& t) const;

    const CGShading& mShading;
    const std::vector<std::uint32_t>& mTable; // the shading's samples
};
