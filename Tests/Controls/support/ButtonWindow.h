// The control window for the buttons, switches, selectors and pads: a delegate that
// answers all their messages, and the contained-exception log emptied before each test.
#pragma once

#include "support/ControlWindow.h"
#include "support/DelegateLog.h"

class ButtonWindowTest : public ControlWindowTest {
protected:
    void SetUp() override
    {
        ControlWindowTest::SetUp();
        delegate = DelegateLog::allocInit();
        NSPlatform::TakeLogMessages();
    }
    void TearDown() override
    {
        ControlWindowTest::TearDown();
        delegate->release();
    }

    DelegateLog* delegate = nil;
};
