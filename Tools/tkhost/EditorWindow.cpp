/*
 * Puts the editor's view in a window of the same size and ties the window's closing to the end of
 * the application's run through a delegate. The constructor picks the window backend first, then
 * makes, checks and shows the window. The destructor detaches the delegate before it closes the
 * window, so taking the editor down does not itself stop the run.
 */
#include "EditorWindow.h"

#include "InstrumentSession.h"

#include <AppKit/NSApplication.h>
#include <AppKit/NSView.h>
#include <AppKit/NSWindow.h>

#include <Foundation/NSString.h>

namespace tkhost {

namespace {

// Ends the application's run when the window closes (its close box, the window
// manager's close).
class EditorWindowDelegate : public NSSubclass<EditorWindowDelegate, NSObject> {
public:
    static NSClassTable<EditorWindowDelegate> classTable()
    {
        return {.methods = {{"windowWillClose:", &EditorWindowDelegate::windowWillClose}}};
    }
    void windowWillClose(id) { NSApplication::sharedApplication()->stop(nil); }
};

} // namespace

EditorWindow::EditorWindow(NSView* view, bool headless)
{
    NSApplication::setWindowBackend(headless ? NSWindowBackendKind::Headless : NSWindowBackendKind::X11);
    NSApplicationLoad();
    // A window sizes its content view to itself: the window takes the view's size.
    const NSSize size = view->frame().size;
    mWindow = static_cast<NSWindow*>(NSWindow::alloc()->initWithContentRect(
        NSMakeRect(80, 80, size.width, size.height), NSTitledWindowMask | NSClosableWindowMask, NSBackingStoreBuffered,
        NO));
    if (!headless && !mWindow->isX11Window()) {
        // Released by hand, as the destructor does not run when the constructor throws.
        mWindow->release();
        mWindow = nil;
        throw Failure(kNoXDisplayMessage);
    }
    // The destructor releases the window; if closing released it too, mWindow would dangle once
    // the user had closed it.
    mWindow->setReleasedWhenClosed(NO);
    mWindow->setTitle("Tarvokinelle"_ns);
    // A window does not retain its delegate, so mDelegate keeps it alive until the window is gone.
    mDelegate = EditorWindowDelegate::allocInit();
    mWindow->setDelegate(mDelegate);
    mWindow->setContentView(view);
    mWindow->makeKeyAndOrderFront(nil);
}

EditorWindow::~EditorWindow()
{
    if (mWindow) {
        mWindow->setDelegate(nil);
        RemoveView();
        mWindow->close();
        mWindow->release();
    }
    NSRelease(mDelegate);
}

bool EditorWindow::IsX11() const { return mWindow && mWindow->isX11Window(); }

void EditorWindow::RemoveView()
{
    if (mWindow && mWindow->contentView()) mWindow->setContentView(nil);
}

} // namespace tkhost
