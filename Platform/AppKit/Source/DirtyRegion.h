// The parts of a window marked for the next display pass, kept as a few separate
// rectangles (window coordinates) so that small marks far apart (meters, lamps in
// opposite corners) redraw only themselves and not the box that spans them. A mark
// that meets or touches a kept rectangle joins it; past kMaxRects rectangles the two
// whose joining adds the least area are joined. Main thread only.
#pragma once

#include <Foundation/NSGeometry.h>

#include <cstddef>
#include <vector>

namespace AppKitDetail {

class DirtyRegion {
public:
    static constexpr std::size_t kMaxRects = 16;

    // An empty mark (zero or negative size, NaN) adds nothing.
    void add(NSRect rect);
    bool isEmpty() const noexcept { return mRects.empty(); }
    void clear() noexcept { mRects.clear(); }
    // The marked rectangles, each cut to bounds (those left empty dropped); the region
    // is empty afterwards.
    std::vector<NSRect> take(NSRect bounds);
    const std::vector<NSRect>& rects() const noexcept { return mRects; }

private:
    // Adds rect, joined with every kept rectangle it meets or touches.
    void join(NSRect rect);

    std::vector<NSRect> mRects;
};

} // namespace AppKitDetail
