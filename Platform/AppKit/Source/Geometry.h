// Rectangle arithmetic the toolkit's own code uses, on the geometry types.
#pragma once

#include <Foundation/NSGeometry.h>

#include <algorithm>

namespace AppKitDetail {

inline NSRect Rect(double x, double y, double w, double h) { return NSMakeRect(x, y, w, h); }
inline NSPoint Point(double x, double y) { return NSMakePoint(x, y); }
inline NSSize Size(double w, double h) { return NSMakeSize(w, h); }
// The negated comparisons make a NaN size count as empty.
inline bool IsEmpty(NSRect r) { return !(r.size.width > 0) || !(r.size.height > 0); }
// Rectangles that only share an edge have no common area and give the zero rectangle. Spans 0 to
// 10 and 6 to 20 give origin 6 and length 4.
inline NSRect Intersection(NSRect a, NSRect b)
{
    double x0 = std::max(a.origin.x, b.origin.x);
    double y0 = std::max(a.origin.y, b.origin.y);
    double x1 = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
    double y1 = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
    if (x1 <= x0 || y1 <= y0) return Rect(0, 0, 0, 0);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}
// The smallest rectangle around both. An empty one is passed over, since its origin would
// otherwise stretch the result: joining an empty rectangle at 0 with one spanning 50 to 60 gives
// just 50 to 60.
inline NSRect Union(NSRect a, NSRect b)
{
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    double x0 = std::min(a.origin.x, b.origin.x);
    double y0 = std::min(a.origin.y, b.origin.y);
    double x1 = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
    double y1 = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}
// Half-open: minimum edges in, maximum edges out.
inline bool Contains(NSRect r, NSPoint p)
{
    return p.x >= r.origin.x && p.x < r.origin.x + r.size.width && p.y >= r.origin.y &&
           p.y < r.origin.y + r.size.height;
}

} // namespace AppKitDetail
