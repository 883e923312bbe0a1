// The application: its windows, the key window, the event queue and loop, and
// target/action dispatch. Main thread only.
//
// Backends: windows are headless (drawn into an image, events injected) unless the
// application is set to X11 before they are made, with setWindowBackend: or the
// environment variable TK_APPKIT_BACKEND=x11. An X11 window that cannot reach a
// display falls back to headless (logged).
#pragma once

#include <AppKit/NSEvent.h>
#include <AppKit/NSResponder.h>

#include <deque>
#include <vector>

class NSArray;
class NSDate;
class NSString;
class NSWindow;

namespace AppKitDetail {
void CursorVisibilityChanged(bool hidden);
}

enum class NSWindowBackendKind { Headless, X11 };

inline constexpr NSInteger NSRunStoppedResponse = -1000;
inline constexpr NSInteger NSRunAbortedResponse = -1001;
inline constexpr NSInteger NSRunContinuesResponse = -1002;

class NSApplication : public NSSubclass<NSApplication, NSResponder> {
public:
    // The one instance, made on first use; NSApp points to it afterwards. It is
    // never destroyed (release does nothing).
    static NSApplication* sharedApplication();
    NSApplication* retain() override { return this; }
    void release() override {}
    NSApplication* autorelease() override { return this; }
    NSUInteger retainCount() const override { return std::numeric_limits<NSUInteger>::max(); }

    id delegate() const noexcept { return mDelegate; }
    void setDelegate(id delegate) noexcept { mDelegate = delegate; }

    NSWindow* keyWindow() const noexcept { return mKeyWindow; }
    NSWindow* mainWindow() const noexcept { return mKeyWindow; }
    // Autoreleased; every window not yet destroyed, in making order.
    NSArray* windows() const;
    NSWindow* windowWithWindowNumber(NSInteger windowNumber) const;

    // The event loop: run handles events (and the run loop's timers and display
    // passes) in the default mode until stop:.
    void run();
    void stop(id sender);
    BOOL isRunning() const noexcept { return mRunning; }
    // The next queued event of a type in mask, waiting until expiration (nil: only
    // what is pending) while the run loop runs in mode (nil: the default mode), so
    // that timers and display passes go on. The event is autoreleased; nil when none
    // came in time.
    NSEvent* nextEventMatchingMask(NSUInteger mask, NSDate* expiration, NSString* mode, BOOL dequeue);
    // Queues an event (retained until taken).
    void postEvent(NSEvent* event, BOOL atStart);
    void discardEventsMatchingMask(NSUInteger mask, NSEvent* beforeEvent);
    // Hands the event to its window.
    virtual void sendEvent(NSEvent* event);

    // Modal loop: runs the window's events (others' are dropped) in the modal-panel
    // run-loop mode until stopModal / abortModal; answers the code.
    NSInteger runModalForWindow(NSWindow* window);
    void stopModal();
    void stopModalWithCode(NSInteger code);
    void abortModal();
    NSWindow* modalWindow() const noexcept { return mModalWindow; }

    // Sheets (NSSheets.h): sheet shown over docWindow, key until endSheet:; the
    // delegate's didEndSelector — void(NSWindow* sheet, NSInteger returnCode, void*
    // contextInfo) — is sent at the end. Ending does not order the sheet out. A
    // window that already takes part in a sheet refuses another (logged).
    void beginSheet(NSWindow* sheet, NSWindow* docWindow, id modalDelegate, SEL didEndSelector, void* contextInfo);
    void endSheet(NSWindow* sheet, NSInteger returnCode);
    void endSheet(NSWindow* sheet); // with NSRunStoppedResponse

    // Target/action: sends action (one object argument, the sender) to target, or
    // with no target to the first of: the key window's first responder and its
    // responder chain, the key window's delegate, the application, its delegate,
    // that answers respondsToSelector:. YES when some object received it. An
    // exception of the action method goes on to the caller.
    BOOL sendAction(SEL action, id target, id sender);
    id targetForAction(SEL action) const;
    id targetForAction(SEL action, id target, id sender) const;

    // This layer's own.
    static void setWindowBackend(NSWindowBackendKind kind);
    static NSWindowBackendKind windowBackend();

    static NSClassTable<NSApplication> classTable();

private:
    friend class NSWindow;
    friend void AppKitDetail::CursorVisibilityChanged(bool hidden);
    void applyCursorVisibility(bool hidden);
    void addWindow(NSWindow* window);
    void removeWindow(NSWindow* window);
    void setKeyWindow(NSWindow* window);
    void pumpPlatformEvents();
    bool takeEvent(NSUInteger mask, bool dequeue, NSEvent*& event);

    id mDelegate = nil;
    NSWindow* mKeyWindow = nil;
    NSWindow* mModalWindow = nil;
    std::vector<NSWindow*> mWindows; // not retained
    std::deque<NSEvent*> mQueue;     // retained
    bool mRunning = false;
    bool mStopRequested = false;
    bool mModalStopped = false;
    NSInteger mModalCode = NSRunContinuesResponse;
};

extern NSApplication* NSApp;

// Readies the application for windows made from code that is not an application
// itself (a plug-in in another program's process). Answers YES.
BOOL NSApplicationLoad();
