// A secondary window: not released when closed, optionally floating above the
// others (the X11 backend asks the window manager to keep it on top).
#pragma once

#include <AppKit/NSWindow.h>

class NSPanel : public NSSubclass<NSPanel, NSWindow> {
public:
    NSPanel* initWithContentRect(NSRect contentRect, NSUInteger styleMask, NSBackingStoreType backing,
                                 BOOL defer) override;
    // Besides the window's settings: "floatingPanel" (see NSNib.h).
    NSPanel* initWithCoder(NSCoder* coder) override;

    BOOL isFloatingPanel() const noexcept { return mFloating; }
    void setFloatingPanel(BOOL flag);
    BOOL becomesKeyOnlyIfNeeded() const noexcept { return mBecomesKeyOnlyIfNeeded; }
    void setBecomesKeyOnlyIfNeeded(BOOL flag) noexcept { mBecomesKeyOnlyIfNeeded = flag; }

private:
    bool mFloating = false;
    bool mBecomesKeyOnlyIfNeeded = false;
};
