/*
 * Ties a tree of views to a backend that owns the pixels and the native window. Views report dirty
 * areas, which gather in a region until a run loop pass, or an explicit display call, draws them
 * into the backend's cairo surface and presents them. Incoming events pass through sendEvent,
 * which updates tracking rectangles and then picks a target: the view under the pointer, the view
 * that took the mouse press, or the first responder. Window coordinates have y pointing up while
 * the surface counts rows downwards, so drawing, presenting and pixel reading all flip y.
 */
#include <AppKit/NSWindow.h>

#include <AppKit/NSApplication.h>
#include <AppKit/NSCoder.h>
#include <AppKit/NSCursor.h>
#include <AppKit/NSView.h>

#include "DirtyRegion.h"
#include "Geometry.h"
#include "ViewDrawing.h"
#include "WindowBackend.h"

#ifdef TK_APPKIT_HAS_WIDGETS
#include <AppKit/NSSheets.h>
#include <AppKit/NSTextView.h>
#endif

#include <CoreFoundation/CoreFoundation.h>
#include <CoreGraphics/CGCairo.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSException.h>
#include <Foundation/NSNotification.h>
#include <Foundation/NSNotificationCenter.h>
#include <Foundation/NSString.h>

#include <algorithm>
#include <cmath>

using namespace AppKitDetail;

NSString* const NSWindowWillCloseNotification = "NSWindowWillCloseNotification"_ns;
NSString* const NSWindowDidResignKeyNotification = "NSWindowDidResignKeyNotification"_ns;

namespace {

NSInteger gNextWindowNumber = 1;
// Starts at 1 because NSView::addTrackingRect returns 0 when it has no window to add to.
NSTrackingRectTag gNextTrackingTag = 1;

// The colour of a window's background where no view paints: light grey, opaque.
constexpr double kWindowBackgroundGrey = 0.93;

bool IsMouseDown(NSEventType t)
{
    return t == NSLeftMouseDown || t == NSRightMouseDown || t == NSOtherMouseDown;
}
bool IsMouseUp(NSEventType t)
{
    return t == NSLeftMouseUp || t == NSRightMouseUp || t == NSOtherMouseUp;
}
bool IsMouseDragged(NSEventType t)
{
    return t == NSLeftMouseDragged || t == NSRightMouseDragged || t == NSOtherMouseDragged;
}
// The button of a mouse event: 0 left, 1 right, 2 other.
int ButtonOf(NSEventType t)
{
    switch (t) {
    case NSRightMouseDown: case NSRightMouseUp: case NSRightMouseDragged: return 1;
    case NSOtherMouseDown: case NSOtherMouseUp: case NSOtherMouseDragged: return 2;
    default: return 0;
    }
}

} // namespace

// Creation ----------------------------------------------------------------------

NSWindow* NSWindow::init()
{
    return initWithContentRect(Rect(0, 0, 100, 100), NSTitledWindowMask, NSBackingStoreBuffered, NO);
}

NSWindow* NSWindow::initWithContentRect(NSRect contentRect, NSUInteger styleMask, NSBackingStoreType, BOOL)
{
    if (!NSResponder::init()) return nil;
    mFrame = contentRect;
    mStyleMask = styleMask;
    mWindowNumber = gNextWindowNumber++;
    // Pending display blocks watch this flag, so it has to exist before setContentView, which
    // schedules the first pass.
    mAlive = std::make_shared<bool>(true);
    mFirstResponder = this;
    createBackend();
    NSApplication::sharedApplication()->addWindow(this);
    NSView* content = NSView::alloc()->initWithFrame(Rect(0, 0, contentRect.size.width, contentRect.size.height));
    // The window takes its own retain here, so the one from alloc is given up right after.
    setContentView(content);
    content->release();
    return this;
}

NSWindow* NSWindow::initWithCoder(NSCoder* coder)
{
    // An archive without a style gets a titled window; absent title and releasedWhenClosed keys
    // leave what initWithContentRect set up.
    NSUInteger style = coder->containsValueForKey("styleMask"_ns)
                           ? static_cast<NSUInteger>(coder->decodeIntegerForKey("styleMask"_ns))
                           : NSTitledWindowMask;
    if (!initWithContentRect(coder->decodeRectForKey("contentRect"_ns), style, NSBackingStoreBuffered, NO))
        return nil;
    if (coder->containsValueForKey("title"_ns)) setTitle(static_cast<NSString*>(coder->decodeObjectForKey("title"_ns)));
    if (coder->containsValueForKey("releasedWhenClosed"_ns))
        mReleasedWhenClosed = coder->decodeBoolForKey("releasedWhenClosed"_ns);
    mVisibleAtLaunch = coder->decodeBoolForKey("visibleAtLaunch"_ns);
    return this;
}

void NSWindow::createBackend()
{
    int width = static_cast<int>(std::lround(mFrame.size.width));
    int height = static_cast<int>(std::lround(mFrame.size.height));
    if (NSApplication::windowBackend() == NSWindowBackendKind::X11) {
        mBackend = MakeX11Backend(this, static_cast<int>(std::lround(mFrame.origin.x)),
                                  static_cast<int>(std::lround(mFrame.origin.y)), width, height);
    }
    // Also covers an X11 backend that could not be made: the window then works with the headless
    // one, so later code can use mBackend without testing it.
    if (!mBackend) mBackend = MakeHeadlessBackend(width, height);
    // The cursor may have been hidden before this window existed, and a new backend has to take
    // over that state.
    if (NSCursor::hideCount() > 0) mBackend->setCursorHidden(true);
}

// Constructor and destructor are defined here because unique_ptr needs the complete DirtyRegion
// type to destroy it.
NSWindow::NSWindow() : mDirtyRegion(std::make_unique<DirtyRegion>()) {}
NSWindow::~NSWindow() = default;

void NSWindow::dealloc()
{
    // A display block may still be queued with a plain pointer to this window. Clearing the flag
    // first makes that block return without touching it.
    if (mAlive) *mAlive = false;
    mAlive.reset();
    NSApplication::sharedApplication()->removeWindow(this);
    if (mContentView) {
        NSView* content = mContentView;
        // The member is cleared before the view is let go, so hooks that run meanwhile and come
        // back to this window find no content view.
        mContentView = nil;
        content->setWindowRecursively(nil);
        content->setNextResponder(nil);
        content->release();
    }
    if (mMouseDownView) mMouseDownView->release();
    mMouseDownView = nil;
#ifdef TK_APPKIT_HAS_WIDGETS
    NSTextView::releaseFieldEditorForWindow(this);
#endif
    if (mTitle) mTitle->release();
    // The backend goes late because the steps above can still run code that calls the window.
    mBackend.reset();
    NSResponder::dealloc();
}

// Content and settings ----------------------------------------------------------

void NSWindow::setContentView(NSView* view)
{
    if (view == mContentView) return;
    if (view) {
        // Retained before the detach, which drops the old superview's hold. This also lets a view
        // from inside the current content view become the new content view.
        view->retain();
        if (view->superview()) view->detachFromSuperview(true);
    }
    if (NSView* old = mContentView) {
        mContentView = nil;
        old->setWindowRecursively(nil);
        old->setNextResponder(nil);
        old->release();
    }
    mContentView = view;
    if (!view) return;
    // The content view fills the window from (0, 0). It gets its size before it joins the window
    // and is then marked dirty once as a whole.
    view->setFrame(Rect(0, 0, mFrame.size.width, mFrame.size.height));
    view->setNextResponder(this);
    view->setWindowRecursively(this);
    view->setNeedsDisplay(YES);
    mCursorRectsValid = false;
}

void NSWindow::setFrame(NSRect frameRect, BOOL displayNow)
{
    mFrame = frameRect;
    // The surface takes its new size before the views are laid out, so a following display draws
    // into one that fits. Fractions are rounded to whole pixels: 100.4 becomes 100.
    mBackend->resize(static_cast<int>(std::lround(frameRect.size.width)),
                     static_cast<int>(std::lround(frameRect.size.height)));
    if (mContentView) mContentView->setFrame(Rect(0, 0, frameRect.size.width, frameRect.size.height));
    mCursorRectsValid = false;
    if (mContentView) mContentView->setNeedsDisplay(YES);
    if (displayNow) display();
}

void NSWindow::setContentSize(NSSize size)
{
    setFrame(Rect(mFrame.origin.x, mFrame.origin.y, size.width, size.height), NO);
}

NSString* NSWindow::title() const
{
    return mTitle ? mTitle : NSString::string();
}

void NSWindow::setTitle(NSString* title)
{
    // The copy is made before the old title is released, so passing the window's current title
    // works. It also shields the window from later changes to a mutable string. Nil clears the
    // title.
    NSString* copy = title ? static_cast<NSString*>(title->copy()) : nil;
    if (mTitle) mTitle->release();
    mTitle = copy;
    mBackend->setTitle(copy ? copy->stdString() : std::string());
}

void NSWindow::setLevel(NSWindowLevel level)
{
    mLevel = level;
    // The backend knows only two states: any level above normal floats, however high it is.
    mBackend->setFloating(level > NSNormalWindowLevel);
}

void NSWindow::setAlphaValue(CGFloat alpha)
{
    // NaN is refused because clamp would let it through. Other values are limited to the range, so
    // 1.5 becomes 1.
    if (std::isnan(alpha)) return;
    mAlphaValue = std::clamp(alpha, CGFloat(0), CGFloat(1));
    mBackend->setOpacity(mAlphaValue);
}

// Focus and ordering ----------------------------------------------------------------

BOOL NSWindow::makeFirstResponder(NSResponder* responder)
{
    if (responder == mFirstResponder) return YES;
    if (mFirstResponder && mFirstResponder != this && !mFirstResponder->resignFirstResponder()) return NO;
    mFirstResponder = this;
    if (!responder || responder == this) return YES;
    if (!responder->acceptsFirstResponder() || !responder->becomeFirstResponder()) return NO;
    // Stored without a retain; viewWillLeave resets it when the view leaves.
    mFirstResponder = responder;
    return YES;
}

BOOL NSWindow::isKeyWindow() const noexcept
{
    return NSApplication::sharedApplication()->keyWindow() == this;
}

void NSWindow::makeKeyWindow()
{
    if (!canBecomeKeyWindow()) return;
    NSApplication::sharedApplication()->setKeyWindow(this);
}

void NSWindow::makeKeyAndOrderFront(id sender)
{
    orderFront(sender);
    makeKeyWindow();
}

void NSWindow::orderFront(id)
{
    // A window that is already visible is only shown again, with no full redraw.
    if (mVisible) {
        mBackend->show();
        return;
    }
    mVisible = true;
    mCursorRectsValid = false;
    mBackend->show();
    display();
    resetCursorRectsIfNeeded();
}

void NSWindow::orderOut(id)
{
    if (!mVisible) return;
    mVisible = false;
    mBackend->hide();
    // A window that is ordered out may not stay key, so the application is left without a key
    // window.
    if (isKeyWindow()) NSApplication::sharedApplication()->setKeyWindow(nil);
}

void NSWindow::becomeKey()
{
    NSCatchAndLog("becomeKeyWindow", [&] { becomeKeyWindow(); });
}

void NSWindow::resignKey()
{
    NSCatchAndLog("resignKeyWindow", [&] { resignKeyWindow(); });
    NSAutoreleaseScope pool;
    NSNotificationCenter::defaultCenter()->postNotificationName(NSWindowDidResignKeyNotification, this);
}

// Does not ask the delegate for permission; performClose does that before calling here.
void NSWindow::close()
{
    // Stops a second run when the delegate's windowWillClose: handler calls close itself.
    if (mClosing) return;
    mClosing = true;
    // Keeps the window alive through the delegate call and orderOut, either of which may drop
    // other references.
    retain();
    static const SEL willClose = sel("windowWillClose:");
    if (mDelegate && mDelegate->respondsToSelector(willClose)) {
        NSAutoreleaseScope pool;
        NSNotification* note = NSNotification::notificationWithName(NSWindowWillCloseNotification, this, nil);
        NSCatchAndLog("windowWillClose:", [&] { mDelegate->performSelector(willClose, note); });
    }
    orderOut(nil);
    mClosing = false;
    // Read before the first release, which may destroy the window. That release balances the
    // retain above; the second gives up the owner's reference. Starting from a count of 1, the
    // count goes 2, 1, and then 0 if the window is released when closed.
    bool releaseNow = mReleasedWhenClosed;
    release();
    if (releaseNow) release();
}

void NSWindow::performClose(id)
{
    static const SEL shouldClose = sel("windowShouldClose:");
    if (mDelegate && mDelegate->respondsToSelector(shouldClose)) {
        // Stays YES unless the delegate's answer is assigned, so a call that gives no answer does
        // not block closing.
        BOOL ok = YES;
        NSCatchAndLog("windowShouldClose:", [&] { ok = NSSendMessage<BOOL(id)>(mDelegate, shouldClose, this); });
        if (!ok) return;
    }
    close();
}

// Display -----------------------------------------------------------------------------

void NSWindow::setViewsNeedDisplay(BOOL flag)
{
    if (!flag) {
        mViewsNeedDisplay = false;
        mDirtyRegion->clear();
        return;
    }
    viewNeedsDisplay(Rect(0, 0, mFrame.size.width, mFrame.size.height));
}

// Takes window coordinates. Many calls can come before the next pass; they add to the region and
// share one scheduled block.
void NSWindow::viewNeedsDisplay(NSRect windowRect)
{
    mDirtyRegion->add(windowRect);
    mViewsNeedDisplay = true;
    scheduleDisplayPass();
}

void NSWindow::scheduleDisplayPass()
{
    if (mDisplayScheduled) return;
    mDisplayScheduled = true;
    // The block holds no retain on the window. It watches mAlive through a weak pointer instead,
    // so a queued pass neither keeps a window alive nor runs on a destroyed one.
    std::weak_ptr<bool> alive = mAlive;
    CFRunLoopRef runLoop = CFRunLoopGetCurrent();
    CFRunLoopPerformBlock(runLoop, kCFRunLoopCommonModes, [this, alive] {
        std::shared_ptr<bool> living = alive.lock();
        if (!living || !*living) return;
        // Reset before drawing, so a view that asks for display while it is being drawn can
        // schedule another pass.
        mDisplayScheduled = false;
        NSAutoreleaseScope pool;
        NSCatchAndLog("display", [&] { displayIfNeeded(); });
    });
    // Adding a block does not wake a sleeping run loop, so without this the drawing could wait
    // until some other event arrives.
    CFRunLoopWakeUp(runLoop);
}

// Marks the whole window dirty first, so it redraws everything, while displayIfNeeded draws only
// what has been marked.
void NSWindow::display()
{
    setViewsNeedDisplay(YES);
    displayIfNeeded();
}

void NSWindow::displayIfNeeded()
{
    if (!mViewsNeedDisplay) return;
    // The region and both sets of flags are taken and cleared before drawing. Requests made by the
    // drawing code then count for the next pass and are not wiped out at the end of this one.
    const std::vector<NSRect> dirty = mDirtyRegion->take(Rect(0, 0, mFrame.size.width, mFrame.size.height));
    mViewsNeedDisplay = false;
    if (mContentView) mContentView->clearNeedsDisplayRecursively();
    if (dirty.empty()) return;
    // Drawing code may give up the last reference to the window, and present still needs it
    // afterwards.
    retain();
    drawViews(dirty);
    for (const NSRect& area : dirty) present(area);
    release();
}

void NSWindow::drawViews(const std::vector<NSRect>& dirty)
{
    cairo_surface_t* surface = mBackend->surface();
    {
        // Where no view paints, the window's own background shows.
        cairo_t* cr = cairo_create(surface);
        // Cairo counts from the top, so the upper edge is height - y - h: in a window 300 high, an
        // area at y 20 with height 50 starts at row 230.
        for (const NSRect& area : dirty)
            cairo_rectangle(cr, area.origin.x, mBackend->height() - area.origin.y - area.size.height, area.size.width,
                            area.size.height);
        cairo_set_source_rgb(cr, kWindowBackgroundGrey, kWindowBackgroundGrey, kWindowBackgroundGrey);
        // Replaces the old pixels instead of blending with them, so nothing from the last frame
        // shows through.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_fill(cr);
        cairo_destroy(cr);
    }
    if (!mContentView) return;
    CGContextRef context = CGContextCreateWithCairoSurface(surface, mBackend->width(), mBackend->height());
    if (!context) return;
    NSAutoreleaseScope pool;
    DrawViewTree(mContentView, context, dirty, Rect(0, 0, mFrame.size.width, mFrame.size.height));
    // Drawing must reach the surface before the caller presents it.
    CGContextFlush(context);
    CGContextRelease(context);
}

// Rounds outwards so that partly covered pixels are shown too. With height 300, y 10.5 and h 20,
// top is 300 - 31 = 269 and bottom is 300 - 10 = 290, which makes 21 rows.
void NSWindow::present(NSRect r)
{
    int x0 = static_cast<int>(std::floor(r.origin.x));
    int x1 = static_cast<int>(std::ceil(r.origin.x + r.size.width));
    int top = mBackend->height() - static_cast<int>(std::ceil(r.origin.y + r.size.height));
    int bottom = mBackend->height() - static_cast<int>(std::floor(r.origin.y));
    mBackend->present(x0, top, x1 - x0, bottom - top);
}

std::uint32_t NSWindow::pixelAtPoint(NSPoint point) const
{
    cairo_surface_t* surface = mBackend->surface();
    // Cairo requires a flush before its pixel memory is read directly.
    cairo_surface_flush(surface);
    int x = static_cast<int>(std::floor(point.x));
    // Row 0 is the top: with height 300, y 0.5 is row 299 and y 299.5 is row 0. Points outside the
    // surface give 0.
    int row = mBackend->height() - 1 - static_cast<int>(std::floor(point.y));
    if (x < 0 || row < 0 || x >= mBackend->width() || row >= mBackend->height()) return 0;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // The stride is in bytes and may be larger than width * 4, so rows must be stepped by it.
    return *reinterpret_cast<const std::uint32_t*>(data + row * stride + x * 4);
}

// Saves what the surface holds now; dirty areas that are still waiting are not drawn first. A nil
// path or a failed write gives NO.
BOOL NSWindow::writeContentsToPNGFile(NSString* path) const
{
    if (!path) return NO;
    cairo_surface_t* surface = mBackend->surface();
    cairo_surface_flush(surface);
    return cairo_surface_write_to_png(surface, path->UTF8String()) == CAIRO_STATUS_SUCCESS;
}

BOOL NSWindow::isX11Window() const noexcept
{
    return mBackend->isX11();
}

unsigned long NSWindow::nativeWindowID() const noexcept
{
    return mBackend->nativeWindow();
}

// Tracking rectangles ----------------------------------------------------------------

NSTrackingRectTag NSWindow::addTrackingRect(NSView* view, NSRect rect, id owner, void* userData, BOOL assumeInside)
{
    NSTrackingRectTag tag = gNextTrackingTag++;
    mTrackingRects.push_back(TrackingRect{tag, view, rect, owner, userData, assumeInside});
    return tag;
}

void NSWindow::removeTrackingRect(NSTrackingRectTag tag)
{
    std::erase_if(mTrackingRects, [tag](const TrackingRect& t) { return t.tag == tag; });
}

void NSWindow::viewWillLeave(NSView* view)
{
    std::erase_if(mTrackingRects,
                  [view](const TrackingRect& t) { return t.view == view || t.owner == static_cast<id>(view); });
    // The focus falls back to the window without asking the view to resign, because the view is
    // leaving in any case.
    if (mFirstResponder == view) mFirstResponder = this;
    mCursorRectsValid = false;
}

// One flag serves the whole window, so a change in any view makes all cursor rectangles be set
// again.
void NSWindow::invalidateCursorRectsForView(NSView*)
{
    mCursorRectsValid = false;
}

void NSWindow::resetCursorRectsIfNeeded()
{
    if (mCursorRectsValid || !mContentView) return;
    // Set before the hooks run, so an invalidation made by a hook is kept for the next call.
    mCursorRectsValid = true;
    std::vector<NSView*> order;
    std::vector<NSView*> stack{mContentView};
    while (!stack.empty()) {
        NSView* v = stack.back();
        stack.pop_back();
        if (v->isHidden()) continue;
        order.push_back(v);
        const auto& subviews = v->subviewList();
        // Pushed in reverse so that they come off the stack in order: for A and B, B goes in first
        // and A comes out first. Parents come before their subviews, and a hidden view leaves out
        // its subtree.
        for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) stack.push_back(*it);
    }
    for (NSView* v : order) {
        v->retain();
        // The list was gathered before any hook ran, so a view that an earlier hook moved out of
        // this window is skipped.
        if (v->window() == this) NSCatchAndLog("resetCursorRects", [&] { v->resetCursorRects(); });
        v->release();
    }
}

// Compares each rectangle's stored state with the pointer and sends the differences, exits before
// entries. With pointerInWindow false everything counts as outside, and so does a rectangle in a
// hidden view.
void NSWindow::updateTracking(NSEvent* event, bool pointerInWindow)
{
    NSPoint location = event->locationInWindow();
    // Tags are collected, not pointers, because a handler may add or remove rectangles and so move
    // the elements of the vector.
    std::vector<NSTrackingRectTag> exits;
    std::vector<NSTrackingRectTag> entries;
    for (const TrackingRect& t : mTrackingRects) {
        bool inside = false;
        if (pointerInWindow && !t.view->isHiddenOrHasHiddenAncestor())
            inside = t.view->mouse(t.view->fromWindow(location), t.rect);
        if (t.inside && !inside) exits.push_back(t.tag);
        if (!t.inside && inside) entries.push_back(t.tag);
    }
    auto deliver = [&](NSTrackingRectTag tag, bool entering) {
        auto found = std::find_if(mTrackingRects.begin(), mTrackingRects.end(),
                                  [tag](const TrackingRect& t) { return t.tag == tag; });
        // An earlier handler may have removed the rectangle, or a nested update may already have
        // delivered this crossing.
        if (found == mTrackingRects.end() || found->inside == entering) return;
        // The state changes before the handler is called, and also when the owner is not a
        // responder and gets no event.
        found->inside = entering;
        NSResponder* owner = dynamic_cast<NSResponder*>(found->owner);
        if (!owner) return;
        NSEvent* crossing = NSEvent::enterExitEventWithType(entering ? NSMouseEntered : NSMouseExited, location,
                                                            event->modifierFlags(), event->timestamp(),
                                                            mWindowNumber, nullptr, 0, tag, found->userData);
        owner->retain();
        if (entering) NSCatchAndLog("mouseEntered:", [&] { owner->mouseEntered(crossing); });
        else NSCatchAndLog("mouseExited:", [&] { owner->mouseExited(crossing); });
        owner->release();
    };
    for (NSTrackingRectTag tag : exits) deliver(tag, false);
    for (NSTrackingRectTag tag : entries) deliver(tag, true);
}

// Events -------------------------------------------------------------------------------

NSPoint NSWindow::mouseLocationOutsideOfEventStream() const
{
    double x = 0, y = 0;
    // The backend measures y from the top: with height 300, a y of 100 becomes 200. If it has no
    // position, the one from the last mouse event is used.
    if (mBackend->pointerLocation(x, y)) return Point(x, mBackend->height() - y);
    return mMouseLocation;
}

void NSWindow::sendEvent(NSEvent* event)
{
    if (!event) return;
    NSAutoreleaseScope pool;
    // A handler may close and release the window. The retain lasts until routing is over, and the
    // matching release runs while the pool is still open.
    retain();
    NSEventType type = event->type();
    if (type == NSKeyDown || type == NSKeyUp || type == NSFlagsChanged) routeKeyEvent(event);
    else if (type != NSApplicationDefined) routeMouseEvent(event);
    release();
}

void NSWindow::routeMouseEvent(NSEvent* event)
{
    NSEventType type = event->type();
    if (type == NSMouseExited || type == NSMouseEntered) {
        // The pointer crossing the window's own edge (from the backend).
        resetCursorRectsIfNeeded();
        // Leaving the window makes every rectangle that was inside send its exit, which no later
        // move event could trigger.
        updateTracking(event, type == NSMouseEntered);
        return;
    }
    mMouseLocation = event->locationInWindow();
    resetCursorRectsIfNeeded();
    // Runs before the event itself is delivered, so views learn of a crossing before the click or
    // move that came with it.
    updateTracking(event, true);

    if (IsMouseDown(type)) {
        NSView* hit = mContentView ? mContentView->hitTest(event->locationInWindow()) : nil;
        // The first click on a window that is not key makes it key and is then swallowed, unless
        // the hit view accepts first mouse. The view is asked before the window becomes key. A
        // window that cannot become key passes the click straight on.
        if (!isKeyWindow() && canBecomeKeyWindow()) {
            bool firstMouse = false;
            if (hit) NSCatchAndLog("acceptsFirstMouse:", [&] { firstMouse = hit->acceptsFirstMouse(event); });
            makeKeyWindow();
            if (!firstMouse) return;
        }
        if (!hit) return;
        if (mMouseDownView) mMouseDownView->release();
        // The pressed view is kept, with a retain, so that it gets the drags and the release even
        // when the pointer has moved off it.
        mMouseDownView = NSRetain(hit);
        mMouseDownType = type;
        // Only the left button moves the focus. A view that does not accept leaves the first
        // responder as it was.
        if (type == NSLeftMouseDown) {
            bool accepts = false;
            NSCatchAndLog("acceptsFirstResponder", [&] { accepts = hit->acceptsFirstResponder(); });
            if (accepts) NSCatchAndLog("makeFirstResponder:", [&] { makeFirstResponder(hit); });
        }
        switch (type) {
        case NSLeftMouseDown: NSCatchAndLog("mouseDown:", [&] { hit->mouseDown(event); }); break;
        case NSRightMouseDown: NSCatchAndLog("rightMouseDown:", [&] { hit->rightMouseDown(event); }); break;
        default: NSCatchAndLog("otherMouseDown:", [&] { hit->otherMouseDown(event); }); break;
        }
        return;
    }
    if (IsMouseDragged(type)) {
        NSView* view = mMouseDownView;
        // Drags of a button other than the pressed one are ignored: after a left press, a right
        // drag compares 1 with 0 and returns.
        if (!view || ButtonOf(type) != ButtonOf(mMouseDownType)) return;
        // The handler may call endMouseDownTracking, which drops the window's own retain during
        // the call.
        view->retain();
        switch (type) {
        case NSLeftMouseDragged: NSCatchAndLog("mouseDragged:", [&] { view->mouseDragged(event); }); break;
        case NSRightMouseDragged: NSCatchAndLog("rightMouseDragged:", [&] { view->rightMouseDragged(event); }); break;
        default: NSCatchAndLog("otherMouseDragged:", [&] { view->otherMouseDragged(event); }); break;
        }
        view->release();
        return;
    }
    if (IsMouseUp(type)) {
        NSView* view = mMouseDownView;
        if (!view || ButtonOf(type) != ButtonOf(mMouseDownType)) return;
        // The local variable takes over the reference. Clearing the member first means a handler
        // that ends tracking cannot release the view a second time.
        mMouseDownView = nil;
        switch (type) {
        case NSLeftMouseUp: NSCatchAndLog("mouseUp:", [&] { view->mouseUp(event); }); break;
        case NSRightMouseUp: NSCatchAndLog("rightMouseUp:", [&] { view->rightMouseUp(event); }); break;
        default: NSCatchAndLog("otherMouseUp:", [&] { view->otherMouseUp(event); }); break;
        }
        view->release();
        return;
    }
    if (type == NSScrollWheel) {
        // Scrolling follows the pointer, not the focus or a pressed button.
        NSView* hit = mContentView ? mContentView->hitTest(event->locationInWindow()) : nil;
        if (hit) NSCatchAndLog("scrollWheel:", [&] { hit->scrollWheel(event); });
        return;
    }
    // Moves go to the first responder, not the view under the pointer, and only if the window has
    // asked for them.
    if (type == NSMouseMoved && mAcceptsMouseMovedEvents && mFirstResponder) {
        NSResponder* responder = mFirstResponder;
        NSCatchAndLog("mouseMoved:", [&] { responder->mouseMoved(event); });
    }
}

void NSWindow::routeKeyEvent(NSEvent* event)
{
    NSEventType type = event->type();
    if (type == NSKeyDown && mContentView) {
        bool handled = false;
        // The whole view tree may claim a key press as a shortcut before the first responder sees
        // it. Key releases and modifier changes skip this step.
        NSCatchAndLog("performKeyEquivalent:", [&] { handled = mContentView->performKeyEquivalent(event); });
        if (handled) return;
    }
    NSResponder* responder = mFirstResponder ? mFirstResponder : this;
    // The handler may remove the responder from the window. The window needs no retain of its own
    // here, since sendEvent holds one.
    if (responder != this) responder->retain();
    switch (type) {
    case NSKeyDown: NSCatchAndLog("keyDown:", [&] { responder->keyDown(event); }); break;
    case NSKeyUp: NSCatchAndLog("keyUp:", [&] { responder->keyUp(event); }); break;
    default: NSCatchAndLog("flagsChanged:", [&] { responder->flagsChanged(event); }); break;
    }
    if (responder != this) responder->release();
}

void NSWindow::awakeFromNib()
{
    // Waits until the nib has been loaded, so the window is not shown from initWithCoder while its
    // outlets may still be unconnected.
    if (mVisibleAtLaunch) makeKeyAndOrderFront(nil);
}

NSClassTable<NSWindow> NSWindow::classTable()
{
    return {.methods = {{"makeKeyAndOrderFront:", &NSWindow::makeKeyAndOrderFront},
                        {"orderFront:", &NSWindow::orderFront},
                        {"orderOut:", &NSWindow::orderOut},
                        {"performClose:", &NSWindow::performClose}},
            .outlets = {{"delegate", &NSWindow::mDelegate}}};
}

// Parts the widgets keep -----------------------------------------------------------

NSText* NSWindow::fieldEditor(BOOL createFlag, id object)
{
    (void)object;
#ifdef TK_APPKIT_HAS_WIDGETS
    // The editor belongs to the window, not to the object asking, and dealloc releases it.
    return NSTextView::fieldEditorForWindow(this, createFlag);
#else
    (void)createFlag;
    return nullptr;
#endif
}

NSWindow* NSWindow::attachedSheet() const noexcept
{
#ifdef TK_APPKIT_HAS_WIDGETS
    return NSSheets::attachedSheet(const_cast<NSWindow*>(this));
#else
    return nil;
#endif
}

// Ends the current press early: later drags and the button release reach no view until the next
// mouse down.
void NSWindow::endMouseDownTracking()
{
    NSView* view = mMouseDownView;
    // Cleared before the release, which may destroy the view and run code that looks at this
    // window.
    mMouseDownView = nil;
    mMouseDownType = 0;
    if (view) view->release();
}

