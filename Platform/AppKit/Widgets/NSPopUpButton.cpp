/*
 * Puts a pop-up or pull-down menu button on top of an NSPopUpButtonCell, which holds the menu, the
 * selection and the look. Nearly all calls are forwarded through popUpCell(), with a neutral
 * result when there is no such cell, and changes also ask for a redraw. A click runs the cell's
 * menu tracking, and mouseDown() then decides whether the chosen item's action or the button's own
 * action is sent.
 */
#include <AppKit/NSPopUpButton.h>

#include <AppKit/NSCoder.h>
#include <AppKit/NSMenu.h>
#include <AppKit/NSMenuItem.h>
#include <AppKit/NSWindow.h>

#include <Foundation/NSArray.h>
#include <Foundation/NSString.h>

#include "NSActionDispatch.h"

NSClassTable<NSPopUpButton> NSPopUpButton::classTable() { return {}; }

// The forwarding below works only with a cell of this class or a subclass; with another one
// popUpCell() is nil.
Class NSPopUpButton::cellClass() { return NSPopUpButtonCell::classObject(); }

NSPopUpButton* NSPopUpButton::initWithFrame(NSRect frameRect) { return initWithFrame(frameRect, NO); }

NSPopUpButton* NSPopUpButton::initWithFrame(NSRect frameRect, BOOL pullsDown)
{
    if (!super::initWithFrame(frameRect)) return nil;
    // The mode is set on the cell after the superclass has finished, as the cell is what stores
    // it.
    if (popUpCell()) popUpCell()->setPullsDown(pullsDown);
    return this;
}

NSPopUpButton* NSPopUpButton::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    NSPopUpButtonCell* cell = popUpCell();
    if (!cell) return this;
    // Keys that are absent are skipped instead of decoded, so the cell keeps its own defaults for
    // them.
    if (coder->containsValueForKey("pullsDown"_ns)) cell->setPullsDown(coder->decodeBoolForKey("pullsDown"_ns));
    if (coder->containsValueForKey("bordered"_ns)) cell->setBordered(coder->decodeBoolForKey("bordered"_ns));
    if (coder->containsValueForKey("transparent"_ns))
        cell->setTransparent(coder->decodeBoolForKey("transparent"_ns));
    if (coder->containsValueForKey("alignment"_ns))
        cell->setAlignment(static_cast<NSTextAlignment>(coder->decodeIntegerForKey("alignment"_ns)));
    if (coder->containsValueForKey("arrowPosition"_ns))
        cell->setArrowPosition(static_cast<NSPopUpArrowPosition>(coder->decodeIntegerForKey("arrowPosition"_ns)));
    if (auto* items = dynamic_cast<NSArray*>(coder->decodeObjectForKey("items"_ns))) {
        // Emptied first, so the decoded titles replace the items the cell already has instead of
        // joining them.
        cell->removeAllItems();
        cell->addItemsWithTitles(items);
    }
    // Must come after the items. Selecting 1 in a still empty menu would give -1, and adding the
    // titles would then select the first one. With "Low" and "High" loaded, 1 selects "High" and 5
    // clears the selection; without the key, "Low" stays selected.
    if (coder->containsValueForKey("selectedIndex"_ns))
        cell->selectItemAtIndex(coder->decodeIntegerForKey("selectedIndex"_ns));
    return this;
}

// The checked cast gives nil both for no cell and for a cell of another class, so one test covers
// both cases in the callers.
NSPopUpButtonCell* NSPopUpButton::popUpCell() const { return dynamic_cast<NSPopUpButtonCell*>(cell()); }

NSMenu* NSPopUpButton::menu() const { return popUpCell() ? popUpCell()->menu() : nil; }
void NSPopUpButton::setMenu(NSMenu* menu)
{
    // The cell resets the selection to the first item when the menu is a different one, hence the
    // redraw that follows.
    if (popUpCell()) popUpCell()->setMenu(menu);
    setNeedsDisplay(YES);
}
BOOL NSPopUpButton::pullsDown() const { return popUpCell() && popUpCell()->pullsDown(); }
void NSPopUpButton::setPullsDown(BOOL flag)
{
    if (popUpCell()) popUpCell()->setPullsDown(flag);
    setNeedsDisplay(YES);
}
BOOL NSPopUpButton::isBordered() const { return popUpCell() && popUpCell()->isBordered(); }
void NSPopUpButton::setBordered(BOOL flag)
{
    if (popUpCell()) popUpCell()->setBordered(flag);
    setNeedsDisplay(YES);
}
BOOL NSPopUpButton::isTransparent() const { return popUpCell() && popUpCell()->isTransparent(); }
void NSPopUpButton::setTransparent(BOOL flag)
{
    if (popUpCell()) popUpCell()->setTransparent(flag);
    setNeedsDisplay(YES);
}

namespace {

// Each item operation changes the menu or the selection, so the title may change.
template <class F> void ChangeItems(NSPopUpButton* button, F&& change)
{
    // Without a cell the change is dropped, but the redraw is still requested. The callable runs
    // before this function returns, so the lambdas below can capture their arguments by reference.
    if (NSPopUpButtonCell* cell = button->popUpCell()) change(cell);
    button->setNeedsDisplay(YES);
}

} // namespace
void NSPopUpButton::addItemWithTitle(NSString* title)
{
    ChangeItems(this, [&](NSPopUpButtonCell* cell) { cell->addItemWithTitle(title); });
}
void NSPopUpButton::addItemsWithTitles(NSArray* titles)
{
    ChangeItems(this, [&](NSPopUpButtonCell* cell) { cell->addItemsWithTitles(titles); });
}
void NSPopUpButton::insertItemWithTitle(NSString* title, NSInteger index)
{
    ChangeItems(this, [&](NSPopUpButtonCell* cell) { cell->insertItemWithTitle(title, index); });
}
void NSPopUpButton::removeItemWithTitle(NSString* title)
{
    ChangeItems(this, [&](NSPopUpButtonCell* cell) { cell->removeItemWithTitle(title); });
}
void NSPopUpButton::removeItemAtIndex(NSInteger index)
{
    ChangeItems(this, [&](NSPopUpButtonCell* cell) { cell->removeItemAtIndex(index); });
}
void NSPopUpButton::removeAllItems()
{
    ChangeItems(this, [&](NSPopUpButtonCell* cell) { cell->removeAllItems(); });
}
void NSPopUpButton::selectItem(NSMenuItem* item)
{
    ChangeItems(this, [&](NSPopUpButtonCell* cell) { cell->selectItem(item); });
}
void NSPopUpButton::selectItemAtIndex(NSInteger index)
{
    ChangeItems(this, [&](NSPopUpButtonCell* cell) { cell->selectItemAtIndex(index); });
}
void NSPopUpButton::setTitle(NSString* title)
{
    // In a pull-down this renames the first item; in a pop-up it selects the item with that title,
    // adding it if needed.
    ChangeItems(this, [&](NSPopUpButtonCell* cell) { cell->setTitle(title); });
}

BOOL NSPopUpButton::selectItemWithTitle(NSString* title)
{
    // Requested before the outcome is known. If no item matches, the cell keeps its selection and
    // the answer is NO.
    setNeedsDisplay(YES);
    return popUpCell() && popUpCell()->selectItemWithTitle(title);
}
BOOL NSPopUpButton::selectItemWithTag(NSInteger tag)
{
    setNeedsDisplay(YES);
    return popUpCell() && popUpCell()->selectItemWithTag(tag);
}

// The fallbacks for a missing cell, here and below, equal what the cell itself gives without a
// menu: 0 items, empty arrays, nil items, index -1.
NSInteger NSPopUpButton::numberOfItems() const { return popUpCell() ? popUpCell()->numberOfItems() : 0; }
NSArray* NSPopUpButton::itemArray() const { return popUpCell() ? popUpCell()->itemArray() : NSArray::array(); }
NSMenuItem* NSPopUpButton::itemAtIndex(NSInteger index) const { return popUpCell() ? popUpCell()->itemAtIndex(index) : nil; }
NSMenuItem* NSPopUpButton::itemWithTitle(NSString* title) const
{
    return popUpCell() ? popUpCell()->itemWithTitle(title) : nil;
}
NSMenuItem* NSPopUpButton::lastItem() const { return popUpCell() ? popUpCell()->lastItem() : nil; }
NSString* NSPopUpButton::itemTitleAtIndex(NSInteger index) const
{
    return popUpCell() ? popUpCell()->itemTitleAtIndex(index) : ""_ns;
}
NSArray* NSPopUpButton::itemTitles() const { return popUpCell() ? popUpCell()->itemTitles() : NSArray::array(); }
NSInteger NSPopUpButton::indexOfItem(NSMenuItem* item) const { return popUpCell() ? popUpCell()->indexOfItem(item) : -1; }
NSInteger NSPopUpButton::indexOfItemWithTitle(NSString* title) const
{
    return popUpCell() ? popUpCell()->indexOfItemWithTitle(title) : -1;
}
NSInteger NSPopUpButton::indexOfItemWithTag(NSInteger tag) const
{
    return popUpCell() ? popUpCell()->indexOfItemWithTag(tag) : -1;
}
NSInteger NSPopUpButton::indexOfItemWithRepresentedObject(id object) const
{
    return popUpCell() ? popUpCell()->indexOfItemWithRepresentedObject(object) : -1;
}
NSMenuItem* NSPopUpButton::selectedItem() const { return popUpCell() ? popUpCell()->selectedItem() : nil; }
NSInteger NSPopUpButton::indexOfSelectedItem() const { return popUpCell() ? popUpCell()->indexOfSelectedItem() : -1; }
NSString* NSPopUpButton::titleOfSelectedItem() const { return popUpCell() ? popUpCell()->titleOfSelectedItem() : nil; }
// Differs from titleOfSelectedItem() in a pull-down, where the first item's title is shown
// whatever is selected.
NSString* NSPopUpButton::title() const { return popUpCell() ? popUpCell()->shownTitle() : ""_ns; }

NSString* NSPopUpButton::stringValue()
{
    // Nil, for no selection, is turned into a string object so that callers can use the result
    // without a test.
    NSString* title = titleOfSelectedItem();
    return title ? title : ""_ns;
}

void NSPopUpButton::setStringValue(NSString* string)
{
    // The result is ignored: a title that is not in the menu leaves the selection as it was, and
    // no item is added.
    selectItemWithTitle(string);
}

// The value is the selected position, so it is -1 without a selection and changes when items are
// inserted before the selected one.
NSInteger NSPopUpButton::integerValue() { return indexOfSelectedItem(); }

// An index outside the menu clears the selection, unlike an unknown title in setStringValue().
void NSPopUpButton::setIntegerValue(NSInteger value) { selectItemAtIndex(value); }

void NSPopUpButton::mouseDown(NSEvent*)
{
    NSPopUpButtonCell* cell = popUpCell();
    if (!cell || !isEnabled()) return;
    // The cell updates the selection itself before returning. Nil means there is nothing to send:
    // no choice, a disabled item or the title item of a pull-down.
    NSMenuItem* chosen = cell->trackMenuWithFrame(bounds(), this);
    setNeedsDisplay(YES);
    if (!chosen) return;
    if (chosen->action()) {
        // An item without a target goes up the button's own responder chain first:
        // the views that hold the button (the editor's main view) get the command
        // even while another window or view has the keyboard focus.
        if (!chosen->target())
            for (NSResponder* responder = this; responder; responder = responder->nextResponder())
                if (responder->respondsToSelector(chosen->action())) {
                    // The item is the sender here, so the receiver can tell which command was
                    // picked. Returning at once keeps the action from being sent a second time
                    // below.
                    AppKitWidgetsDetail::SendAction(chosen->action(), responder, chosen);
                    return;
                }
        // Reached with the item's own target, or with nil when no responder in the button's chain
        // handles the action.
        AppKitWidgetsDetail::SendAction(chosen->action(), chosen->target(), chosen);
    } else if (chosen->menu() == menu()) {
        // The button's action stands for a changed choice, so it is sent only for items directly
        // in the button's menu. An item of a submenu without an action of its own sends nothing.
        sendAction(action(), target());
    }
}

void NSPopUpButton::drawRect(NSRect)
{
    // Any cell can be drawn, so this uses cell() and not popUpCell().
    if (cell()) cell()->drawWithFrame(bounds(), this);
}
