// Windows in a real X server: a private Xvfb started for the test program (skipped
// cleanly when none can be started), input from xdotool, pixels read back from the
// X window itself.
#include "support/Fixture.h"
#include "support/NibFiles.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// Runs a program with its arguments (no shell) and answers its exit status, -1
// when it could not be started.
int RunProgram(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One X server for the whole program.
class XServer : public ::testing::Environment {
public:
    // Xvfb chooses a free display itself and writes its number to a pipe
    // (-displayfd), so that test programs running side by side never share one.
    void SetUp() override
    {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid < 0) return;
        if (pid == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            std::string screen = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end && number.find('\n') == std::string::npos) {
            if (poll(&wait, 1, 100) <= 0) continue;
            char buffer[16];
            ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            number.append(buffer, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        if (number.empty() || number.find('\n') == std::string::npos) {
            TearDown();
            pid = -1;
            return;
        }
        std::string display = ":";
        display.append(number.substr(0, number.find('\n')));
        if (Display* d = XOpenDisplay(display.c_str())) {
            XCloseDisplay(d);
            setenv("DISPLAY", display.c_str(), 1);
            ready = true;
        }
    }
    void TearDown() override
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
    static inline bool ready = false;
    pid_t pid = -1;
};

::testing::Environment* const gServer = ::testing::AddGlobalTestEnvironment(new XServer);

enum class Backend { Headless, X11 };

class LoadedPanel : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::X11 && !XServer::ready) GTEST_SKIP() << "no X server could be started";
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
    }
    void TearDown() override
    {
        if (!pool) return;
        if (top) {
            for (id object : *top) object->release();
            top->release();
        }
        if (owner) owner->release();
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
        pool->release();
    }
    // Pumps the application's events until pred holds or the time is up.
    template <class Pred> bool RunUntil(Pred pred, double seconds = 5.0)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!pred() && std::chrono::steady_clock::now() < end) {
            NSAutoreleaseScope scope;
            if (NSEvent* e = NSApp->nextEventMatchingMask(NSAnyEventMask, NSDate::dateWithTimeIntervalSinceNow(0.02),
                                                         nil, YES))
                NSApp->sendEvent(e);
        }
        return pred();
    }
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
    RunUntil([&] { return view->drawCount > 0; });
    NSPoint inside = view->convertPointToView(NSMakePoint(25, 25), nil);
    EXPECT_EQ(owner->window->pixelAtPoint(inside), 0xFF20C040u);
    if (GetParam() != Backend::X11) return;
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    auto [x, y] = ScreenPoint(inside);
    NSRect frame = owner->window->frame();
    int top = kScreenHeight - static_cast<int>(frame.origin.y + frame.size.height);
    XImage* image = XGetImage(d, static_cast<Window>(owner->window->nativeWindowID()), x - static_cast<int>(frame.origin.x),
                              y - top, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(XGetPixel(image, 0, 0) & 0xFFFFFF, 0x20C040u);
    XDestroyImage(image);
    XCloseDisplay(d);
}

INSTANTIATE_TEST_SUITE_P(Backends, LoadedPanel, ::testing::Values(Backend::Headless, Backend::X11),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return info.param == Backend::X11 ? "X11" : "Headless";
                         });

} // namespace
