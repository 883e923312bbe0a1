// The editor as a host shows it: the view the factory the unit names gives (as
// `tkhost edit` loads it, EditorView.h), in a window of the view's size, headless or an
// X11 window; closed, in a host's order, by the destructor: the view leaves its window,
// the factory goes, then the window. Main thread.
#pragma once

#include "EditorView.h"
#include "EditorWindow.h"

#include <Foundation/NSGeometry.h>

#include <memory>

class NSView;
class NSWindow;

namespace tkhost {

class ValidateEditorWindow {
public:
    // Throws Failure naming what is missing (no Cocoa view, no view from the factory,
    // no X display for an X11 window).
    ValidateEditorWindow(AudioUnit unit, bool headless);
    ~ValidateEditorWindow();
    ValidateEditorWindow(const ValidateEditorWindow&) = delete;
    ValidateEditorWindow& operator=(const ValidateEditorWindow&) = delete;

    // The view the factory gave, and its size as it gave it (before any window).
    NSView* View() const { return mEditor->View(); }
    NSSize GivenSize() const { return mGivenSize; }
    NSWindow* Window() const { return mWindow->Window(); }
    const EditorView& Editor() const { return *mEditor; }

private:
    std::unique_ptr<EditorView> mEditor;
    NSSize mGivenSize{};
    std::unique_ptr<EditorWindow> mWindow;
};

} // namespace tkhost
