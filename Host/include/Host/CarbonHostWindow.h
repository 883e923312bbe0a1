// A host's toolbox window for a view component: a document window with a close box and
// the standard handler, so that a close request (its close box, or a view asking for
// it) disposes of it. Main thread only.
#pragma once

#include <Carbon/Carbon.h>

#include <memory>

namespace Host {

class CarbonHostWindow {
public:
    // A hidden window of that content size at that place (screen points, top left).
    // Null, with the status in *status, when it cannot be made.
    static std::unique_ptr<CarbonHostWindow> Create(SInt16 left, SInt16 top, SInt16 width, SInt16 height,
                                                    OSStatus* status = nullptr);
    // Disposes of the window unless it has gone already.
    ~CarbonHostWindow();
    CarbonHostWindow(const CarbonHostWindow&) = delete;
    CarbonHostWindow& operator=(const CarbonHostWindow&) = delete;

    // Null once the window has been disposed of (by its standard handler or anyone).
    WindowRef Window() const { return mWindow; }
    bool IsOpen() const { return mWindow != nullptr; }
    ControlRef RootControl() const;

    void Show();
    void Hide();
    // What the close box does: sends the close event; the standard handler then
    // disposes of the window unless one of its handlers takes the event.
    OSStatus RequestClose();

private:
    CarbonHostWindow() = default;
    static OSStatus WindowClosed(EventHandlerCallRef call, EventRef event, void* userData);

    WindowRef mWindow = nullptr;
    EventHandlerRef mClosedHandler = nullptr;
};

} // namespace Host
