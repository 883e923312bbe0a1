// The bar slider and the segment editor in a real X window on a private Xvfb, driven by
// the X pointer (xdotool): the hover, a drag with the pointer hidden, an option-click
// with the Alt key (the backend's option), wheel notches, and the segment editor's
// handles showing under the pointer. Skipped when no X server can be started.
#include "TaVo_BarSlider.h"
#include "TaVo_LineView.h"

#include "support/ControlWindow.h"

#include <chrono>
#include <string>
#include <vector>

#include "support/PrivateXServer.h" // last: it brings Xlib

namespace {

::testing::Environment* const gServer = ::testing::AddGlobalTestEnvironment(new PrivateXServer);

// Runs xdotool with the arguments (no shell); its exit status, −1 when it cannot run.
int Xdotool(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "xdotool");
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

class SlidersInX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateXServer::ready()) GTEST_SKIP() << "no X server could be started";
        pool = NSAutoreleasePool::alloc()->init();
        NSApplicationLoad();
        NSApplication::setWindowBackend(NSWindowBackendKind::X11);
        window = NSWindow::alloc()->initWithContentRect(NSMakeRect(100, 100, 300, 200), NSBorderlessWindowMask,
                                                        NSBackingStoreBuffered, NO);
        window->setReleasedWhenClosed(NO);
        recorder = ActionRecorder::allocInit();
        slider = add(static_cast<TaVo_BarSlider*>(TaVo_BarSlider::alloc()->initWithFrame(NSMakeRect(20, 40, 20, 120))));
        slider->setSplitSlider(YES);
        view = add(static_cast<TaVo_LineView*>(TaVo_LineView::alloc()->initWithFrame(NSMakeRect(80, 40, 160, 100))));
        window->makeKeyAndOrderFront(nil);
        ASSERT_TRUE(window->isX11Window());
        pump(0.3);
        // Start outside the window (a synchronous move to where the pointer already is
        // would wait for a motion that never comes).
        ASSERT_EQ(Xdotool({"mousemove", "0", "0"}), 0);
        pump(0.1);
    }
    void TearDown() override
    {
        if (!pool) return;
        Xdotool({"mouseup", "1"});
        window->close();
        window->release();
        recorder->release();
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
        pool->release();
    }
    template <class Control> Control* add(Control* control)
    {
        window->contentView()->addSubview(control);
        control->release();
        control->setTarget(recorder);
        control->setAction(sel("changed:"));
        return control;
    }
    void pump(double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            NSAutoreleaseScope scope;
            if (NSEvent* e = NSApp->nextEventMatchingMask(NSAnyEventMask, NSDate::dateWithTimeIntervalSinceNow(0.02),
                                                         nil, YES))
                NSApp->sendEvent(e);
        }
    }
    template <class Pred> bool pumpUntil(Pred pred, double seconds = 3)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!pred() && std::chrono::steady_clock::now() < end) pump(0.02);
        return pred();
    }
    // A window point in screen pixels (origin top left).
    std::vector<std::string> screen(NSPoint inWindow) const
    {
        const NSRect frame = window->frame();
        const int top = PrivateXServer::kScreenHeight - static_cast<int>(frame.origin.y + frame.size.height);
        return {std::to_string(static_cast<int>(frame.origin.x + inWindow.x)),
                std::to_string(top + static_cast<int>(frame.size.height - inWindow.y))};
    }
    void move(NSPoint inWindow)
    {
        const auto at = screen(inWindow);
        ASSERT_EQ(Xdotool({"mousemove", "--sync", at[0], at[1]}), 0);
        pump(0.05);
    }
    // A point of the slider (its own coordinates) in the window.
    NSPoint onSlider(double y) const { return slider->convertPointToView(NSMakePoint(10, y), nil); }

    NSAutoreleasePool* pool = nullptr;
    NSWindow* window = nil;
    ActionRecorder* recorder = nil;
    TaVo_BarSlider* slider = nullptr;
    TaVo_LineView* view = nullptr;
};

TEST_F(SlidersInX11, TheRealPointerHighlightsDragsWithTheCursorHiddenAndReleases)
{
    move(onSlider(59.5)); // on the handle at 0.5
    ASSERT_TRUE(pumpUntil([&] { return slider->isHighlighted(); }));
    ASSERT_EQ(Xdotool({"mousedown", "1"}), 0);
    ASSERT_TRUE(pumpUntil([&] { return slider->mouseButtonDown(); }));
    EXPECT_EQ(NSCursor::hideCount(), 1);
    move(onSlider(79.5));
    move(onSlider(89.5));
    ASSERT_EQ(Xdotool({"mouseup", "1"}), 0);
    ASSERT_TRUE(pumpUntil([&] { return !slider->mouseButtonDown(); }));
    EXPECT_EQ(NSCursor::hideCount(), 0);
    EXPECT_NEAR(slider->floatValue(), 0.5 + 30 / 101.0, 1e-6);
    ASSERT_GE(recorder->codes.size(), 3u);
    EXPECT_EQ(recorder->codes.front(), kGestureBegin);
    EXPECT_EQ(recorder->codes.back(), kGestureEnd);
    for (std::size_t i = 1; i + 1 < recorder->codes.size(); ++i) EXPECT_EQ(recorder->codes[i], kGestureValueChange);
}

TEST_F(SlidersInX11, AltClickResetsAndWheelNotchesStepAndLeavingEndsTheGesture)
{
    slider->setFloatValue(0.9f);
    move(onSlider(30));
    ASSERT_EQ(Xdotool({"keydown", "alt", "click", "1", "keyup", "alt"}), 0);
    ASSERT_TRUE(pumpUntil([&] { return recorder->codes.size() >= 2; }));
    EXPECT_FLOAT_EQ(slider->floatValue(), 0.5f) << "option at the press: the split slider's centre";
    recorder->codes.clear();
    ASSERT_EQ(Xdotool({"click", "4", "click", "4", "click", "5"}), 0); // two notches up, one down
    ASSERT_TRUE(pumpUntil([&] { return recorder->codes.size() >= 3; }));
    EXPECT_NEAR(slider->floatValue(), 0.51, 1e-6);
    move(NSMakePoint(290, 190));
    ASSERT_TRUE(pumpUntil([&] { return recorder->codes.size() >= 4; }));
    EXPECT_EQ(recorder->codes, (std::vector<AutomationGesture>{1, 0, 0, 2}));
}

TEST_F(SlidersInX11, TheSegmentEditorShowsItsHandlesUnderThePointer)
{
    EXPECT_FALSE(view->isHighlighted());
    move(view->convertPointToView(NSMakePoint(100, 50), nil));
    ASSERT_TRUE(pumpUntil([&] { return view->isHighlighted(); }));
    // The window sets the view's tracking again from where the X pointer is now.
    window->invalidateCursorRectsForView(view);
    move(view->convertPointToView(NSMakePoint(101, 50), nil));
    EXPECT_TRUE(view->isHighlighted());
    move(NSMakePoint(290, 190));
    ASSERT_TRUE(pumpUntil([&] { return !view->isHighlighted(); }));
}

} // namespace
