// Windows, each shown by a toolkit window.
#include "WindowRecord.h"

#include <Carbon/CarbonPlatform.h>

#include <AppKit/NSApplication.h>
#include <AppKit/NSWindow.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSObject.h>

#include <algorithm>
#include <cmath>
#include <set>

// The toolkit window's delegate: a close request from the window system (the close
// box of an X window) becomes the toolbox's close event, so that the window's
// handlers decide; the toolkit window itself never closes that way.
class CarbonWindowDelegate : public NSSubclass<CarbonWindowDelegate, NSObject> {
public:
    // The string has to spell the selector the toolkit sends its delegate; with another spelling a
    // close request would never reach windowShouldClose.
    static NSClassTable<CarbonWindowDelegate> classTable()
    {
        return {.methods = {{"windowShouldClose:", &CarbonWindowDelegate::windowShouldClose}}};
    }

    BOOL windowShouldClose(id)
    {
        // A handler may dispose of the window, which releases this delegate too, so no member is
        // read once the event has been sent.
        if (IsValidWindowPtr(mWindow))
            CarbonDetail::SendSimpleEvent(&mWindow->target, kEventClassWindow, kEventWindowClose, typeWindowRef,
                                          mWindow);
        return NO;
    }

    WindowRef mWindow = nullptr; // not retained: the window owns this delegate
};

namespace {

// Holds each window from the end of CreateNewWindow until DisposeWindow erases it. The set is
// allocated once and never freed, so it can still be used while static objects are being destroyed
// at exit.
std::set<WindowRef>& LiveWindows()
{
    static auto* windows = new std::set<WindowRef>();
    return *windows;
}

void SendWindowEvent(WindowRef window, UInt32 kind)
{
    CarbonDetail::SendSimpleEvent(&window->target, kEventClassWindow, kind, typeWindowRef, window);
}

} // namespace

// Looks the pointer up without reading through it, so a stale reference can be tested. An address
// that a later window happens to reuse counts as valid again.
Boolean IsValidWindowPtr(WindowRef inWindow) { return inWindow && LiveWindows().contains(inWindow); }

OSStatus CreateNewWindow(WindowClass inClass, WindowAttributes inAttributes, const Rect* inContentBounds,
                         WindowRef* outWindow)
{
    // The result is cleared before the remaining checks, so a refused rectangle leaves null in
    // *outWindow.
    if (!outWindow) return paramErr;
    *outWindow = nullptr;
    if (!inContentBounds) return paramErr;
    const int width = inContentBounds->right - inContentBounds->left;
    const int height = inContentBounds->bottom - inContentBounds->top;
    // Refuses inverted rectangles as well as empty ones: left 500 and right 100 give a width of
    // -400.
    if (width <= 0 || height <= 0) return paramErr;

    NSAutoreleaseScope pool;
    NSApplicationLoad();
    auto* window = new OpaqueWindowPtr();
    window->windowClass = inClass;
    window->attributes = inAttributes;
    NSUInteger style = NSTitledWindowMask;
    if (inAttributes & kWindowCloseBoxAttribute) style |= NSClosableWindowMask;
    window->window = NSWindow::alloc()->initWithContentRect(NSMakeRect(inContentBounds->left, 0, width, height), style,
                                                            NSBackingStoreBuffered, NO);
    // The record holds the reference from alloc and gives it back in DisposeWindow; a release on
    // close would be one too many.
    window->window->setReleasedWhenClosed(NO);
    if (inClass == kFloatingWindowClass) window->window->setLevel(NSFloatingWindowLevel);
    window->delegate = CarbonWindowDelegate::allocInit();
    // The back pointer is set before the delegate is installed, so no close request can find it
    // null.
    window->delegate->mWindow = window;
    window->window->setDelegate(window->delegate);
    // Rect runs top, left, bottom, right, so height comes before width: a 400 by 300 window gets
    // {0, 0, 300, 400}.
    window->root = CarbonDetail::MakeControl(window, nullptr, Rect{0, 0, SInt16(height), SInt16(width)},
                                             kControlSupportsEmbedding);
    if (inAttributes & kWindowStandardHandlerAttribute) {
        window->target.standardHandler = [window](EventRef event) -> OSStatus {
            if (GetEventClass(event) != kEventClassWindow || GetEventKind(event) != kEventWindowClose)
                return eventNotHandledErr;
            // This may free the window and, with its target, this very function object, so the
            // captured pointer must not be used afterwards.
            DisposeWindow(window);
            return noErr;
        };
    }
    // Registered last, so IsValidWindowPtr answers true only for a fully built window.
    LiveWindows().insert(window);
    *outWindow = window;
    return noErr;
}

void DisposeWindow(WindowRef inWindow)
{
    if (!IsValidWindowPtr(inWindow) || inWindow->disposing) return;
    // Set before the send: a handler of the closed event that calls DisposeWindow again is turned
    // back by the check above, while the window still counts as valid for its other calls.
    inWindow->disposing = true;
    SendWindowEvent(inWindow, kEventWindowClosed);

    NSAutoreleaseScope pool;
    // From here calls given this pointer are refused, so nothing reached from the teardown below
    // can start using the half-dismantled record. A visible window goes without a hidden event.
    LiveWindows().erase(inWindow);
    CarbonDetail::DestroyControl(inWindow->root);
    inWindow->window->setDelegate(nil);
    inWindow->window->orderOut(nil);
    inWindow->window->release();
    inWindow->delegate->release();
    delete inWindow;
}

void ShowWindow(WindowRef inWindow)
{
    if (!IsValidWindowPtr(inWindow) || inWindow->visible) return;
    inWindow->visible = true;
    inWindow->window->orderFront(nil);
    // Sent last, with the new state already in place: a handler sees the window as visible, and
    // may dispose of it because the record is not touched again.
    SendWindowEvent(inWindow, kEventWindowShown);
}

void HideWindow(WindowRef inWindow)
{
    if (!IsValidWindowPtr(inWindow) || !inWindow->visible) return;
    inWindow->visible = false;
    inWindow->window->orderOut(nil);
    SendWindowEvent(inWindow, kEventWindowHidden);
}

Boolean IsWindowVisible(WindowRef inWindow) { return IsValidWindowPtr(inWindow) && inWindow->visible; }

OSStatus SetWindowAlpha(WindowRef inWindow, CGFloat inAlpha)
{
    if (!IsValidWindowPtr(inWindow)) return errInvalidWindowRef;
    // NaN has to be caught first, since clamp would pass it through; 1.5 becomes 1 and -0.2
    // becomes 0.
    if (std::isnan(inAlpha)) return paramErr;
    inWindow->alpha = std::clamp(inAlpha, CGFloat(0), CGFloat(1));
    inWindow->window->setAlphaValue(inWindow->alpha);
    return noErr;
}

OSStatus GetWindowAlpha(WindowRef inWindow, CGFloat* outAlpha)
{
    if (!outAlpha) return paramErr;
    if (!IsValidWindowPtr(inWindow)) return errInvalidWindowRef;
    *outAlpha = inWindow->alpha;
    return noErr;
}

EventTargetRef GetWindowEventTarget(WindowRef inWindow)
{
    // Points into the window's record, so the target is gone once the window is disposed of.
    return IsValidWindowPtr(inWindow) ? &inWindow->target : nullptr;
}

NSWindow* CarbonPlatform::BackingWindow(WindowRef window)
{
    return IsValidWindowPtr(window) ? window->window : nil;
}
