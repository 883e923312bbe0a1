/*
 * Keeps a menu's ordered list of items and the links between menus, items and submenus. The
 * insertion methods end in insertItem and the removal methods in removeItemAtIndex, so those two
 * alone retain and release items and set or clear their back links. Lookups scan from the front
 * and give the first match, or -1 or nil. Choosing an item sends its action through SendAction.
 */
#include <AppKit/NSMenu.h>

#include <AppKit/NSMenuItem.h>

#include <Foundation/NSMutableArray.h>
#include <Foundation/NSException.h>
#include <Foundation/NSString.h>

#include "NSActionDispatch.h"

NSMenu* NSMenu::init() { return initWithTitle(nil); }

NSMenu* NSMenu::initWithTitle(NSString* title)
{
    if (!super::init()) return nil;
    setTitle(title);
    return this;
}

NSString* NSMenu::title() const { return mTitle ? mTitle : ""_ns; }

void NSMenu::setTitle(NSString* title)
{
    // Copied before the old title is released, so passing the menu's own title is harmless.
    NSString* copied = title ? static_cast<NSString*>(title->copy()) : nil;
    if (mTitle) mTitle->release();
    mTitle = copied;
}

NSArray* NSMenu::itemArray() const
{
    // A new array for each call; changing the menu later does not alter it.
    NSMutableArray* items = NSMutableArray::array();
    for (NSMenuItem* item : mItems) items->addObject(item);
    return items;
}

void NSMenu::checkIndex(NSInteger index, bool allowEnd, const char* method) const
{
    // Inserting may also use the place after the last item: with three items, lookups accept 0 to
    // 2 and insertions 0 to 3.
    const NSInteger limit = numberOfItems() + (allowEnd ? 1 : 0);
    if (index < 0 || index >= limit)
        NSException::raise(NSRangeException, "-[NSMenu %s]: index %lld beyond bounds [0 .. %lld]", method,
                           static_cast<long long>(index), static_cast<long long>(numberOfItems() - 1));
}

NSMenuItem* NSMenu::itemAtIndex(NSInteger index) const
{
    checkIndex(index, false, "itemAtIndex:");
    return mItems[static_cast<std::size_t>(index)];
}

void NSMenu::addItem(NSMenuItem* item) { insertItem(item, numberOfItems()); }

void NSMenu::insertItem(NSMenuItem* item, NSInteger index)
{
    if (!item) NSException::raise(NSInvalidArgumentException, "%s", "-[NSMenu insertItem:atIndex:]: nil item");
    // An item belongs to one menu at a time, so it must be removed from the old one first. All
    // checks come before the first change, and a raise leaves the menu as it was.
    if (item->menu())
        NSException::raise(NSInternalInconsistencyException,
                           "-[NSMenu insertItem:atIndex:]: item \"%s\" is already in a menu",
                           item->title()->UTF8String());
    checkIndex(index, true, "insertItem:atIndex:");
    item->retain();
    mItems.insert(mItems.begin() + index, item);
    item->setMenu(this);
    // A submenu given to the item while it was in no menu has no supermenu yet; it is linked here.
    if (item->submenu()) item->submenu()->setSupermenu(this);
}

NSMenuItem* NSMenu::addItemWithTitle(NSString* title, SEL action, NSString* keyEquivalent)
{
    return insertItemWithTitle(title, action, keyEquivalent, numberOfItems());
}

NSMenuItem* NSMenu::insertItemWithTitle(NSString* title, SEL action, NSString* keyEquivalent, NSInteger index)
{
    // Checked before the item is created, so a bad index does not leave an item behind that nobody
    // releases.
    checkIndex(index, true, "insertItemWithTitle:action:keyEquivalent:atIndex:");
    NSMenuItem* item = NSMenuItem::alloc()->initWithTitle(title, action, keyEquivalent);
    insertItem(item, index);
    item->release(); // the menu holds it
    return item;
}

// An item that is not in this menu is ignored, while removeItemAtIndex raises for a bad index.
void NSMenu::removeItem(NSMenuItem* item)
{
    const NSInteger index = indexOfItem(item);
    if (index >= 0) removeItemAtIndex(index);
}

void NSMenu::removeItemAtIndex(NSInteger index)
{
    checkIndex(index, false, "removeItemAtIndex:");
    NSMenuItem* item = mItems[static_cast<std::size_t>(index)];
    mItems.erase(mItems.begin() + index);
    // The links are cleared before the release, which may destroy the item. If someone else holds
    // it, it can then go into another menu.
    item->setMenu(nil);
    if (item->submenu()) item->submenu()->setSupermenu(nil);
    item->release();
}

// Goes from the end, so no remaining item has to move.
void NSMenu::removeAllItems()
{
    while (!mItems.empty()) removeItemAtIndex(numberOfItems() - 1);
}

NSInteger NSMenu::indexOfItem(NSMenuItem* item) const noexcept
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i] == item) return static_cast<NSInteger>(i);
    return -1;
}

NSInteger NSMenu::indexOfItemWithTitle(NSString* title) const
{
    if (!title) return -1;
    // Separators are passed over, so an empty title does not find one.
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (!mItems[i]->isSeparatorItem() && mItems[i]->title()->isEqualToString(title))
            return static_cast<NSInteger>(i);
    return -1;
}

NSInteger NSMenu::indexOfItemWithTag(NSInteger tag) const noexcept
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i]->tag() == tag) return static_cast<NSInteger>(i);
    return -1;
}

NSInteger NSMenu::indexOfItemWithRepresentedObject(id object) const
{
    for (std::size_t i = 0; i < mItems.size(); ++i) {
        id represented = mItems[i]->representedObject();
        // Identity is tested first, so nil finds the first item without a represented object;
        // isEqual is asked only when both objects exist.
        if (represented == object || (represented && object && represented->isEqual(object)))
            return static_cast<NSInteger>(i);
    }
    return -1;
}

NSInteger NSMenu::indexOfItemWithSubmenu(NSMenu* submenu) const noexcept
{
    if (!submenu) return -1;
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i]->submenu() == submenu) return static_cast<NSInteger>(i);
    return -1;
}

NSInteger NSMenu::indexOfItemWithTarget(id target, SEL action) const noexcept
{
    // A null action matches whatever action the item has; with a nil target that finds the first
    // item without a target.
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i]->target() == target && (!action || mItems[i]->action() == action))
            return static_cast<NSInteger>(i);
    return -1;
}

NSMenuItem* NSMenu::itemWithTitle(NSString* title) const
{
    const NSInteger index = indexOfItemWithTitle(title);
    return index < 0 ? nil : mItems[static_cast<std::size_t>(index)];
}

NSMenuItem* NSMenu::itemWithTag(NSInteger tag) const noexcept
{
    const NSInteger index = indexOfItemWithTag(tag);
    return index < 0 ? nil : mItems[static_cast<std::size_t>(index)];
}

void NSMenu::setSubmenu(NSMenu* menu, NSMenuItem* item)
{
    // A nil item has index -1 and raises too.
    if (indexOfItem(item) < 0)
        NSException::raise(NSInvalidArgumentException, "%s", "-[NSMenu setSubmenu:forItem:]: the item is not in this menu");
    item->setSubmenu(menu);
}

void NSMenu::performActionForItemAtIndex(NSInteger index)
{
    // A bad index raises to the caller, as this stands outside the catch below.
    NSMenuItem* item = itemAtIndex(index);
    if (!item->isEnabled() || !item->action()) return;
    // The item is the sender, so the receiver can read its tag or represented object. An exception
    // from the action is logged and does not reach the caller.
    NSCatchAndLog("menu item action", [&] { AppKitWidgetsDetail::SendAction(item->action(), item->target(), item); });
}

NSString* NSMenu::description()
{
    return NSString::stringWithFormat("<NSMenu \"%s\" %lld items>", title()->UTF8String(),
                                      static_cast<long long>(numberOfItems()));
}

void NSMenu::dealloc()
{
    // Items held elsewhere may outlive the menu; removing them clears their pointers to it.
    removeAllItems();
    if (mTitle) mTitle->release();
    super::dealloc();
}
