// The headless control window for the buttons, switches, selectors and pads: controls
// made at a frame and aimed at an action log, points and pixels given in a control's
// own coordinates, and the contained-exception log emptied before each test.
#pragma once

#include "support/ActionLog.h"
#include "support/ControlWindow.h"
#include "support/DelegateLog.h"
#include "support/ColourPixels.h"

#include <cmath>

class ButtonWindowTest : public ControlWindowTest {
protected:
    void SetUp() override
    {
        ControlWindowTest::SetUp();
        log = ActionLog::allocInit();
        delegate = DelegateLog::allocInit();
        NSPlatform::TakeLogMessages();
    }
    void TearDown() override
    {
        ControlWindowTest::TearDown();
        log->release();
        delegate->release();
    }
    // A new control of the frame in the window, aimed at the log.
    template <class Control> Control* make(NSRect frame)
    {
        auto* control = place(static_cast<Control*>(Control::alloc()->initWithFrame(frame)));
        log->listenTo(control);
        TkEventDriver::runLoop();
        return control;
    }
    // A point of view's coordinates in the window's.
    NSPoint in(NSView* view, double x, double y) const { return view->convertPointToView(NSMakePoint(x, y), nil); }
    // The window pixel that covers the point of view's coordinates, after a display.
    std::uint32_t pixel(NSView* view, double x, double y)
    {
        window->display();
        const NSPoint p = in(view, x, y);
        return window->pixelAtPoint(NSMakePoint(std::floor(p.x), std::floor(p.y)));
    }

    ActionLog* log = nil;
    DelegateLog* delegate = nil;
};
