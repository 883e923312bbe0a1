/*
 * Keeps a tree of views, maps coordinates between them, and reports to the window which areas need
 * drawing. A view's frame is in its superview's coordinates and its bounds in its own; conversions
 * between views pass through window coordinates, whose y axis points up. Changes to geometry,
 * visibility or hierarchy mark areas dirty through setNeedsDisplayInRect, and the window draws
 * them later. A superview holds a retain on each subview, while the links back to the superview
 * and window are plain pointers that the attach and detach code must keep in step.
 */
#include <AppKit/NSView.h>

#include <AppKit/NSCoder.h>
#include <AppKit/NSWindow.h>

#include "Geometry.h"

#include <Foundation/NSMutableArray.h>
#include <Foundation/NSString.h>

#ifdef TK_APPKIT_HAS_WIDGETS
#include <AppKit/NSDragging.h>
#endif

#include <algorithm>
#include <cmath>

using namespace AppKitDetail;

NSView* NSView::init()
{
    return initWithFrame(Rect(0, 0, 0, 0));
}

NSView* NSView::initWithFrame(NSRect frameRect)
{
    if (!NSResponder::init()) return nil;
    mFrame = frameRect;
    mBounds = Rect(0, 0, frameRect.size.width, frameRect.size.height);
    return this;
}

NSView* NSView::initWithCoder(NSCoder* coder)
{
    // Going through initWithFrame sets the bounds from the decoded frame as well.
    if (!initWithFrame(coder->decodeRectForKey("frame"_ns))) return nil;
    mHidden = coder->decodeBoolForKey("hidden"_ns);
    return this;
}

void NSView::dealloc()
{
    // Registrations are kept by view: a later view at this address must not inherit them.
    unregisterDraggedTypes();
    // The window may still hold this view as first responder or in a tracking rectangle, so it
    // must forget the pointer before the memory goes.
    if (mWindow) mWindow->viewWillLeave(this);
    std::vector<NSView*> subviews;
    // The list is emptied before any child is released, so code that runs during a release finds
    // no half-dismantled subviews. A child that someone else retains lives on without a superview.
    subviews.swap(mSubviews);
    for (NSView* view : subviews) {
        view->mSuperview = nil;
        view->setNextResponder(nil);
        view->release();
    }
    NSResponder::dealloc();
}

// Geometry -------------------------------------------------------------------

void NSView::setFrame(NSRect frameRect)
{
    setFrameOrigin(frameRect.origin);
    setFrameSize(frameRect.size);
}

void NSView::setFrameOrigin(NSPoint origin)
{
    if (origin.x == mFrame.origin.x && origin.y == mFrame.origin.y) return;
    // Marks the old area while mFrame still describes it; geometryChanged marks the new one.
    // Without this call the old image would stay on screen after a move.
    invalidateWholeView();
    mFrame.origin = origin;
    geometryChanged();
}

void NSView::setFrameSize(NSSize size)
{
    if (size.width == mFrame.size.width && size.height == mFrame.size.height) return;
    invalidateWholeView();
    // Bounds that match the frame keep matching it. Otherwise they grow in proportion, so the
    // scale stays the same: a frame 100 wide with bounds 50 wide, resized to 200, gets bounds of
    // 50 * 200 / 100 = 100. An old frame with a zero side gives no ratio, so the bounds are left
    // alone.
    if (mBoundsFollowFrame) {
        mBounds.size = size;
    } else if (mFrame.size.width != 0 && mFrame.size.height != 0) {
        mBounds.size.width *= size.width / mFrame.size.width;
        mBounds.size.height *= size.height / mFrame.size.height;
    }
    mFrame.size = size;
    geometryChanged();
}

void NSView::setBounds(NSRect boundsRect)
{
    setBoundsOrigin(boundsRect.origin);
    setBoundsSize(boundsRect.size);
}

void NSView::setBoundsOrigin(NSPoint origin)
{
    mBounds.origin = origin;
    geometryChanged();
}

void NSView::setBoundsSize(NSSize size)
{
    mBounds.size = size;
    // Decides how later setFrameSize calls treat the bounds: equal sizes make them follow the
    // frame again, while different sizes set up a scale that is kept.
    mBoundsFollowFrame = size.width == mFrame.size.width && size.height == mFrame.size.height;
    geometryChanged();
}

void NSView::geometryChanged()
{
    if (!mWindow) return;
    mWindow->invalidateCursorRectsForView(this);
    invalidateWholeView();
}

void NSView::invalidateWholeView()
{
    if (mWindow) setNeedsDisplayInRect(mBounds);
}

// Builds the map x' = ax * x + bx, y' = ay * y + by from bounds to superview coordinates. A zero
// bounds side takes scale 1 to avoid dividing by zero. For a flipped view with frame (10, 20, 100,
// 50) and bounds (0, 0, 100, 50) in an unflipped superview, top is 70, ay is -1 and by is 70, so
// local y 0 maps to 70 and local y 50 to 20.
NSView::Mapping NSView::mappingToSuperview()
{
    Mapping m;
    double sx = mBounds.size.width != 0 ? mFrame.size.width / mBounds.size.width : 1.0;
    double sy = mBounds.size.height != 0 ? mFrame.size.height / mBounds.size.height : 1.0;
    m.ax = sx;
    m.bx = mFrame.origin.x - mBounds.origin.x * sx;
    // A view with no superview counts as sitting in unflipped coordinates, which is what makes a
    // content view map straight to the window.
    bool superFlipped = mSuperview && mSuperview->isFlipped();
    double s = superFlipped ? -1.0 : 1.0;
    double bottom = superFlipped ? mFrame.origin.y + mFrame.size.height : mFrame.origin.y;
    double top = superFlipped ? mFrame.origin.y : mFrame.origin.y + mFrame.size.height;
    if (isFlipped()) {
        m.ay = -s * sy;
        m.by = top - m.ay * mBounds.origin.y;
    } else {
        m.ay = s * sy;
        m.by = bottom - m.ay * mBounds.origin.y;
    }
    return m;
}

NSView::Mapping NSView::mappingToWindow()
{
    Mapping m = mappingToSuperview();
    for (NSView* v = mSuperview; v; v = v->mSuperview) {
        Mapping up = v->mappingToSuperview();
        // Applies the inner map first and the ancestor's second: up(m(x)) = up.ax * m.ax * x +
        // up.ax * m.bx + up.bx. Swapping the two would scale the wrong offset.
        m = Mapping{up.ax * m.ax, up.ax * m.bx + up.bx, up.ay * m.ay, up.ay * m.by + up.by};
    }
    return m;
}

NSPoint NSView::toWindow(NSPoint p)
{
    Mapping m = mappingToWindow();
    return Point(m.ax * p.x + m.bx, m.ay * p.y + m.by);
}

NSPoint NSView::fromWindow(NSPoint p)
{
    Mapping m = mappingToWindow();
    return Point((p.x - m.bx) / m.ax, (p.y - m.by) / m.ay);
}

namespace {
// A flip can turn the lower corner into the upper one, so the origin is taken from the smaller
// coordinates and the size from absolute differences. Corners (10, 70) and (110, 20) give (10, 20,
// 100, 50).
NSRect Normalised(NSPoint a, NSPoint b)
{
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}
} // namespace

NSRect NSView::rectToWindow(NSRect r)
{
    NSPoint a = toWindow(r.origin);
    NSPoint b = toWindow(Point(r.origin.x + r.size.width, r.origin.y + r.size.height));
    return Normalised(a, b);
}

NSRect NSView::rectFromWindow(NSRect r)
{
    NSPoint a = fromWindow(r.origin);
    NSPoint b = fromWindow(Point(r.origin.x + r.size.width, r.origin.y + r.size.height));
    return Normalised(a, b);
}

// A nil view stands for window coordinates, here and in the other conversions.
NSPoint NSView::convertPointFromView(NSPoint point, NSView* view) const
{
    NSView* self = const_cast<NSView*>(this);
    NSPoint inWindow = view ? view->toWindow(point) : point;
    return self->fromWindow(inWindow);
}

NSPoint NSView::convertPointToView(NSPoint point, NSView* view) const
{
    NSView* self = const_cast<NSView*>(this);
    NSPoint inWindow = self->toWindow(point);
    return view ? view->fromWindow(inWindow) : inWindow;
}

// Converts a rectangle at the origin and keeps its size, so offsets drop out and the result is not
// negative even across a flip.
NSSize NSView::convertSizeFromView(NSSize size, NSView* view) const
{
    NSRect r = convertRectFromView(Rect(0, 0, size.width, size.height), view);
    return r.size;
}

NSSize NSView::convertSizeToView(NSSize size, NSView* view) const
{
    NSRect r = convertRectToView(Rect(0, 0, size.width, size.height), view);
    return r.size;
}

NSRect NSView::convertRectFromView(NSRect rect, NSView* view) const
{
    NSView* self = const_cast<NSView*>(this);
    NSRect inWindow = view ? view->rectToWindow(rect) : rect;
    return self->rectFromWindow(inWindow);
}

NSRect NSView::convertRectToView(NSRect rect, NSView* view) const
{
    NSView* self = const_cast<NSView*>(this);
    NSRect inWindow = self->rectToWindow(rect);
    return view ? view->rectFromWindow(inWindow) : inWindow;
}

// Edges are half open, so two rectangles that touch do not both claim a point on the shared edge.
// For x from 0 to 10, 0 is inside and 10 is not; for the same range in y, an unflipped view takes
// 10 and leaves out 0.
BOOL NSView::mouse(NSPoint p, NSRect r)
{
    double minX = r.origin.x, maxX = r.origin.x + r.size.width;
    double minY = r.origin.y, maxY = r.origin.y + r.size.height;
    if (p.x < minX || p.x >= maxX) return NO;
    // Rows: in a flipped view the top edge belongs to the rectangle, otherwise the
    // bottom edge does not.
    if (isFlipped()) return p.y >= minY && p.y < maxY;
    return p.y > minY && p.y <= maxY;
}

// Clips in window coordinates, where the bounds of all ancestors can be compared, then converts
// back to this view. A hidden view or ancestor gives an empty rectangle. Without a window only the
// ancestors clip.
NSRect NSView::visibleRect() const
{
    NSView* self = const_cast<NSView*>(this);
    if (isHiddenOrHasHiddenAncestor()) return Rect(0, 0, 0, 0);
    NSRect clip = self->rectToWindow(mBounds);
    for (NSView* v = mSuperview; v; v = v->mSuperview) clip = Intersection(clip, v->rectToWindow(v->mBounds));
    if (mWindow) clip = Intersection(clip, Rect(0, 0, mWindow->frame().size.width, mWindow->frame().size.height));
    if (IsEmpty(clip)) return Rect(0, 0, 0, 0);
    return Intersection(self->rectFromWindow(clip), mBounds);
}

// Visibility ------------------------------------------------------------------

void NSView::setHidden(BOOL hidden)
{
    if (mHidden == hidden) return;
    // Invalidation ignores hidden views, so the area must be marked while the view still counts as
    // visible: before the flag is set when hiding, after it is cleared when showing.
    if (hidden) invalidateWholeView();
    mHidden = hidden;
    if (!hidden) invalidateWholeView();
    if (mWindow) mWindow->invalidateCursorRectsForView(this);
}

BOOL NSView::isHiddenOrHasHiddenAncestor() const noexcept
{
    for (const NSView* v = this; v; v = v->mSuperview)
        if (v->mHidden) return YES;
    return NO;
}

// Hierarchy -------------------------------------------------------------------

NSArray* NSView::subviews() const
{
    NSMutableArray* list = NSMutableArray::array();
    for (NSView* view : mSubviews) list->addObject(view);
    return list;
}

void NSView::addSubview(NSView* view)
{
    if (!view || view == this) return;
    // This retain becomes the superview's hold on the child. It comes before the detach, which
    // gives up the old superview's hold and could otherwise destroy the view. Adding a view that
    // is already a subview moves it to the end, the front in hit testing.
    view->retain();
    if (view->mSuperview) view->detachFromSuperview(true);
    view->viewWillMoveToSuperview(this);
    mSubviews.push_back(view);
    view->mSuperview = this;
    view->setNextResponder(this);
    // The superview link is already set here, so the window hooks can see the view's new place in
    // the tree.
    view->setWindowRecursively(mWindow);
    view->viewDidMoveToSuperview();
    if (mWindow) {
        view->setNeedsDisplay(YES);
        mWindow->invalidateCursorRectsForView(view);
    }
}

void NSView::replaceSubview(NSView* oldView, NSView* newView)
{
    if (!newView || newView == oldView || std::find(mSubviews.begin(), mSubviews.end(), oldView) == mSubviews.end())
        return;
    // With subviews A, B, C and D replacing B, the list goes A B C D, then A B C, then A D B C,
    // and finally A D C. The position of the old view is looked up after addSubview, since that
    // call can move elements.
    addSubview(newView);
    // Move the new view into the old one's place in the order.
    mSubviews.pop_back();
    auto at = std::find(mSubviews.begin(), mSubviews.end(), oldView);
    mSubviews.insert(at, newView);
    oldView->removeFromSuperview();
}

void NSView::removeFromSuperview()
{
    detachFromSuperview(true);
}

void NSView::detachFromSuperview(bool release)
{
    NSView* superview = mSuperview;
    if (!superview) return;
    if (mWindow) {
        // Must run while the links still exist, because finding the area in the window walks up
        // the superviews.
        invalidateWholeView();
        mWindow->invalidateCursorRectsForView(superview);
    }
    viewWillMoveToSuperview(nil);
    setWindowRecursively(nil);
    auto found = std::find(superview->mSubviews.begin(), superview->mSubviews.end(), this);
    if (found != superview->mSubviews.end()) superview->mSubviews.erase(found);
    mSuperview = nil;
    setNextResponder(nil);
    viewDidMoveToSuperview();
    // Gives up the superview's retain and may destroy this view, so nothing may touch a member
    // after it.
    if (release) this->release();
}

BOOL NSView::isDescendantOf(NSView* view) const noexcept
{
    for (const NSView* v = this; v; v = v->mSuperview)
        if (v == view) return YES;
    return NO;
}

void NSView::viewWillMoveToWindow(NSWindow*) {}

void NSView::viewWillMoveToSuperview(NSView*) {}

// Moves a whole subtree to a window, or out of one when given nil. The old window is told before
// mWindow changes, and a view's viewDidMoveToWindow runs after those of its subviews.
void NSView::setWindowRecursively(NSWindow* window)
{
    if (mWindow == window) return;
    viewWillMoveToWindow(window);
    if (mWindow) mWindow->viewWillLeave(this);
    mWindow = window;
    // Loops over a copy because the hooks may add or remove subviews.
    for (NSView* view : std::vector<NSView*>(mSubviews)) view->setWindowRecursively(window);
    viewDidMoveToWindow();
}

// Drawing ---------------------------------------------------------------------

void NSView::drawRect(NSRect) {}

void NSView::setNeedsDisplay(BOOL flag)
{
    // Clears only this view's own flag; areas already handed to the window stay dirty there.
    if (!flag) {
        mNeedsDisplay = false;
        return;
    }
    setNeedsDisplayInRect(mBounds);
}

void NSView::setNeedsDisplayInRect(NSRect invalidRect)
{
    // The flag is set even with no window or while hidden, but only the visible part of the
    // rectangle is passed on to the window.
    mNeedsDisplay = true;
    if (!mWindow || isHiddenOrHasHiddenAncestor()) return;
    NSRect area = Intersection(invalidRect, visibleRect());
    if (IsEmpty(area)) return;
    mWindow->viewNeedsDisplay(rectToWindow(area));
}

void NSView::clearNeedsDisplayRecursively()
{
    mNeedsDisplay = false;
    for (NSView* view : mSubviews) view->clearNeedsDisplayRecursively();
}

// Draws at once, together with anything else that is dirty in the same window.
void NSView::display()
{
    if (!mWindow) return;
    setNeedsDisplay(YES);
    mWindow->displayIfNeeded();
}

void NSView::displayIfNeeded()
{
    if (mWindow) mWindow->displayIfNeeded();
}

// Events ----------------------------------------------------------------------

NSView* NSView::hitTest(NSPoint point)
{
    if (mHidden) return nil;
    Mapping m = mappingToSuperview();
    NSPoint local = Point((point.x - m.bx) / m.ax, (point.y - m.by) / m.ay);
    if (!mouse(local, mBounds)) return nil;
    // Later subviews are in front, so the search runs backwards and the first hit wins.
    for (auto it = mSubviews.rbegin(); it != mSubviews.rend(); ++it) {
        if (NSView* hit = (*it)->hitTest(local)) return hit;
    }
    return this;
}

BOOL NSView::acceptsFirstMouse(NSEvent*)
{
    return NO;
}

BOOL NSView::performKeyEquivalent(NSEvent* event)
{
    // Uses a copy of the list, as a handler may change the subviews. The first YES ends the
    // search, and hidden subtrees are passed over.
    for (NSView* view : std::vector<NSView*>(mSubviews)) {
        if (view->isHidden()) continue;
        if (view->performKeyEquivalent(event)) return YES;
    }
    return NO;
}

NSTrackingRectTag NSView::addTrackingRect(NSRect rect, id owner, void* userData, BOOL assumeInside)
{
    // Tags are counted from 1, so 0 tells the caller that nothing was added. The rectangle is
    // dropped again when the view leaves the window.
    if (!mWindow) return 0;
    return mWindow->addTrackingRect(this, rect, owner, userData, assumeInside);
}

void NSView::removeTrackingRect(NSTrackingRectTag tag)
{
    if (mWindow) mWindow->removeTrackingRect(tag);
}

// Searches depth first, this view before its subviews, and does not skip hidden ones.
NSView* NSView::viewWithTag(NSInteger tag)
{
    if (this->tag() == tag) return this;
    for (NSView* view : mSubviews)
        if (NSView* found = view->viewWithTag(tag)) return found;
    return nil;
}

NSClassTable<NSView> NSView::classTable()
{
    return {.methods = {{"display", &NSView::display}}, .outlets = {}};
}

// Drag and drop --------------------------------------------------------------

void NSView::registerForDraggedTypes(NSArray* newTypes)
{
#ifdef TK_APPKIT_HAS_WIDGETS
    NSDragSession::registerForDraggedTypes(this, newTypes);
#else
    (void)newTypes;
#endif
}

void NSView::unregisterDraggedTypes()
{
#ifdef TK_APPKIT_HAS_WIDGETS
    NSDragSession::unregisterDraggedTypes(this);
#endif
}

NSArray* NSView::registeredDraggedTypes() const
{
#ifdef TK_APPKIT_HAS_WIDGETS
    return NSDragSession::registeredDraggedTypes(const_cast<NSView*>(this));
#else
    // Without the widgets there is no registration store, so the answer is an empty array and not
    // nil.
    return NSArray::array();
#endif
}

void NSView::dragImage(NSImage* image, NSPoint imageLocation, NSSize initialOffset, NSEvent* event,
                       NSPasteboard* pasteboard, id sourceObject, BOOL slideBack)
{
#ifdef TK_APPKIT_HAS_WIDGETS
    NSDragSession::dragImage(this, image, imageLocation, initialOffset, event, pasteboard, sourceObject, slideBack);
#else
    (void)image, (void)imageLocation, (void)initialOffset, (void)event, (void)pasteboard, (void)sourceObject,
        (void)slideBack;
#endif
}
