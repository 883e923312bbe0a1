// A headless window of 200 × 200 points, made key and shown, with an autorelease
// pool, for the control tests; and a target that writes down each action it gets.
#pragma once

#include "TaVo_BaseControl.h"

#include <AppKit/AppKit.h>
#include <AppKit/TkEventDriver.h>

#include <gtest/gtest.h>

#include <vector>

// Receives "changed:" and notes the sender's gesture code (as the controllers read
// it, inside the action) and what the test asks to note with it.
class ActionRecorder : public NSSubclass<ActionRecorder, NSObject> {
public:
    static NSClassTable<ActionRecorder> classTable()
    {
        return {.methods = {{"changed:", &ActionRecorder::changed}}};
    }
    void changed(id sender)
    {
        auto* control = dynamic_cast<TaVo_BaseControl*>(sender);
        codes.push_back(control ? control->getAutomationGesture() : 99u);
        values.push_back(control ? control->floatValue() : -1.0f);
    }
    std::vector<AutomationGesture> codes;
    std::vector<float> values;
};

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
        recorder = ActionRecorder::allocInit();
    }
    void TearDown() override
    {
        window->close();
        window->release();
        recorder->release();
        pool->release();
    }
    // Puts a control (owned by the caller until now) into the window, aimed at the recorder.
    template <class Control> Control* place(Control* control)
    {
        window->contentView()->addSubview(control);
        control->release();
        control->setTarget(recorder);
        control->setAction(sel("changed:"));
        return control;
    }

    NSAutoreleasePool* pool = nullptr;
    NSWindow* window = nil;
    ActionRecorder* recorder = nil;
};
