/*
 * Decides whether there is an editor to check and where its windows are shown, then runs the
 * editor checks one after another on the same playing instrument. Run builds the scratch folder
 * and the session, asks for the Cocoa view, probes the display, and puts the results into one
 * context that the checks receive in turn. The first open gates the rest: when it fails, no other
 * check runs.
 */
#include "ValidateEditorChecks.h"

#include "ValidateEditorBridgeCheck.h"
#include "ValidateEditorControlCheck.h"
#include "ValidateEditorHostChecks.h"
#include "ValidateEditorOpenChecks.h"
#include "ValidateEditorScratch.h"
#include "ValidateEditorSession.h"

#include <Host/StatusName.h>

#include <AudioUnit/AudioUnitProperties.h>

#include <AppKit/NSApplication.h>
#include <AppKit/NSWindow.h>

#include <CoreFoundation/CFRef.h>

#include <Foundation/NSAutoreleasePool.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace tkhost {

namespace {

// Why the instrument names no editor; empty when it names one.
std::string NoEditor(ValidateEditorSession& session)
{
    ValidateEditorRecorder::HostScope host;
    AudioUnitCocoaViewInfo info{};
    UInt32 size = sizeof info;
    const OSStatus status = session.Instance().GetProperty(kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0,
                                                           &info, &size);
    if (status != noErr) return "the component names no Cocoa view (" + Host::DescribeStatus(status) + ")";
    CFRef<CFURLRef> url(info.mCocoaAUViewBundleLocation); // both the caller's to release
    CFRef<CFStringRef> factory(info.mCocoaAUViewClass[0]);
    // The structure starts zeroed, so a field the component did not fill is null here. The
    // references are already owned above, so this return releases whichever one was given.
    if (size < sizeof info || !url || !factory) return "the component's Cocoa view names no bundle and factory";
    return {};
}

// Whether DISPLAY names an X server this process can show windows on.
bool DisplayReachable()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    // The backend stays X11 afterwards even when the answer is no, so code that needs headless
    // windows has to ask for them itself.
    NSApplication::setWindowBackend(NSWindowBackendKind::X11);
    NSApplicationLoad();
    NSAutoreleaseScope pool;
    NSWindow* probe = NSWindow::alloc()->initWithContentRect(NSMakeRect(0, 0, 1, 1), NSBorderlessWindowMask,
                                                             NSBackingStoreBuffered, NO);
    // Asking for the X11 backend proves nothing yet; what counts is whether the window made under
    // it is an X11 window.
    const bool reachable = probe->isX11Window();
    // By default a window releases itself on close, which would make the release below one too
    // many.
    probe->setReleasedWhenClosed(NO);
    probe->close();
    probe->release();
    return reachable;
}

} // namespace

void ValidateEditorChecks::Run(ValidateContext& context, bool required, std::ostream& out)
{
    // Declared before the session, so the folder outlives it.
    std::unique_ptr<ValidateEditorScratch> scratch;
    std::unique_ptr<ValidateEditorSession> session;
    std::string problem;
    try {
        scratch = std::make_unique<ValidateEditorScratch>();
        session = std::make_unique<ValidateEditorSession>(context.host);
        problem = NoEditor(*session);
    } catch (const Failure& failure) {
        // A scratch folder or a session that cannot be set up is handled like a missing editor.
        problem = failure.what();
    }
    if (!problem.empty()) {
        if (required) context.report.Run("editor-opens", [&] { return CheckOutcome::Fail(problem); });
        else out << "validate: editor: " << problem << "; no editor checks\n";
        return;
    }

    const bool x11 = DisplayReachable();
    const char* display = std::getenv("DISPLAY");
    out << "validate: editor: " << (x11 ? std::string("X11 windows on ") + display
                                        : std::string("off-screen (headless) windows") +
                                              (display && *display ? std::string(": ") + display + " cannot be reached"
                                                                   : std::string(", DISPLAY is not set")))
        << "; the instrument plays the demo pattern at real time into a null sink\n"
        << std::flush;
    // The editor size stays zero until the first open. A bundle at /x/Foo.component gives /x as
    // the component folder, where the bridge check searches first.
    ValidateEditorContext editor{context, *session, !x11, scratch->Folder(),
                                 std::filesystem::path(context.host.BundlePath()).parent_path().string(), {}};
    if (!ValidateEditorOpenChecks::RunFirstOpen(editor)) {
        out << "validate: editor: the other editor checks need an editor that opens\n";
        return;
    }
    ValidateEditorOpenChecks::RunCycles(editor);
    ValidateEditorHostChecks::RunAutomation(editor);
    ValidateEditorControlCheck::Run(editor);
    ValidateEditorHostChecks::RunLoads(editor);
    ValidateEditorBridgeCheck::Run(editor);
    ValidateEditorHostChecks::RunHostileValues(editor);
}

} // namespace tkhost
