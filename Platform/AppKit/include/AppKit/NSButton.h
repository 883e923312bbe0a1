// A push button, check box or toggle. A click highlights it while the button is
// down; releasing inside flips the state of the toggling kinds and sends the
// action; releasing outside does nothing. A key-down matching the key equivalent
// (and its modifiers) clicks it.
#pragma once

#include <AppKit/NSButtonCell.h>
#include <AppKit/NSControl.h>

class NSButton : public NSSubclass<NSButton, NSControl> {
public:
    Class cellClass() override;
    NSButton* initWithFrame(NSRect frameRect) override;
    // Besides the control's: "title", "buttonType", "state", "keyEquivalent" (see NSNib.h).
    NSButton* initWithCoder(NSCoder* coder) override;

    NSString* title();
    void setTitle(NSString* title);
    void setButtonType(NSButtonType type);
    NSCellStateValue state();
    void setState(NSCellStateValue state);
    // A button's value is its state, as for a check box a controller reads and sets;
    // the title stays apart.
    NSInteger integerValue() override { return state(); }
    void setIntegerValue(NSInteger value) override { setState(value); }
    NSString* keyEquivalent();
    void setKeyEquivalent(NSString* key);
    void setKeyEquivalentModifierMask(NSUInteger mask);
    NSImage* image();
    void setImage(NSImage* image);

    // As if clicked: highlight, state change, action.
    void performClick(id sender);

    void mouseDown(NSEvent* event) override;
    void mouseDragged(NSEvent* event) override;
    void mouseUp(NSEvent* event) override;
    BOOL performKeyEquivalent(NSEvent* event) override;
    void drawRect(NSRect dirtyRect) override;

    static NSClassTable<NSButton> classTable();

private:
    NSButtonCell* buttonCell();
    bool mPressed = false;
};
