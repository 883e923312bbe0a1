// A window: a content view and the views under it, the keyboard focus (first
// responder) and the routing of events. A window draws into a backing image of its
// content size: shown in an X window by the X11 backend, or kept for tests by the
// headless backend (NSApplication.h chooses). Window coordinates are points from
// the bottom left of the content area, y growing upward; the frame's origin is the
// content area's bottom left on the screen (bottom left of the screen).
//
// Event routing (sendEvent:):
// - a mouse-down goes to the deepest visible view under the pointer (hitTest:),
//   which first becomes first responder when it accepts; that view then receives
//   every drag and the mouse-up of that button, wherever the pointer is;
// - a click into a window that is not key makes it key and reaches the view only
//   when the view acceptsFirstMouse:;
// - the scroll wheel goes to the view under the pointer;
// - a key-down is first offered to the view tree with performKeyEquivalent:, then
//   goes to the first responder; both travel on along the responder chain;
// - before every mouse event the tracking rectangles are brought up to date:
//   every owner that the pointer left gets mouseExited:, then every owner it
//   entered mouseEntered: (also while a button is held);
// - an exception thrown by a handler is logged and goes no further.
//
// Ownership: NSWindow is released when closed unless setReleasedWhenClosed: NO
// (NSPanel is not). The window retains its content view; the delegate is not
// retained.
#pragma once

#include <AppKit/NSEvent.h>
#include <AppKit/NSResponder.h>

#include <Foundation/NSGeometry.h>

#include <memory>
#include <string>
#include <vector>

class NSCoder;
class NSString;
class NSText;
class NSView;

namespace AppKitDetail {
class DirtyRegion;
class WindowBackend;
struct WindowDisplayToken;
}

using NSBackingStoreType = NSUInteger;
inline constexpr NSBackingStoreType NSBackingStoreRetained = 0;
inline constexpr NSBackingStoreType NSBackingStoreNonretained = 1;
inline constexpr NSBackingStoreType NSBackingStoreBuffered = 2;

inline constexpr NSUInteger NSBorderlessWindowMask = 0;
inline constexpr NSUInteger NSTitledWindowMask = 1 << 0;
inline constexpr NSUInteger NSClosableWindowMask = 1 << 1;
inline constexpr NSUInteger NSMiniaturizableWindowMask = 1 << 2;
inline constexpr NSUInteger NSResizableWindowMask = 1 << 3;
inline constexpr NSUInteger NSUtilityWindowMask = 1 << 4;

using NSWindowLevel = NSInteger;
inline constexpr NSWindowLevel NSNormalWindowLevel = 0;
inline constexpr NSWindowLevel NSFloatingWindowLevel = 3;

// The notification the delegate's windowWillClose: receives.
extern NSString* const NSWindowWillCloseNotification;
// Posted (default center, the window as object) when a window stops being key:
// another window became key, or it was ordered out or closed.
extern NSString* const NSWindowDidResignKeyNotification;

class NSWindow : public NSSubclass<NSWindow, NSResponder> {
public:
    NSWindow();
    ~NSWindow() override;
    NSWindow* init() override;
    virtual NSWindow* initWithContentRect(NSRect contentRect, NSUInteger styleMask, NSBackingStoreType backing,
                                          BOOL defer);
    // From an interface file: "contentRect", "title", "styleMask", "releasedWhenClosed"
    // and "visibleAtLaunch" (see NSNib.h).
    virtual NSWindow* initWithCoder(NSCoder* coder);

    NSView* contentView() const noexcept { return mContentView; }
    // Retains the view, releases the previous one and sizes the view to the content area.
    void setContentView(NSView* view);

    NSRect frame() const noexcept { return mFrame; }
    void setFrame(NSRect frameRect, BOOL display);
    void setContentSize(NSSize size);
    NSUInteger styleMask() const noexcept { return mStyleMask; }
    NSString* title() const; // never nil
    void setTitle(NSString* title);
    id delegate() const noexcept { return mDelegate; }
    void setDelegate(id delegate) noexcept { mDelegate = delegate; }
    NSWindowLevel level() const noexcept { return mLevel; }
    void setLevel(NSWindowLevel level);
    // The window's opacity, 0 (transparent) to 1; values outside are held to that range
    // and NaN is ignored. An X window asks the compositor through _NET_WM_WINDOW_OPACITY;
    // the backing image is not changed.
    CGFloat alphaValue() const noexcept { return mAlphaValue; }
    void setAlphaValue(CGFloat alpha);
    NSInteger windowNumber() const noexcept { return mWindowNumber; }

    // Keyboard focus. makeFirstResponder: asks the current one to resign (NO keeps
    // it and answers NO), then the new one, which must accept and agree; otherwise,
    // and for nil, the window itself becomes first responder.
    NSResponder* firstResponder() const noexcept { return mFirstResponder; }
    BOOL makeFirstResponder(NSResponder* responder);
    // The text view the window's text fields edit in (NSTextView.h), made on first
    // use when createFlag is YES, else nil until then; one per window, whatever
    // object asks. The window keeps it until it goes away.
    NSText* fieldEditor(BOOL createFlag, id object);

    // Ordering and key state. One window of the application is key at a time.
    BOOL isVisible() const noexcept { return mVisible; }
    BOOL isKeyWindow() const noexcept;
    virtual BOOL canBecomeKeyWindow() { return YES; }
    void makeKeyWindow();
    void makeKeyAndOrderFront(id sender);
    void orderFront(id sender);
    void orderOut(id sender);
    virtual void becomeKeyWindow() {}
    virtual void resignKeyWindow() {}
    // The sheet shown over this window (NSApplication's beginSheet…), or nil.
    NSWindow* attachedSheet() const noexcept;

    // Sends windowWillClose: to the delegate (when it answers it) with the window as
    // the notification's object, orders the window out and releases it when it is
    // released when closed. A close from inside windowWillClose: is ignored.
    virtual void close();
    void performClose(id sender);
    BOOL isReleasedWhenClosed() const noexcept { return mReleasedWhenClosed; }
    void setReleasedWhenClosed(BOOL flag) noexcept { mReleasedWhenClosed = flag; }

    // Drawing: the display pass draws every view that meets the areas marked since
    // the last pass, once, clipped to those areas, and shows only those areas; marks
    // far apart stay separate areas. display draws everything.
    void display();
    void displayIfNeeded();
    BOOL viewsNeedDisplay() const noexcept { return mViewsNeedDisplay; }
    void setViewsNeedDisplay(BOOL flag);

    // Events.
    virtual void sendEvent(NSEvent* event);
    // The pointer in window coordinates: the X pointer for an X11 window, the last
    // injected location for a headless one.
    NSPoint mouseLocationOutsideOfEventStream() const;
    BOOL acceptsMouseMovedEvents() const noexcept { return mAcceptsMouseMovedEvents; }
    void setAcceptsMouseMovedEvents(BOOL flag) noexcept { mAcceptsMouseMovedEvents = flag; }
    // Makes the window ask the views for their tracking rectangles again
    // (resetCursorRects) before it next looks at the pointer.
    void invalidateCursorRectsForView(NSView* view);

    // This layer's own, for tests and screenshots: the backing image.
    // 0xAARRGGBB (premultiplied) of the pixel whose lower left corner is the point
    // (window coordinates); 0 outside.
    std::uint32_t pixelAtPoint(NSPoint point) const;
    BOOL writeContentsToPNGFile(NSString* path) const;
    // Whether the window shows in an X window, and that window's id (0 headless).
    BOOL isX11Window() const noexcept;
    unsigned long nativeWindowID() const noexcept;
    // A drag session that took the button's up (or gave up the press) lets the window
    // forget the view the press went to: the next drag or up of that button reaches
    // no view until a new mouse-down.
    void endMouseDownTracking();

    // Orders the window front when its interface file says visibleAtLaunch.
    void awakeFromNib() override;

    static NSClassTable<NSWindow> classTable();

protected:
    void dealloc() override;

private:
    friend class NSView;
    friend class NSApplication;
    struct TrackingRect {
        NSTrackingRectTag tag;
        NSView* view; // the view whose coordinates rect is in; not retained
        NSRect rect;
        id owner;     // not retained
        void* userData;
        bool inside;
    };

    void createBackend();
    void viewNeedsDisplay(NSRect windowRect);
    void scheduleDisplayPass();
    void drawViews(const std::vector<NSRect>& windowRects);
    void present(NSRect windowRect);
    NSTrackingRectTag addTrackingRect(NSView* view, NSRect rect, id owner, void* userData, BOOL assumeInside);
    void removeTrackingRect(NSTrackingRectTag tag);
    void viewWillLeave(NSView* view);
    void resetCursorRectsIfNeeded();
    void updateTracking(NSEvent* event, bool pointerInside);
    void routeMouseEvent(NSEvent* event);
    void routeKeyEvent(NSEvent* event);
    void becomeKey();
    void resignKey();

    NSRect mFrame{};
    NSUInteger mStyleMask = NSTitledWindowMask;
    NSString* mTitle = nil;          // retained
    NSView* mContentView = nil;      // retained
    id mDelegate = nil;              // not retained
    NSResponder* mFirstResponder = nil; // not retained (the window or a view of it)
    NSView* mMouseDownView = nil;    // retained from a button's down to its up
    NSEventType mMouseDownType = 0;
    NSWindowLevel mLevel = NSNormalWindowLevel;
    CGFloat mAlphaValue = 1;
    NSInteger mWindowNumber = 0;
    NSPoint mMouseLocation{};
    bool mVisible = false;
    bool mReleasedWhenClosed = true;
    bool mClosing = false;
    bool mViewsNeedDisplay = false;
    bool mDisplayScheduled = false;
    bool mCursorRectsValid = false;
    bool mAcceptsMouseMovedEvents = false;
    bool mVisibleAtLaunch = false;
    std::unique_ptr<AppKitDetail::DirtyRegion> mDirtyRegion; // marked since the last pass
    std::vector<TrackingRect> mTrackingRects;
    std::unique_ptr<AppKitDetail::WindowBackend> mBackend;
    std::shared_ptr<bool> mAlive; // lets a queued display pass see that the window is gone
};
