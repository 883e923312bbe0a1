/*
 * Drives the instrument's view component as a toolbox host would, cycle after cycle, and stops at
 * the first thing that goes wrong. Run asks the unit which view component it names, finds a bundle
 * that lists it, chooses the window backend and counts what is there before the first cycle. Cycle
 * then takes one host window from creation to closing and answers with a problem text, empty for
 * success; Run puts the cycle's number and way of closing in front of it. What is left behind is
 * counted only after Cycle has returned, when its locals and its autorelease pool are gone.
 */
#include "ValidateEditorBridgeCheck.h"

#include "ValidateEditorLeftovers.h"
#include "ValidateEditorMeters.h"
#include "ValidateEditorViews.h"

#include <Host/CarbonHostWindow.h>
#include <Host/CarbonViewInstance.h>
#include <Host/ComponentBundle.h>
#include <Host/StatusName.h>

#include <AppKit/NSApplication.h>
#include <AppKit/NSPanel.h>
#include <AppKit/NSView.h>

#include <Carbon/Carbon.h>

#include <Foundation/NSArray.h>
#include <Foundation/NSAutoreleasePool.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

namespace tkhost {

namespace {

// The three ways of closing come in turn, so 50 cycles make 17 closes by the panel, 17 by the host
// window and 16 with the component closed first.
constexpr int kCycles = 50;
constexpr double kMeterSeconds = 2.0;
// The host window the view is created in (screen points from the top left); the
// bridge shows the editor in a panel of its own size beside it.
constexpr SInt16 kHostLeft = 60;
constexpr SInt16 kHostTop = 80;
constexpr SInt16 kHostWidth = 400;
constexpr SInt16 kHostHeight = 300;

// The values index kClosingNames and are made from a remainder of 3 in Run, so a new way of
// closing needs a name in the same place and a larger divisor there.
enum class Closing { ByPanel, ByHostWindow, ByHostFirst };
const char* const kClosingNames[] = {"the panel's close box", "the host window's close box",
                                     "the host closing the component first"};

// Takes the bytes from the highest down, so 0x61756D75 gives "aumu". The text is four characters
// long whatever the bytes are.
std::string FourChars(OSType code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((code >> shift) & 0xFF);
    return text;
}

// The bundle that lists the view component: beside the instrument first (its build
// folder, or the folder it was installed in), then in the component folders.
std::shared_ptr<Host::ComponentBundle> BundleListing(const ComponentDescription& description,
                                                     const std::string& besideFolder)
{
    std::vector<std::string> candidates;
    std::error_code ignored;
    // A folder that cannot be opened gives an empty range through the error code instead of an
    // exception, and the search goes on with the component folders.
    for (const auto& entry : std::filesystem::directory_iterator(besideFolder, ignored))
        if (entry.path().extension() == ".component") candidates.push_back(entry.path().string());
    // Directory order is unspecified; sorting makes the same bundle win on every run. The one from
    // the component folders is added after the sort, so it stays last.
    std::sort(candidates.begin(), candidates.end());
    const std::string listed = Host::ComponentBundle::FindListing(description);
    if (!listed.empty()) candidates.push_back(listed);
    for (const std::string& path : candidates) {
        std::shared_ptr<Host::ComponentBundle> bundle = Host::ComponentBundle::Open(path);
        // Opening is not enough, as other components may lie in the same folder. Run relies on
        // Find succeeding for the bundle returned here.
        if (bundle && bundle->Find(description)) return bundle;
    }
    return nullptr;
}

std::set<NSWindow*> Windows()
{
    NSAutoreleaseScope pool;
    std::set<NSWindow*> windows;
    for (id object : *NSApplication::sharedApplication()->windows())
        if (auto* window = dynamic_cast<NSWindow*>(object)) windows.insert(window);
    return windows;
}

// The panel the bridge made: a panel among the windows that were not there before.
NSPanel* NewPanel(const std::set<NSWindow*>& before)
{
    // The pointers in before are not retained and serve for comparison only.
    for (NSWindow* window : Windows())
        if (!before.count(window))
            if (auto* panel = dynamic_cast<NSPanel*>(window)) return panel;
    return nil;
}

std::string Size(NSSize size)
{
    char text[64];
    std::snprintf(text, sizeof text, "%gx%g", size.width, size.height);
    return text;
}

// One cycle; empty when it went as a host expects.
std::string Cycle(ValidateEditorContext& context, const std::shared_ptr<Host::ComponentBundle>& bundle,
                  const Host::ComponentInfo& component,
                  Closing closing)
{
    // Declared first, so it drains last, after the view and the window have gone and before Run
    // counts what is left.
    NSAutoreleaseScope pool;
    // Must be taken before the host window and the view exist, or the panel would count as an old
    // window.
    const std::set<NSWindow*> before = Windows();
    OSStatus status = noErr;
    std::unique_ptr<Host::CarbonHostWindow> window =
        Host::CarbonHostWindow::Create(kHostLeft, kHostTop, kHostWidth, kHostHeight, &status);
    if (!window) return "no host window: " + Host::DescribeStatus(status);
    // Declared after the window, so that an early return destroys the view before the window it
    // was created in.
    std::unique_ptr<Host::CarbonViewInstance> view;
    status = Host::CarbonViewInstance::Open(bundle, component, &view);
    if (status != noErr) return "the view component does not open: " + Host::DescribeStatus(status);
    ControlRef pane = nullptr;
    status = view->CreateView(context.session.Unit(), window->Window(), nullptr, {0, 0},
                              {static_cast<Float32>(kHostWidth), static_cast<Float32>(kHostHeight)}, &pane);
    if (status != noErr) return "creating the view in the host window failed: " + Host::DescribeStatus(status);
    window->Show();
    ValidateEditorViews::Pump(0);
    NSPanel* panel = NewPanel(before);
    if (!panel || !panel->isVisible()) return "showing the host window shows no panel";
    // A panel without a content view counts as 0x0 in the comparison with the size noted at the
    // first open.
    const NSSize shown = panel->contentView() ? panel->contentView()->frame().size : NSSize{};
    if (!NSEqualSizes(shown, context.editorSize))
        return "the panel shows the editor at " + Size(shown) + ", not " + Size(context.editorSize);
    const std::string still = ValidateEditorMeters::WaitForMotion(panel, context.session.Recorder(), kMeterSeconds);
    if (!still.empty()) return "the meters in the panel did not move: " + still;
    window->Hide();
    ValidateEditorViews::Pump(0);
    if (panel->isVisible()) return "hiding the host window leaves the panel on the screen";
    window->Show();
    ValidateEditorViews::Pump(0);
    if (!panel->isVisible()) return "showing the host window again does not show the panel";

    switch (closing) {
    case Closing::ByPanel:
        // The panel is not used after this, as closing may destroy it; the host window must have
        // closed along with it.
        panel->performClose(nil);
        ValidateEditorViews::Pump(0);
        if (window->IsOpen()) return "closing the panel leaves the host window open";
        break;
    case Closing::ByHostWindow:
        window->RequestClose();
        ValidateEditorViews::Pump(0);
        if (window->IsOpen()) return "the host window's close box leaves it open";
        break;
    case Closing::ByHostFirst:
        // The component goes while its host window is still open, which is the order under test;
        // the reset after the switch then finds nothing to do.
        view.reset();
        ValidateEditorViews::Pump(0);
        break;
    }
    view.reset();
    window.reset();
    return {};
}

} // namespace

void ValidateEditorBridgeCheck::Run(ValidateEditorContext& context)
{
    context.validate.report.Run("editor-bridge-cycles", [&] {
        std::vector<ComponentDescription> named;
        {
            ValidateEditorRecorder::HostScope host;
            named = Host::ViewComponentsOfUnit(context.session.Unit());
        }
        if (named.empty()) return CheckOutcome::Fail("the instrument names no view component");
        // Only the first component named is driven. The reference points into named, which has to
        // outlive it.
        const ComponentDescription& description = named.front();
        const std::string what = "the view component " + FourChars(description.componentType) + " " +
                                 FourChars(description.componentSubType) + " " +
                                 FourChars(description.componentManufacturer);
        std::shared_ptr<Host::ComponentBundle> bundle = BundleListing(description, context.componentFolder);
        if (!bundle)
            return CheckOutcome::Fail(what + " the instrument names is neither beside it nor in the component folders");
        const Host::ComponentInfo& component = *bundle->Find(description);

        NSApplication::setWindowBackend(context.headless ? NSWindowBackendKind::Headless : NSWindowBackendKind::X11);
        ValidateEditorViews::Pump(0);
        // Counted after a pump, so that events still pending from earlier checks are not held
        // against the cycles.
        const ValidateEditorLeftovers beforeFirst = ValidateEditorLeftovers::Count();
        ValidateEditorLeftovers afterFirst;
        for (int cycle = 1; cycle <= kCycles; ++cycle) {
            // Cycle 1 gives 0, the panel; cycle 2 the host window; cycle 3 the component first;
            // cycle 4 the panel again.
            const auto closing = static_cast<Closing>((cycle - 1) % 3);
            const std::string when = "cycle " + std::to_string(cycle) + ", closed by " +
                                     kClosingNames[static_cast<int>(closing)];
            if (const std::string problem = Cycle(context, bundle, component, closing); !problem.empty())
                return CheckOutcome::Fail(when + ": " + problem);
            ValidateEditorViews::Pump(0);
            // The first close is held against the count from before it, the later ones against the
            // first, as the failure text says.
            const std::string left = ValidateEditorLeftovers::LeftByClose(cycle, beforeFirst, afterFirst);
            if (!left.empty())
                return CheckOutcome::Fail(when + ": closing left " + left + " behind" +
                                          (cycle == 1 ? "" : " (against the first close)"));
        }
        return CheckOutcome::Pass(std::to_string(kCycles) + " host windows with " + what + " from " + bundle->Path() +
                                  ": shown, hidden, shown and closed three ways; nothing left behind");
    });
}

} // namespace tkhost
