#include "DirtyRegion.h"

#include "Geometry.h"

#include <limits>

namespace AppKitDetail {

namespace {

// Overlapping or sharing an edge: joining such rectangles adds little or no area.
bool MeetsOrTouches(NSRect a, NSRect b)
{
    return a.origin.x <= b.origin.x + b.size.width && b.origin.x <= a.origin.x + a.size.width &&
           a.origin.y <= b.origin.y + b.size.height && b.origin.y <= a.origin.y + a.size.height;
}

double Area(NSRect r) { return r.size.width * r.size.height; }

} // namespace

void DirtyRegion::add(NSRect rect)
{
    if (IsEmpty(rect)) return;
    join(rect);
    while (mRects.size() > kMaxRects) {
        // The two whose joining adds the least area are joined.
        std::size_t best0 = 0, best1 = 1;
        double bestAdded = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < mRects.size(); ++i)
            for (std::size_t j = i + 1; j < mRects.size(); ++j) {
                const double added = Area(Union(mRects[i], mRects[j])) - Area(mRects[i]) - Area(mRects[j]);
                if (added < bestAdded) {
                    bestAdded = added;
                    best0 = i;
                    best1 = j;
                }
            }
        const NSRect joined = Union(mRects[best0], mRects[best1]);
        mRects.erase(mRects.begin() + static_cast<std::ptrdiff_t>(best1));
        mRects.erase(mRects.begin() + static_cast<std::ptrdiff_t>(best0));
        join(joined);
    }
}

void DirtyRegion::join(NSRect rect)
{
    // The joined rectangle may now meet others: join until none is left to meet.
    for (bool joined = true; joined;) {
        joined = false;
        for (auto it = mRects.begin(); it != mRects.end(); ++it) {
            if (!MeetsOrTouches(*it, rect)) continue;
            rect = Union(rect, *it);
            mRects.erase(it);
            joined = true;
            break;
        }
    }
    mRects.push_back(rect);
}

std::vector<NSRect> DirtyRegion::take(NSRect bounds)
{
    std::vector<NSRect> cut;
    cut.reserve(mRects.size());
    for (const NSRect& r : mRects) {
        const NSRect inside = Intersection(r, bounds);
        if (!IsEmpty(inside)) cut.push_back(inside);
    }
    mRects.clear();
    return cut;
}

} // namespace AppKitDetail
