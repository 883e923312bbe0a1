/*
 * Sorts mouse presses on a pop-up button into lamp, tab title and menu presses, and passes
 * appearance settings on to the drawing cell. The initialisers end in initCustomControl, which
 * fixes the hit zones that mouseDown compares a press against. The lamp's on/off state lives in
 * the cell, while the flags that decide where a press lands live in the button, so
 * setDisplayAsTabWithToggle has to set both. mToggleClicked is written before the action goes out,
 * because the receiver reads it while handling that action.
 */
#include "TaVo_PopUpButton.h"

#include "TaVo_Range.h"

namespace {

// The lamp's hit zone: 0.8 of the height plus 10 points; a tab's menu zone: the last
// 23 points.
constexpr double kToggleZoneProportion = 0.8;
constexpr double kToggleZoneExtra = 10.0;
constexpr double kArrowZone = 23.0;

} // namespace

TaVo_PopUpButton* TaVo_PopUpButton::initWithFrame(NSRect frame) { return initWithFrame(frame, NO); }

TaVo_PopUpButton* TaVo_PopUpButton::initWithFrame(NSRect frame, BOOL pullsDown)
{
    if (!super::initWithFrame(frame, pullsDown)) return nil;
    initCustomControl();
    return this;
}

TaVo_PopUpButton* TaVo_PopUpButton::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomControl();
    return this;
}

// Running this again would refresh the zones after a resize, but it also clears the button's tab,
// toggle and inactive flags while the cell keeps its own.
void TaVo_PopUpButton::initCustomControl()
{
    viewRect = bounds();
    mDisplayAsTab = NO;
    mHasToggle = NO;
    mToggleClicked = NO;
    // At a height of 22 this is 17.6 + 10 = 27.6, cut to 27; at a width of 100 the menu zone
    // starts at 77.
    toggleWidth = TaVo_Truncate(kToggleZoneProportion * viewRect.size.height + kToggleZoneExtra);
    // Negative for a button narrower than the zone: every press then opens the menu.
    arrowEdge = TaVo_Truncate(viewRect.size.width - kArrowZone);
    mIsInactive = NO;
    mIsToggleInactive = NO;
}

TaVo_PopUpButtonCell* TaVo_PopUpButton::customCell() const { return dynamic_cast<TaVo_PopUpButtonCell*>(cell()); }

void TaVo_PopUpButton::setIsInactive(BOOL flag)
{
    mIsInactive = flag;
    setNeedsDisplay(YES);
}

void TaVo_PopUpButton::setIsToggleInactive(BOOL flag)
{
    mIsToggleInactive = flag;
    setNeedsDisplay(YES);
}

namespace {

// Changes the cell (when it is the library's) and redisplays the button.
template <class F> void ChangeCell(TaVo_PopUpButton* button, F&& change)
{
    // With another kind of cell the change is dropped, yet the button still redraws. Cell setters
    // that do not redisplay by themselves, such as setSmallArrow, rely on that redraw.
    if (TaVo_PopUpButtonCell* cell = button->customCell()) change(cell);
    button->setNeedsDisplay(YES);
}

} // namespace

BOOL TaVo_PopUpButton::toggleState() const { return customCell() && customCell()->toggleState(); }
BOOL TaVo_PopUpButton::displayAsTab() const { return customCell() && customCell()->displayAsTab(); }
BOOL TaVo_PopUpButton::smallArrow() const { return customCell() && customCell()->smallArrow(); }

void TaVo_PopUpButton::setToggleState(BOOL state)
{
    ChangeCell(this, [&](TaVo_PopUpButtonCell* cell) { cell->setToggleState(state); });
}
void TaVo_PopUpButton::setSmallArrow(BOOL flag)
{
    ChangeCell(this, [&](TaVo_PopUpButtonCell* cell) { cell->setSmallArrow(flag); });
}
void TaVo_PopUpButton::setMenuBarMode(NSInteger mode)
{
    ChangeCell(this, [&](TaVo_PopUpButtonCell* cell) { cell->setMenuBarMode(mode); });
}
void TaVo_PopUpButton::setFillColor(NSColor* colour)
{
    ChangeCell(this, [&](TaVo_PopUpButtonCell* cell) { cell->setFillColor(colour); });
}
void TaVo_PopUpButton::setTitleColor(NSColor* colour)
{
    ChangeCell(this, [&](TaVo_PopUpButtonCell* cell) { cell->setTitleColor(colour); });
}
void TaVo_PopUpButton::setLabelYOffset(float offset)
{
    ChangeCell(this, [&](TaVo_PopUpButtonCell* cell) { cell->setLabelYOffset(offset); });
}
void TaVo_PopUpButton::setMenuImage(NSImage* image)
{
    ChangeCell(this, [&](TaVo_PopUpButtonCell* cell) {
        cell->setUsesImage(YES);
        cell->setMenuImage(image);
    });
}
void TaVo_PopUpButton::setStaticTitle(NSString* title, BOOL drawsBackground)
{
    ChangeCell(this, [&](TaVo_PopUpButtonCell* cell) {
        cell->setUsesStaticTitle(YES);
        cell->setStaticTitle(title);
    });
    setBordered(drawsBackground);
}
void TaVo_PopUpButton::setDisplayAsTabWithToggle(BOOL hasToggle, BOOL drawToggle)
{
    mDisplayAsTab = YES;
    mHasToggle = hasToggle;
    ChangeCell(this, [&](TaVo_PopUpButtonCell* cell) {
        cell->setDisplayAsTab(YES);
        // hasToggle moves the title clear of the lamp and drawToggle paints the lamp; the two are
        // independent.
        cell->setHasToggle(hasToggle);
        cell->setDrawToggle(drawToggle);
    });
}

void TaVo_PopUpButton::pressToggle()
{
    // The cell flips first, so the receiver already reads the new toggleState.
    if (TaVo_PopUpButtonCell* cell = customCell()) cell->toggleToggleState();
    mToggleClicked = YES;
    sendAction(action(), target());
    setNeedsDisplay(YES);
}

void TaVo_PopUpButton::mouseDown(NSEvent* event)
{
    if (NSWindow* own = window()) own->makeFirstResponder(this);
    if (mIsInactive) return;
    // The press's own position: the pointer may have moved on since.
    const double x = event ? convertPointFromView(event->locationInWindow(), nil).x : 0.0;
    // The lamp is tested before the tab because their zones overlap: with the sizes above, x = 20
    // lies within both 27 and 77, and the lamp wins. An inactive lamp lets the press fall through
    // to the tests below.
    if (mHasToggle && !mIsToggleInactive && x <= static_cast<double>(toggleWidth)) {
        pressToggle();
        return;
    }
    if (mDisplayAsTab && x < static_cast<double>(arrowEdge)) {
        // A tab was chosen: the receiver selects the shown item again.
        mToggleClicked = NO;
        sendAction(action(), target());
        setNeedsDisplay(YES);
        return;
    }
    if (mHasToggle && !mDisplayAsTab) return;
    // Cleared first, because the toolkit's tracking sends the action from inside the call below.
    mToggleClicked = NO;
    super::mouseDown(event);
    setNeedsDisplay(YES);
}
