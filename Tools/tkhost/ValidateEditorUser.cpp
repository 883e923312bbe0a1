#include "ValidateEditorUser.h"

#include <AppKit/NSApplication.h>
#include <AppKit/NSMenu.h>
#include <AppKit/NSMenuItem.h>
#include <AppKit/NSWindow.h>
#include <AppKit/NSWorkspace.h>

#include <Foundation/NSString.h>

namespace tkhost {

namespace {

// How often a modal window is looked for: one seen twice in a row is stopped.
constexpr double kModalWatchSeconds = 0.5;

// The items a user can choose, in menu order, those of submenus in place of their folder.
void CollectChoosable(NSMenu* menu, bool skipFirst, std::vector<NSMenuItem*>& items)
{
    if (!menu) return;
    for (NSInteger i = skipFirst ? 1 : 0; i < menu->numberOfItems(); ++i) {
        NSMenuItem* item = menu->itemAtIndex(i);
        if (!item || !item->isEnabled()) continue;
        if (item->hasSubmenu()) CollectChoosable(item->submenu(), false, items);
        else items.push_back(item);
    }
}

} // namespace

NSMenuItem* ValidateEditorUser::Menus::popUpMenu(NSMenu* menu, NSInteger, NSRect, NSView* view, BOOL pullsDown)
{
    ++shown;
    const std::size_t turn = mTurns[view]++;
    std::vector<NSMenuItem*> items;
    // A pull-down menu's first item is its title, never shown as an item.
    CollectChoosable(menu, pullsDown, items);
    if (turn == 0 || items.empty()) return nil;
    ++chosen;
    return items[(turn - 1) % items.size()];
}

ValidateEditorUser::ValidateEditorUser()
{
    mPreviousMenus = NSMenuPresenter::setCurrent(&mMenus);
    mPreviousPanels = NSFilePanelPresenter::setCurrent(&mPanels);
    NSWorkspace::setLauncher([addresses = mAddresses](const std::vector<std::string>& argv) {
        addresses->push_back(argv.empty() ? std::string() : argv.back());
        return YES;
    });
    mModalWatch = std::make_unique<RunLoopTimer>(kModalWatchSeconds, kModalWatchSeconds, [this] { WatchModal(); });
}

ValidateEditorUser::~ValidateEditorUser()
{
    mModalWatch.reset();
    NSWorkspace::setLauncher({});
    NSFilePanelPresenter::setCurrent(mPreviousPanels);
    NSMenuPresenter::setCurrent(mPreviousMenus);
}

void ValidateEditorUser::WatchModal()
{
    NSApplication* app = NSApplication::sharedApplication();
    NSWindow* modal = app->modalWindow();
    if (modal && modal == mModal) {
        mStoppedModals.push_back(modal->title() ? modal->title()->stdString() : std::string());
        app->abortModal();
        modal = nullptr;
    }
    mModal = modal;
}

std::vector<std::string> ValidateEditorUser::TakeStoppedModals()
{
    std::vector<std::string> taken;
    taken.swap(mStoppedModals);
    return taken;
}

} // namespace tkhost
