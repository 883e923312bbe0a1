// Windows of the toolbox, each backed by a toolkit window (NSWindow: headless, or an
// X window with the X11 backend), so that the toolkit's backends and test drivers
// serve them. A window starts hidden, with a root control that fills it.
//
// Ownership: the window belongs to its creator until DisposeWindow; disposing of it
// sends kEventWindowClosed to its target, then removes every handler of the window
// and of its controls, and disposes of the controls. A close request from the window
// system (the close box of an X window) is sent to the window as kEventWindowClose.
#pragma once

#include <Carbon/CarbonEvents.h>

using WindowClass = UInt32;
using WindowAttributes = UInt32;

enum : WindowClass {
    kFloatingWindowClass = 5,
    kDocumentWindowClass = 6,
};

enum : WindowAttributes {
    kWindowNoAttributes = 0,
    kWindowCloseBoxAttribute = 1u << 0,
    kWindowStandardHandlerAttribute = 1u << 25,
};

// contentBounds: the content area in screen points; it must not be empty. The
// backing window takes its size; where it shows is the window system's choice.
OSStatus CreateNewWindow(WindowClass inClass, WindowAttributes inAttributes, const Rect* inContentBounds,
                         WindowRef* outWindow);
// Sends kEventWindowClosed, then frees the window; a dispose from inside that send is
// ignored.
void DisposeWindow(WindowRef inWindow);
// Whether the window exists (made and not yet disposed of).
Boolean IsValidWindowPtr(WindowRef inWindow);

// Show and hide send kEventWindowShown and kEventWindowHidden when the window's state
// changes (not when it already is so).
void ShowWindow(WindowRef inWindow);
void HideWindow(WindowRef inWindow);
Boolean IsWindowVisible(WindowRef inWindow);

// 0 (transparent) to 1 (opaque); other values are held to that range, NaN is refused
// with paramErr.
OSStatus SetWindowAlpha(WindowRef inWindow, CGFloat inAlpha);
OSStatus GetWindowAlpha(WindowRef inWindow, CGFloat* outAlpha);

EventTargetRef GetWindowEventTarget(WindowRef inWindow); // null for a window that does not exist
