// An ordered list of menu items. The menu retains its items and title; an item
// belongs to at most one menu at a time. Indexes count separators like any item.
// Index arguments outside the list raise NSRangeException.
#pragma once

#include <Foundation/NSObject.h>

#include <vector>

class NSArray;
class NSMenuItem;
class NSString;

class NSMenu : public NSSubclass<NSMenu, NSObject> {
public:
    NSMenu* init() override;
    NSMenu* initWithTitle(NSString* title);

    NSString* title() const; // never nil
    void setTitle(NSString* title);

    NSInteger numberOfItems() const noexcept { return static_cast<NSInteger>(mItems.size()); }
    // Autoreleased snapshot of the items.
    NSArray* itemArray() const;
    NSMenuItem* itemAtIndex(NSInteger index) const;

    // Adding an item that is already in a menu raises NSInternalInconsistencyException.
    void addItem(NSMenuItem* item);
    // index may equal numberOfItems (append).
    void insertItem(NSMenuItem* item, NSInteger index);
    // New items (held by the menu; the answer is not retained for the caller).
    NSMenuItem* addItemWithTitle(NSString* title, SEL action, NSString* keyEquivalent);
    NSMenuItem* insertItemWithTitle(NSString* title, SEL action, NSString* keyEquivalent, NSInteger index);
    void removeItem(NSMenuItem* item); // an item of another menu is ignored
    void removeItemAtIndex(NSInteger index);
    void removeAllItems();

    // -1 when absent.
    NSInteger indexOfItem(NSMenuItem* item) const noexcept;
    NSInteger indexOfItemWithTitle(NSString* title) const;
    NSInteger indexOfItemWithTag(NSInteger tag) const noexcept;
    NSInteger indexOfItemWithRepresentedObject(id object) const;
    NSInteger indexOfItemWithSubmenu(NSMenu* submenu) const noexcept;
    NSInteger indexOfItemWithTarget(id target, SEL action) const noexcept;
    NSMenuItem* itemWithTitle(NSString* title) const;
    NSMenuItem* itemWithTag(NSInteger tag) const noexcept;

    // Attaches menu as the submenu of item, which must be one of this menu's items.
    void setSubmenu(NSMenu* menu, NSMenuItem* item);
    // The menu whose item holds this one as submenu; nil for a top menu.
    NSMenu* supermenu() const noexcept { return mSupermenu; }
    void setSupermenu(NSMenu* menu) noexcept { mSupermenu = menu; } // kept by NSMenuItem

    // Sends the item's action with the item as sender: to its target, or, when the
    // target is nil, to the first object of the responder chain that answers it
    // (see NSApplication). A disabled item, a separator or an item without action
    // sends nothing. Exceptions of the action are logged and go no further.
    void performActionForItemAtIndex(NSInteger index);

    NSString* description() override;

protected:
    void dealloc() override;

private:
    void checkIndex(NSInteger index, bool allowEnd, const char* method) const;

    NSString* mTitle = nil;
    std::vector<NSMenuItem*> mItems; // retained
    NSMenu* mSupermenu = nil;
};
