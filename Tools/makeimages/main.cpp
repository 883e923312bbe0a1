// makeimages FOLDER NAME...: draws each named image of the editor bundle and writes
// FOLDER/NAME.png. Fails (status 1, with the image named) when a name has no
// drawing, or a file cannot be written or read back, so that the build stops.
#include "ImageArtwork.h"

#include <AppKit/AppKit.h>

#include <CoreGraphics/CoreGraphics.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Draws the artwork into a cleared bitmap and writes it; an empty picture fails too.
bool WriteImage(const ImageArtwork& artwork, const std::filesystem::path& file)
{
    const auto width = static_cast<std::size_t>(artwork.size.width);
    const auto height = static_cast<std::size_t>(artwork.size.height);
    CGContextRef port = CGBitmapContextCreate(nullptr, width, height, 8, 0, nullptr,
                                              kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
    if (!port) return false;
    {
        NSAutoreleaseScope pool;
        NSGraphicsContext::saveGraphicsState();
        NSGraphicsContext::setCurrentContext(NSGraphicsContext::graphicsContextWithGraphicsPort(port, NO));
        artwork.draw();
        NSGraphicsContext::restoreGraphicsState();
    }
    const bool written = CGContextWritePNGFile(port, file.c_str());
    CGContextRelease(port);
    if (!written) return false;
    CGContextRef back = CGBitmapContextCreateWithPNGFile(file.c_str());
    if (!back) return false;
    bool painted = false;
    for (std::size_t y = 0; y < height && !painted; ++y)
        for (std::size_t x = 0; x < width && !painted; ++x) painted = CGBitmapContextGetPixel(back, x, y).alpha > 0;
    const bool sized = CGBitmapContextGetWidth(back) == width && CGBitmapContextGetHeight(back) == height;
    CGContextRelease(back);
    return painted && sized;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: makeimages FOLDER NAME...\n");
        return 2;
    }
    NSAutoreleaseScope pool;
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        const ImageArtwork* artwork = FindImageArtwork(argv[i]);
        if (!artwork) {
            std::fprintf(stderr, "makeimages: there is no drawing for the image %s\n", argv[i]);
            status = 1;
            continue;
        }
        const std::filesystem::path file = folder / (std::string(argv[i]) + ".png");
        if (!WriteImage(*artwork, file)) {
            std::fprintf(stderr, "makeimages: the image %s could not be written to %s\n", argv[i], file.c_str());
            status = 1;
        }
    }
    return status;
}
