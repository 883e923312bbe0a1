// The editor's menus: a pop-up button drawn by TaVo_PopUpButtonCell, with a toggle
// lamp at its left end that works as an on/off switch independent of the menu, and a
// tab look whose title part acts as a tab. A press on the lamp or on a tab's title
// sends the action without opening the menu; the receiver asks toggleClicked which
// of the two happened. A menu choice goes through the toolkit's pop-up tracking and
// sends the action as the toolkit's pop-up does.
//
// Flipped, as the cell draws. The hit zones are taken from the bounds at
// initialisation. Nothing of its own is archived. Main thread only.
#pragma once

#include "TaVo_PopUpButtonCell.h"

#include <AppKit/AppKit.h>

class TaVo_PopUpButton : public NSSubclass<TaVo_PopUpButton, NSPopUpButton> {
public:
    Class cellClass() override { return TaVo_PopUpButtonCell::classObject(); }
    TaVo_PopUpButton* initWithFrame(NSRect frame) override; // a pop-up
    TaVo_PopUpButton* initWithFrame(NSRect frame, BOOL pullsDown);
    TaVo_PopUpButton* initWithCoder(NSCoder* coder) override;
    // The hit zones from the bounds; no toggle, no tab look, active.
    void initCustomControl();

    BOOL isFlipped() override { return YES; }

    // The cell, when it is the library's (nil for another cell).
    TaVo_PopUpButtonCell* customCell() const;

    BOOL isInactive() const noexcept { return mIsInactive; }
    // An inactive button ignores presses and draws its title and arrow greyed and its
    // lamp off.
    void setIsInactive(BOOL flag);
    BOOL isToggleInactive() const noexcept { return mIsToggleInactive; }
    // The lamp ignores presses (they act as on the rest of the button) and shows off.
    void setIsToggleInactive(BOOL flag);
    BOOL hasToggle() const noexcept { return mHasToggle; }
    // The button's own flag only: presses on the left end hit the lamp.
    void setHasToggle(BOOL flag) noexcept { mHasToggle = flag; }
    // Whether the last press that sent the action hit the lamp.
    BOOL toggleClicked() const noexcept { return mToggleClicked; }

    // Forwarded to the cell; the setters redisplay the button.
    BOOL toggleState() const;
    void setToggleState(BOOL state);
    BOOL displayAsTab() const;
    BOOL smallArrow() const;
    void setSmallArrow(BOOL flag);
    void setMenuBarMode(NSInteger mode);
    void setFillColor(NSColor* colour);
    void setTitleColor(NSColor* colour);
    void setLabelYOffset(float offset);
    // The image instead of title and arrow.
    void setMenuImage(NSImage* image);
    // A fixed title instead of the selected item's; drawsBackground is the bordered flag.
    void setStaticTitle(NSString* title, BOOL drawsBackground);
    // The tab look, with or without a lamp to hit and one to draw.
    void setDisplayAsTabWithToggle(BOOL hasToggle, BOOL drawToggle);

    void mouseDown(NSEvent* event) override;

protected:
    // Flips the lamp, marks the press as a lamp press, sends the action, redisplays.
    void pressToggle();

    NSRect viewRect{};
    BOOL mDisplayAsTab = NO;
    BOOL mHasToggle = NO;
    BOOL mToggleClicked = NO;
    NSInteger toggleWidth = 0; // the lamp's hit zone from the left edge
    NSInteger arrowEdge = 0;   // where a tab's menu zone starts
    BOOL mIsInactive = NO;
    BOOL mIsToggleInactive = NO;
};
