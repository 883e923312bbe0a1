// The window `tkhost edit` shows the editor in: titled and closable, its content the
// size of the editor's view, on the X11 display or off screen (headless). Closing it
// stops the application's run. Main thread.
#pragma once

#include "EditorSurface.h"

#include <Foundation/NSObjCRuntime.h>

class NSView;
class NSWindow;

namespace tkhost {

class EditorWindow : public EditorSurface {
public:
    // Makes the window around the view and shows it. Throws Failure when an X11
    // window is asked for and no display can be reached.
    EditorWindow(NSView* view, bool headless);
    ~EditorWindow() override;
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    NSWindow* Window() const override { return mWindow; }
    bool IsX11() const;
    // The view leaves the window (which tells it so); the window stays.
    void RemoveView();

private:
    NSWindow* mWindow = nil;   // owned
    NSObject* mDelegate = nil; // owned
};

} // namespace tkhost
