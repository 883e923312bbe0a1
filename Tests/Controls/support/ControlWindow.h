// A headless window of 200 × 200 points, made key and shown, with an autorelease
// pool and an action log, for the control tests: controls placed in it are aimed at
// the log, and points and pixels can be given in a control's own coordinates.
#pragma once

#include "support/ActionLog.h"
#include "support/Pixels.h"

#include <AppKit/AppKit.h>
#include <AppKit/TkEventDriver.h>

#include <gtest/gtest.h>

class ControlWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pool = NSAutoreleasePool::alloc()->init();
        NSApplicationLoad();
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
        window = NSWindow::alloc()->initWithContentRect(NSMakeRect(0, 0, 200, 200), NSTitledWindowMask,
                                                        NSBackingStoreBuffered, NO);
        window->setReleasedWhenClosed(NO);
        window->makeKeyAndOrderFront(nil);
        log = ActionLog::allocInit();
    }
    void TearDown() override
    {
        window->close();
        window->release();
        log->release();
        pool->release();
    }
    // Puts a control (owned by the caller until now) into the window, aimed at the log.
    template <class Control> Control* place(Control* control)
    {
        window->contentView()->addSubview(control);
        control->release();
        log->listenTo(control);
        return control;
    }
    // A new control of the frame in the window, aimed at the log, once the run loop
    // has had its turn.
    template <class Control> Control* make(NSRect frame)
    {
        auto* control = place(static_cast<Control*>(Control::alloc()->initWithFrame(frame)));
        TkEventDriver::runLoop();
        return control;
    }
    // A point of view's coordinates in the window's.
    NSPoint in(NSView* view, double x, double y) const { return view->convertPointToView(NSMakePoint(x, y), nil); }
    // The window pixel that covers the point of view's coordinates, after a display.
    std::uint32_t pixel(NSView* view, double x, double y)
    {
        window->display();
        return PixelCovering(view, x, y);
    }

    NSAutoreleasePool* pool = nullptr;
    NSWindow* window = nil;
    ActionLog* log = nil;
};
