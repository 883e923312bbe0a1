#include "ShadingRasterizer.h"

#include <algorithm>
#include <cmath>

ShadingRasterizer::ShadingRasterizer(const CGShading& shading) : mShading(shading), mTable(kSamples * 4)
{
    const CGFunction& function = *shading.function;
    CGFloat d0 = 0;
    CGFloat d1 = 1;
    if (function.domain.size() >= 2) {
        d0 = function.domain[0];
        d1 = function.domain[1];
    }
    const bool gray = shading.space->model == kCGColorSpaceModelMonochrome;
    std::vector<CGFloat> out(std::max<std::size_t>(function.rangeDimension, 4));
    for (int i = 0; i < kSamples; ++i) {
        CGFloat t = d0 + (d1 - d0) * static_cast<CGFloat>(i) / (kSamples - 1);
        function.evaluate(t, out.data());
        float* entry = &mTable[static_cast<std::size_t>(i) * 4];
        if (gray) {
            entry[0] = entry[1] = entry[2] = static_cast<float>(out[0]);
            entry[3] = function.rangeDimension >= 2 ? static_cast<float>(out[1]) : 1.0f;
        } else {
            for (int k = 0; k < 3; ++k) entry[k] = static_cast<float>(out[k]);
            entry[3] = function.rangeDimension >= 4 ? static_cast<float>(out[3]) : 1.0f;
        }
        for (int k = 0; k < 4; ++k) entry[k] = std::clamp(entry[k], 0.0f, 1.0f);
    }
}

std::uint32_t ShadingRasterizer::pixelAt(CGFloat t) const
{
    double position = std::clamp(t, 0.0, 1.0) * (kSamples - 1);
    int i = std::min(static_cast<int>(position), kSamples - 2);
    double f = position - i;
    const float* a = &mTable[static_cast<std::size_t>(i) * 4];
    const float* b = a + 4;
    double rgba[4];
    for (int k = 0; k < 4; ++k) rgba[k] = a[k] + (b[k] - a[k]) * f;
    auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    const double alpha = rgba[3];
    return byte(alpha) << 24 | byte(rgba[0] * alpha) << 16 | byte(rgba[1] * alpha) << 8 | byte(rgba[2] * alpha);
}

bool ShadingRasterizer::parameterAt(CGFloat x, CGFloat y, CGFloat& t) const
{
    const CGShading& s = mShading;
    if (!s.radial) {
        CGFloat dx = s.end.x - s.start.x;
        CGFloat dy = s.end.y - s.start.y;
        CGFloat length2 = dx * dx + dy * dy;
        if (length2 == 0) return false;
        t = ((x - s.start.x) * dx + (y - s.start.y) * dy) / length2;
    } else {
        // The largest s with |p − c(s)| = r(s) and r(s) ≥ 0, where the circles blend
        // linearly from the start circle (s = 0) to the end circle (s = 1):
        // (dc·dc − dr²) s² − 2 (pd·dc + r0 dr) s + (pd·pd − r0²) = 0.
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
        if (std::fabs(a) < 1e-12) {
            if (b == 0) return false;
            roots[count++] = c / (2 * b);
        } else {
            CGFloat discriminant = b * b - a * c;
            if (discriminant < 0) return false;
            CGFloat root = std::sqrt(discriminant);
            CGFloat s1 = (b + root) / a;
            CGFloat s2 = (b - root) / a;
            roots[count++] = std::max(s1, s2);
            roots[count++] = std::min(s1, s2);
        }
        for (int i = 0; i < count; ++i) {
            CGFloat candidate = roots[i];
            if (r0 + candidate * dr < 0) continue;
            if (candidate < 0 && !s.extendStart) continue;
            if (candidate > 1 && !s.extendEnd) continue;
            t = candidate;
            return true;
        }
        return false;
    }
    if (t < 0) {
        if (!s.extendStart) return false;
        t = 0;
    } else if (t > 1) {
        if (!s.extendEnd) return false;
        t = 1;
    }
    return true;
}

cairo_surface_t* ShadingRasterizer::render(const cairo_matrix_t& userToDevice, int x0, int y0, int width,
                                           int height) const
{
    if (width <= 0 || height <= 0) return nullptr;
    cairo_matrix_t deviceToUser = userToDevice;
    if (cairo_matrix_invert(&deviceToUser) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int row = 0; row < height; ++row) {
        auto* pixels = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
        for (int column = 0; column < width; ++column) {
            double x = x0 + column + 0.5;
            double y = y0 + row + 0.5;
            cairo_matrix_transform_point(&deviceToUser, &x, &y);
            CGFloat t = 0;
            pixels[column] = parameterAt(x, y, t) ? pixelAt(t) : 0;
        }
    }
    cairo_surface_mark_dirty(image);
    return image;
}
