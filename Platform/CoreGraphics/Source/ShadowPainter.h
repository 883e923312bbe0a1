// Paints the shadow of what a group drew: the group's alpha, blurred and offset, in
// the shadow's colour, under the group (which the caller paints afterwards).
#pragma once

#include "CGObjects.h"

#include <cairo.h>

class ShadowPainter {
public:
    // group is a pattern made by cairo_pop_group on the context's cairo context.
    static void paint(CGContext& context, cairo_pattern_t* group);

private:
    // Three box passes per axis approximate a Gaussian of the given standard
    // deviation (pixels) on an A8 image.
    static void blur(unsigned char* data, int width, int height, int stride, double sigma);
};
