// The window that shows the editor in `tkhost edit`, as the control commands and the
// screenshot see it: the editor window of its own, or the panel of the host-window
// view component (--carbon). Main thread.
#pragma once

#include <string>

class NSWindow;

namespace tkhost {

// Why an editor cannot be shown in an X11 window.
inline constexpr const char* kNoXDisplayMessage = "no X display to show the editor on (set DISPLAY, or use --headless)";

class EditorSurface {
public:
    virtual ~EditorSurface() = default;

    // Nil once there is no such window any more.
    virtual NSWindow* Window() const = 0;
    // The window's contents as a PNG file; false, with the reason, when it cannot be written.
    bool WriteScreenshot(const std::string& path, std::string* error) const;
};

} // namespace tkhost
