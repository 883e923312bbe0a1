// Controls of a window: a root control that fills it and user panes embedded in it
// (or in each other), each with its own event target. Controls here only keep their
// place and their handlers; they draw nothing.
#pragma once

#include <Carbon/MacWindows.h>

enum : UInt32 {
    kControlSupportsEmbedding = 1u << 1,
};

enum : SInt16 {
    kControlNoPart = 0,
    kControlFocusNextPart = -1,
};

OSStatus GetRootControl(WindowRef inWindow, ControlRef* outControl);
// A user pane with the bounds (window points, top left origin) inside the window's root
// control. inFeatures: kControlSupportsEmbedding lets other controls be embedded in it.
OSStatus CreateUserPaneControl(WindowRef inWindow, const Rect* inBoundsRect, UInt32 inFeatures,
                               ControlRef* outControl);
// Moves the control (with what it holds) into a container of the same window that
// supports embedding; errControlIsNotEmbedder otherwise, paramErr when the container
// lies inside the control.
OSStatus EmbedControl(ControlRef inControl, ControlRef inContainer);
// Disposes of the control and everything embedded in it, with their handlers. The
// root control goes only with its window.
void DisposeControl(ControlRef inControl);
Boolean IsValidControlHandle(ControlRef inControl);
Rect* GetControlBounds(ControlRef inControl, Rect* outBounds);
WindowRef GetControlOwner(ControlRef inControl);
OSStatus GetSuperControl(ControlRef inControl, ControlRef* outParent);
EventTargetRef GetControlEventTarget(ControlRef inControl); // null for a control that does not exist

// The control that has the keyboard focus in the window (recorded only).
OSStatus SetKeyboardFocus(WindowRef inWindow, ControlRef inControl, SInt16 inPart);
OSStatus GetKeyboardFocus(WindowRef inWindow, ControlRef* outControl);
OSStatus ClearKeyboardFocus(WindowRef inWindow);
