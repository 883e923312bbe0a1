// Bitmap contexts: drawing into memory, 8 bits per component, 32 bits per pixel,
// premultiplied alpha, for headless windows, tests and images.
#pragma once

#include <CoreGraphics/CGContext.h>

using CGBitmapInfo = std::uint32_t;
enum CGImageAlphaInfo : std::uint32_t {
    kCGImageAlphaNone = 0,
    kCGImageAlphaPremultipliedLast = 1,
    kCGImageAlphaPremultipliedFirst = 2,
    kCGImageAlphaLast = 3,
    kCGImageAlphaFirst = 4,
    kCGImageAlphaNoneSkipLast = 5,
    kCGImageAlphaNoneSkipFirst = 6,
};
inline constexpr CGBitmapInfo kCGBitmapAlphaInfoMask = 0x1F;
inline constexpr CGBitmapInfo kCGBitmapByteOrderMask = 0x7000;
inline constexpr CGBitmapInfo kCGBitmapByteOrderDefault = 0 << 12;
inline constexpr CGBitmapInfo kCGBitmapByteOrder32Little = 2 << 12;
inline constexpr CGBitmapInfo kCGBitmapByteOrder32Big = 4 << 12;

// Supported layouts: premultiplied alpha first (ARGB) or no alpha skip first (xRGB),
// with 32-bit little-endian or default byte order, which are the same pixels on
// this machine: a 32-bit word per pixel holding A, R, G, B from the high byte down.
// data null: the context allocates and owns cleared memory; bytesPerRow 0: the
// natural row length. Null for an unsupported layout, a size of 0 or rows too short.
// The rows run from the top of the picture down, as in a stored image.
CGContextRef CGBitmapContextCreate(void* data, std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                                   std::size_t bytesPerRow, CGColorSpaceRef space, CGBitmapInfo bitmapInfo);
void* CGBitmapContextGetData(CGContextRef context);  // null for other contexts
std::size_t CGBitmapContextGetWidth(CGContextRef context);
std::size_t CGBitmapContextGetHeight(CGContextRef context);
std::size_t CGBitmapContextGetBytesPerRow(CGContextRef context);
std::size_t CGBitmapContextGetBitsPerPixel(CGContextRef context);
CGBitmapInfo CGBitmapContextGetBitmapInfo(CGContextRef context);

// Our additions for screenshots and pixel tests.

// One pixel as stored: premultiplied 8-bit components.
struct CGPixel {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;
    friend bool operator==(const CGPixel&, const CGPixel&) = default;
};
// The pixel whose lower left corner is (x, y) of base space (origin lower left);
// transparent black outside the bitmap or for a context that is not a bitmap.
CGPixel CGBitmapContextGetPixel(CGContextRef context, std::size_t x, std::size_t y);
// A new bitmap context holding the picture of a PNG file; null when it cannot be read.
CGContextRef CGBitmapContextCreateWithPNGFile(const char* path);
// Writes what the context shows (bitmap, layer or window context) to a PNG file.
bool CGContextWritePNGFile(CGContextRef context, const char* path);
