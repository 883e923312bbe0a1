/*
 * Chooses who shows pop-up menus, by the same precedence as for file panels, and provides a
 * presenter that answers from a queue of prepared choices without showing anything. Each scripted
 * call records the menu it was given and uses up one choice.
 */
#include <AppKit/NSMenuPresenter.h>
#include <AppKit/NSScriptedMenuPresenter.h>

#include <AppKit/NSApplication.h>
#include <AppKit/NSDialogPresenters.h>
#include <AppKit/NSMenu.h>
#include <AppKit/NSMenuItem.h>

#include <Foundation/NSString.h>

namespace {
NSMenuPresenter* gPresenter = nullptr; // main thread only
}

NSMenuPresenter* NSMenuPresenter::current() noexcept
{
    if (gPresenter) return gPresenter;
    if (NSApplication::windowBackend() == NSWindowBackendKind::X11) return &NSMenuWindowPresenter::shared();
    return nullptr;
}

// The caller keeps ownership and must unset a presenter before destroying it.
NSMenuPresenter* NSMenuPresenter::setCurrent(NSMenuPresenter* presenter) noexcept
{
    NSMenuPresenter* previous = gPresenter;
    gPresenter = presenter;
    return previous;
}

NSMenuItem* NSScriptedMenuPresenter::popUpMenu(NSMenu* menu, NSInteger selectedIndex, NSRect, NSView*,
                                               BOOL pullsDown)
{
    Shown shown;
    shown.selectedIndex = selectedIndex;
    shown.pullsDown = pullsDown;
    for (NSInteger i = 0; i < menu->numberOfItems(); ++i) {
        NSMenuItem* item = menu->itemAtIndex(i);
        shown.titles.push_back(item->isSeparatorItem() ? "-" : item->title()->stdString());
    }
    // Recorded even when no choice is waiting, so every call leaves a trace.
    mShown.push_back(std::move(shown));
    if (mChoices.empty()) return nil;
    Choice choice = std::move(mChoices.front());
    mChoices.pop_front();
    if (choice.titles.empty()) {
        // Without titles the choice is an index into the top menu, where separators count as well.
        if (choice.index < 0 || choice.index >= menu->numberOfItems()) return nil;
        return menu->itemAtIndex(choice.index);
    }
    NSMenu* level = menu;
    NSMenuItem* found = nil;
    // The titles form a path: "File", "Recent" finds "File" in the menu, then "Recent" in its
    // submenu. A missing title, or a step below an item without a submenu, gives nil.
    for (const std::string& title : choice.titles) {
        if (!level) return nil;
        found = level->itemWithTitle(NSString::stringWithStdString(title));
        if (!found) return nil;
        level = found->submenu();
    }
    return found;
}
