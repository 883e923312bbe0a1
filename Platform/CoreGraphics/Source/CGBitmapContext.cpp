/*
 * Creates contexts that draw into 32-bit pixel memory, reads pixels back, and moves images between
 * contexts and PNG files. Creation checks the format, wraps the caller's memory or a buffer of its
 * own in a cairo image surface, and lets CGContextMakeOnSurface build the context before the
 * bitmap fields are filled in. The getters answer zero or null for a context that was not made
 * this way. Rows are stored top first, while pixel coordinates count from the bottom.
 */
#include "CGObjects.h"

#include <cstring>

CGContextRef CGBitmapContextCreate(void* data, std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                                   std::size_t bytesPerRow, CGColorSpaceRef, CGBitmapInfo bitmapInfo)
{
    if (width == 0 || height == 0 || width > 32767 || height > 32767 || bitsPerComponent != 8) return nullptr;
    const CGBitmapInfo alpha = bitmapInfo & kCGBitmapAlphaInfoMask;
    const CGBitmapInfo order = bitmapInfo & kCGBitmapByteOrderMask;
    // Only layouts that match cairo's 32-bit formats get through. The colour space argument is
    // ignored, so a null one is accepted.
    if (order != kCGBitmapByteOrderDefault && order != kCGBitmapByteOrder32Little) return nullptr;
    cairo_format_t format;
    if (alpha == kCGImageAlphaPremultipliedFirst)
        format = CAIRO_FORMAT_ARGB32;
    else if (alpha == kCGImageAlphaNoneSkipFirst)
        format = CAIRO_FORMAT_RGB24;
    else
        return nullptr;
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    // The smallest row length cairo accepts for this width: 10 pixels of 4 bytes need 40. A caller
    // may pass a longer row for padding, but it must stay a multiple of 4 because cairo rejects
    // other strides.
    const std::size_t natural = static_cast<std::size_t>(cairo_format_stride_for_width(format, w));
    if (bytesPerRow == 0) bytesPerRow = natural;
    if (bytesPerRow < natural || bytesPerRow % 4 != 0) return nullptr;

    // Stays empty when the caller supplies the memory; that memory then remains the caller's and
    // must outlive the context. If creation fails further down, a buffer allocated here is freed
    // on return.
    std::unique_ptr<unsigned char[]> owned;
    if (!data) {
        owned = std::make_unique<unsigned char[]>(bytesPerRow * height);
        std::memset(owned.get(), 0, bytesPerRow * height);
        data = owned.get();
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(data), format, w, h,
                                                                   static_cast<int>(bytesPerRow));
    CGContextRef context = CGContextMakeOnSurface(surface, w, h);
    // The context took its own reference, so this drops the creating one; if no context was made,
    // it frees the surface.
    cairo_surface_destroy(surface);
    if (!context) return nullptr;
    context->bitmap = true;
    context->data = data;
    // The buffer must live as long as the surface that draws into it. The CGContext destructor
    // body lets go of cairo's objects before the members, this one included, are destroyed.
    context->ownedData = std::move(owned);
    context->bytesPerRow = bytesPerRow;
    context->bitmapInfo = bitmapInfo;
    return context;
}

void* CGBitmapContextGetData(CGContextRef c) { return c && c->bitmap ? c->data : nullptr; }
std::size_t CGBitmapContextGetWidth(CGContextRef c) { return c && c->bitmap ? static_cast<std::size_t>(c->width) : 0; }
std::size_t CGBitmapContextGetHeight(CGContextRef c)
{
    return c && c->bitmap ? static_cast<std::size_t>(c->height) : 0;
}
std::size_t CGBitmapContextGetBytesPerRow(CGContextRef c) { return c && c->bitmap ? c->bytesPerRow : 0; }
std::size_t CGBitmapContextGetBitsPerPixel(CGContextRef c) { return c && c->bitmap ? 32 : 0; }
CGBitmapInfo CGBitmapContextGetBitmapInfo(CGContextRef c) { return c && c->bitmap ? c->bitmapInfo : 0; }

// Returns the stored components as they are, so in an ARGB32 surface the colours are premultiplied
// by alpha. Coordinates outside the surface, or a surface that is not an image, give a default
// pixel.
CGPixel CGBitmapContextGetPixel(CGContextRef c, std::size_t x, std::size_t y)
{
    if (!c || cairo_surface_get_type(c->surface) != CAIRO_SURFACE_TYPE_IMAGE) return {};
    if (x >= static_cast<std::size_t>(c->width) || y >= static_cast<std::size_t>(c->height)) return {};
    // cairo may hold back drawing, so it is flushed before the memory is read directly.
    cairo_surface_flush(c->surface);
    const unsigned char* data = cairo_image_surface_get_data(c->surface);
    const int stride = cairo_image_surface_get_stride(c->surface);
    // y counts up from the bottom: with a height of 10, y 0 reads row 9 and y 9 reads row 0.
    const std::size_t row = static_cast<std::size_t>(c->height) - 1 - y;
    std::uint32_t word;
    // cairo stores each pixel as a native-endian 32-bit word with alpha in the top byte, so
    // reading a whole word keeps the shifts below independent of byte order.
    std::memcpy(&word, data + row * static_cast<std::size_t>(stride) + x * 4, sizeof word);
    CGPixel pixel;
    // RGB24 leaves the top byte undefined, so such a pixel is reported as opaque.
    pixel.alpha = cairo_image_surface_get_format(c->surface) == CAIRO_FORMAT_RGB24
                      ? 255
                      : static_cast<std::uint8_t>(word >> 24);
    pixel.red = static_cast<std::uint8_t>(word >> 16);
    pixel.green = static_cast<std::uint8_t>(word >> 8);
    pixel.blue = static_cast<std::uint8_t>(word);
    return pixel;
}

CGContextRef CGBitmapContextCreateWithPNGFile(const char* path)
{
    if (!path) return nullptr;
    cairo_surface_t* image = cairo_image_surface_create_from_png(path);
    // cairo returns an error surface rather than null on failure, and that surface still has to be
    // destroyed.
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    CGContextRef context = CGBitmapContextCreate(nullptr, static_cast<std::size_t>(width),
                                                 static_cast<std::size_t>(height), 8, 0, nullptr,
                                                 kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
    if (context) {
        cairo_save(context->cr);
        // The context's base matrix flips y. Painting in plain pixel space keeps the file's top
        // row in the top row of memory.
        cairo_identity_matrix(context->cr);
        // SOURCE copies colour and alpha together instead of blending them over the cleared
        // buffer.
        cairo_set_operator(context->cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(context->cr, image, 0, 0);
        cairo_paint(context->cr);
        cairo_restore(context->cr);
    }
    cairo_surface_destroy(image);
    return context;
}

bool CGContextWritePNGFile(CGContextRef c, const char* path)
{
    if (!c || !path) return false;
    cairo_surface_flush(c->surface);
    return cairo_surface_write_to_png(c->surface, path) == CAIRO_STATUS_SUCCESS;
}
