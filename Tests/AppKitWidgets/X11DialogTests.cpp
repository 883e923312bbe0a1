// The toolkit's file dialog and menu window in a real X server: a private Xvfb
// started for the test program (skipped cleanly when none can be started). The
// dialogs come up as X windows by themselves, because no presenter is installed;
// the user's clicks are queued as events once each is up.
#include <AppKit/NSApplication.h>
#include <AppKit/NSDialogPresenters.h>
#include <AppKit/NSEvent.h>
#include <AppKit/NSFilePanelPresenter.h>
#include <AppKit/NSMenuPresenter.h>
#include <AppKit/NSPanel.h>
#include <AppKit/NSPopUpButton.h>
#include <AppKit/NSSavePanel.h>
#include <AppKit/NSWindow.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSString.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// After everything else: Xlib's macros (None, Status, ...) would clash with them.
#include <X11/Xlib.h>

namespace {

class XServer : public ::testing::Environment {
public:
    // Xvfb picks a free display and writes its number to a pipe (-displayfd).
    void SetUp() override
    {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid < 0) return;
        if (pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end && number.find('\n') == std::string::npos) {
            if (poll(&wait, 1, 100) <= 0) continue;
            char buffer[16];
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            number.append(buffer, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) {
            TearDown();
            return;
        }
        std::string display = ":";
        display.append(number, 0, number.find('\n'));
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

void PostClick(NSPanel* window, NSInteger tag)
{
    NSView* button = window->contentView()->viewWithTag(tag);
    ASSERT_NE(button, nil);
    const NSRect bounds = button->bounds();
    const NSPoint point = button->convertPointToView(NSMakePoint(bounds.size.width / 2, bounds.size.height / 2), nil);
    for (NSEventType type : {NSLeftMouseDown, NSLeftMouseUp})
        NSApplication::sharedApplication()->postEvent(
            NSEvent::mouseEventWithType(type, point, 0, 1.0, window->windowNumber(), nil, 0, 1, 1.0f), NO);
}

class X11DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!XServer::ready) GTEST_SKIP() << "no X server could be started";
        NSApplication::setWindowBackend(NSWindowBackendKind::X11);
        NSApplicationLoad();
        previousPanels = NSFilePanelPresenter::setCurrent(nullptr);
        previousMenus = NSMenuPresenter::setCurrent(nullptr);
    }
    void TearDown() override
    {
        if (!XServer::ready) return;
        NSFilePanelPresenter::setCurrent(previousPanels);
        NSMenuPresenter::setCurrent(previousMenus);
        NSFilePanelDialogPresenter::shared().willRunDialog = nullptr;
        NSMenuWindowPresenter::shared().willRunMenu = nullptr;
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
    }

    NSAutoreleaseScope pool;
    NSFilePanelPresenter* previousPanels = nullptr;
    NSMenuPresenter* previousMenus = nullptr;
};

TEST_F(X11DialogTest, SavePanelShowsTheToolkitsDialogInAnXWindow)
{
    ASSERT_EQ(NSFilePanelPresenter::current(), &NSFilePanelDialogPresenter::shared());
    bool shownInX = false;
    NSFilePanelDialogPresenter::shared().willRunDialog = [&](NSPanel* dialog) {
        shownInX = dialog->isX11Window() && dialog->nativeWindowID() != 0;
        PostClick(dialog, 1);
    };
    const std::string folder = std::filesystem::temp_directory_path().string();
    NSSavePanel* panel = NSSavePanel::savePanel();
    panel->setRequiredFileType("tkpl"_ns);
    ASSERT_EQ(panel->runModalForDirectory(NSString::stringWithStdString(folder), "tk-x11-dialog-Groove"_ns),
              NSFileHandlingPanelOKButton);
    EXPECT_TRUE(shownInX);
    EXPECT_EQ(panel->filename()->stdString(),
              (std::filesystem::path(folder) / "tk-x11-dialog-Groove.tkpl").string());
}

TEST_F(X11DialogTest, PopUpButtonOpensTheMenuWindow)
{
    NSWindow* window = static_cast<NSWindow*>(
        NSWindow::alloc()->initWithContentRect(NSMakeRect(50, 50, 300, 100), NSTitledWindowMask, NSBackingStoreBuffered, NO));
    NSView* content = NSView::alloc()->initWithFrame(NSMakeRect(0, 0, 300, 100));
    window->setContentView(content);
    content->release();
    auto* popUp = static_cast<NSPopUpButton*>(NSPopUpButton::alloc()->initWithFrame(NSMakeRect(10, 40, 120, 22)));
    content->addSubview(popUp);
    popUp->release();
    for (const char* title : {"Omni", "1", "2"}) popUp->addItemWithTitle(NSString::stringWithUTF8String(title));
    window->makeKeyAndOrderFront(nil);

    bool shownInX = false;
    NSMenuWindowPresenter::shared().willRunMenu = [&](NSPanel* menuWindow) {
        shownInX = menuWindow->isX11Window();
        PostClick(menuWindow, 3);
    };
    popUp->mouseDown(NSEvent::mouseEventWithType(NSLeftMouseDown, NSMakePoint(20, 50), 0, 1.0, window->windowNumber(),
                                                 nil, 0, 1, 1.0f));
    EXPECT_TRUE(shownInX);
    EXPECT_EQ(popUp->indexOfSelectedItem(), 2);
    window->close();
}

} // namespace
