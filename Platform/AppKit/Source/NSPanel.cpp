/*
 * Sets up a window that is not released on closing unless a coder says otherwise, with a floating
 * switch that picks its level.
 */
#include <AppKit/NSPanel.h>

#include <AppKit/NSCoder.h>

#include <Foundation/NSString.h>

NSPanel* NSPanel::initWithContentRect(NSRect contentRect, NSUInteger styleMask, NSBackingStoreType backing, BOOL defer)
{
    if (!NSWindow::initWithContentRect(contentRect, styleMask, backing, defer)) return nil;
    setReleasedWhenClosed(NO);
    return this;
}

NSPanel* NSPanel::initWithCoder(NSCoder* coder)
{
    if (!NSWindow::initWithCoder(coder)) return nil;
    // When the key is present, what NSWindow's initWithCoder made of it stands.
    if (!coder->containsValueForKey("releasedWhenClosed"_ns)) setReleasedWhenClosed(NO);
    setFloatingPanel(coder->decodeBoolForKey("floatingPanel"_ns));
    return this;
}

void NSPanel::setFloatingPanel(BOOL flag)
{
    // Replaces a level set earlier, so a different level has to be set after this call.
    mFloating = flag;
    setLevel(flag ? NSFloatingWindowLevel : NSNormalWindowLevel);
}
