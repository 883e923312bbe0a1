// A headless window, shown and key, with an autorelease pool, for the benchmarks that
// draw controls the way the editor's window does.
#pragma once

#include <AppKit/AppKit.h>

class HeadlessWindow {
public:
    explicit HeadlessWindow(NSSize size)
    {
        NSApplicationLoad();
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
        window = NSWindow::alloc()->initWithContentRect(NSMakeRect(0, 0, size.width, size.height), NSTitledWindowMask,
                                                        NSBackingStoreBuffered, NO);
        window->setReleasedWhenClosed(NO);
        window->makeKeyAndOrderFront(nil);
    }
    ~HeadlessWindow()
    {
        window->close();
        window->release();
    }
    HeadlessWindow(const HeadlessWindow&) = delete;
    HeadlessWindow& operator=(const HeadlessWindow&) = delete;

    // Adds an owned view to the content view, which takes it.
    template <class View> View* add(View* view)
    {
        window->contentView()->addSubview(view);
        view->release();
        return view;
    }

    NSAutoreleaseScope pool;
    NSWindow* window = nil;
};
