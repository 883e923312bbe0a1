// The host-window view component with the real instrument and a stand-in editor: the
// panel that follows the host's window, closing either of them, the failures that
// leave the host's window as it was, and repeated opening and closing.
#include "BridgeFixture.h"

#include <AppKit/NSWindow.h>

#include <Foundation/NSString.h>

#include <fstream>

namespace {

constexpr const char* kPanelTitle = "Plondavertisk: Tarvokinelle";

// The colour the plain test editor fills itself with (0.2, 0.4, 0.6), premultiplied ARGB.
constexpr std::uint32_t kEditorColour = 0xFF336699;

class CarbonViewComponent : public BridgeTest {
protected:
    // The instrument with the plain test editor, its view in a host window, shown.
    void ShowEditorInHostWindow()
    {
        OpenInstrumentWithEditor();
        ASSERT_EQ(OpenViewInWindow(), noErr);
        window->Show();
    }
    // No panel, and nothing the editor made is still there or running.
    static void ExpectNothingOfTheEditorLeft()
    {
        EXPECT_TRUE(Panels().empty());
        const TestEditorCounts counts = EditorCounts();
        EXPECT_EQ(counts.liveViews, 0);
        EXPECT_EQ(counts.runningTimers, 0);
        EXPECT_EQ(counts.liveListeners, 0);
        EXPECT_EQ(counts.liveFactories, 0);
    }
};

TEST_F(CarbonViewComponent, TheInstrumentNamesTheViewComponentAndTheFoldersHoldIt)
{
    OpenInstrumentWithEditor();
    const std::vector<ComponentDescription> listed = Host::ViewComponentsOfUnit(instrument->Unit());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].componentType, kBridgeDescription.componentType);
    EXPECT_EQ(listed[0].componentSubType, kBridgeDescription.componentSubType);
    EXPECT_EQ(listed[0].componentManufacturer, kBridgeDescription.componentManufacturer);
    const std::string found = Host::ComponentBundle::FindListing(listed[0]);
    EXPECT_EQ(fs::path(found).filename(), "TarvokinelleCarbon.component");
    auto bundle = Host::ComponentBundle::Open(found);
    ASSERT_TRUE(bundle);
    const Host::ComponentInfo* info = bundle->Find(kBridgeDescription);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->factoryFunction, "TarvokinelleCarbonViewEntry");
    EXPECT_EQ(info->name, "Plondavertisk: Tarvokinelle");
}

TEST_F(CarbonViewComponent, CreateMakesTheHostWindowTransparentAndShowingItShowsTheEditorInTheFloatingPanel)
{
    OpenInstrumentWithEditor();
    ASSERT_EQ(OpenViewInWindow(), noErr);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(GetControlOwner(pane), window->Window());
    EXPECT_EQ(HostAlpha(), 0);
    EXPECT_EQ(CarbonPlatform::BackingWindow(window->Window())->alphaValue(), 0);

    NSPanel* panel = ThePanel();
    ASSERT_NE(panel, nil);
    EXPECT_FALSE(panel->isVisible()); // until the host shows its window
    NSView* editor = panel->contentView();
    ASSERT_NE(editor, nil);
    EXPECT_EQ(editor->className()->stdString(), "PlainTestEditorView");
    // The panel takes the editor's size, not the one the factory was asked for.
    EXPECT_TRUE(NSEqualSizes(editor->frame().size, NSMakeSize(kTestEditorWidth, kTestEditorHeight)));
    EXPECT_TRUE(NSEqualSizes(panel->frame().size, NSMakeSize(kTestEditorWidth, kTestEditorHeight)));
    EXPECT_EQ(EditorCounts().liveViews, 1);
    EXPECT_EQ(EditorCounts().runningTimers, 1);

    window->Show();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->isKeyWindow());
    EXPECT_TRUE(panel->isFloatingPanel());
    EXPECT_EQ(panel->level(), NSFloatingWindowLevel);
    EXPECT_EQ(panel->title()->stdString(), kPanelTitle);
    EXPECT_EQ(panel->contentView(), editor);
    EXPECT_EQ(panel->pixelAtPoint(NSMakePoint(10, 10)), kEditorColour);
    EXPECT_TRUE(panel->writeContentsToPNGFile(NSString::stringWithStdString(Artifact("panel.png").string())));
}

TEST_F(CarbonViewComponent, AHostWindowAlreadyShowingShowsThePanelAtCreate)
{
    OpenInstrumentWithEditor();
    ASSERT_EQ(OpenViewInWindow(/*showFirst*/ true), noErr);
    NSPanel* panel = ThePanel();
    ASSERT_NE(panel, nil);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->title()->stdString(), kPanelTitle);
}

TEST_F(CarbonViewComponent, HidingAndShowingTheHostWindowMovesTheSamePanelAndEditor)
{
    ASSERT_NO_FATAL_FAILURE(ShowEditorInHostWindow());
    NSPanel* panel = ThePanel();
    ASSERT_NE(panel, nil);
    NSView* editor = panel->contentView();
    for (int round = 0; round < 3; ++round) {
        window->Hide();
        EXPECT_FALSE(panel->isVisible()) << round;
        panel->setTitle("something else"_ns);
        window->Show();
        EXPECT_TRUE(panel->isVisible()) << round;
        EXPECT_EQ(panel->title()->stdString(), kPanelTitle) << round;
        EXPECT_EQ(ThePanel(), panel);
        EXPECT_EQ(panel->contentView(), editor);
    }
    EXPECT_EQ(EditorCounts().liveViews, 1);
}

TEST_F(CarbonViewComponent, ClosingTheHostWindowTakesThePanelAndTheEditorWithIt)
{
    ASSERT_NO_FATAL_FAILURE(ShowEditorInHostWindow());
    ASSERT_EQ(window->RequestClose(), noErr);
    EXPECT_FALSE(window->IsOpen());
    ExpectNothingOfTheEditorLeft();
}

TEST_F(CarbonViewComponent, ClosingThePanelClosesTheHostWindowAndReleasesTheControllerOnce)
{
    ASSERT_NO_FATAL_FAILURE(ShowEditorInHostWindow());
    NSPanel* panel = ThePanel();
    ASSERT_NE(panel, nil);
    panel->performClose(nil); // the panel's close box
    EXPECT_FALSE(window->IsOpen());
    EXPECT_TRUE(Panels().empty());
    EXPECT_EQ(EditorCounts().liveViews, 0);
    EXPECT_EQ(EditorCounts().liveFactories, 0);
    // The rest of the host's shutdown finds nothing left to tear down twice.
    view.reset();
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, true);
}

TEST_F(CarbonViewComponent, AViewComponentClosedWithItsWindowOpenTearsTheEditorDownFirst)
{
    ASSERT_NO_FATAL_FAILURE(ShowEditorInHostWindow());
    ASSERT_EQ(ThePanel()->isVisible(), YES);
    view.reset();
    EXPECT_TRUE(Panels().empty());
    EXPECT_EQ(EditorCounts().liveViews, 0);
    EXPECT_EQ(EditorCounts().runningTimers, 0);
    // The host's window is still the host's: seen again, and closing it is quiet.
    ASSERT_TRUE(window->IsOpen());
    EXPECT_EQ(HostAlpha(), 1);
    EXPECT_EQ(window->RequestClose(), noErr);
    EXPECT_FALSE(window->IsOpen());
}

TEST_F(CarbonViewComponent, NothingOfTheEditorPollsTheInstrumentAfterTheViewHasGone)
{
    ASSERT_NO_FATAL_FAILURE(ShowEditorInHostWindow());
    window->RequestClose();
    view.reset();
    const int polls = EditorCounts().polls;
    // Longer than the editor's poll interval: a timer left behind would fire, and
    // once the instrument is closed, reach it.
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.15, false);
    instrument.reset();
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.15, false);
    EXPECT_EQ(EditorCounts().polls, polls);
}

TEST_F(CarbonViewComponent, RepeatedOpeningAndClosingLeavesNothingBehind)
{
    OpenInstrumentWithEditor();
    auto cycle = [&](int round) {
        NSAutoreleaseScope scope;
        ASSERT_EQ(OpenViewInWindow(), noErr) << round;
        window->Show();
        window->Hide();
        window->Show();
        EndRound(round);
    };
    const int requests = EditorCounts().viewRequests;
    cycle(0); // the first loads the view component and the editor for good
    const NSUInteger objects = NSPlatform::LiveObjectCount();
    const std::size_t listeners = AudioToolboxPlatform::LiveListenerCount();
    for (int round = 1; round <= 6; ++round) cycle(round);
    EXPECT_EQ(NSPlatform::LiveObjectCount(), objects);
    EXPECT_EQ(AudioToolboxPlatform::LiveListenerCount(), listeners);
    ExpectNothingOfTheEditorLeft();
    EXPECT_EQ(EditorCounts().viewRequests - requests, 7);
}

// A failed create: an error, and the host's window stays as the host made it.
struct FailedCreate {
    const char* name;
    const char* systemEditor; // placed in the machine's library; null: none
    const char* message;      // logged; null: the factory's own business
};

void PrintTo(const FailedCreate& c, std::ostream* os) { *os << c.name; }

class FailedCreates : public BridgeTest, public ::testing::WithParamInterface<FailedCreate> {};

TEST_P(FailedCreates, AnswerAnErrorAndKeepTheHostWindowOpaqueAndShowing)
{
    const FailedCreate& c = GetParam();
    if (c.systemEditor) {
        const std::string name = c.systemEditor;
        if (name == "NoPrincipal") {
            // A bundle whose Info.plist names no principal class.
            const fs::path bundle = BridgeLayout::Shared().root / "NoPrincipal.bundle";
            fs::create_directories(bundle / "Contents");
            std::ofstream(bundle / "Contents/Info.plist")
                << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                   "<key>CFBundleIdentifier</key><string>com.plondavertisk.tests.NoPrincipal</string>"
                   "</dict></plist>\n";
            PlaceEditor(BridgeLayout::Shared().system, bundle);
        } else {
            PlaceEditor(BridgeLayout::Shared().system, TestEditor(name));
        }
    }
    OpenBareInstrument();
    EXPECT_NE(OpenViewInWindow(/*showFirst*/ true), noErr);
    EXPECT_EQ(pane, nullptr);
    ASSERT_TRUE(window->IsOpen());
    EXPECT_EQ(HostAlpha(), 1);
    EXPECT_TRUE(IsWindowVisible(window->Window()));
    EXPECT_TRUE(CarbonPlatform::BackingWindow(window->Window())->isVisible());
    EXPECT_TRUE(Panels().empty());
    if (c.message) {
        EXPECT_TRUE(Logged(c.message)) << c.message;
    }
    // The window still closes as usual.
    EXPECT_EQ(window->RequestClose(), noErr);
    EXPECT_FALSE(window->IsOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Editors, FailedCreates,
    ::testing::Values(
        FailedCreate{"NoEditorAnywhere", nullptr, "Tarvokinelle: gui bundle could not be located for Carbon GUI.\n"},
        FailedCreate{"NoPrincipalClass", "NoPrincipal", "Tarvokinelle: couldn't load view factory for Carbon GUI.\n"},
        FailedCreate{"FactoryWithoutTheViewCall", "NoViewCallTestEditor",
                     "Tarvokinelle: couldn't load view factory for Carbon GUI.\n"},
        FailedCreate{"FactoryAnswersNoView", "NilTestEditor", nullptr}),
    [](const ::testing::TestParamInfo<FailedCreate>& info) { return std::string(info.param.name); });

TEST_F(CarbonViewComponent, WithoutAnEditorInTheInstrumentTheMachinesThenTheUsersLibraryIsUsed)
{
    OpenBareInstrument();
    // Only the user's library has one: found through the second path.
    PlaceEditor(BridgeLayout::Shared().user, TestEditor("PlainTestEditor"));
    ASSERT_EQ(OpenViewInWindow(), noErr);
    EXPECT_NE(ThePanel()->contentView(), nil);
    view.reset();
    window.reset();

    // The machine's comes first: here one whose factory makes no view.
    PlaceEditor(BridgeLayout::Shared().system, TestEditor("NilTestEditor"));
    EXPECT_NE(OpenViewInWindow(), noErr);
    EXPECT_TRUE(Panels().empty());
}

TEST_F(CarbonViewComponent, TheEditorInsideTheLoadedInstrumentComesBeforeTheFolders)
{
    // The folders hold an editor that would fail; the instrument's own is used.
    PlaceEditor(BridgeLayout::Shared().system, TestEditor("NilTestEditor"));
    PlaceEditor(BridgeLayout::Shared().user, TestEditor("NilTestEditor"));
    OpenInstrumentWithEditor();
    ASSERT_EQ(OpenViewInWindow(), noErr);
    EXPECT_EQ(ThePanel()->contentView()->className()->stdString(), "PlainTestEditorView");
}

TEST_F(CarbonViewComponent, TheViewComponentAnswersItsSelectors)
{
    OpenInstrumentWithEditor();
    std::string error;
    ASSERT_EQ(Host::CarbonViewInstance::OpenListed(kBridgeDescription, &view, &error), noErr) << error;
    EXPECT_EQ(CallComponentCanDo(view->View(), kAudioUnitCarbonViewCreateSelect), 1);
    EXPECT_EQ(CallComponentCanDo(view->View(), kAudioUnitCarbonViewSetEventListenerSelect), 1);
    EXPECT_EQ(view->SetEventListener(nullptr, nullptr), noErr);
    EXPECT_EQ(CallComponentVersion(view->View()), 0);
    EXPECT_EQ(AudioUnitInitialize(view->View()), badComponentSelector);
}

// The scratch layout of the process lives as long as its folder: its end removes the
// folder, and nothing reads the layout after it (as a handler at exit once did).
TEST(BridgeLayout, TakesItsScratchFolderWithIt)
{
    const fs::path scratch = BridgeLayout::Shared().root.parent_path() / ("layout-" + std::to_string(getpid()));
    {
        const BridgeLayout layout(scratch);
        EXPECT_EQ(layout.root, scratch);
        EXPECT_TRUE(fs::exists(layout.components / "Tarvokinelle.component/Contents/x86_64-linux/Tarvokinelle.so"));
        EXPECT_TRUE(fs::exists(layout.components / "TarvokinelleCarbon.component/Contents/Info.plist"));
        EXPECT_TRUE(fs::exists(layout.bareComponents / "TarvokinelleBare.component/Contents/Info.plist"));
    }
    EXPECT_FALSE(fs::exists(scratch));
    EXPECT_TRUE(fs::exists(BridgeLayout::Shared().components)) << "another layout leaves the process's own alone";
}

} // namespace
