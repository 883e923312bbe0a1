/*
 * Hosts the instrument's window-based view: it opens the first view component that works, creates
 * a host window, has the component build its view there and finds the editor panel that appears as
 * a result. The constructor does all of this in a fixed order, and any step that fails goes
 * through Fail, which undoes the earlier ones. Afterwards the host window's state governs the
 * rest: the accessors give nil once it is closed, and its closed event stops the application's
 * run. Close takes everything down, for the destructor as well as for Fail.
 */
#include "CarbonEditor.h"

#include "Failure.h"

#include <Host/ComponentBundle.h>
#include <Host/StatusName.h>

#include <AppKit/NSApplication.h>
#include <AppKit/NSPanel.h>
#include <AppKit/NSView.h>

#include <Carbon/CarbonPlatform.h>

#include <Foundation/NSArray.h>
#include <Foundation/NSAutoreleasePool.h>

#include <filesystem>
#include <set>
#include <vector>

namespace tkhost {

namespace {

// The host window's content, in screen points from the top left. The view component
// makes its pane this size and shows the editor at the editor's own size in its panel.
constexpr SInt16 kHostWindowLeft = 40;
constexpr SInt16 kHostWindowTop = 40;
constexpr SInt16 kHostWindowWidth = 400;
constexpr SInt16 kHostWindowHeight = 300;

// The pointers are not retained: they serve only to tell old windows from new ones by identity.
std::set<NSWindow*> ApplicationWindows()
{
    NSAutoreleaseScope pool;
    std::set<NSWindow*> windows;
    for (id object : *NSApplication::sharedApplication()->windows()) windows.insert(static_cast<NSWindow*>(object));
    return windows;
}

// The panel that is not among the windows there were before.
NSPanel* NewPanel(const std::set<NSWindow*>& before)
{
    // The panel comes back unretained, so the caller has to retain it to keep it.
    NSAutoreleaseScope pool;
    for (id object : *NSApplication::sharedApplication()->windows())
        if (auto* panel = dynamic_cast<NSPanel*>(object); panel && !before.contains(panel)) return panel;
    return nil;
}

// Where the view component is looked for: the component folders, then the folder of
// the instrument's own bundle.
std::vector<std::string> ViewComponentFolders(const std::string& instrumentBundlePath)
{
    // A bare name such as "Kit.component" has an empty parent path, which stands for the current
    // folder, ".".
    std::vector<std::string> folders = Host::ComponentBundle::ComponentFolders();
    const std::filesystem::path parent = std::filesystem::path(instrumentBundlePath).parent_path();
    folders.push_back(parent.empty() ? std::string(".") : parent.string());
    return folders;
}

// Only for the error message: two folders a and b give "a, b", and the first gets no comma before
// it.
std::string Joined(const std::vector<std::string>& folders)
{
    std::string text;
    for (const std::string& folder : folders) text += (text.empty() ? "" : ", ") + folder;
    return text;
}

} // namespace

CarbonEditor::CarbonEditor(AudioUnit unit, const std::string& instrumentBundlePath, bool headless)
{
    const std::vector<ComponentDescription> named = Host::ViewComponentsOfUnit(unit);
    if (named.empty()) Fail("the instrument names no view component for hosts of window-based views");
    const std::vector<std::string> folders = ViewComponentFolders(instrumentBundlePath);
    std::string error;
    // Tries the components in the order the instrument lists them and stops at the first that
    // opens. If none does, the message gives the first problem recorded, not the last.
    for (const ComponentDescription& description : named) {
        std::string problem;
        if (Host::CarbonViewInstance::OpenListed(description, folders, &mView, &problem) == noErr) break;
        if (error.empty()) error = problem;
    }
    if (!mView) Fail(error + " (looked in " + Joined(folders) + ")");

    OSStatus status = noErr;
    mHostWindow =
        Host::CarbonHostWindow::Create(kHostWindowLeft, kHostWindowTop, kHostWindowWidth, kHostWindowHeight, &status);
    if (!mHostWindow) Fail("the host window cannot be made: " + Host::DescribeStatus(status));
    // Checked only now because IsX11 looks at the window behind the host window, which has to
    // exist first.
    if (!headless && !IsX11()) Fail(kNoXDisplayMessage);
    const EventTypeSpec closed{kEventClassWindow, kEventWindowClosed};
    status = InstallEventHandler(GetWindowEventTarget(mHostWindow->Window()), NewEventHandlerUPP(HostWindowClosed), 1,
                                 &closed, this, &mClosedHandler);
    if (status != noErr) Fail("the host window takes no handler: " + Host::DescribeStatus(status));

    // Taken after the host window is made and before the view is, so that the panel the component
    // adds is the new one NewPanel finds.
    const std::set<NSWindow*> before = ApplicationWindows();
    ControlRef pane = nullptr;
    status = mView->CreateView(unit, mHostWindow->Window(), nullptr, {0, 0},
                               {Float32(kHostWindowWidth), Float32(kHostWindowHeight)}, &pane);
    if (status != noErr)
        Fail("the view component " + mView->BundlePath() + " could not create its view: " +
             Host::DescribeStatus(status) + " (its reason is logged above)");
    mPanel = NSRetain(NewPanel(before));
    if (!mPanel || !mPanel->contentView()) Fail("the view component " + mView->BundlePath() + " shows no editor panel");
    // Shown last, so that a failure in any step above never gets as far as showing the host
    // window.
    mHostWindow->Show();
}

CarbonEditor::~CarbonEditor() { Close(); }

// A constructor that throws does not run its own destructor, so what has been made so far must be
// closed here before the throw.
void CarbonEditor::Fail(const std::string& message)
{
    Close();
    throw Failure(message);
}

// Fail can call this at any stage, so members may still be null. The order matters: handler, host
// window, panel, then the view component that the panel came from.
void CarbonEditor::Close()
{
    NSAutoreleaseScope pool;
    // The run is over already: the window's closing must not stop another.
    if (mClosedHandler) RemoveEventHandler(mClosedHandler);
    mClosedHandler = nullptr;
    // The closed event releases the view's panel controller, which takes the editor
    // out of the panel (its timer and listeners stop) and lets it go.
    mHostWindow.reset();
    NSRelease(mPanel);
    mPanel = nil;
    mView.reset();
}

// Answers that the event is not handled, so that the other handlers of the closed event still get
// it.
OSStatus CarbonEditor::HostWindowClosed(EventHandlerCallRef, EventRef, void*)
{
    NSApplication::sharedApplication()->stop(nil);
    return eventNotHandledErr;
}

// Goes by the host window and not by mPanel, which stays retained until Close even after the host
// window has closed.
NSWindow* CarbonEditor::Window() const { return HostWindowOpen() ? mPanel : nil; }

NSView* CarbonEditor::EditorView() const
{
    NSWindow* panel = Window();
    return panel ? panel->contentView() : nil;
}

// Asks about the host window and not the panel, so it already works in the constructor before
// there is a panel.
bool CarbonEditor::IsX11() const
{
    NSWindow* window = mHostWindow ? CarbonPlatform::BackingWindow(mHostWindow->Window()) : nil;
    return window && window->isX11Window();
}

void CarbonEditor::ShowHostWindow()
{
    if (mHostWindow) mHostWindow->Show();
}

void CarbonEditor::HideHostWindow()
{
    if (mHostWindow) mHostWindow->Hide();
}

// True when the window is closed afterwards, also when it was closed before the call; false when
// it stayed open despite the request.
bool CarbonEditor::CloseHostWindow()
{
    if (HostWindowOpen()) mHostWindow->RequestClose();
    return !HostWindowOpen();
}

std::string CarbonEditor::WindowStates() const
{
    const bool open = HostWindowOpen();
    NSWindow* panel = Window();
    // Visibility is asked only of a window that is open. After a close both read "gone", since
    // Window() is nil then.
    const char* host = !open ? "gone" : IsWindowVisible(mHostWindow->Window()) ? "shown" : "hidden";
    const char* shown = !panel ? "gone" : panel->isVisible() ? "shown" : "hidden";
    return std::string("host window ") + host + ", panel " + shown;
}

} // namespace tkhost
