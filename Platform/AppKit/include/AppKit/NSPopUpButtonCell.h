// The cell of a pop-up button: the menu it offers, the selected item, and how the
// button looks. A pop-up shows the selected item's title; a pull-down always shows
// item 0's title (the title item, which its menu does not offer) and runs the
// command chosen. The cell's string and integer values are the selected item's
// title and index.
#pragma once

#include <AppKit/NSButtonCell.h>
#include <AppKit/NSText.h> // NSTextAlignment

class NSArray;
class NSMenu;
class NSMenuItem;

using NSPopUpArrowPosition = NSUInteger;
inline constexpr NSPopUpArrowPosition NSPopUpNoArrow = 0;
inline constexpr NSPopUpArrowPosition NSPopUpArrowAtCenter = 1;
inline constexpr NSPopUpArrowPosition NSPopUpArrowAtBottom = 2;

class NSPopUpButtonCell : public NSSubclass<NSPopUpButtonCell, NSButtonCell> {
public:
    NSPopUpButtonCell* init() override;
    NSPopUpButtonCell* initTextCell(NSString* string) override; // a pop-up, not a pull-down
    NSPopUpButtonCell* initTextCell(NSString* string, BOOL pullsDown);

    NSMenu* menu() const noexcept { return mMenu; }
    void setMenu(NSMenu* menu); // retained; the selection goes to its first item
    BOOL pullsDown() const noexcept { return mPullsDown; }
    void setPullsDown(BOOL flag) noexcept { mPullsDown = flag; }
    BOOL usesItemFromMenu() const noexcept { return mUsesItemFromMenu; }
    void setUsesItemFromMenu(BOOL flag) noexcept { mUsesItemFromMenu = flag; }
    NSPopUpArrowPosition arrowPosition() const noexcept { return mArrowPosition; }
    void setArrowPosition(NSPopUpArrowPosition position) noexcept { mArrowPosition = position; }
    BOOL isBordered() const noexcept { return mBordered; }
    void setBordered(BOOL flag) noexcept { mBordered = flag; }
    BOOL isTransparent() const noexcept { return mTransparent; }
    void setTransparent(BOOL flag) noexcept { mTransparent = flag; }
    NSTextAlignment alignment() const noexcept { return mAlignment; }
    void setAlignment(NSTextAlignment alignment) noexcept { mAlignment = alignment; }

    // Items. Adding a title that is already in the menu removes the old item first
    // (titles are unique, as on the platform); indexes count separators.
    void addItemWithTitle(NSString* title);
    void addItemsWithTitles(NSArray* titles);
    void insertItemWithTitle(NSString* title, NSInteger index);
    void removeItemWithTitle(NSString* title);
    void removeItemAtIndex(NSInteger index);
    void removeAllItems();
    NSInteger numberOfItems() const;
    NSArray* itemArray() const;
    NSMenuItem* itemAtIndex(NSInteger index) const; // nil outside the menu
    NSMenuItem* itemWithTitle(NSString* title) const;
    NSMenuItem* lastItem() const;
    NSString* itemTitleAtIndex(NSInteger index) const; // "" outside the menu
    NSArray* itemTitles() const;
    NSInteger indexOfItem(NSMenuItem* item) const;
    NSInteger indexOfItemWithTitle(NSString* title) const;
    NSInteger indexOfItemWithTag(NSInteger tag) const;
    NSInteger indexOfItemWithRepresentedObject(id object) const;

    // Selection: -1 (and nil) for none; selecting outside the menu selects nothing.
    void selectItem(NSMenuItem* item);
    void selectItemAtIndex(NSInteger index);
    BOOL selectItemWithTitle(NSString* title);
    BOOL selectItemWithTag(NSInteger tag);
    NSMenuItem* selectedItem() const;
    NSInteger indexOfSelectedItem() const noexcept { return mSelectedIndex; }
    NSString* titleOfSelectedItem() const; // nil without a selection
    // What the button shows: item 0 of a pull-down, else the selected item's title.
    NSString* shownTitle() const;
    // A pop-up selects the item of that title (added when missing); a pull-down
    // retitles item 0.
    void setTitle(NSString* title);

    // Shows the menu through the current NSMenuPresenter (highlighted meanwhile)
    // and answers the chosen item, or nil when the menu was dismissed or the choice
    // cannot be made (a separator, a disabled item, one of another menu). An item of
    // this menu is selected; nothing is sent.
    NSMenuItem* trackMenuWithFrame(NSRect cellFrame, NSView* controlView);

    // A plain look: frame, title, arrow.
    void drawWithFrame(NSRect cellFrame, NSView* controlView) override;

protected:
    void dealloc() override;

private:
    NSMenu* mMenu = nil; // retained
    NSInteger mSelectedIndex = -1;
    NSPopUpArrowPosition mArrowPosition = NSPopUpArrowAtCenter;
    NSTextAlignment mAlignment = NSLeftTextAlignment;
    bool mPullsDown = false;
    bool mUsesItemFromMenu = true;
    bool mBordered = true;
    bool mTransparent = false;
};
