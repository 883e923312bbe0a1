/*
 * Runs the application's event loop: X11 input becomes NSEvents in one queue, from which run() and
 * the modal loop take them and send them to windows. The queue holds a reference to each event,
 * given up on removal. The window list decides which windows may still receive input, so windows
 * must be added and removed in step with their lifetime. Modal sessions share one set of fields,
 * which nested sessions save and restore. Actions without a target are resolved through the key
 * window, then the application and its delegate.
 */
#include <AppKit/NSApplication.h>

#include <AppKit/NSNib.h>
#include <AppKit/NSWindow.h>

#include "CursorState.h"
#include "Geometry.h"
#include "WindowBackend.h"
#include "X11Display.h"

#ifdef TK_APPKIT_HAS_WIDGETS
#include <AppKit/NSSheets.h>
#endif

#include <CoreFoundation/CoreFoundation.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSDate.h>
#include <Foundation/NSRunLoop.h>
#include <Foundation/NSException.h>
#include <Foundation/NSMutableArray.h>
#include <Foundation/NSString.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace AppKitDetail;

// Nil until sharedApplication() is first called.
NSApplication* NSApp = nil;

namespace {

// The subtype of the application-defined event that asks a window to close (the
// close box of an X window).
constexpr short kCloseRequestSubtype = 0x544B;
// How long one wait for input lasts at most, so that X input and posted events are
// seen while the run loop waits.
constexpr double kWaitSliceSeconds = 0.005;

// The environment is read once, on the first call; only the exact value "x11" selects X11. The
// returned reference lets setWindowBackend() override that choice.
NSWindowBackendKind& BackendKind()
{
    static NSWindowBackendKind kind = [] {
        const char* chosen = std::getenv("TK_APPKIT_BACKEND");
        return chosen && std::strcmp(chosen, "x11") == 0 ? NSWindowBackendKind::X11 : NSWindowBackendKind::Headless;
    }();
    return kind;
}

CFStringRef ModeOf(NSString* mode)
{
    return mode ? mode->cfString() : kCFRunLoopDefaultMode;
}

// X11 numbers the left button 1 and the right button 3; the others become "other" events. Kinds
// besides down and up are movement, reported as a drag while a button is held.
NSEventType MouseType(X11InputEvent::Kind kind, int button, bool held)
{
    switch (kind) {
    case X11InputEvent::Kind::MouseDown:
        return button == 1 ? NSLeftMouseDown : button == 3 ? NSRightMouseDown : NSOtherMouseDown;
    case X11InputEvent::Kind::MouseUp:
        return button == 1 ? NSLeftMouseUp : button == 3 ? NSRightMouseUp : NSOtherMouseUp;
    default:
        if (!held) return NSMouseMoved;
        return button == 1 ? NSLeftMouseDragged : button == 3 ? NSRightMouseDragged : NSOtherMouseDragged;
    }
}

} // namespace

namespace AppKitDetail {

void CursorVisibilityChanged(bool hidden)
{
    NSApplication::sharedApplication()->applyCursorVisibility(hidden);
}

} // namespace AppKitDetail

NSApplication* NSApplication::sharedApplication()
{
    // A static initialiser, so the setup runs once, on first use.
    static NSApplication* const shared = [] {
        InstallNibLoader();
        NSApplication* app = new NSApplication();
        app->NSResponder::init();
        NSApp = app;
        return app;
    }();
    return shared;
}

void NSApplication::setWindowBackend(NSWindowBackendKind kind)
{
    BackendKind() = kind;
}

NSWindowBackendKind NSApplication::windowBackend()
{
    return BackendKind();
}

void NSApplication::applyCursorVisibility(bool hidden)
{
    for (NSWindow* window : mWindows) window->mBackend->setCursorHidden(hidden);
}

// Windows -------------------------------------------------------------------------

void NSApplication::addWindow(NSWindow* window)
{
    // Not retained here: a window has to be removed before it is destroyed, or the list would hold
    // a dangling pointer.
    mWindows.push_back(window);
}

void NSApplication::removeWindow(NSWindow* window)
{
    std::erase(mWindows, window);
    if (mKeyWindow == window) mKeyWindow = nil;
    if (mModalWindow == window) {
        mModalWindow = nil;
        // Ends the modal loop of a window that goes away; without this, runModalForWindow() would
        // wait for a stop that may not come.
        mModalStopped = true;
        mModalCode = NSRunAbortedResponse;
    }
    // Events for a window that is gone are dropped.
    std::erase_if(mQueue, [window](NSEvent* event) {
        if (event->windowNumber() != window->windowNumber()) return false;
        // Gives up the queue's reference before the entry is erased.
        event->release();
        return true;
    });
}

void NSApplication::setKeyWindow(NSWindow* window)
{
    if (mKeyWindow == window) return;
    NSWindow* previous = mKeyWindow;
    // Changed before the callbacks run, so code called from resignKey() or becomeKey() already
    // finds the new key window here.
    mKeyWindow = window;
    if (previous) previous->resignKey();
    if (window) window->becomeKey();
}

NSArray* NSApplication::windows() const
{
    NSMutableArray* list = NSMutableArray::array();
    for (NSWindow* window : mWindows) list->addObject(window);
    return list;
}

NSWindow* NSApplication::windowWithWindowNumber(NSInteger windowNumber) const
{
    for (NSWindow* window : mWindows)
        if (window->windowNumber() == windowNumber) return window;
    return nil;
}

// Event queue -----------------------------------------------------------------------

void NSApplication::postEvent(NSEvent* event, BOOL atStart)
{
    if (!event) return;
    // This reference belongs to the queue until the event is taken or discarded.
    event->retain();
    if (atStart) mQueue.push_front(event);
    else mQueue.push_back(event);
    CFRunLoopWakeUp(CFRunLoopGetCurrent());
}

// Removes matching events from the front up to, but not including, beforeEvent. If that is null or
// not queued, the whole queue is searched.
void NSApplication::discardEventsMatchingMask(NSUInteger mask, NSEvent* beforeEvent)
{
    for (auto it = mQueue.begin(); it != mQueue.end();) {
        if (*it == beforeEvent) break;
        if (mask & NSEventMaskFromType((*it)->type())) {
            (*it)->release();
            it = mQueue.erase(it);
        } else {
            ++it;
        }
    }
}

void NSApplication::pumpPlatformEvents()
{
    if (!X11Display::IsOpen()) return;
    std::deque<X11InputEvent> input;
    X11Display::Pump(input);
    for (const X11InputEvent& in : input) {
        NSWindow* window = in.window;
        // Input may name a window that has since been removed, so the pointer is only compared,
        // and not dereferenced until it is found in the list.
        if (std::find(mWindows.begin(), mWindows.end(), window) == mWindows.end()) continue;
        // X11 measures y down from the top, window coordinates up from the bottom: y = 20 in a
        // window 300 high becomes 280.
        NSPoint location = Point(in.x, window->frame().size.height - in.y);
        NSInteger number = window->windowNumber();
        NSEvent* event = nil;
        switch (in.kind) {
        case X11InputEvent::Kind::MouseDown:
        case X11InputEvent::Kind::MouseUp:
        case X11InputEvent::Kind::MouseMoved:
            event = NSEvent::mouseEventWithType(MouseType(in.kind, in.button, in.buttonHeld), location,
                                                in.modifierFlags, in.timestamp, number, nullptr, 0,
                                                in.clickCount, in.kind == X11InputEvent::Kind::MouseUp ? 0.0f : 1.0f);
            break;
        case X11InputEvent::Kind::ScrollWheel:
            event = NSEvent::scrollWheelEventWithLocation(location, in.modifierFlags, in.timestamp, number,
                                                          in.deltaX, in.deltaY);
            break;
        case X11InputEvent::Kind::KeyDown:
        case X11InputEvent::Kind::KeyUp:
            event = NSEvent::keyEventWithType(in.kind == X11InputEvent::Kind::KeyDown ? NSKeyDown : NSKeyUp,
                                              location, in.modifierFlags, in.timestamp, number, nullptr,
                                              NSString::stringWithStdString(in.characters),
                                              NSString::stringWithStdString(in.charactersIgnoringModifiers),
                                              in.isRepeat, in.keyCode);
            break;
        case X11InputEvent::Kind::PointerLeft:
            event = NSEvent::enterExitEventWithType(NSMouseExited, location, in.modifierFlags, in.timestamp, number,
                                                    nullptr, 0, 0, nullptr);
            break;
        case X11InputEvent::Kind::CloseRequest:
            // A close request travels as an ordinary queued event, so it keeps its place behind
            // earlier input; sendEvent() recognises it by the subtype.
            event = NSEvent::otherEventWithType(NSApplicationDefined, location, 0, in.timestamp, number, nullptr,
                                                kCloseRequestSubtype, 0, 0);
            break;
        }
        if (event) postEvent(event, NO);
    }
}

// Finds the oldest matching event; events that do not match keep their place in the queue.
bool NSApplication::takeEvent(NSUInteger mask, bool dequeue, NSEvent*& event)
{
    for (auto it = mQueue.begin(); it != mQueue.end(); ++it) {
        if (!(mask & NSEventMaskFromType((*it)->type()))) continue;
        event = *it;
        if (dequeue) {
            mQueue.erase(it);
            // The queue's reference passes to the autorelease pool, so a taken event lives until
            // the caller's pool drains. An event that is only peeked at stays owned by the queue.
            event->autorelease();
        }
        return true;
    }
    return false;
}

// Checks the queue before and after each short wait, so an event that is already there returns at
// once. A null or past expiration still makes one full pass with zero waits, then gives nil. With
// 12 ms left, the run loop waits at most 5 ms before control comes back to look for X input.
NSEvent* NSApplication::nextEventMatchingMask(NSUInteger mask, NSDate* expiration, NSString* mode, BOOL dequeue)
{
    const NSTimeInterval timeout = expiration ? std::max(0.0, expiration->timeIntervalSinceNow()) : 0.0;
    const CFAbsoluteTime deadline = CFAbsoluteTimeGetCurrent() + timeout;
    for (;;) {
        pumpPlatformEvents();
        NSEvent* event = nil;
        if (takeEvent(mask, dequeue, event)) return event;
        double remaining = deadline - CFAbsoluteTimeGetCurrent();
        CFRunLoopRunInMode(ModeOf(mode), std::clamp(remaining, 0.0, kWaitSliceSeconds), true);
        // Uses the remaining time measured before the run loop's wait, so one pass with X11 open
        // can take two slices, about 10 ms.
        if (X11Display::IsOpen()) X11Display::Wait(std::clamp(remaining, 0.0, kWaitSliceSeconds));
        pumpPlatformEvents();
        if (takeEvent(mask, dequeue, event)) return event;
        if (CFAbsoluteTimeGetCurrent() >= deadline) return nil;
    }
}

void NSApplication::sendEvent(NSEvent* event)
{
    if (!event) return;
    NSWindow* window = event->window();
    if (!window) return;
    // Tested before the modal filter, so a close request reaches its window even while another
    // window is modal.
    if (event->type() == NSApplicationDefined && event->subtype() == kCloseRequestSubtype) {
        NSCatchAndLog("performClose:", [&] { window->performClose(nil); });
        return;
    }
    // During a modal session, events for other windows are dropped, not kept for later.
    if (mModalWindow && window != mModalWindow) return;
    window->sendEvent(event);
}

void NSApplication::run()
{
    mRunning = true;
    mStopRequested = false;
    while (!mStopRequested) {
        // One pool per turn frees the events and dates made in it; a single pool around the loop
        // would grow for as long as the application runs.
        NSAutoreleaseScope pool;
        // The 0.1 second limit makes the loop look at the stop flag regularly even without input.
        NSEvent* event = nextEventMatchingMask(NSAnyEventMask, NSDate::dateWithTimeIntervalSinceNow(0.1), nil, YES);
        if (event) sendEvent(event);
    }
    mRunning = false;
}

void NSApplication::stop(id)
{
    // Only sets a flag: run() returns once the event being handled is finished.
    mStopRequested = true;
    CFRunLoopWakeUp(CFRunLoopGetCurrent());
}

// Modal loop -------------------------------------------------------------------------

NSInteger NSApplication::runModalForWindow(NSWindow* window)
{
    if (!window) return NSRunAbortedResponse;
    // The outer session's state is saved so that modal loops can nest; stopping the inner one
    // leaves the outer one running.
    NSWindow* outer = mModalWindow;
    bool outerStopped = mModalStopped;
    mModalWindow = window;
    mModalStopped = false;
    mModalCode = NSRunContinuesResponse;
    window->makeKeyAndOrderFront(nil);
    while (!mModalStopped) {
        NSAutoreleaseScope pool;
        NSEvent* event =
            nextEventMatchingMask(NSAnyEventMask, NSDate::dateWithTimeIntervalSinceNow(0.05), NSModalPanelRunLoopMode, YES);
        if (event) sendEvent(event);
    }
    // Read before returning to the outer session, since the code is shared by all sessions.
    NSInteger code = mModalCode;
    mModalWindow = outer;
    mModalStopped = outerStopped;
    return code;
}

void NSApplication::stopModal()
{
    stopModalWithCode(NSRunStoppedResponse);
}

void NSApplication::stopModalWithCode(NSInteger code)
{
    // May be called while an event is being handled; the innermost modal loop sees the flag after
    // that event returns.
    mModalCode = code;
    mModalStopped = true;
}

void NSApplication::abortModal()
{
    stopModalWithCode(NSRunAbortedResponse);
}

// Target/action ----------------------------------------------------------------------

id NSApplication::targetForAction(SEL action) const
{
    return targetForAction(action, nil, nil);
}

id NSApplication::targetForAction(SEL action, id target, id) const
{
    if (!action) return nil;
    // An explicit target is final: if it does not respond, no other receiver is looked for.
    if (target) return target->respondsToSelector(action) ? target : nil;
    if (NSWindow* key = mKeyWindow) {
        // The search goes from the first responder up the responder chain, then to the key
        // window's delegate, the application and the application's delegate. The first that
        // responds wins.
        for (NSResponder* r = key->firstResponder(); r; r = r->nextResponder())
            if (r->respondsToSelector(action)) return r;
        if (key->delegate() && key->delegate()->respondsToSelector(action)) return key->delegate();
    }
    NSApplication* self = const_cast<NSApplication*>(this);
    if (self->respondsToSelector(action)) return self;
    if (mDelegate && mDelegate->respondsToSelector(action)) return mDelegate;
    return nil;
}

BOOL NSApplication::sendAction(SEL action, id target, id sender)
{
    id receiver = targetForAction(action, target, sender);
    // NO tells the sender that nobody handled the action.
    if (!receiver) return NO;
    receiver->performSelector(action, sender);
    return YES;
}

NSClassTable<NSApplication> NSApplication::classTable()
{
    return {.methods = {{"stop:", &NSApplication::stop}}, .outlets = {}};
}

BOOL NSApplicationLoad()
{
    NSApplication::sharedApplication();
    return YES;
}

// Sheets ---------------------------------------------------------------------------

void NSApplication::beginSheet(NSWindow* sheet, NSWindow* docWindow, id modalDelegate, SEL didEndSelector,
                               void* contextInfo)
{
#ifdef TK_APPKIT_HAS_WIDGETS
    // Sheets are handled by NSSheets; in a build without the widgets this call does nothing.
    NSSheets::beginSheet(sheet, docWindow, modalDelegate, didEndSelector, contextInfo);
#else
    (void)sheet, (void)docWindow, (void)modalDelegate, (void)didEndSelector, (void)contextInfo;
#endif
}

void NSApplication::endSheet(NSWindow* sheet, NSInteger returnCode)
{
#ifdef TK_APPKIT_HAS_WIDGETS
    NSSheets::endSheet(sheet, returnCode);
#else
    (void)sheet, (void)returnCode;
#endif
}

void NSApplication::endSheet(NSWindow* sheet) { endSheet(sheet, NSRunStoppedResponse); }

