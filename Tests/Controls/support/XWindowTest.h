// A real X window on the program's private X server for the controls' X11 tests:
// controls placed in it are aimed at an action log, and a user's pointer and keys
// come from xdotool. The program registers the server (TestSupport/PrivateXServer.h);
// a test fails at once when the server cannot be had, is skipped only when Xvfb is not
// installed, and fails when the X server reported an error.
#pragma once

#include "support/ActionLog.h"

#include <AppKit/AppKit.h>

#include <TestSupport/AppEvents.h>
#include <TestSupport/PrivateXServer.h>
#include <TestSupport/RunProgram.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

class XWindowTest : public ::testing::Test {
protected:
    // How long a test waits for the window to show or an event to arrive: only a
    // failure waits it out, however loaded the machine.
    static constexpr double kEventWaitSeconds = 60.0;

    void SetUp() override
    {
        TK_NEEDS_X_SERVER();
        NSApplicationLoad();
        NSApplication::setWindowBackend(NSWindowBackendKind::X11);
        log = ActionLog::allocInit();
    }
    void TearDown() override
    {
        if (window) {
            window->close();
            window->release();
        }
        if (log) log->release();
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
        if (PrivateXServer::Running()) {
            EXPECT_EQ(PrivateXServer::TakeErrors(), "");
        }
    }

    // A borderless window of the frame (screen points, origin lower left), not shown yet.
    void makeWindow(NSRect frame)
    {
        window = NSWindow::alloc()->initWithContentRect(frame, NSBorderlessWindowMask, NSBackingStoreBuffered, NO);
        window->setReleasedWhenClosed(NO);
    }
    // Puts a control (owned by the caller until now) into the window, aimed at the log.
    template <class Control> Control* add(Control* control)
    {
        EXPECT_NE(control, nil);
        if (!control) return nil;
        window->contentView()->addSubview(control);
        control->release();
        log->listenTo(control);
        return control;
    }
    template <class Control> Control* add(NSRect frame)
    {
        return add(static_cast<Control*>(Control::alloc()->initWithFrame(frame)));
    }
    // Shows the window on the X server and waits until the server has mapped it.
    void showWindow()
    {
        window->makeKeyAndOrderFront(nil);
        ASSERT_TRUE(window->isX11Window()) << "the toolkit could not show its window on the X server";
        ASSERT_TRUE(runUntil([&] { return viewable(); })) << "the window never showed";
    }

    // Pumps the application's events until done holds or the time is up.
    template <class Done> static bool runUntil(Done done, double seconds = kEventWaitSeconds)
    {
        return PumpEventsUntil(done, seconds);
    }
    static void pump(double seconds) { PumpEvents(seconds); }

    // Runs xdotool with the arguments; the test fails when it does not succeed.
    static void xdotool(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "xdotool");
        std::string command;
        for (const std::string& a : arguments) command += (command.empty() ? "" : " ") + a;
        ASSERT_EQ(RunProgram(arguments), 0) << command;
    }
    // xdotool's words for moving the pointer to a point of the view's coordinates
    // (the window's when view is nil), waiting until the move has arrived. A pointer
    // already there is not waited for: xdotool would wait for a move that never comes
    // until its own time-out (some 15 s).
    std::vector<std::string> moveTo(NSView* view, double x, double y) const
    {
        const NSPoint p = view ? view->convertPointToView(NSMakePoint(x, y), nil) : NSMakePoint(x, y);
        const NSRect content = window->contentView()->frame();
        const std::pair<int, int> to{static_cast<int>(p.x), static_cast<int>(content.size.height - p.y)};
        const bool there = lastPointer == to;
        lastPointer = to;
        std::vector<std::string> words{"mousemove", "--sync", "--window", std::to_string(window->nativeWindowID()),
                                       std::to_string(to.first), std::to_string(to.second)};
        if (there) words.erase(words.begin() + 1);
        return words;
    }
    // Several xdotool commands in one run of it.
    static std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts)
    {
        std::vector<std::string> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    NSAutoreleaseScope pool; // first: drained after everything else
    NSWindow* window = nil;
    mutable std::optional<std::pair<int, int>> lastPointer; // where moveTo last sent the pointer
    ActionLog* log = nil;

private:
    bool viewable() const;
};

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>

inline bool XWindowTest::viewable() const
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XWindowAttributes attributes{};
    const bool shown = XGetWindowAttributes(display, static_cast<Window>(window->nativeWindowID()), &attributes) &&
                       attributes.map_state == IsViewable;
    XCloseDisplay(display);
    return shown;
}
