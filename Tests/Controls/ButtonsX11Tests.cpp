// A window holding a check button, a switch, a push button, a part selector, a pad
// and an up-down button in a real X server (a private Xvfb; skipped when none can be
// started), clicked, hovered and modifier-clicked with real pointer and key events
// from xdotool, as a user would.
#include "TaVo_CheckButton.h"
#include "TaVo_GridSelector.h"
#include "TaVo_PadTriggerButton.h"
#include "TaVo_PushButton.h"
#include "TaVo_Switch.h"
#include "TaVo_UpDownButton.h"

#include "support/ActionLog.h"
#include "support/DelegateLog.h"
#include "support/ColourPixels.h"

#include <AppKit/AppKit.h>

#include <chrono>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/PrivateXServer.h" // last: it brings Xlib

namespace {

::testing::Environment* const gServer = ::testing::AddGlobalTestEnvironment(new PrivateXServer);

// Runs a program with its arguments (no shell); its exit status, -1 when it could not run.
int RunProgram(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads the modifier a click recorded.
class ProbedCheckButton : public NSSubclass<ProbedCheckButton, TaVo_CheckButton> {
public:
    NSInteger recordedModifier() const noexcept { return modifierKey; }
};

class ButtonsInXWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateXServer::ready()) GTEST_SKIP() << "no X server could be started";
        pool = NSAutoreleasePool::alloc()->init();
        NSApplicationLoad();
        NSApplication::setWindowBackend(NSWindowBackendKind::X11);
        window = NSWindow::alloc()->initWithContentRect(NSMakeRect(40, 40, 300, 200), NSBorderlessWindowMask,
                                                        NSBackingStoreBuffered, NO);
        window->setReleasedWhenClosed(NO);
        log = ActionLog::allocInit();
        delegate = DelegateLog::allocInit();
        log->note = [](id sender) { return sender->className()->stdString(); };
        check = add<ProbedCheckButton>(NSMakeRect(20, 170, 100, 14));
        tabs = add<TaVo_Switch>(NSMakeRect(20, 130, 200, 20));
        tabs->newLabel("Distortion"_ns, 0);
        tabs->newLabel("Filter"_ns, 1);
        tabs->setHasToggle(YES);
        push = add<TaVo_PushButton>(NSMakeRect(20, 90, 60, 20));
        push->setTitle("Close"_ns);
        parts = add<TaVo_GridSelector>(NSMakeRect(120, 80, 99, 30));
        parts->setDelegate(delegate);
        pad = add<TaVo_PadTriggerButton>(NSMakeRect(20, 10, 60, 60));
        pad->setDelegate(delegate);
        stepper = add<TaVo_UpDownButton>(NSMakeRect(240, 130, 40, 20));
        window->makeKeyAndOrderFront(nil);
        ASSERT_TRUE(window->isX11Window());
        ASSERT_TRUE(runUntil([&] { return viewable(); })) << "the window never showed";
        NSPlatform::TakeLogMessages();
    }
    void TearDown() override
    {
        if (!pool) return;
        RunProgram({"xdotool", "keyup", "shift", "alt"});
        window->close();
        window->release();
        log->release();
        delegate->release();
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
        pool->release();
    }
    template <class Control> Control* add(NSRect frame)
    {
        auto* control = static_cast<Control*>(Control::alloc()->initWithFrame(frame));
        window->contentView()->addSubview(control);
        control->release();
        log->listenTo(control);
        return control;
    }
    bool viewable()
    {
        Display* display = XOpenDisplay(nullptr);
        if (!display) return false;
        XWindowAttributes attributes{};
        const bool shown = XGetWindowAttributes(display, static_cast<Window>(window->nativeWindowID()), &attributes) &&
                           attributes.map_state == IsViewable;
        XCloseDisplay(display);
        return shown;
    }
    // Pumps the application's events until done holds, or gives up after a long while.
    template <class Done> bool runUntil(Done done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            NSAutoreleaseScope scope;
            if (NSEvent* e = NSApp->nextEventMatchingMask(NSAnyEventMask, NSDate::dateWithTimeIntervalSinceNow(0.02),
                                                         nil, YES))
                NSApp->sendEvent(e);
        }
        return done();
    }
    // A point of a view in screen pixels (origin top left).
    std::pair<std::string, std::string> screen(NSView* view, double x, double y)
    {
        const NSPoint p = view->convertPointToView(NSMakePoint(x, y), nil);
        const NSRect frame = window->frame();
        const double top = PrivateXServer::kScreenHeight - (frame.origin.y + frame.size.height);
        return {std::to_string(static_cast<int>(frame.origin.x + p.x)),
                std::to_string(static_cast<int>(top + frame.size.height - p.y))};
    }
    void moveTo(NSView* view, double x, double y)
    {
        const auto [sx, sy] = screen(view, x, y);
        ASSERT_EQ(RunProgram({"xdotool", "mousemove", "--sync", sx, sy}), 0);
    }
    // Clicks with the keys held (xdotool key names: shift, alt for option).
    void click(NSView* view, double x, double y, std::vector<std::string> keys = {})
    {
        moveTo(view, x, y);
        std::vector<std::string> command = {"xdotool"};
        for (const std::string& key : keys) command.insert(command.end(), {"keydown", key});
        command.insert(command.end(), {"click", "1"});
        for (const std::string& key : keys) command.insert(command.end(), {"keyup", key});
        ASSERT_EQ(RunProgram(command), 0);
    }
    bool actions(std::size_t count)
    {
        return runUntil([&] { return log->notes.size() >= count; });
    }

    NSAutoreleasePool* pool = nullptr;
    NSWindow* window = nil;
    ActionLog* log = nil;
    DelegateLog* delegate = nil;
    ProbedCheckButton* check = nil;
    TaVo_Switch* tabs = nil;
    TaVo_PushButton* push = nil;
    TaVo_GridSelector* parts = nil;
    TaVo_PadTriggerButton* pad = nil;
    TaVo_UpDownButton* stepper = nil;
};

TEST_F(ButtonsInXWindow, ClicksWithTheRealPointerAndKeys)
{
    click(check, 7, 7);
    ASSERT_TRUE(actions(1));
    EXPECT_EQ(check->integerValue(), 0);
    click(check, 7, 7, {"alt"});
    ASSERT_TRUE(actions(2));
    EXPECT_EQ(check->recordedModifier(), 4) << "option is the Alt key";
    EXPECT_EQ(check->integerValue(), 1);

    click(tabs, 100 + 10, 10); // the lamp of the right segment
    ASSERT_TRUE(actions(3));
    EXPECT_TRUE(tabs->toggleClicked());
    EXPECT_TRUE(tabs->getToggleForSegment(1));
    click(tabs, 150, 10);
    ASSERT_TRUE(actions(4));
    EXPECT_EQ(tabs->selectedSegment(), 1u);

    click(push, 30, 10);
    ASSERT_TRUE(actions(5));

    moveTo(parts, 33 * 2 + 16, 15);
    EXPECT_TRUE(runUntil([&] { return parts->highlightCell() == 2; }));
    click(parts, 33 * 2 + 16, 15);
    ASSERT_TRUE(actions(6));
    EXPECT_EQ(parts->activeCell(), 2);

    click(pad, 30, 5, {"shift"});
    EXPECT_TRUE(runUntil([&] {
        return std::find(delegate->messages.begin(), delegate->messages.end(), "padTriggerShiftClick") !=
               delegate->messages.end();
    }));
    click(pad, 30, 5); // a press and its release
    ASSERT_TRUE(actions(8));
    EXPECT_FALSE(pad->noteOnAction());

    click(stepper, 30, 10);
    ASSERT_TRUE(actions(9));
    EXPECT_TRUE(stepper->upClick());
    click(stepper, 5, 10);
    ASSERT_TRUE(actions(10));
    EXPECT_FALSE(stepper->upClick());

    EXPECT_EQ(log->notes, (std::vector<std::string>{"ProbedCheckButton", "ProbedCheckButton", "TaVo_Switch",
                                                     "TaVo_Switch", "TaVo_PushButton", "TaVo_GridSelector",
                                                     "TaVo_PadTriggerButton", "TaVo_PadTriggerButton",
                                                     "TaVo_UpDownButton", "TaVo_UpDownButton"}))
        << "the shift-click sent no press and no release";
    EXPECT_TRUE(ContainedExceptions().empty());
}

TEST_F(ButtonsInXWindow, TheScreenShowsTheNewState)
{
    const NSPoint middle = check->convertPointToView(NSMakePoint(7.5, 7.5), nil);
    // What the X server shows at the box's middle.
    auto shown = [&] {
        Display* display = XOpenDisplay(nullptr);
        const NSRect frame = window->frame();
        XImage* image = XGetImage(display, static_cast<Window>(window->nativeWindowID()), static_cast<int>(middle.x),
                                  static_cast<int>(frame.size.height - middle.y), 1, 1, AllPlanes, ZPixmap);
        const std::uint32_t pixel = image ? static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) | 0xFF000000u : 0;
        if (image) XDestroyImage(image);
        XCloseDisplay(display);
        return pixel;
    };
    const Colour on = ColourOf(TaVo_GUIStyle::sharedStyle()->targetOnColor());
    const Colour off = Over(ColourOf(TaVo_GUIStyle::sharedStyle()->targetOffColor()));
    EXPECT_TRUE(runUntil([&] { return PixelNear(shown(), on); })) << "ticked at first";
    click(check, 7, 7);
    ASSERT_TRUE(actions(1));
    // The faint off colour over the window's grey, once the window has drawn it.
    EXPECT_TRUE(runUntil([&] { return PixelNear(shown(), off); }));
    EXPECT_EQ(shown(), window->pixelAtPoint(middle));
}

} // namespace
