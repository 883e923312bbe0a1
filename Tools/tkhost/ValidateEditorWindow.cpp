#include "ValidateEditorWindow.h"

#include <AppKit/NSView.h>

#include <Foundation/NSAutoreleasePool.h>

namespace tkhost {

ValidateEditorWindow::ValidateEditorWindow(AudioUnit unit, bool headless)
    : mEditor(std::make_unique<EditorView>(unit)), mGivenSize(mEditor->View()->frame().size)
{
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
