#include "DirtyRegion.h"

#include "Geometry.h"

namespace AppKitDetail {

namespace {

// Overlapping or sharing an edge: joining such rectangles adds little or no area.
bool MeetsOrTouches(NSRect a, NSRect b)
{
    return a.origin.x <= b.origin.x + b.size.width && b.origin.x <= a.origin.x + a.size.width &&
           a.origin.y <= b.origin.y + b.size.height && b.origin.y <= a.origin.y + a.size.height;
}

} // namespace

void DirtyRegion::add(NSRect rect)
{
    if (IsEmpty(rect)) return;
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
    if (mRects.size() <= kMaxRects) return;
    NSRect all = Rect(0, 0, 0, 0);
    for (const NSRect& r : mRects) all = Union(all, r);
    mRects.assign(1, all);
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
