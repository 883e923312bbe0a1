// A headless window of 200 × 200 points with an autorelease pool, made key and
// shown, for the toolkit tests.
#pragma once

#include "support/Recorders.h"

#include <AppKit/TkEventDriver.h>

#include <CoreGraphics/CGBitmapContext.h>

#include <gtest/gtest.h>

inline NSRect R(double x, double y, double w, double h) { return NSMakeRect(x, y, w, h); }
inline NSPoint P(double x, double y) { return NSMakePoint(x, y); }

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pool = NSAutoreleasePool::alloc()->init();
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
        window = NSWindow::alloc()->initWithContentRect(R(0, 0, 200, 200), NSTitledWindowMask,
                                                        NSBackingStoreBuffered, NO);
        // Keeps the reference with the fixture: a case may close the window and the release in
        // TearDown still balances the alloc.
        window->setReleasedWhenClosed(NO);
        window->makeKeyAndOrderFront(nil);
        // The logs outlive a single case, so they are emptied last, after showing the window, and
        // a case sees only what it caused itself.
        EventLog().clear();
        AwakeLog().clear();
        NSPlatform::TakeLogMessages();
    }
    void TearDown() override
    {
        // Released before the pool, so whatever its teardown autoreleases is still drained.
        window->release();
        pool->release();
    }
    // Adds a recording view to the content view; the superview keeps it.
    RecordingView* add(const char* name, NSRect frame, NSView* into = nullptr)
    {
        // The returned pointer is borrowed: it stays good only while the superview, or a retain by
        // the case, holds the view.
        RecordingView* view = RecordingView::make(name, frame);
        (into ? into : window->contentView())->addSubview(view);
        view->release();
        return view;
    }
    bool logged(const std::string& part)
    {
        // Takes the messages out as it searches, so a second call sees only what was logged since
        // the first.
        for (const std::string& line : NSPlatform::TakeLogMessages())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    NSAutoreleasePool* pool = nullptr;
    NSWindow* window = nullptr;
};
