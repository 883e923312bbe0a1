// What a window manager sends when the user closes a top-level X window (none runs on
// the tests' private servers): the WM_DELETE_WINDOW message of WM_PROTOCOLS.
#pragma once

#include <X11/Xlib.h>

inline void SendWindowManagerClose(Display* display, Window window)
{
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &close);
    XFlush(display);
}
