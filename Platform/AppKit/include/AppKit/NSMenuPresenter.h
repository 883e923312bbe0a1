// What shows a pop-up button's menu to the user and reports the chosen item. The
// pop-up button keeps the rules (selection, actions); a presenter only carries the
// choice: tests install a scripted one, a window-system backend a menu of its own.
// Main thread only.
#pragma once

#include <Foundation/NSGeometry.h>
#include <Foundation/NSObject.h>

class NSMenu;
class NSMenuItem;
class NSView;

class NSMenuPresenter {
public:
    virtual ~NSMenuPresenter() = default;

    // Shows menu for view (frame in the view's coordinates) with the item at
    // selectedIndex marked (-1 for none; a pull-down menu hides its item 0) and
    // answers the chosen item — one of menu's or of its submenus' — or nil when the
    // menu was dismissed.
    virtual NSMenuItem* popUpMenu(NSMenu* menu, NSInteger selectedIndex, NSRect frame, NSView* view,
                                  BOOL pullsDown) = 0;

    // The installed presenter, else the toolkit's menu window when windows are X11
    // windows (NSDialogPresenters.h); headless without one a menu is dismissed at
    // once (nothing is chosen).
    static NSMenuPresenter* current() noexcept;
    // Not owned; nullptr removes it. Answers the previous one.
    static NSMenuPresenter* setCurrent(NSMenuPresenter* presenter) noexcept;
};
