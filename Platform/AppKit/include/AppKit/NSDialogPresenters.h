// The toolkit's own dialogs for file panels and pop-up menus, made of its windows,
// fields and buttons: what a process with a display shows when no other presenter
// is installed (NSFilePanelPresenter::current and NSMenuPresenter::current answer
// these when the application's windows are X11 windows). Each runs modally
// (NSApplication runModalForWindow:, the modal-panel run-loop mode).
//
// File dialog: a name field (a save panel's offered name; an open panel's typed
// file name, selected as it is typed, so that the delegate previews it), for open
// panels a pop-up of the folder's selectable files, and the buttons OK (tag 1) and
// Cancel (tag 2). A save over an existing file asks in a second dialog: Replace
// (tag 1) or Cancel (tag 2).
// Menu window: a borderless panel at the pop-up button with one button per item
// (submenu items listed under their folder, "Folder / Item"), tagged with their
// place from 1; a click chooses, Escape dismisses.
#pragma once

#include <AppKit/NSFilePanelPresenter.h>
#include <AppKit/NSMenuPresenter.h>

#include <functional>

class NSPanel;

class NSFilePanelDialogPresenter : public NSFilePanelPresenter {
public:
    NSInteger runPanel(NSSavePanel* panel) override;
    static NSFilePanelDialogPresenter& shared();
    // Tests: called with each dialog window just before it runs.
    std::function<void(NSPanel* dialog)> willRunDialog;
};

class NSMenuWindowPresenter : public NSMenuPresenter {
public:
    NSMenuItem* popUpMenu(NSMenu* menu, NSInteger selectedIndex, NSRect frame, NSView* view, BOOL pullsDown) override;
    static NSMenuWindowPresenter& shared();
    std::function<void(NSPanel* menuWindow)> willRunMenu;
};
