/*
 * Exercises NSMenu and NSMenuItem on their own, with no window or events: where items and
 * separators land, how submenus, tags and represented objects are found again, which menu an item
 * belongs to, and what choosing an item sends. A test builds a menu from a list of titles, changes
 * it by index and reads it back through the same interface. Menus from the helper are autoreleased
 * into the fixture's pool and so last until the test is over. The closing test makes its menus by
 * hand instead, because it follows retain counts and the number of live objects.
 */
#include <AppKit/NSMenu.h>
#include <AppKit/NSMenuItem.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSException.h>
#include <Foundation/NSMutableArray.h>
#include <Foundation/NSPlatform.h>
#include <Foundation/NSString.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the sender of each chosen: message and raises from fails:, so a test can watch an action
// arrive and an action go wrong. The senders are plain pointers without a retain, good only while
// their menu keeps the items.
class MenuTarget : public NSSubclass<MenuTarget, NSObject> {
public:
    static NSClassTable<MenuTarget> classTable()
    {
        // Items name their action by selector, and this table ties each selector string to the
        // member function that answers it.
        return {.methods = {{"chosen:", &MenuTarget::chosen}, {"fails:", &MenuTarget::fails}}};
    }
    void chosen(id sender) { senders.push_back(sender); }
    void fails(id) { NSException::raise(NSInternalInconsistencyException, "%s", "action failed"); }
    std::vector<id> senders;
};

// "-" stands for a separator.
std::vector<std::string> Titles(NSMenu* menu)
{
    std::vector<std::string> titles;
    for (NSInteger i = 0; i < menu->numberOfItems(); ++i) {
        NSMenuItem* item = menu->itemAtIndex(i);
        titles.push_back(item->isSeparatorItem() ? "-" : item->title()->stdString());
    }
    return titles;
}

NSMenu* MenuWithTitles(std::initializer_list<const char*> titles)
{
    // The menu is autoreleased: a caller must not release it, and a pool has to be in place, which
    // the fixture provides.
    NSMenu* menu = static_cast<NSMenu*>(NSMenu::alloc()->initWithTitle("File"_ns)->autorelease());
    for (const char* title : titles) menu->addItemWithTitle(NSString::stringWithUTF8String(title), nullptr, ""_ns);
    return menu;
}

class MenuTest : public ::testing::Test {
protected:
    NSAutoreleaseScope pool;
};

TEST_F(MenuTest, KitMenuSeparatorsLandAtTheListedIndices)
{
    NSMenu* menu = MenuWithTitles({"File", "Load Kit", "Save Kit", "Freeze Kit", "Unfreeze Kit", "Export Kit"});
    // Each insertion shifts what follows, so ascending order makes these the indices in the
    // finished menu. 3 goes before Freeze Kit, 6 before Export Kit, which has moved from 5 to 6 by
    // then, and 8 equals the item count, so the last separator is appended.
    for (NSInteger index : {3, 6, 8}) menu->insertItem(NSMenuItem::separatorItem(), index);

    EXPECT_EQ(Titles(menu), (std::vector<std::string>{"File", "Load Kit", "Save Kit", "-", "Freeze Kit",
                                                      "Unfreeze Kit", "-", "Export Kit", "-"}));
}

TEST_F(MenuTest, PadMenuSeparatorAfterSavePad)
{
    NSMenu* menu = MenuWithTitles({"File", "Load Pad", "Load Pad (with MIDI key)", "Save Pad", "Copy Pad",
                                   "Paste Pad", "Paste Pad (with MIDI key)"});
    // Copy Pad stood at 4 and moves to 5, and the last item moves from 6 to 7.
    menu->insertItem(NSMenuItem::separatorItem(), 4);

    ASSERT_EQ(menu->numberOfItems(), 8);
    EXPECT_TRUE(menu->itemAtIndex(4)->isSeparatorItem());
    EXPECT_EQ(menu->indexOfItemWithTitle("Copy Pad"_ns), 5);
    EXPECT_EQ(menu->indexOfItemWithTitle("Paste Pad (with MIDI key)"_ns), 7);
    // Nothing here has set the separator's enabled state; it reports NO by itself.
    EXPECT_FALSE(menu->itemAtIndex(4)->isEnabled()) << "a separator cannot be chosen";
}

TEST_F(MenuTest, FolderSubmenusFollowTheFixedItemsAndFindTheirIndex)
{
    NSMenu* menu = MenuWithTitles({"File", "Load Kit", "Save Kit", "Freeze Kit", "Unfreeze Kit", "Export Kit"});
    for (NSInteger index : {3, 6, 8}) menu->insertItem(NSMenuItem::separatorItem(), index);
    std::vector<NSMenu*> submenus;
    for (const char* folder : {"Acoustic", "Electronic"}) {
        NSMenu* submenu = static_cast<NSMenu*>(
            NSMenu::alloc()->initWithTitle(NSString::stringWithUTF8String(folder))->autorelease());
        submenu->addItemWithTitle("Kit A"_ns, sel("loadPresetFromMenu:"), ""_ns);
        submenu->addItemWithTitle("Kit B"_ns, sel("loadPresetFromMenu:"), ""_ns);
        // The fixed part fills 0 to 8, so the folders land at 9 and 10, and a folder's number is
        // its index minus 9.
        NSMenuItem* holder = menu->addItemWithTitle(NSString::stringWithUTF8String(folder), nullptr, ""_ns);
        menu->setSubmenu(submenu, holder);
        submenus.push_back(submenu);
    }

    EXPECT_EQ(menu->indexOfItemWithSubmenu(submenus[0]), 9);
    EXPECT_EQ(menu->indexOfItemWithSubmenu(submenus[1]), 10);
    // From the chosen item alone its place can be worked out: its menu tells the folder, that
    // menu's index in the parent gives 10, and its own index in the folder gives 1.
    NSMenuItem* kitB = submenus[1]->itemAtIndex(1);
    EXPECT_EQ(kitB->menu(), submenus[1]);
    EXPECT_EQ(kitB->menu()->supermenu(), menu);
    EXPECT_EQ(kitB->menu()->indexOfItem(kitB), 1);
    EXPECT_TRUE(menu->itemAtIndex(10)->hasSubmenu());
    // The fixed items have no submenu, yet asking for nil must not find one of them.
    EXPECT_EQ(menu->indexOfItemWithSubmenu(nil), -1);
}

TEST_F(MenuTest, IndexesOutsideTheMenuRaiseRangeExceptions)
{
    NSMenu* menu = MenuWithTitles({"a", "b"});
    auto raisesRange = [](auto&& call) {
        try {
            call();
        } catch (const NSRaisedException& e) {
            return e.exception()->name()->isEqualToString(NSRangeException);
        }
        return false;
    };
    // With two items, 0 and 1 can be read or removed, while an insertion may also name 2, the
    // place after the last item.
    EXPECT_TRUE(raisesRange([&] { menu->itemAtIndex(2); }));
    EXPECT_TRUE(raisesRange([&] { menu->itemAtIndex(-1); }));
    EXPECT_TRUE(raisesRange([&] { menu->insertItem(NSMenuItem::separatorItem(), 3); }));
    EXPECT_TRUE(raisesRange([&] { menu->removeItemAtIndex(2); }));
    menu->insertItem(NSMenuItem::separatorItem(), 2); // the end is a valid place
    EXPECT_EQ(menu->numberOfItems(), 3);
}

TEST_F(MenuTest, AnItemBelongsToOneMenuAtATime)
{
    NSMenu* first = MenuWithTitles({"a"});
    NSMenu* second = MenuWithTitles({});
    NSMenuItem* item = first->itemAtIndex(0);
    // An item that still has a menu is not moved silently: adding it elsewhere raises, and it must
    // be removed first.
    EXPECT_THROW(second->addItem(item), NSRaisedException);
    // Removal gives up the first menu's hold on the item, so the test keeps its own reference
    // until the second menu has taken it.
    item->retain();
    first->removeItem(item);
    EXPECT_EQ(item->menu(), nil);
    second->addItem(item);
    EXPECT_EQ(item->menu(), second);
    item->release();
}

TEST_F(MenuTest, TagsAndRepresentedObjectsFindTheirItems)
{
    NSMenu* menu = MenuWithTitles({"Omni", "1", "2"});
    // Tags start at 100 so that a tag cannot be mistaken for an index: 101 must give 1.
    for (NSInteger i = 0; i < 3; ++i) menu->itemAtIndex(i)->setTag(100 + i);
    menu->itemAtIndex(2)->setRepresentedObject(NSString::stringWithUTF8String("/kits/Groove.tkpl"));

    EXPECT_EQ(menu->indexOfItemWithTag(101), 1);
    EXPECT_EQ(menu->itemWithTag(102), menu->itemAtIndex(2));
    EXPECT_EQ(menu->indexOfItemWithTag(7), -1);
    // Found by equality, not identity.
    EXPECT_EQ(menu->indexOfItemWithRepresentedObject(NSString::stringWithUTF8String("/kits/Groove.tkpl")), 2);
    EXPECT_EQ(menu->indexOfItemWithTitle("3"_ns), -1);
}

TEST_F(MenuTest, ChosenItemSendsItsActionWithTheItemAsSender)
{
    MenuTarget* target = MenuTarget::alloc();
    target->init();
    NSMenu* menu = MenuWithTitles({"Load", "Save"});
    menu->insertItem(NSMenuItem::separatorItem(), 1);
    // The separator gets the target and action too, so its silence later comes from being a
    // separator and not from lacking an action.
    for (NSInteger i = 0; i < 3; ++i) {
        menu->itemAtIndex(i)->setTarget(target);
        menu->itemAtIndex(i)->setAction(sel("chosen:"));
    }
    menu->itemAtIndex(2)->setEnabled(NO);

    menu->performActionForItemAtIndex(0);
    menu->performActionForItemAtIndex(1); // separator
    menu->performActionForItemAtIndex(2); // disabled
    ASSERT_EQ(target->senders.size(), 1u);
    EXPECT_EQ(target->senders[0], menu->itemAtIndex(0));

    menu->itemAtIndex(0)->setAction(sel("fails:"));
    // Takes what was logged so far, so that the messages taken after the action belong to it.
    NSPlatform::TakeLogMessages();
    // The exception raised by fails: ends inside the menu, which logs it instead of passing it to
    // the caller.
    EXPECT_NO_THROW(menu->performActionForItemAtIndex(0));
    EXPECT_FALSE(NSPlatform::TakeLogMessages().empty()) << "the failure is logged";
    target->release();
}

TEST_F(MenuTest, ReleasingTheMenuReleasesItsItemsAndSubmenus)
{
    const NSUInteger before = NSPlatform::LiveObjectCount();
    {
        // This pool drains at the end of the block, before the live objects are counted again;
        // otherwise autoreleased ones would still be in the total.
        NSAutoreleaseScope inner;
        NSMenu* menu = static_cast<NSMenu*>(NSMenu::alloc()->initWithTitle("Kits"_ns));
        NSMenu* submenu = static_cast<NSMenu*>(NSMenu::alloc()->initWithTitle("Folder"_ns));
        submenu->addItemWithTitle("Kit"_ns, nullptr, nil);
        NSMenuItem* holder = menu->addItemWithTitle("Folder"_ns, nullptr, nil);
        holder->setSubmenu(submenu);
        // Setting the submenu made the holder retain it, so giving up the test's own reference
        // leaves a count of 1.
        submenu->release();
        EXPECT_EQ(submenu->retainCount(), 1u) << "held by its item";
        NSMenuItem* kit = submenu->itemAtIndex(0);
        // The extra reference lets the item outlive its submenu, so that its menu and count can
        // still be read after the release below.
        kit->retain();
        // The last reference to the outer menu goes, and with it the holder, the submenu and the
        // submenu's hold on the kit item.
        menu->release();
        EXPECT_EQ(kit->menu(), nil) << "the submenu went and let its item go";
        EXPECT_EQ(kit->retainCount(), 1u);
        kit->release();
    }
    EXPECT_EQ(NSPlatform::LiveObjectCount(), before);
}

} // namespace
