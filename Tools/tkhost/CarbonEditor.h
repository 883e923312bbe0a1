// tkhost edit --carbon: the editor as a host that embeds only window-based views shows
// it. The instrument names its view component (its list of view components); the
// component is looked for in the folders of TK_COMPONENT_PATH, the component folders,
// then the folder that holds the instrument's bundle (so that the build tree's pair
// goes together), opened, and asked to create its view in a pane of a host window of
// our own. The view component shows the editor in a floating panel beside that window
// and makes the window transparent; the panel follows the window as it is shown,
// hidden and closed, and closing the panel closes the window. When the host window
// closes, the application's run stops. Main thread.
//
// Teardown (destructor): the host window goes first (its closed event takes the panel
// and the editor with it), then the view component is closed. The unit is the
// caller's and must outlive this.
#pragma once

#include "EditorSurface.h"

#include <Host/CarbonHostWindow.h>
#include <Host/CarbonViewInstance.h>

#include <Foundation/NSObjCRuntime.h>

#include <memory>
#include <string>

class NSPanel;
class NSView;

namespace tkhost {

class CarbonEditor : public EditorSurface {
public:
    // Shows the host window with the view in it. Throws Failure naming what is
    // missing: no view component named or found, no X display (unless headless), or a
    // view the component could not create (its reason is logged); nothing of it stays.
    CarbonEditor(AudioUnit unit, const std::string& instrumentBundlePath, bool headless);
    ~CarbonEditor() override;
    CarbonEditor(const CarbonEditor&) = delete;
    CarbonEditor& operator=(const CarbonEditor&) = delete;

    // The panel, while the host window is open.
    NSWindow* Window() const override;
    // The panel's content: the editor's view (nil once the panel has gone).
    NSView* EditorView() const;
    const std::string& ComponentPath() const { return mView->BundlePath(); }
    bool IsX11() const;

    // What a host does with its window: show it, hide it, and what its close box does
    // (a close request, which the window's standard handler carries out).
    void ShowHostWindow();
    void HideHostWindow();
    bool CloseHostWindow();
    bool HostWindowOpen() const { return mHostWindow && mHostWindow->IsOpen(); }
    WindowRef HostWindow() const { return HostWindowOpen() ? mHostWindow->Window() : nullptr; }
    // "host window shown, panel shown": each one's state, "hidden" or "gone" otherwise.
    std::string WindowStates() const;

private:
    // Undoes what is made so far and throws Failure.
    [[noreturn]] void Fail(const std::string& message);
    void Close();
    static OSStatus HostWindowClosed(EventHandlerCallRef call, EventRef event, void* userData);

    std::unique_ptr<Host::CarbonHostWindow> mHostWindow;
    std::unique_ptr<Host::CarbonViewInstance> mView;
    EventHandlerRef mClosedHandler = nullptr;
    NSPanel* mPanel = nil; // retained: the view component's, found as it appeared
};

} // namespace tkhost
