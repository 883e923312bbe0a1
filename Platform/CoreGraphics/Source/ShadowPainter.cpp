/*
 * Builds a blurred, offset silhouette of a finished cairo group and fills it with the shadow
 * colour. Control runs from paint, which copies the group's alpha into a padded A8 mask, to blur,
 * which runs BoxPass over rows and columns three times, and back to paint, which draws the mask.
 * Placement is in device pixels, so the user transform scales neither blur nor offset.
 */
#include "ShadowPainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One running-sum box pass of the given radius over count samples spaced step apart.
void BoxPass(unsigned char* line, int count, std::ptrdiff_t step, int radius, std::vector<int>& scratch)
{
    if (radius <= 0 || count <= 0) return;
    scratch.resize(static_cast<std::size_t>(count));
    // Sums must come from the original samples, since line is overwritten as the window moves.
    for (int i = 0; i < count; ++i) scratch[static_cast<std::size_t>(i)] = line[i * step];
    const int window = 2 * radius + 1;
    int sum = 0;
    // Samples beyond either end count as zero while the divisor stays full: 0, 255, 0 with radius
    // 1 becomes 85, 85, 85.
    for (int i = -radius; i <= radius; ++i) {
        if (i >= 0 && i < count) sum += scratch[static_cast<std::size_t>(i)];
    }
    for (int i = 0; i < count; ++i) {
        line[i * step] = static_cast<unsigned char>((sum + window / 2) / window);
        int leaving = i - radius;
        int entering = i + radius + 1;
        if (leaving >= 0) sum -= scratch[static_cast<std::size_t>(leaving)];
        if (entering < count) sum += scratch[static_cast<std::size_t>(entering)];
    }
}

} // namespace

// Solves the variance formula for the box width: sigma 2 gives width 4.12 and radius 1.56, rounded
// to 2.
void ShadowPainter::blur(unsigned char* data, int width, int height, int stride, double sigma)
{
    if (sigma <= 0) return;
    // Three boxes of width w have the variance 3 (w² − 1) / 12 = σ².
    const int radius = std::max(0, static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    std::vector<int> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) BoxPass(data + static_cast<std::ptrdiff_t>(y) * stride, width, 1, radius, scratch);
        for (int x = 0; x < width; ++x) BoxPass(data + x, height, stride, radius, scratch);
    }
}

void ShadowPainter::paint(CGContext& context, cairo_pattern_t* group)
{
    // cairo lends this surface, so it is not destroyed here.
    cairo_surface_t* source = nullptr;
    if (cairo_pattern_get_surface(group, &source) != CAIRO_STATUS_SUCCESS || !source) return;
    cairo_t* cr = context.cr;
    double cx0, cy0, cx1, cy1;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    cairo_restore(cr);
    const CGContext::Shadow& shadow = context.state.shadow;
    const double sigma = shadow.blur / 2;
    // With sigma 2, three passes of radius 2 reach 6 pixels, within the margin of 7.
    const int margin = static_cast<int>(std::ceil(3 * sigma)) + 1;
    // The picture the group can hold is the clip box; the shadow spreads beyond it.
    const int x0 = static_cast<int>(std::floor(std::max(cx0, 0.0)));
    const int y0 = static_cast<int>(std::floor(std::max(cy0, 0.0)));
    const int x1 = static_cast<int>(std::ceil(std::min(cx1, static_cast<double>(context.width))));
    const int y1 = static_cast<int>(std::ceil(std::min(cy1, static_cast<double>(context.height))));
    if (x1 <= x0 || y1 <= y0) return;
    const int width = x1 - x0 + 2 * margin;
    const int height = y1 - y0 + 2 * margin;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return;
    }
    cairo_t* m = cairo_create(mask);
    // Pixel x0 of the group lands in column margin; the A8 target keeps only its alpha.
    cairo_set_source_surface(m, source, margin - x0, margin - y0);
    cairo_paint(m);
    cairo_destroy(m);
    // Touching the pixels directly needs a flush before and mark_dirty after, or cairo may use
    // stale contents.
    cairo_surface_flush(mask);
    blur(cairo_image_surface_get_data(mask), width, height, cairo_image_surface_get_stride(mask), sigma);
    cairo_surface_mark_dirty(mask);

    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_rgba(cr, shadow.rgba[0], shadow.rgba[1], shadow.rgba[2], shadow.rgba[3] * context.state.alpha);
    // Base space has y up; the surface's rows run down.
    cairo_mask_surface(cr, mask, x0 - margin + shadow.offset.width, y0 - margin - shadow.offset.height);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}
