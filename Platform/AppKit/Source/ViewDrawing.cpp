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

void DrawViewTree(NSView* view, CGContextRef context, NSRect dirty, NSRect clip)
{
    if (view->isHidden()) return;
    NSRect visible = Intersection(clip, view->convertRectToView(view->bounds(), nil));
    NSRect area = Intersection(visible, dirty);
    if (IsEmpty(area)) return;
    NSRect local = view->convertRectFromView(area, nil);
    NSPoint origin = view->convertPointToView(Point(0, 0), nil);
    NSPoint unitX = view->convertPointToView(Point(1, 0), nil);
    NSPoint unitY = view->convertPointToView(Point(0, 1), nil);
    CGContextSaveGState(context);
    CGContextConcatCTM(context, CGAffineTransform{unitX.x - origin.x, 0, 0, unitY.y - origin.y, origin.x, origin.y});
    CGContextClipToRect(context, CGRect{{local.origin.x, local.origin.y}, {local.size.width, local.size.height}});
    DrawView(view, context, local);
    CGContextRestoreGState(context);
    for (NSView* subview : std::vector<NSView*>(view->subviewList())) DrawViewTree(subview, context, dirty, visible);
}

} // namespace AppKitDetail
