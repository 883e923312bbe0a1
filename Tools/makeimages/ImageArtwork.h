// The pictures of the editor bundle's images: simple, legible designs in the style's
// colours, one drawing per image name, each of a fixed size in pixels.
#pragma once

#include <Foundation/NSGeometry.h>

#include <functional>
#include <string_view>

struct ImageArtwork {
    std::string_view name; // the resource name, without ".png"
    NSSize size;           // pixels
    // Draws into the current graphics context: unflipped, one point per pixel, the
    // image's rectangle from (0, 0), transparent to begin with.
    std::function<void()> draw;
};

// The drawing for a resource name, null when there is none.
const ImageArtwork* FindImageArtwork(std::string_view name);
