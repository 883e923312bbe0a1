#include "ValidateEditorWindow.h"

#include <AppKit/NSView.h>

#include <Foundation/NSAutoreleasePool.h>

namespace tkhost {

namespace {

// The editor's factory and the loading of its bundle autorelease what they make: the
// pool takes those with it (the view is retained by the EditorView).
std::unique_ptr<EditorView> OpenEditor(AudioUnit unit)
{
    NSAutoreleaseScope pool;
    return std::make_unique<EditorView>(unit);
}

} // namespace

ValidateEditorWindow::ValidateEditorWindow(AudioUnit unit, bool headless)
    : mEditor(OpenEditor(unit)), mGivenSize(mEditor->View()->frame().size)
{
    NSAutoreleaseScope pool;
    mWindow = std::make_unique<EditorWindow>(mEditor->View(), headless);
}

ValidateEditorWindow::~ValidateEditorWindow()
{
    NSAutoreleaseScope pool;
    if (mWindow) mWindow->RemoveView();
    mEditor->Close();
    mWindow.reset();
    mEditor.reset();
}

} // namespace tkhost
