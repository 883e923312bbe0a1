// The inside of windows and controls.
#pragma once

#include "EventTarget.h"

#include <Carbon/Controls.h>

#include <vector>

class NSWindow;
class CarbonWindowDelegate;

struct OpaqueControlRef {
    WindowRef owner = nullptr;
    ControlRef parent = nullptr;             // null for the root control
    std::vector<ControlRef> children;        // owned
    Rect bounds{};
    UInt32 features = 0;
    OpaqueEventTargetRef target;
};

struct OpaqueWindowPtr {
    NSWindow* window = nullptr;              // retained: what shows the window
    CarbonWindowDelegate* delegate = nullptr; // retained: turns the window system's close into an event
    WindowClass windowClass = kDocumentWindowClass;
    WindowAttributes attributes = 0;
    OpaqueEventTargetRef target;
    ControlRef root = nullptr;               // owned
    ControlRef focus = nullptr;
    CGFloat alpha = 1;
    bool visible = false;
    bool disposing = false;
};

namespace CarbonDetail {
// Whether the control exists; the registry of controls lives with them.
bool IsLiveControl(ControlRef control);
ControlRef MakeControl(WindowRef owner, ControlRef parent, const Rect& bounds, UInt32 features);
// Frees the control and what it holds (their handlers go with them); no event.
void DestroyControl(ControlRef control);
} // namespace CarbonDetail
