// The host-window view component with the instrument built in this tree and its own
// editor bundle, as a host that embeds only window-based views gets them: the editor
// in the floating panel at its own size, the panel following the host window, closing
// either of them, and create and close cycles that leave no object, listener, timer or
// window behind.
#include "BridgeFixture.h"

#include <AppKit/NSControl.h>
#include <AppKit/NSText.h>
#include <AppKit/NSTextField.h>
#include <AppKit/NSWindow.h>

#include <CoreFoundation/CoreFoundation.h>

#include <Foundation/NSString.h>

#include <tuple>

namespace {

constexpr const char* kPanelTitle = "Plondavertisk: Tarvokinelle";
constexpr const char* kEditorClass = "Tarvokinelle_View";
// The main interface file's view, which the panel takes.
constexpr CGFloat kEditorWidth = 1184;
constexpr CGFloat kEditorHeight = 712;

class RealEditorPanel : public BridgeTest {
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        // The editor keeps its preferences in a scratch folder of the process.
        const fs::path preferences = BridgeLayout::Shared().root / "config";
        fs::create_directories(preferences);
        env.Set("XDG_CONFIG_HOME", preferences.c_str());
        NSPlatform::SetLogEchoToStandardError(false);
        // The instrument of the build tree names its own editor bundle as its Cocoa view.
        ASSERT_NO_FATAL_FAILURE(OpenInstrument(fs::path(TK_INSTRUMENT_BUNDLE)));
        // The listeners of the instrument alone; every editor listener comes on top.
        instrumentListeners = AudioToolboxPlatform::LiveListenerCount();
    }
    void TearDown() override
    {
        BridgeTest::TearDown();
        NSPlatform::SetLogEchoToStandardError(true);
    }

    // The view in a host window, the window shown.
    void ShowEditorInHostWindow()
    {
        ASSERT_EQ(OpenViewInWindow(), noErr) << LoggedText();
        window->Show();
    }

    // Nothing of the editor or the panel is left: no window, no listener, and no timer
    // or source on the run loop (a run with nothing to wait for ends at once).
    void ExpectNothingOfTheEditorLeft() const
    {
        EXPECT_TRUE(Windows().empty());
        EXPECT_EQ(AudioToolboxPlatform::LiveListenerCount(), instrumentListeners);
        EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false), kCFRunLoopRunFinished)
            << "a timer or a source of the editor is still on the run loop";
    }

    static std::vector<NSWindow*> Windows()
    {
        NSAutoreleaseScope scope;
        std::vector<NSWindow*> windows;
        for (id object : *NSApplication::sharedApplication()->windows())
            windows.push_back(static_cast<NSWindow*>(object));
        return windows;
    }
    static std::string LoggedText()
    {
        std::string text;
        for (const std::string& line : NSPlatform::TakeLogMessages()) text += line + "\n";
        return text;
    }

    std::size_t instrumentListeners = 0;
};

TEST_F(RealEditorPanel, CreateShowsTheEditorAtItsSizeInThePanelBesideTheTransparentHostWindow)
{
    ASSERT_EQ(OpenViewInWindow(), noErr) << LoggedText();
    EXPECT_EQ(HostAlpha(), 0);
    NSPanel* panel = ThePanel();
    ASSERT_NE(panel, nil);
    NSView* editor = panel->contentView();
    ASSERT_NE(editor, nil);
    EXPECT_EQ(editor->className()->stdString(), kEditorClass);
    EXPECT_EQ(editor->window(), panel);
    EXPECT_TRUE(NSEqualSizes(editor->frame().size, NSMakeSize(kEditorWidth, kEditorHeight)));
    EXPECT_TRUE(NSEqualSizes(panel->frame().size, NSMakeSize(kEditorWidth, kEditorHeight)));
    EXPECT_GT(AudioToolboxPlatform::LiveListenerCount(), instrumentListeners) << "the editor listens";
    EXPECT_NE(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false), kCFRunLoopRunFinished)
        << "the editor's meter timer runs";

    window->Show();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->isKeyWindow());
    EXPECT_TRUE(panel->isFloatingPanel());
    EXPECT_EQ(panel->title()->stdString(), kPanelTitle);
    EXPECT_EQ(panel->contentView(), editor);
    EXPECT_TRUE(
        panel->writeContentsToPNGFile(NSString::stringWithStdString(Artifact("real-editor-panel.png").string())));
    EXPECT_EQ(LoggedText(), "") << "nothing went wrong on the way";
}

TEST_F(RealEditorPanel, HidingAndShowingTheHostWindowMovesTheSamePanelAndEditor)
{
    ASSERT_NO_FATAL_FAILURE(ShowEditorInHostWindow());
    NSPanel* panel = ThePanel();
    ASSERT_NE(panel, nil);
    NSView* editor = panel->contentView();
    const std::size_t listeners = AudioToolboxPlatform::LiveListenerCount();
    for (int round = 0; round < 3; ++round) {
        window->Hide();
        EXPECT_FALSE(panel->isVisible()) << round;
        EXPECT_FALSE(IsWindowVisible(window->Window())) << round;
        window->Show();
        EXPECT_TRUE(panel->isVisible()) << round;
        EXPECT_EQ(panel->title()->stdString(), kPanelTitle) << round;
        EXPECT_EQ(ThePanel(), panel) << round;
        EXPECT_EQ(panel->contentView(), editor) << round;
        EXPECT_EQ(editor->window(), panel) << round;
    }
    EXPECT_EQ(AudioToolboxPlatform::LiveListenerCount(), listeners) << "the same editor, with its one set of listeners";
}

// How the editor is brought to its end.
enum class Ending { ThePanelsCloseBox, TheHostWindowsCloseBox, TheHostClosingTheViewComponent };
// What the musician was doing in the editor then.
enum class Activity { Nothing, TheSetupPageOpen, TypingAPadName };

const char* Name(Ending ending)
{
    switch (ending) {
    case Ending::ThePanelsCloseBox: return "ThePanelsCloseBox";
    case Ending::TheHostWindowsCloseBox: return "TheHostWindowsCloseBox";
    default: return "TheHostClosingTheViewComponent";
    }
}
const char* Name(Activity activity)
{
    switch (activity) {
    case Activity::Nothing: return "Idle";
    case Activity::TheSetupPageOpen: return "OnTheSetupPage";
    default: return "TypingAPadName";
    }
}

// The first view under (and including) view that matches.
template <typename Match> NSView* FindView(NSView* view, const Match& match)
{
    if (!view) return nil;
    if (match(view)) return view;
    for (id child : *view->subviews())
        if (NSView* found = FindView(static_cast<NSView*>(child), match)) return found;
    return nil;
}

class RealEditorEnding : public RealEditorPanel,
                         public ::testing::WithParamInterface<std::tuple<Ending, Activity>> {
protected:
    Ending TheEnding() const { return std::get<0>(GetParam()); }

    void Begin()
    {
        NSView* editor = ThePanel()->contentView();
        switch (std::get<1>(GetParam())) {
        case Activity::Nothing: break;
        case Activity::TheSetupPageOpen: {
            // The Setup button, as a click on it sends its action.
            auto* setup = static_cast<NSControl*>(FindView(editor, [](NSView* view) {
                auto* control = dynamic_cast<NSControl*>(view);
                return control && control->action() == sel("openSetupView:");
            }));
            ASSERT_NE(setup, nil);
            EXPECT_TRUE(setup->sendAction(setup->action(), setup->target()));
            ThePanel()->display();
            EXPECT_TRUE(ThePanel()->writeContentsToPNGFile(
                NSString::stringWithStdString(Artifact("real-editor-setup-page.png").string())));
            break;
        }
        case Activity::TypingAPadName: {
            // Pad 1's name in its strip, its field editor holding what is typed so far.
            auto* name = static_cast<NSTextField*>(FindView(editor, [](NSView* view) {
                auto* field = dynamic_cast<NSTextField*>(view);
                return field && field->isEditable() && !field->isHiddenOrHasHiddenAncestor();
            }));
            ASSERT_NE(name, nil);
            ASSERT_TRUE(ThePanel()->makeFirstResponder(name));
            ASSERT_NE(name->currentEditor(), nil);
            EXPECT_TRUE(name->currentEditor()->insertText("Kick"_ns));
            break;
        }
        }
        CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, true);
    }
    void End()
    {
        switch (TheEnding()) {
        case Ending::ThePanelsCloseBox: ThePanel()->performClose(nil); break;
        case Ending::TheHostWindowsCloseBox: window->RequestClose(); break;
        case Ending::TheHostClosingTheViewComponent: view.reset(); break;
        }
    }
};

TEST_P(RealEditorEnding, TakesThePanelTheEditorItsListenersAndItsTimer)
{
    ASSERT_NO_FATAL_FAILURE(ShowEditorInHostWindow());
    ASSERT_NO_FATAL_FAILURE(Begin());
    End();
    if (TheEnding() == Ending::TheHostClosingTheViewComponent) {
        // The host's window is the host's again: seen, and closing it is quiet.
        ASSERT_TRUE(window->IsOpen());
        EXPECT_EQ(HostAlpha(), 1);
        EXPECT_TRUE(IsWindowVisible(window->Window()));
        EXPECT_EQ(window->RequestClose(), noErr);
    }
    EXPECT_FALSE(window->IsOpen()) << "closing the panel closes the host window";
    view.reset();
    window.reset();
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, true);
    ExpectNothingOfTheEditorLeft();
    // The instrument goes last, with nothing of the editor left to reach it.
    instrument.reset();
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.1, false), kCFRunLoopRunFinished);
    EXPECT_EQ(LoggedText(), "");
}

INSTANTIATE_TEST_SUITE_P(
    RealEditor, RealEditorEnding,
    ::testing::Combine(::testing::Values(Ending::ThePanelsCloseBox, Ending::TheHostWindowsCloseBox,
                                         Ending::TheHostClosingTheViewComponent),
                       ::testing::Values(Activity::Nothing, Activity::TheSetupPageOpen, Activity::TypingAPadName)),
    [](const ::testing::TestParamInfo<std::tuple<Ending, Activity>>& info) {
        return std::string(Name(std::get<0>(info.param))) + "_" + Name(std::get<1>(info.param));
    });

TEST_F(RealEditorPanel, TenCreateAndCloseCyclesLeaveNothingBehind)
{
    auto cycle = [&](int round) {
        NSAutoreleaseScope scope;
        ASSERT_EQ(OpenViewInWindow(), noErr) << round << "\n" << LoggedText();
        window->Show();
        window->Hide();
        window->Show();
        // Let the meter timer tick and the listener hear something in each round.
        ASSERT_EQ(instrument->SetParameter(4, static_cast<Float32>(round % 5)), noErr);
        CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.06, false);
        EndRound(round);
    };
    // The first loads the view component and the editor bundle, and makes what lives
    // for the process once an editor has been shown (the style, the images, the fonts).
    cycle(0);
    const NSUInteger objects = NSPlatform::LiveObjectCount();
    const CFIndex cfObjects = CFPlatformLiveObjectCount();
    for (int round = 1; round <= 10; ++round) cycle(round);
    EXPECT_EQ(NSPlatform::LiveObjectCount(), objects) << "an editor, a controller, a panel or a window was left";
    EXPECT_EQ(CFPlatformLiveObjectCount(), cfObjects);
    ExpectNothingOfTheEditorLeft();
    EXPECT_EQ(LoggedText(), "");
}

} // namespace
