// The cell of the editor's menus: a pop-up button cell with its own drawing. Besides
// the plain look (filled, gradient-shaded rounded frame, title, arrow with a divider)
// it draws a menu-bar look with divider lines at its sides, a tab look (black title
// and arrow), an image instead of title and arrow (the folder of the kit and pad file
// menus), a small arrow without divider, and a toggle lamp at the left end.
//
// It draws in its control view's flipped coordinates (TaVo_PopUpButton): y grows
// downward, the arrow points down. The geometry is taken from the control view's
// bounds when the cell is made, and again from the frame it is drawn in whenever that
// differs, so a cell made before it had a view, or a button resized later, still
// draws over its whole frame. Nothing of its own is archived. Main thread only.
#pragma once

#include "TaVo_GUIStyle.h"

#include <AppKit/AppKit.h>

class TaVo_PopUpButtonCell : public NSSubclass<TaVo_PopUpButtonCell, NSPopUpButtonCell> {
public:
    // Both end in initCustomCell.
    TaVo_PopUpButtonCell* initTextCell(NSString* string) override;
    TaVo_PopUpButtonCell* initWithCoder(NSCoder* coder) override;
    // The defaults, the geometry from the control view's bounds, the paths.
    void initCustomCell();
    // framePath, toggleWidth, toggleBorder and togglePath from viewRect.
    void initDrawing();
    // arrowPath and dividerRect from viewRect and the arrow size.
    void drawArrow();

    // The cell's own highlight, which also follows the toolkit's (the menu's
    // tracking highlights the cell through setHighlighted).
    BOOL highlighted() const noexcept { return mHighlighted; }
    void setHighlighted(BOOL flag) override;
    BOOL usesStaticTitle() const noexcept { return mUsesStaticTitle; }
    void setUsesStaticTitle(BOOL flag) noexcept { mUsesStaticTitle = flag; }
    NSString* staticTitle() const noexcept { return mStaticTitle; }
    void setStaticTitle(NSString* title); // retained
    BOOL toggleState() const noexcept { return mToggleState; }
    void setToggleState(BOOL state) noexcept { mToggleState = state; }
    void toggleToggleState() noexcept { mToggleState = !mToggleState; }
    BOOL drawToggle() const noexcept { return mDrawToggle; }
    void setDrawToggle(BOOL flag) noexcept { mDrawToggle = flag; }
    BOOL usesImage() const noexcept { return mUsesImage; }
    void setUsesImage(BOOL flag) noexcept { mUsesImage = flag; }
    NSImage* menuImage() const noexcept { return mMenuImage; }
    void setMenuImage(NSImage* image) noexcept { mMenuImage = image; } // not retained: the image manager's
    BOOL displayAsTab() const noexcept { return mDisplayAsTab; }
    BOOL smallArrow() const noexcept { return mSmallArrow; }
    NSInteger menuBarMode() const noexcept { return mMenuBarMode; }
    NSColor* fillColor() const noexcept { return mFillColor; }
    NSColor* titleColor() const noexcept { return mTitleColor; }
    float labelYOffset() const noexcept { return mLabelYOffset; }
    // The title drawn last ("" before the first draw).
    NSString* lastTitle() const noexcept { return mTitle; }

    // These redisplay the control view.
    void setHasToggle(BOOL flag);
    void setDisplayAsTab(BOOL flag);
    // 0 the plain look; 1 divider lines at both sides, 2 at the right, 3 at the left.
    void setMenuBarMode(NSInteger mode);
    void setFillColor(NSColor* colour);  // retained
    void setTitleColor(NSColor* colour); // retained
    void setLabelYOffset(float offset);
    // Stores the flag and builds the arrow again.
    void setSmallArrow(BOOL flag);

    void drawWithFrame(NSRect cellFrame, NSView* controlView) override;

protected:
    void dealloc() override;

private:
    void releaseDrawing();
    void drawMenuImage(NSRect cellFrame);
    void drawBackground();
    void drawTitleAndArrow(NSColor* colour);
    void drawToggleLamp(BOOL lit);
    NSString* titleToDraw();

    TaVo_GUIStyle* style = nil;           // shared, not retained
    NSMutableDictionary* attributes = nil; // owned: the menu font; the colour set at each draw
    NSString* mTitle = nil;               // retained
    NSRect viewRect{};
    NSRect dividerRect{};
    NSBezierPath* framePath = nil;  // owned
    NSBezierPath* togglePath = nil; // owned
    NSBezierPath* arrowPath = nil;  // owned
    BOOL mHighlighted = NO;
    BOOL mUsesStaticTitle = NO;
    NSString* mStaticTitle = nil; // retained
    BOOL hasToggle = NO;          // the title starts after the lamp
    BOOL mDrawToggle = NO;
    BOOL mToggleState = NO;
    NSInteger toggleWidth = 0;  // the lamp's side
    NSInteger toggleBorder = 0; // the lamp's distance from the top and bottom
    BOOL mUsesImage = NO;
    NSImage* mMenuImage = nil;
    BOOL mDisplayAsTab = NO;
    NSInteger mMenuBarMode = 0;
    BOOL mSmallArrow = NO;
    NSColor* mFillColor = nil;  // retained
    NSColor* mTitleColor = nil; // retained
    float mLabelYOffset = 1.0f;
};
