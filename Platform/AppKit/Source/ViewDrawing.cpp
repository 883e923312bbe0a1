/*
 * Walks a view tree from parent to child and sends drawRect: to the views the dirty areas touch.
 * DrawViewTree works out in window coordinates what a view may show, sets the context's transform
 * and clip, and lets DrawView install the current contexts around the call. Each level hands its
 * own visible rectangle down as the clip for its subviews.
 */
#include "ViewDrawing.h"

#include <AppKit/NSView.h>

#ifdef TK_APPKIT_HAS_DRAWING
#include <AppKit/NSGraphicsContext.h>
#endif

#include "CellDrawing.h"
#include "Geometry.h"

#include <Foundation/NSException.h>

namespace AppKitDetail {

namespace {

void DrawView(NSView* view, CGContextRef context, NSRect rect)
{
    CGContextRef outer = CurrentViewContext();
    SetCurrentViewContext(context);
#ifdef TK_APPKIT_HAS_DRAWING
    NSGraphicsContext* previous = NSGraphicsContext::currentContext();
    // Held across the draw, so that replacing the current context cannot free the one to be put
    // back.
    if (previous) previous->retain();
    NSGraphicsContext::setCurrentContext(NSGraphicsContext::graphicsContextWithGraphicsPort(context, view->isFlipped()));
    NSCatchAndLog("drawRect:", [&] { view->drawRect(rect); });
    NSGraphicsContext::setCurrentContext(previous);
    if (previous) previous->release();
#else
    (void)context;
    NSCatchAndLog("drawRect:", [&] { view->drawRect(rect); });
#endif
    SetCurrentViewContext(outer);
}

} // namespace

void DrawViewTree(NSView* view, CGContextRef context, const std::vector<NSRect>& dirty, NSRect clip)
{
    if (view->isHidden()) return;
    NSRect visible = Intersection(clip, view->convertRectToView(view->bounds(), nil));
    // The parts of the marked areas this view shows, in its own coordinates; the view
    // draws once for all of them, with their bounding box as its dirty rectangle.
    std::vector<NSRect> parts;
    NSRect drawn = Rect(0, 0, 0, 0);
    for (const NSRect& area : dirty) {
        const NSRect part = Intersection(visible, area);
        if (IsEmpty(part)) continue;
        parts.push_back(view->convertRectFromView(part, nil));
        drawn = Union(drawn, parts.back());
    }
    // Subviews are skipped too: they are clipped to this view, so they cannot meet a dirty area
    // either.
    if (parts.empty()) return;
    NSPoint origin = view->convertPointToView(Point(0, 0), nil);
    NSPoint unitX = view->convertPointToView(Point(1, 0), nil);
    NSPoint unitY = view->convertPointToView(Point(0, 1), nil);
    CGContextSaveGState(context);
    // Scale and offset come from converting three points. A flipped view with its origin at window
    // (10, 110) maps (0, 1) to (10, 109), which gives a y scale of -1.
    CGContextConcatCTM(context, CGAffineTransform{unitX.x - origin.x, 0, 0, unitY.y - origin.y, origin.x, origin.y});
    CGContextBeginPath(context);
    for (const NSRect& part : parts)
        CGContextAddRect(context, CGRect{{part.origin.x, part.origin.y}, {part.size.width, part.size.height}});
    CGContextClip(context);
    DrawView(view, context, drawn);
    CGContextRestoreGState(context);
    // The state is restored first because each subview's transform starts from window space again.
    // The loop runs over a copy, so a drawRect: that changes the list does not upset it.
    for (NSView* subview : std::vector<NSView*>(view->subviewList())) DrawViewTree(subview, context, dirty, visible);
}

} // namespace AppKitDetail
