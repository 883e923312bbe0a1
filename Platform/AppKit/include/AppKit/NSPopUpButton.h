// A button that offers a menu of choices (a pop-up) or of commands (a pull-down).
// A press shows the menu (NSMenuPresenter); choosing an item of the menu selects it
// and sends the item's own action when it has one, else the button's action with
// the button as sender. An item chosen from a submenu sends its own action only. An
// item action without a target goes to the first responder of the button's chain
// (the button, its superviews, its window) that answers it, else to the
// application's dispatch.
// The button's integer value is the selected index, its string value the selected
// title. Everything else is the cell's (NSPopUpButtonCell), forwarded.
#pragma once

#include <AppKit/NSButton.h>
#include <AppKit/NSPopUpButtonCell.h>

class NSPopUpButton : public NSSubclass<NSPopUpButton, NSButton> {
public:
    Class cellClass() override;
    NSPopUpButton* initWithFrame(NSRect frameRect) override; // a pop-up
    NSPopUpButton* initWithFrame(NSRect frameRect, BOOL pullsDown);
    // Besides the button's: "pullsDown" (bool), "bordered" (bool), "transparent"
    // (bool), "alignment" (an NSTextAlignment), "arrowPosition" (an
    // NSPopUpArrowPosition), "items" (an array of titles) and "selectedIndex".
    NSPopUpButton* initWithCoder(NSCoder* coder) override;

    NSPopUpButtonCell* popUpCell() const;

    // A pop-up button is flipped (origin at the top left), as on the platform: cells
    // drawn in it, and their images and titles, lay out from the top.
    BOOL isFlipped() override { return YES; }

    NSMenu* menu() const;
    void setMenu(NSMenu* menu);
    BOOL pullsDown() const;
    void setPullsDown(BOOL flag);
    BOOL isBordered() const;
    void setBordered(BOOL flag);
    BOOL isTransparent() const;
    void setTransparent(BOOL flag);

    void addItemWithTitle(NSString* title);
    void addItemsWithTitles(NSArray* titles);
    void insertItemWithTitle(NSString* title, NSInteger index);
    void removeItemWithTitle(NSString* title);
    void removeItemAtIndex(NSInteger index);
    void removeAllItems();
    NSInteger numberOfItems() const;
    NSArray* itemArray() const;
    NSMenuItem* itemAtIndex(NSInteger index) const;
    NSMenuItem* itemWithTitle(NSString* title) const;
    NSMenuItem* lastItem() const;
    NSString* itemTitleAtIndex(NSInteger index) const;
    NSArray* itemTitles() const;
    NSInteger indexOfItem(NSMenuItem* item) const;
    NSInteger indexOfItemWithTitle(NSString* title) const;
    NSInteger indexOfItemWithTag(NSInteger tag) const;
    NSInteger indexOfItemWithRepresentedObject(id object) const;

    void selectItem(NSMenuItem* item);
    void selectItemAtIndex(NSInteger index);
    BOOL selectItemWithTitle(NSString* title);
    BOOL selectItemWithTag(NSInteger tag);
    NSMenuItem* selectedItem() const;
    NSInteger indexOfSelectedItem() const;
    NSString* titleOfSelectedItem() const;
    NSString* title() const;
    void setTitle(NSString* title);

    NSString* stringValue() override;
    void setStringValue(NSString* string) override;
    NSInteger integerValue() override;
    void setIntegerValue(NSInteger value) override;
    int intValue() override { return static_cast<int>(integerValue()); }
    void setIntValue(int value) override { setIntegerValue(value); }

    // Shows the menu (see above); the platform's pop-up tracking.
    void mouseDown(NSEvent* event) override;
    void mouseDragged(NSEvent*) override {}
    void mouseUp(NSEvent*) override {}
    void drawRect(NSRect dirtyRect) override;

    static NSClassTable<NSPopUpButton> classTable();
};
