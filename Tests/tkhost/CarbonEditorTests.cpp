// The editor of tkhost edit --carbon in this process, headless, with the real
// instrument and the stand-in editor: the view component it finds, the panel beside
// the transparent host window that follows it, the run that ends when the panel or
// the window closes, failures that leave no window behind, and repeated showing and
// closing that leaves no object or listener behind.
#include "CarbonLayout.h"
#include "StandInEditor.h"

#include "CarbonEditor.h"
#include "Failure.h"
#include "InstrumentSession.h"
#include "RunLoopTimer.h"

#include <Host/StreamFormat.h>

#include <AudioToolbox/AudioToolboxPlatform.h>

#include <AppKit/NSApplication.h>
#include <AppKit/NSPanel.h>
#include <AppKit/NSView.h>

#include <Carbon/CarbonPlatform.h>

#include <Foundation/NSArray.h>
#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSPlatform.h>
#include <Foundation/NSString.h>

#include <optional>

namespace {

// Long enough for nothing but a hang: the run ends at once when the close arrives.
constexpr double kRunGuardSeconds = 60.0;

// Fixture for the tests here. The environment member is built before SetUp runs, so the component
// path and library folders are already redirected when a test opens an instrument. A test then
// calls OpenInstrument and ShowEditor, in that order, because the editor is built on the session's
// unit.
class CarbonEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The backend is a setting of the whole process, so it is chosen anew for each test and
        // before the application is loaded.
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
        NSApplicationLoad();
        // The result is dropped on purpose: messages from before the test must not satisfy a later
        // Logged.
        NSPlatform::TakeLogMessages();
    }
    void TearDown() override
    {
        // The editor holds the session's unit, so it has to go before the session does.
        editor.reset();
        session.reset();
        // A pass of zero seconds lets work that the closing left on the run loop be handled
        // without waiting for more.
        CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, true);
        // The case without an X display switches to X11; this puts headless back for whatever
        // follows.
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
    }

    // A failed ASSERT here returns from this helper only, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well. The stream format is set before Initialize, at
    // 44100 Hz with two channels.
    void OpenInstrument(const fs::path& bundle)
    {
        session.emplace(bundle.string());
        Host::AudioUnitInstance& instance = session->Instance();
        ASSERT_EQ(instance.SetStreamFormat(Host::MakeFloatStreamFormat(44100.0, 2, false)), noErr);
        ASSERT_EQ(instance.Initialize(), noErr);
    }
    // Needs an open session. When the constructor throws, the assignment never happens and the
    // editor member keeps its old value, which is null in a test that has shown nothing yet.
    void ShowEditor(bool headless = true)
    {
        editor = std::make_unique<tkhost::CarbonEditor>(session->Instance().Unit(), session->BundlePath(), headless);
    }

    // The pointers are not retained, so they are good for comparing and counting only while the
    // windows live. The scope releases temporary objects before returning, which keeps them out of
    // later object counts.
    static std::vector<NSWindow*> Windows()
    {
        NSAutoreleaseScope scope;
        std::vector<NSWindow*> windows;
        for (id object : *NSApplication::sharedApplication()->windows())
            windows.push_back(static_cast<NSWindow*>(object));
        return windows;
    }
    // Takes the log messages and looks for a part of a line. Ask once for each thing logged, since
    // the messages are taken by the call.
    static bool Logged(const std::string& part)
    {
        for (const std::string& line : NSPlatform::TakeLogMessages())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    // Members are destroyed from the last to the first: editor, session, environment, then the
    // pool. The pool therefore outlives the objects that may still be autoreleased while the
    // others go.
    NSAutoreleaseScope pool;
    CarbonEnvironment environment;
    std::optional<tkhost::InstrumentSession> session;
    std::unique_ptr<tkhost::CarbonEditor> editor; // goes before the unit
};

TEST_F(CarbonEditorTest, TheEditorShowsInTheFloatingPanelBesideTheTransparentHostWindow)
{
    ASSERT_NO_FATAL_FAILURE(OpenInstrument(StandInComponent()));
    ASSERT_NO_THROW(ShowEditor());
    // TK_COMPONENT_PATH comes before the folder of the instrument, which has one too.
    EXPECT_EQ(fs::path(editor->ComponentPath()), CarbonLayout::Shared().components / "TarvokinelleCarbon.component");

    auto* panel = dynamic_cast<NSPanel*>(editor->Window());
    ASSERT_NE(panel, nil);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->isFloatingPanel());
    EXPECT_EQ(panel->title()->stdString(), "Plondavertisk: Tarvokinelle");
    NSView* view = editor->EditorView();
    ASSERT_NE(view, nil);
    EXPECT_EQ(view->className()->stdString(), "StandInEditorView");
    EXPECT_TRUE(NSEqualSizes(view->frame().size, NSMakeSize(kStandInWidth, kStandInHeight)));

    // The host window: shown, transparent, and the only other window.
    WindowRef host = editor->HostWindow();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(IsWindowVisible(host));
    // Starts at a value that no window has, so a call that wrote nothing could not pass for a
    // transparent window.
    CGFloat alpha = -1;
    EXPECT_EQ(GetWindowAlpha(host, &alpha), noErr);
    EXPECT_EQ(alpha, 0);
    // Comparing whole vectors checks the number of windows and their order too: the host's backing
    // window first, then the panel.
    EXPECT_EQ(Windows(), (std::vector<NSWindow*>{CarbonPlatform::BackingWindow(host), panel}));
    EXPECT_EQ(editor->WindowStates(), "host window shown, panel shown");

    // The picture goes to the build tree, not to the scratch folder that is removed at exit, so it
    // can be looked at afterwards. Only the writing is checked, not the pixels.
    const fs::path artifacts = fs::path(TK_BINARY_DIR) / "Tests" / "artifacts" / "tkhost";
    fs::create_directories(artifacts);
    std::string error;
    EXPECT_TRUE(editor->WriteScreenshot((artifacts / "edit-carbon-panel-headless.png").string(), &error)) << error;
}

TEST_F(CarbonEditorTest, WithoutTheComponentPathTheViewComponentBesideTheInstrumentServes)
{
    // Null unsets the variable. The search is then left with the folder of the instrument, where
    // the layout has put a second link to the view component.
    environment.Set("TK_COMPONENT_PATH", nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenInstrument(StandInComponent()));
    ASSERT_NO_THROW(ShowEditor());
    EXPECT_EQ(fs::path(editor->ComponentPath()), StandInScratch() / "TarvokinelleCarbon.component");
    EXPECT_NE(editor->EditorView(), nil);
}

TEST_F(CarbonEditorTest, HidingAndShowingTheHostWindowMovesThePanelAndClosingItTakesThePanelAway)
{
    ASSERT_NO_FATAL_FAILURE(OpenInstrument(StandInComponent()));
    ASSERT_NO_THROW(ShowEditor());
    NSWindow* panel = editor->Window();
    NSView* view = editor->EditorView();
    // Window and view must be the same objects after each round: hiding keeps them, and showing
    // does not build new ones.
    for (int round = 0; round < 3; ++round) {
        editor->HideHostWindow();
        EXPECT_EQ(editor->WindowStates(), "host window hidden, panel hidden") << round;
        EXPECT_FALSE(panel->isVisible()) << round;
        editor->ShowHostWindow();
        EXPECT_EQ(editor->WindowStates(), "host window shown, panel shown") << round;
        EXPECT_EQ(editor->Window(), panel) << round;
        EXPECT_EQ(editor->EditorView(), view) << round;
    }
    EXPECT_TRUE(editor->CloseHostWindow());
    EXPECT_FALSE(editor->HostWindowOpen());
    EXPECT_EQ(editor->Window(), nil);
    EXPECT_EQ(editor->EditorView(), nil);
    EXPECT_EQ(editor->WindowStates(), "host window gone, panel gone");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(editor->CloseHostWindow()) << "closed already: nothing to do";
    editor.reset();
    EXPECT_TRUE(Windows().empty());
}

// How the run is brought to its end, from inside it.
enum class Closing { ThePanelsCloseBox, TheHostWindowsCloseBox };

// Serves both the printed parameter and the test's name, so it must keep to letters, digits and
// underscores, as GoogleTest demands of names.
const char* Name(Closing closing)
{
    return closing == Closing::ThePanelsCloseBox ? "ThePanelsCloseBox" : "TheHostWindowsCloseBox";
}
void PrintTo(Closing closing, std::ostream* os) { *os << Name(closing); }

class CarbonEditorRun : public CarbonEditorTest, public ::testing::WithParamInterface<Closing> {};

TEST_P(CarbonEditorRun, ClosingThePanelOrTheHostWindowEndsTheRun)
{
    ASSERT_NO_FATAL_FAILURE(OpenInstrument(StandInComponent()));
    ASSERT_NO_THROW(ShowEditor());
    NSApplication* app = NSApplication::sharedApplication();
    bool guardFired = false;
    // The close is put on a timer so that it arrives while app->run() is running; closing before
    // the run would not test that the run ends.
    tkhost::RunLoopTimer close(0.05, 0, [&] {
        if (GetParam() == Closing::ThePanelsCloseBox) editor->Window()->performClose(nil);
        else editor->CloseHostWindow();
    });
    // Turns a hang into a failure: after 60 seconds it stops the application and leaves a mark
    // that the check after the run finds.
    tkhost::RunLoopTimer guard(kRunGuardSeconds, 0, [&] {
        guardFired = true;
        app->stop(nil);
    });
    app->run();
    EXPECT_FALSE(guardFired) << "the run went on after the close";
    EXPECT_FALSE(editor->HostWindowOpen());
    EXPECT_EQ(editor->Window(), nil);
}

INSTANTIATE_TEST_SUITE_P(CarbonEditor, CarbonEditorRun,
                         ::testing::Values(Closing::ThePanelsCloseBox, Closing::TheHostWindowsCloseBox),
                         [](const ::testing::TestParamInfo<Closing>& info) { return std::string(Name(info.param)); });

// One way for showing to fail, with the text that must turn up. The flags combine: a bare
// instrument alone still reaches the view component through TK_COMPONENT_PATH, and only together
// with the empty folder is there none to find.
struct FailedShow {
    const char* name;
    bool bareInstrument;   // without an editor anywhere
    bool emptyComponentPath; // TK_COMPONENT_PATH names a folder without the view component
    bool x11WithoutDisplay;
    const char* failure;   // in the message of the Failure
    const char* logged;    // null: nothing to look for
};

// GoogleTest finds this by argument type and prints the case's name instead of the bytes of the
// struct.
void PrintTo(const FailedShow& c, std::ostream* os) { *os << c.name; }

class FailedShows : public CarbonEditorTest, public ::testing::WithParamInterface<FailedShow> {};

TEST_P(FailedShows, NameTheReasonAndLeaveNoWindowAndNoListener)
{
    const FailedShow& c = GetParam();
    if (c.emptyComponentPath) environment.Set("TK_COMPONENT_PATH", CarbonLayout::Shared().empty.c_str());
    ASSERT_NO_FATAL_FAILURE(
        OpenInstrument(c.bareInstrument ? CarbonLayout::Shared().bareInstrument : StandInComponent()));
    // Counted after the instrument is open, so its own listeners belong to the baseline and only
    // those of the failed editor would show.
    const std::size_t listeners = AudioToolboxPlatform::LiveListenerCount();
    if (c.x11WithoutDisplay) {
        environment.Set("DISPLAY", "");
        NSApplication::setWindowBackend(NSWindowBackendKind::X11);
    }
    std::string message;
    // If nothing is thrown, the message stays empty and the search below fails, so an unexpected
    // success is caught too.
    try {
        ShowEditor(!c.x11WithoutDisplay);
    } catch (const tkhost::Failure& failure) {
        message = failure.what();
    }
    EXPECT_NE(message.find(c.failure), std::string::npos) << message;
    if (c.logged) {
        EXPECT_TRUE(Logged(c.logged)) << c.logged;
    }
    EXPECT_EQ(editor, nullptr);
    EXPECT_TRUE(Windows().empty()) << "no window stays, visible or not";
    EXPECT_EQ(AudioToolboxPlatform::LiveListenerCount(), listeners);
}

INSTANTIATE_TEST_SUITE_P(
    CarbonEditor, FailedShows,
    ::testing::Values(
        FailedShow{"NoEditorForTheViewComponent", true, false, false,
                   "TarvokinelleCarbon.component could not create its view: kAudioUnitErr_FailedInitialization",
                   "Tarvokinelle: gui bundle could not be located for Carbon GUI.\n"},
        FailedShow{"NoViewComponentInAnyFolder", true, true, false,
                   "no bundle in the component folders lists the view component auvw tkpc Pldv (looked in ", nullptr},
        FailedShow{"NoXDisplay", false, false, true, "no X display to show the editor on", nullptr}),
    [](const ::testing::TestParamInfo<FailedShow>& info) { return std::string(info.param.name); });

TEST_F(CarbonEditorTest, RepeatedShowingAndClosingLeavesNothingBehind)
{
    ASSERT_NO_FATAL_FAILURE(OpenInstrument(StandInComponent()));
    // An ASSERT inside returns from the lambda only. Its own autorelease scope ends with each
    // round, so temporary objects are gone before the counts are compared.
    auto cycle = [&](int round) {
        NSAutoreleaseScope scope;
        ASSERT_NO_THROW(ShowEditor()) << round;
        editor->HideHostWindow();
        editor->ShowHostWindow();
        // Rounds 1 to 6 take each way twice: 3 and 6 the panel's close box, 1 and 4 the host
        // window, 2 and 5 only the destruction of a shown editor.
        switch (round % 3) {
        case 0: editor->Window()->performClose(nil); break; // the panel's close box
        case 1: editor->CloseHostWindow(); break;           // the host window's
        default: break;                                     // the run ends another way
        }
        editor.reset();
        CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, true);
    };
    cycle(0); // the first loads the view component and the editor for good
    // The baseline is taken after round 0, otherwise what is loaded once and kept would count as
    // left behind.
    const NSUInteger objects = NSPlatform::LiveObjectCount();
    const std::size_t listeners = AudioToolboxPlatform::LiveListenerCount();
    for (int round = 1; round <= 6; ++round) cycle(round);
    EXPECT_EQ(NSPlatform::LiveObjectCount(), objects) << "an editor, its timer, a panel or a window was left";
    EXPECT_EQ(AudioToolboxPlatform::LiveListenerCount(), listeners);
    EXPECT_TRUE(Windows().empty());
}

} // namespace
