/*
 * Holds what one menu entry consists of: texts, action, represented object and submenu. The item
 * owns its copied texts and retains the represented object and the submenu. Its submenu's
 * supermenu is kept equal to the menu the item is in, a task shared with NSMenu's insertion and
 * removal.
 */
#include <AppKit/NSMenuItem.h>

#include <AppKit/NSMenu.h>

#include <Foundation/NSException.h>
#include <Foundation/NSString.h>

namespace {

// Answers a string the caller must release in both cases, which is why the empty literal is
// retained.
NSString* CopyOrEmpty(NSString* text)
{
    return text ? static_cast<NSString*>(text->copy()) : static_cast<NSString*>(""_ns->retain());
}

} // namespace

NSMenuItem* NSMenuItem::separatorItem()
{
    NSMenuItem* item = alloc()->initWithTitle(nil, nullptr, nil);
    item->mSeparator = true;
    return static_cast<NSMenuItem*>(item->autorelease());
}

NSMenuItem* NSMenuItem::init() { return initWithTitle(nil, nullptr, nil); }

NSMenuItem* NSMenuItem::initWithTitle(NSString* title, SEL action, NSString* keyEquivalent)
{
    if (!super::init()) return nil;
    mTitle = CopyOrEmpty(title);
    mKeyEquivalent = CopyOrEmpty(keyEquivalent);
    mAction = action;
    return this;
}

NSString* NSMenuItem::title() const { return mTitle ? mTitle : ""_ns; }

void NSMenuItem::setTitle(NSString* title)
{
    // The copy is made first, so the new text may be the present title itself.
    NSString* copied = CopyOrEmpty(title);
    if (mTitle) mTitle->release();
    mTitle = copied;
}

NSString* NSMenuItem::keyEquivalent() const { return mKeyEquivalent ? mKeyEquivalent : ""_ns; }

void NSMenuItem::setKeyEquivalent(NSString* keyEquivalent)
{
    NSString* copied = CopyOrEmpty(keyEquivalent);
    if (mKeyEquivalent) mKeyEquivalent->release();
    mKeyEquivalent = copied;
}

void NSMenuItem::setRepresentedObject(id object)
{
    // Retained before the old object is released, so setting the same object again does not
    // destroy it.
    if (object) object->retain();
    if (mRepresentedObject) mRepresentedObject->release();
    mRepresentedObject = object;
}

void NSMenuItem::setSubmenu(NSMenu* submenu)
{
    if (submenu == mSubmenu) return;
    // Setting the present submenu has returned above, so a hit here means that a different item
    // has it. The raise comes before any change.
    if (submenu && submenu->supermenu() && submenu->supermenu()->indexOfItemWithSubmenu(submenu) >= 0)
        NSException::raise(NSInternalInconsistencyException, "%s", "the submenu already belongs to another item");
    if (submenu) {
        submenu->retain();
        // mMenu is nil while the item is in no menu; insertItem makes the link later.
        submenu->setSupermenu(mMenu);
    }
    if (mSubmenu) {
        mSubmenu->setSupermenu(nil);
        mSubmenu->release();
    }
    mSubmenu = submenu;
}

NSString* NSMenuItem::description()
{
    if (mSeparator) return NSString::stringWithUTF8String("<NSMenuItem separator>");
    return NSString::stringWithFormat("<NSMenuItem \"%s\" tag %lld>", title()->UTF8String(),
                                      static_cast<long long>(mTag));
}

void NSMenuItem::dealloc()
{
    if (mSubmenu) {
        // The submenu may be held elsewhere and outlive the item, so its link upwards is cleared
        // first.
        mSubmenu->setSupermenu(nil);
        mSubmenu->release();
    }
    if (mRepresentedObject) mRepresentedObject->release();
    if (mTitle) mTitle->release();
    if (mKeyEquivalent) mKeyEquivalent->release();
    super::dealloc();
}
