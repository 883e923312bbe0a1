// Windows in a real X server: a private Xvfb started for the test program (the X11
// cases skip when Xvfb is not installed), input from xdotool, pixels read back from
// the X window itself.
#include "support/Fixture.h"
#include "support/NibFiles.h"

#include <TestSupport/AppEvents.h>
#include <TestSupport/PrivateXServer.h>
#include <TestSupport/RunProgram.h>

#include <string>

// Last: Xlib's macros (None, Bool, Status) would clash with other headers.
#include <X11/Xlib.h>

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
// How long a test waits for a window to draw or a click to arrive: only a failure
// waits it out, however loaded the machine.
constexpr double kEventWaitSeconds = 60.0;

::testing::Environment* const gServer =
    ::testing::AddGlobalTestEnvironment(new PrivateXServer(kScreenWidth, kScreenHeight));

enum class Backend { Headless, X11 };

class LoadedPanel : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::X11) TK_NEEDS_X_SERVER();
        pool = NSAutoreleasePool::alloc()->init();
        NSApplication::setWindowBackend(GetParam() == Backend::X11 ? NSWindowBackendKind::X11
                                                                   : NSWindowBackendKind::Headless);
        RecordingView::classObject();
        NibController::classObject();
        path = WriteFile(NibFolder() + "/X11Panel.nib", PanelNib());
        owner = NibController::allocInit();
        NSNib* nib = NSNib::alloc()->initWithContentsOfFile(NSString::stringWithStdString(path));
        ASSERT_NE(nib, nil);
        ASSERT_TRUE(nib->instantiateNibWithOwner(owner, &top));
        top->retain();
        nib->release();
        owner->window->makeKeyAndOrderFront(nil);
        if (GetParam() == Backend::X11) {
            ASSERT_TRUE(owner->window->isX11Window()) << "the toolkit could not show its window on the X server";
        }
    }
    void TearDown() override
    {
        EXPECT_EQ(PrivateXServer::TakeErrors(), "");
        if (!pool) return;
        if (top) {
            for (id object : *top) object->release();
            top->release();
        }
        if (owner) owner->release();
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
        pool->release();
    }
    template <class Pred> bool RunUntil(Pred pred) { return PumpEventsUntil(pred, kEventWaitSeconds); }
    // A point of the window in screen pixels (origin top left).
    std::pair<int, int> ScreenPoint(NSPoint inWindow)
    {
        NSRect frame = owner->window->frame();
        int top = kScreenHeight - static_cast<int>(frame.origin.y + frame.size.height);
        return {static_cast<int>(frame.origin.x + inWindow.x), top + static_cast<int>(frame.size.height - inWindow.y)};
    }
    void Click(NSPoint inWindow)
    {
        if (GetParam() == Backend::Headless) {
            TkEventDriver(owner->window).click(inWindow);
            return;
        }
        auto [x, y] = ScreenPoint(inWindow);
        ASSERT_EQ(RunProgram({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"}), 0);
    }

    NSAutoreleasePool* pool = nullptr;
    std::string path;
    NibController* owner = nullptr;
    NSArray* top = nil;
};

TEST_P(LoadedPanel, ClickOnTheButtonSendsItsActionWithTheButtonAsSender)
{
    EXPECT_EQ(owner->window->isX11Window(), GetParam() == Backend::X11);
    NSPoint centre = owner->button->convertPointToView(NSMakePoint(40, 12), nil);
    Click(centre);
    ASSERT_TRUE(RunUntil([&] { return !owner->senders.empty(); }));
    ASSERT_EQ(owner->senders.size(), 1u);
    EXPECT_EQ(owner->senders[0], owner->button);
    owner->window->close();
    EXPECT_FALSE(owner->window->isVisible());
}

TEST_P(LoadedPanel, WhatTheWindowDrawsShowsOnTheScreen)
{
    auto* view = static_cast<RecordingView*>(owner->view);
    view->fillRGB = 0x20C040;
    view->drawCount = 0;
    view->setNeedsDisplay(YES);
    ASSERT_TRUE(RunUntil([&] { return view->drawCount > 0; }));
    NSPoint inside = view->convertPointToView(NSMakePoint(25, 25), nil);
    EXPECT_EQ(owner->window->pixelAtPoint(inside), 0xFF20C040u);
    if (GetParam() != Backend::X11) return;
    // A round trip on the toolkit's connection: the server has done its drawing.
    owner->window->mouseLocationOutsideOfEventStream();
    auto [x, y] = ScreenPoint(inside);
    NSRect frame = owner->window->frame();
    int top = kScreenHeight - static_cast<int>(frame.origin.y + frame.size.height);
    const XWindowPixels shown = PrivateXServer::ReadWindow(owner->window->nativeWindowID(),
                                                           x - static_cast<int>(frame.origin.x), y - top, 1, 1);
    ASSERT_EQ(shown.problem, "");
    EXPECT_EQ(shown.at(0, 0), 0x20C040u);
}

TEST(X11WindowPlace, AWindowThatChangesSizeKeepsItsBottomLeftCorner)
{
    TK_NEEDS_X_SERVER();
    NSAutoreleaseScope pool;
    NSApplication::setWindowBackend(NSWindowBackendKind::X11);
    auto* window = static_cast<NSWindow*>(NSWindow::alloc()->initWithContentRect(
        NSMakeRect(120, 200, 100, 50), NSTitledWindowMask, NSBackingStoreBuffered, NO));
    window->setReleasedWhenClosed(NO);
    ASSERT_TRUE(window->isX11Window());
    // Taller than the room above the corner's first top edge allows when growing down.
    window->setContentSize(NSMakeSize(300, 240));
    window->orderFront(nil);
    window->mouseLocationOutsideOfEventStream(); // a round trip: the server has the new place
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    int x = 0;
    int top = 0;
    ::Window child = 0;
    XWindowAttributes attributes{};
    XTranslateCoordinates(display, window->nativeWindowID(), DefaultRootWindow(display), 0, 0, &x, &top, &child);
    XGetWindowAttributes(display, window->nativeWindowID(), &attributes);
    XCloseDisplay(display);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(kScreenHeight - (top + attributes.height), 200) << "the bottom edge stays 200 above the screen's";
    EXPECT_EQ(attributes.width, 300);
    EXPECT_EQ(attributes.height, 240);
    EXPECT_TRUE(NSEqualRects(window->frame(), NSMakeRect(120, 200, 300, 240)));
    window->close();
    window->release();
    NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
}

INSTANTIATE_TEST_SUITE_P(Backends, LoadedPanel, ::testing::Values(Backend::Headless, Backend::X11),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return info.param == Backend::X11 ? "X11" : "Headless";
                         });

} // namespace
