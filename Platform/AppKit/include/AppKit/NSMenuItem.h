// One entry of a menu: a titled command (action sent to a target, or up the
// responder chain when the target is nil), a separator, or the holder of a submenu.
// The item retains its title, key equivalent, represented object and submenu; its
// target and the menu that holds it are unretained back references.
#pragma once

#include <AppKit/NSCell.h> // NSCellStateValue, NSOnState, NSOffState, NSMixedState

#include <Foundation/NSObject.h>

class NSMenu;
class NSString;

class NSMenuItem : public NSSubclass<NSMenuItem, NSObject> {
public:
    // A new separator, autoreleased.
    static NSMenuItem* separatorItem();

    NSMenuItem* init() override;
    // Title and key equivalent nil read as "".
    NSMenuItem* initWithTitle(NSString* title, SEL action, NSString* keyEquivalent);

    BOOL isSeparatorItem() const noexcept { return mSeparator; }

    NSString* title() const; // never nil
    void setTitle(NSString* title);
    NSString* keyEquivalent() const; // never nil
    void setKeyEquivalent(NSString* keyEquivalent);

    SEL action() const noexcept { return mAction; }
    void setAction(SEL action) noexcept { mAction = action; }
    id target() const noexcept { return mTarget; }
    void setTarget(id target) noexcept { mTarget = target; }

    NSInteger tag() const noexcept { return mTag; }
    void setTag(NSInteger tag) noexcept { mTag = tag; }
    id representedObject() const noexcept { return mRepresentedObject; }
    void setRepresentedObject(id object);

    NSCellStateValue state() const noexcept { return mState; }
    void setState(NSCellStateValue state) noexcept { mState = state; }
    // A separator is never enabled.
    BOOL isEnabled() const noexcept { return mEnabled && !mSeparator; }
    void setEnabled(BOOL enabled) noexcept { mEnabled = enabled; }

    BOOL hasSubmenu() const noexcept { return mSubmenu != nil; }
    NSMenu* submenu() const noexcept { return mSubmenu; }
    // Retains the submenu; raises NSInternalInconsistencyException when the submenu
    // already belongs to another item.
    void setSubmenu(NSMenu* submenu);

    // The menu that holds the item, nil while it is in none.
    NSMenu* menu() const noexcept { return mMenu; }
    void setMenu(NSMenu* menu) noexcept { mMenu = menu; } // kept by NSMenu

    NSString* description() override;

protected:
    void dealloc() override;

private:
    NSString* mTitle = nil;
    NSString* mKeyEquivalent = nil;
    SEL mAction = nullptr;
    id mTarget = nil;
    NSInteger mTag = 0;
    id mRepresentedObject = nil;
    NSMenu* mSubmenu = nil;
    NSMenu* mMenu = nil;
    NSCellStateValue mState = NSOffState;
    bool mEnabled = true;
    bool mSeparator = false;
};
