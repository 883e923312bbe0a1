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

// A window made at (120, 200), 100 x 50, that then takes a new content size.
struct Growth {
    const char* name;
    int width;
    int height;
    int bottom; // the bottom edge above the screen's, in pixels, once shown
};

void PrintTo(const Growth& g, std::ostream* os) { *os << g.name; }

class X11WindowPlace : public ::testing::TestWithParam<Growth> {};

TEST_P(X11WindowPlace, AWindowThatChangesSizeKeepsItsBottomLeftCornerAndItsTopOnTheScreen)
{
    TK_NEEDS_X_SERVER();
    const Growth& g = GetParam();
    NSAutoreleaseScope pool;
    NSApplication::setWindowBackend(NSWindowBackendKind::X11);
    auto* window = static_cast<NSWindow*>(NSWindow::alloc()->initWithContentRect(
        NSMakeRect(120, 200, 100, 50), NSTitledWindowMask, NSBackingStoreBuffered, NO));
    window->setReleasedWhenClosed(NO);
    ASSERT_TRUE(window->isX11Window());
    window->setContentSize(NSMakeSize(g.width, g.height));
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
    EXPECT_EQ(kScreenHeight - (top + attributes.height), g.bottom);
    EXPECT_GE(top, 0) << "the top edge is on the screen";
    EXPECT_EQ(attributes.width, g.width);
    EXPECT_EQ(attributes.height, g.height);
    EXPECT_TRUE(NSEqualRects(window->frame(), NSMakeRect(120, 200, g.width, g.height)));
    window->close();
    window->release();
    NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
}

INSTANTIATE_TEST_SUITE_P(
    X11Window, X11WindowPlace,
    ::testing::Values(
        // Taller than the room below the first top edge: it grows up from its corner.
        Growth{"WithRoomAboveItGrowsUp", 300, 240, 200},
        // Its top just reaches the screen's.
        Growth{"ToTheTopOfTheScreen", 300, 280, 200},
        // Taller than the room above its corner: its top edge stops at the screen's.
        Growth{"PastTheTopItMovesDown", 500, 400, kScreenHeight - 400},
        // Taller than the screen: its top edge is the screen's, its bottom goes below.
        Growth{"TallerThanTheScreen", 300, kScreenHeight + 60, -60}),
    [](const ::testing::TestParamInfo<Growth>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Backends, LoadedPanel, ::testing::Values(Backend::Headless, Backend::X11),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return info.param == Backend::X11 ? "X11" : "Headless";
                         });

} // namespace
