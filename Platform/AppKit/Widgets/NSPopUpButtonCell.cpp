/*
 * Holds the menu, the selected index and the look of a pop-up button, and draws it. In pop-up mode
 * the selected item's title is shown; in pull-down mode item 0 serves as the title and can't be
 * chosen. Titles are unique among items added by title, and methods that change the menu also
 * repair mSelectedIndex, which is -1 for no selection. Tracking hands the menu to the current
 * NSMenuPresenter and checks the item that comes back before storing it as the selection.
 */
#include <AppKit/NSPopUpButtonCell.h>

#include <AppKit/NSColor.h>
#include <AppKit/NSFont.h>
#include <AppKit/NSGraphics.h>
#include <AppKit/NSMenu.h>
#include <AppKit/NSMenuItem.h>
#include <AppKit/NSMenuPresenter.h>
#include <AppKit/NSStringDrawing.h>
#include <AppKit/NSView.h>

#include <Foundation/NSDictionary.h>
#include <Foundation/NSException.h>
#include <Foundation/NSLog.h>
#include <Foundation/NSMutableArray.h>
#include <Foundation/NSString.h>

#include <algorithm>

namespace {

// The plain look: text inset and the arrow's box at the right end, in points.
constexpr double kTitleInset = 6.0;
// The drawing loop takes 2 points off the width per row, so the height must stay at or below half
// the width: 8 by 4 gives rows of 8, 6, 4 and 2, and a fifth row would have no width.
constexpr double kArrowWidth = 8.0;
constexpr double kArrowHeight = 4.0;
constexpr double kArrowInset = 6.0;

} // namespace

NSPopUpButtonCell* NSPopUpButtonCell::init() { return initTextCell(""_ns, NO); }

NSPopUpButtonCell* NSPopUpButtonCell::initTextCell(NSString* string) { return initTextCell(string, NO); }

NSPopUpButtonCell* NSPopUpButtonCell::initTextCell(NSString* string, BOOL pullsDown)
{
    if (!super::initTextCell(string)) return nil;
    mPullsDown = pullsDown;
    // The menu must exist before the title is added, because insertItemWithTitle() does nothing
    // without one. The reference from alloc() belongs to the cell until setMenu() or dealloc().
    mMenu = static_cast<NSMenu*>(NSMenu::alloc()->initWithTitle(string));
    if (string && string->length() > 0) addItemWithTitle(string);
    return this;
}

void NSPopUpButtonCell::setMenu(NSMenu* menu)
{
    // Setting the same menu again keeps the current selection; going on would reset it to the
    // first item.
    if (menu == mMenu) return;
    // The new menu is retained before the old one is released, in case the old one was keeping it
    // alive.
    if (menu) menu->retain();
    if (mMenu) mMenu->release();
    mMenu = menu;
    mSelectedIndex = (mMenu && mMenu->numberOfItems() > 0) ? 0 : -1;
}

void NSPopUpButtonCell::addItemWithTitle(NSString* title)
{
    insertItemWithTitle(title, numberOfItems());
}

void NSPopUpButtonCell::addItemsWithTitles(NSArray* titles)
{
    if (!titles) return;
    // Entries that are not strings become nil here and are ignored by insertItemWithTitle().
    for (id title : *titles) addItemWithTitle(dynamic_cast<NSString*>(title));
}

void NSPopUpButtonCell::insertItemWithTitle(NSString* title, NSInteger index)
{
    if (!mMenu || !title) return;
    // The item is remembered rather than its index, as both the removal and the insertion below
    // can shift positions.
    NSMenuItem* selected = selectedItem();
    const NSInteger existing = mMenu->indexOfItemWithTitle(title);
    if (existing >= 0) {
        // The selected item is about to be removed, so its pointer must not be used for the lookup
        // at the end.
        if (mMenu->itemAtIndex(existing) == selected) selected = nil;
        mMenu->removeItemAtIndex(existing);
        // Removing an earlier item moves the target down by one. With A, B, C, inserting "A" at 3
        // removes index 0 and inserts at 2, giving B, C, A.
        if (existing < index) --index;
    }
    // Out-of-range positions are clamped: a negative index inserts at the front, one past the end
    // appends.
    index = std::max<NSInteger>(0, std::min(index, mMenu->numberOfItems()));
    mMenu->insertItemWithTitle(title, nullptr, ""_ns, index);
    // The selection stays on its item; without one the first item is selected.
    mSelectedIndex = selected ? mMenu->indexOfItem(selected) : 0;
}

void NSPopUpButtonCell::removeItemWithTitle(NSString* title)
{
    const NSInteger index = indexOfItemWithTitle(title);
    if (index >= 0) removeItemAtIndex(index);
}

void NSPopUpButtonCell::removeItemAtIndex(NSInteger index)
{
    if (!mMenu || index < 0 || index >= mMenu->numberOfItems()) return;
    // Read before the removal, while mSelectedIndex still fits the menu. With C selected in A, B,
    // C, removing index 0 leaves C selected at index 1; removing C itself selects A.
    NSMenuItem* selected = index == mSelectedIndex ? nil : selectedItem();
    mMenu->removeItemAtIndex(index);
    mSelectedIndex = selected ? mMenu->indexOfItem(selected) : (mMenu->numberOfItems() > 0 ? 0 : -1);
}

void NSPopUpButtonCell::removeAllItems()
{
    if (mMenu) mMenu->removeAllItems();
    mSelectedIndex = -1;
}

NSInteger NSPopUpButtonCell::numberOfItems() const { return mMenu ? mMenu->numberOfItems() : 0; }

NSArray* NSPopUpButtonCell::itemArray() const { return mMenu ? mMenu->itemArray() : NSArray::array(); }

NSMenuItem* NSPopUpButtonCell::itemAtIndex(NSInteger index) const
{
    // This range check is what lets selectedItem() pass -1 for no selection, and lastItem() pass
    // -1 for an empty menu, and get nil.
    if (!mMenu || index < 0 || index >= mMenu->numberOfItems()) return nil;
    return mMenu->itemAtIndex(index);
}

NSMenuItem* NSPopUpButtonCell::itemWithTitle(NSString* title) const { return mMenu ? mMenu->itemWithTitle(title) : nil; }

NSMenuItem* NSPopUpButtonCell::lastItem() const { return itemAtIndex(numberOfItems() - 1); }

NSString* NSPopUpButtonCell::itemTitleAtIndex(NSInteger index) const
{
    NSMenuItem* item = itemAtIndex(index);
    return item ? item->title() : ""_ns;
}

NSArray* NSPopUpButtonCell::itemTitles() const
{
    NSMutableArray* titles = NSMutableArray::array();
    for (NSInteger i = 0; i < numberOfItems(); ++i) titles->addObject(itemTitleAtIndex(i));
    return titles;
}

NSInteger NSPopUpButtonCell::indexOfItem(NSMenuItem* item) const { return mMenu ? mMenu->indexOfItem(item) : -1; }
NSInteger NSPopUpButtonCell::indexOfItemWithTitle(NSString* title) const
{
    return mMenu ? mMenu->indexOfItemWithTitle(title) : -1;
}
NSInteger NSPopUpButtonCell::indexOfItemWithTag(NSInteger tag) const { return mMenu ? mMenu->indexOfItemWithTag(tag) : -1; }
NSInteger NSPopUpButtonCell::indexOfItemWithRepresentedObject(id object) const
{
    return mMenu ? mMenu->indexOfItemWithRepresentedObject(object) : -1;
}

void NSPopUpButtonCell::selectItem(NSMenuItem* item) { mSelectedIndex = item ? indexOfItem(item) : -1; }

void NSPopUpButtonCell::selectItemAtIndex(NSInteger index)
{
    // An invalid index clears the selection instead of keeping the old one, whereas the title and
    // tag variants keep it when nothing matches.
    mSelectedIndex = (index >= 0 && index < numberOfItems()) ? index : -1;
}

BOOL NSPopUpButtonCell::selectItemWithTitle(NSString* title)
{
    const NSInteger index = indexOfItemWithTitle(title);
    if (index < 0) return NO;
    mSelectedIndex = index;
    return YES;
}

BOOL NSPopUpButtonCell::selectItemWithTag(NSInteger tag)
{
    const NSInteger index = indexOfItemWithTag(tag);
    if (index < 0) return NO;
    mSelectedIndex = index;
    return YES;
}

NSMenuItem* NSPopUpButtonCell::selectedItem() const { return itemAtIndex(mSelectedIndex); }

NSString* NSPopUpButtonCell::titleOfSelectedItem() const
{
    NSMenuItem* item = selectedItem();
    return item ? item->title() : nil;
}

NSString* NSPopUpButtonCell::shownTitle() const
{
    // The selection is not consulted in a pull-down, so choosing a command does not change the
    // title.
    if (mPullsDown) return itemTitleAtIndex(0);
    NSString* title = titleOfSelectedItem();
    return title ? title : ""_ns;
}

void NSPopUpButtonCell::setTitle(NSString* title)
{
    if (!title) return;
    if (mPullsDown) {
        // The title is item 0 itself: it is created in an empty menu and otherwise renamed in
        // place, with no check for another item of the same title.
        if (numberOfItems() == 0) insertItemWithTitle(title, 0);
        else itemAtIndex(0)->setTitle(title);
        return;
    }
    if (!selectItemWithTitle(title)) {
        addItemWithTitle(title);
        // Needed because adding an item leaves an existing selection where it was.
        selectItemWithTitle(title);
    }
}

NSMenuItem* NSPopUpButtonCell::trackMenuWithFrame(NSRect cellFrame, NSView* controlView)
{
    NSMenuPresenter* presenter = NSMenuPresenter::current();
    if (!presenter || !mMenu || numberOfItems() == 0) return nil;
    setHighlighted(YES);
    if (controlView) controlView->setNeedsDisplay(YES);
    // Stays nil unless popUpMenu() returns an item, so a call that ends early counts as no choice.
    NSMenuItem* chosen = nil;
    NSCatchAndLog("pop-up menu", [&] {
        // A pull-down passes -1 because it has no current item to mark or line up with.
        chosen = presenter->popUpMenu(mMenu, mPullsDown ? -1 : mSelectedIndex, cellFrame, controlView, mPullsDown);
    });
    setHighlighted(NO);
    if (controlView) controlView->setNeedsDisplay(YES);
    if (!chosen || !chosen->isEnabled()) return nil;
    // Only items of this menu or of its submenus can be chosen.
    NSMenu* owner = chosen->menu();
    while (owner && owner != mMenu) owner = owner->supermenu();
    // The walk up through the parent menus ended without meeting mMenu, so the item belongs
    // elsewhere and is refused.
    if (!owner) return nil;
    // Only a direct item can be the selection, since mSelectedIndex counts positions in mMenu. An
    // item of a submenu is still returned, so that its action can be sent.
    if (chosen->menu() == mMenu) {
        if (mPullsDown && mMenu->indexOfItem(chosen) == 0) return nil; // the title item
        mSelectedIndex = mMenu->indexOfItem(chosen);
    }
    return chosen;
}

void NSPopUpButtonCell::drawWithFrame(NSRect cellFrame, NSView* controlView)
{
    if (!mTransparent) {
        (isHighlighted() ? NSColor::lightGrayColor() : NSColor::controlColor())->setFill();
        NSRectFill(cellFrame);
    }
    if (mBordered) {
        NSColor::grayColor()->setFill();
        NSFrameRect(cellFrame);
    }
    NSDictionary* attributes = NSDictionary::dictionaryWithEntries(
        {{NSFontAttributeName, NSFont::systemFontOfSize(NSFont::smallSystemFontSize())},
         {NSForegroundColorAttributeName, isEnabled() ? NSColor::textColor() : NSColor::grayColor()}});
    NSString* title = shownTitle();
    const NSSize size = NSStringDrawing::sizeWithAttributes(title, attributes);
    double x = cellFrame.origin.x + kTitleInset;
    // Centring uses the full width and does not set the arrow's space aside.
    if (mAlignment == NSCenterTextAlignment) x = cellFrame.origin.x + (cellFrame.size.width - size.width) / 2;
    // Right-aligned text ends 6 points before the arrow: in a frame 100 wide starting at 0, the
    // arrow begins at 86 and the text ends at 80.
    if (mAlignment == NSRightTextAlignment)
        x = cellFrame.origin.x + cellFrame.size.width - kTitleInset - kArrowWidth - kArrowInset - size.width;
    const double y = cellFrame.origin.y + (cellFrame.size.height - size.height) / 2;
    NSStringDrawing::drawAtPoint(title, NSPoint{x, y}, attributes);
    if (mArrowPosition != NSPopUpNoArrow) {
        NSColor::textColor()->setFill();
        const double ax = cellFrame.origin.x + cellFrame.size.width - kArrowInset - kArrowWidth;
        const double ay = cellFrame.origin.y + (cellFrame.size.height - kArrowHeight) / 2;
        // A stepped triangle of one-point rows, narrowing down toward its point in a
        // flipped control view (the pop-up button's own) and in an unflipped one.
        const bool flipped = controlView && controlView->isFlipped();
        // Row 0 is the widest and must be on top. In a flipped view it is drawn at ay and the rest
        // at growing y; otherwise it is at ay + 3 and the rows go down to ay.
        const int rows = static_cast<int>(kArrowHeight);
        for (int row = 0; row < rows; ++row)
            NSRectFill(NSRect{{ax + row, ay + (flipped ? row : rows - 1 - row)}, {kArrowWidth - 2.0 * row, 1}});
    }
}

void NSPopUpButtonCell::dealloc()
{
    if (mMenu) mMenu->release();
    super::dealloc();
}
