/*
 * Turns a shading into a premultiplied ARGB image. Sample runs the colour function over its domain
 * once to build a table. For rendering, pixel centres are mapped back to user space, a parameter
 * from 0 to 1 is found along the axis or between the circles, and the colour comes from that
 * parameter. Pixels without a parameter stay transparent.
 */
#include "ShadingRasterizer.h"

#include <algorithm>
#include <cmath>

ShadingRasterizer::ShadingRasterizer(const CGShading& shading) : mShading(shading), mTable(shading.samples) {}

std::vector<std::uint32_t> ShadingRasterizer::Sample(const CGShading& shading)
{
    std::vector<std::uint32_t> table(kSamples);
    const CGFunction& function = *shading.function;
    CGFloat d0 = 0;
    CGFloat d1 = 1;
    if (function.domain.size() >= 2) {
        d0 = function.domain[0];
        d1 = function.domain[1];
    }
    const bool gray = shading.space->model == kCGColorSpaceModelMonochrome;
    // At least four slots, so reading out[0] to out[2] stays in bounds for a function with fewer
    // outputs; the extra slots start at zero.
    std::vector<CGFloat> out(std::max<std::size_t>(function.rangeDimension, 4));
    // Adding 0.5 rounds to nearest: 0.5 becomes 128 and 1.0 becomes 255.
    auto byte = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
    for (int i = 0; i < kSamples; ++i) {
        // Dividing by kSamples - 1 puts the first entry on d0 and the last on d1.
        CGFloat t = d0 + (d1 - d0) * static_cast<CGFloat>(i) / (kSamples - 1);
        function.evaluate(t, out.data());
        double r, g, b, a;
        if (gray) {
            r = g = b = out[0];
            a = function.rangeDimension >= 2 ? out[1] : 1.0;
        } else {
            r = out[0];
            g = out[1];
            b = out[2];
            a = function.rangeDimension >= 4 ? out[3] : 1.0;
        }
        a = std::clamp(a, 0.0, 1.0);
        // Colours are multiplied by the clamped alpha, as cairo's ARGB32 format requires, so no
        // channel exceeds it. Red at alpha 0.5 gives 0x80800000.
        table[static_cast<std::size_t>(i)] =
            byte(a) << 24 | byte(std::clamp(r, 0.0, 1.0) * a) << 16 | byte(std::clamp(g, 0.0, 1.0) * a) << 8 |
            byte(std::clamp(b, 0.0, 1.0) * a);
    }
    return table;
}

bool ShadingRasterizer::radialParameterAt(CGFloat x, CGFloat y, CGFloat& t) const
{
    // The largest s with |p − c(s)| = r(s) and r(s) ≥ 0, where the circles blend
    // linearly from the start circle (s = 0) to the end circle (s = 1):
    // (dc·dc − dr²) s² − 2 (pd·dc + r0 dr) s + (pd·pd − r0²) = 0.
    const CGShading& s = mShading;
    const CGFloat pdx = x - s.start.x;
    const CGFloat pdy = y - s.start.y;
    const CGFloat dcx = s.end.x - s.start.x;
    const CGFloat dcy = s.end.y - s.start.y;
    const CGFloat r0 = s.startRadius;
    const CGFloat dr = s.endRadius - s.startRadius;
    const CGFloat a = dcx * dcx + dcy * dcy - dr * dr;
    const CGFloat b = pdx * dcx + pdy * dcy + r0 * dr;
    const CGFloat c = pdx * pdx + pdy * pdy - r0 * r0;
    CGFloat roots[2];
    int count = 0;
    // When the centres are as far apart as the radii differ, the s² term vanishes and -2 b s + c =
    // 0 leaves one root.
    if (std::fabs(a) < 1e-12) {
        if (b == 0) return false;
        roots[count++] = c / (2 * b);
    } else {
        // b is half the usual linear coefficient, so the factors 4 and 2 of the quadratic formula
        // cancel.
        CGFloat discriminant = b * b - a * c;
        if (discriminant < 0) return false;
        CGFloat root = std::sqrt(discriminant);
        CGFloat s1 = (b + root) / a;
        CGFloat s2 = (b - root) / a;
        // a can be negative, so either root may be the larger. Concentric circles of radius 0 and
        // 10 and a point 5 away give a = -100, b = 0, c = 25 and roots -0.5 and 0.5; trying 0.5
        // first gives radius 5.
        roots[count++] = std::max(s1, s2);
        roots[count++] = std::min(s1, s2);
    }
    for (int i = 0; i < count; ++i) {
        CGFloat candidate = roots[i];
        // A rejected larger root does not end the search, since the smaller one may still have a
        // valid radius and lie in an allowed range.
        if (r0 + candidate * dr < 0) continue;
        if (candidate < 0 && !s.extendStart) continue;
        if (candidate > 1 && !s.extendEnd) continue;
        // Beyond either end the extension repeats that end's colour.
        t = std::clamp(candidate, 0.0, 1.0);
        return true;
    }
    return false;
}

cairo_surface_t* ShadingRasterizer::render(const cairo_matrix_t& userToDevice, int x0, int y0, int width,
                                           int height) const
{
    if (width <= 0 || height <= 0) return nullptr;
    cairo_matrix_t deviceToUser = userToDevice;
    // A singular matrix cannot map pixels back to user space, so there is nothing to draw. On
    // success the caller owns the returned surface.
    if (cairo_matrix_invert(&deviceToUser) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // cairo reports a failed creation through the surface's status, not by returning null.
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    // User space moves by (ux, uy) per pixel column; an axial parameter by dt.
    const double ux = deviceToUser.xx;
    const double uy = deviceToUser.yx;
    const CGShading& s = mShading;
    const double ax = s.end.x - s.start.x;
    const double ay = s.end.y - s.start.y;
    const double length2 = ax * ax + ay * ay;
    for (int row = 0; row < height; ++row) {
        auto* pixels = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
        // Samples at pixel centres, hence the 0.5.
        double x = x0 + 0.5;
        double y = y0 + row + 0.5;
        cairo_matrix_transform_point(&deviceToUser, &x, &y);
        if (!s.radial) {
            // Coinciding ends give no direction and would divide by zero. The image stays
            // transparent, as cairo creates it zeroed.
            if (length2 == 0) break;
            // Projects the point onto the axis: from (0, 0) to (10, 0), the point (5, 3) gives 50
            // / 100 = 0.5.
            double t = ((x - s.start.x) * ax + (y - s.start.y) * ay) / length2;
            const double dt = (ux * ax + uy * ay) / length2;
            // The mapping is affine, so t grows by a constant dt per column and the full transform
            // is needed once per row.
            for (int column = 0; column < width; ++column, t += dt) {
                if (t < 0)
                    pixels[column] = s.extendStart ? pixelAt(0) : 0;
                else if (t > 1)
                    pixels[column] = s.extendEnd ? pixelAt(1) : 0;
                else
                    pixels[column] = pixelAt(t);
            }
        } else {
            for (int column = 0; column < width; ++column, x += ux, y += uy) {
                CGFloat t = 0;
                pixels[column] = radialParameterAt(x, y, t) ? pixelAt(t) : 0;
            }
        }
    }
    // Pairs with the flush above: cairo must be told that the pixels were written directly.
    cairo_surface_mark_dirty(image);
    return image;
}
