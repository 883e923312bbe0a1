// The user's part in what an editor shows besides its own view, while the editor
// checks drive it: pop-up menus are answered in turn (first dismissed, then each item
// that can be chosen, submenus' items included, one per showing), every file panel is
// cancelled, an address the editor asks to open is noted and not opened, and a modal
// window the editor runs on its own is stopped after a moment and noted. Everything is
// put back by the destructor. Main thread.
#pragma once

#include "RunLoopTimer.h"

#include <AppKit/NSMenuPresenter.h>
#include <AppKit/NSScriptedPanelPresenter.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class NSWindow;

namespace tkhost {

class ValidateEditorUser {
public:
    ValidateEditorUser();
    ~ValidateEditorUser();
    ValidateEditorUser(const ValidateEditorUser&) = delete;
    ValidateEditorUser& operator=(const ValidateEditorUser&) = delete;

    std::size_t MenusShown() const { return mMenus.shown; }
    std::size_t ItemsChosen() const { return mMenus.chosen; }
    std::size_t PanelsShown() const { return mPanels.runs().size(); }
    std::size_t AddressesOpened() const { return mAddresses->size(); }
    // Titles of the modal windows stopped since the last call.
    std::vector<std::string> TakeStoppedModals();

private:
    class Menus : public NSMenuPresenter {
    public:
        NSMenuItem* popUpMenu(NSMenu* menu, NSInteger selectedIndex, NSRect frame, NSView* view,
                              BOOL pullsDown) override;
        std::size_t shown = 0;
        std::size_t chosen = 0;

    private:
        std::map<NSView*, std::size_t> mTurns; // showings so far, by pop-up
    };
    void WatchModal();

    Menus mMenus;
    NSScriptedPanelPresenter mPanels; // no steps: every panel is cancelled
    NSMenuPresenter* mPreviousMenus = nullptr;
    NSFilePanelPresenter* mPreviousPanels = nullptr;
    std::shared_ptr<std::vector<std::string>> mAddresses = std::make_shared<std::vector<std::string>>();
    NSWindow* mModal = nullptr; // the modal window seen at the last look
    std::vector<std::string> mStoppedModals;
    std::unique_ptr<RunLoopTimer> mModalWatch;
};

} // namespace tkhost
