/*
 * Draws a pop-up button's frame, title, arrow, image and lamp from geometry kept between draws.
 * drawWithFrame is the entry: it rebuilds the paths when the frame differs from viewRect, clips to
 * the frame outline, paints either the image or the background with title and arrow, and puts the
 * lamp on top. The setters store state that the next draw reads, and some of them also mark the
 * view for redisplay. The cell owns its paths, so a rebuild releases the old one first.
 */
#include "TaVo_PopUpButtonCell.h"

#include "TaVo_PopUpButton.h"
#include "TaVo_Rect.h"
#include "TaVo_Range.h"

namespace {

// Title inset from the left or right edge, in points.
constexpr double kTitleInset = 6.0;
// The lamp's side and the button's height, and its distance from the left edge.
constexpr double kToggleProportion = 0.6;
constexpr double kToggleLeft = 3.0;
// Menu-bar divider lines.
constexpr double kMenuBarLineWhite = 0.18;
// The image's opacity, and while the menu is open.
constexpr double kImageOpacity = 0.5;
constexpr double kHighlightedImageOpacity = 0.6;
// The off lamp: the style's off colour at this alpha.
constexpr double kToggleOffAlpha = 0.12;

// The new object is retained before the old one is released, so an object kept alive only through
// the old one survives the swap.
template <class T> void Replace(T*& field, T* object)
{
    if (object == field) return;
    NSRetain(object);
    NSRelease(field);
    field = object;
}

} // namespace

TaVo_PopUpButtonCell* TaVo_PopUpButtonCell::initTextCell(NSString* string)
{
    if (!super::initTextCell(string)) return nil;
    initCustomCell();
    return this;
}

TaVo_PopUpButtonCell* TaVo_PopUpButtonCell::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomCell();
    return this;
}

void TaVo_PopUpButtonCell::initCustomCell()
{
    style = TaVo_GUIStyle::sharedStyle();
    NSRelease(attributes);
    attributes = NSRetain(NSMutableDictionary::dictionary());
    if (NSFont* font = style->menuFont()) attributes->setObject(font, NSFontAttributeName);
    Replace(mTitle, NSString::string());
    // Without a view the zero rectangle stands in until drawWithFrame supplies a real frame.
    viewRect = controlView() ? controlView()->bounds() : NSZeroRect;
    mHighlighted = NO;
    mUsesStaticTitle = NO;
    Replace(mStaticTitle, static_cast<NSString*>(nil));
    hasToggle = NO;
    mDrawToggle = NO;
    mToggleState = NO;
    mUsesImage = NO;
    mMenuImage = nil;
    mDisplayAsTab = NO;
    mMenuBarMode = 0;
    mSmallArrow = NO;
    Replace(mFillColor, style->buttonHighlightColor());
    Replace(mTitleColor, style->labelColor());
    mLabelYOffset = 1.0f;
    initDrawing();
    drawArrow();
}

void TaVo_PopUpButtonCell::releaseDrawing()
{
    NSRelease(framePath);
    NSRelease(togglePath);
    NSRelease(arrowPath);
    framePath = togglePath = arrowPath = nil;
}

void TaVo_PopUpButtonCell::initDrawing()
{
    NSRelease(framePath);
    NSRelease(togglePath);
    // Inset -1 means no inset, whereas 0 would derive one from the line width. The real line width
    // is set on the finished path.
    framePath = TaVo_Rect::pathWithRect(viewRect, 3, 0, -1, 0);
    framePath->setLineWidth(2);
    // For a height of 22 the side is 13.2, cut to 13, and the border 4.5, cut to 4.
    toggleWidth = TaVo_Truncate(kToggleProportion * viewRect.size.height);
    toggleBorder = TaVo_Truncate((viewRect.size.height - static_cast<double>(toggleWidth)) * 0.5);
    const double side = static_cast<double>(toggleWidth);
    togglePath = TaVo_Rect::pathWithRect(NSMakeRect(kToggleLeft, static_cast<double>(toggleBorder), side, side), 3,
                                         0, -1, 0);
    togglePath->setLineWidth(1);
}

// Builds a triangle with its flat side on top and its tip 5 points below in both sizes; h is how
// far the tip lies in from the left corner. In a 100 by 22 frame at the origin the large arrow has
// corners (94, 9) and (84, 9) and its tip at (89, 14), with the divider at x = 78.
void TaVo_PopUpButtonCell::drawArrow()
{
    // Arrow width, height of its slanted side's start, and the divider's distance.
    const double a = mSmallArrow ? 6 : 10, h = mSmallArrow ? 3 : 5, d = mSmallArrow ? 12 : 20;
    const NSRect r = viewRect;
    const double x0 = r.origin.x + r.size.width - a / 2 - 1;
    const double y0 = static_cast<double>(TaVo_Truncate((r.size.height - 5) * 0.5)) + r.origin.y + 1;
    NSRelease(arrowPath);
    arrowPath = NSBezierPath::allocInit();
    arrowPath->moveToPoint(NSMakePoint(x0, y0));
    arrowPath->lineToPoint(NSMakePoint(x0 - a, y0));
    arrowPath->lineToPoint(NSMakePoint(x0 - a + h, y0 + 5));
    arrowPath->closePath();
    dividerRect = NSMakeRect(r.origin.x + r.size.width - d - 2, r.origin.y + 0.25 * r.size.height, 0.5,
                             0.5 * r.size.height);
}

void TaVo_PopUpButtonCell::dealloc()
{
    // mMenuImage and style are left out of the releases, since the cell does not retain them.
    releaseDrawing();
    NSRelease(attributes);
    NSRelease(mTitle);
    NSRelease(mStaticTitle);
    NSRelease(mFillColor);
    NSRelease(mTitleColor);
    super::dealloc();
}

void TaVo_PopUpButtonCell::setHighlighted(BOOL flag)
{
    mHighlighted = flag;
    super::setHighlighted(flag);
}

// Neither switches the static title on nor redisplays; the button's setStaticTitle does both.
void TaVo_PopUpButtonCell::setStaticTitle(NSString* title) { Replace(mStaticTitle, title); }

namespace {

void Redisplay(NSCell* cell)
{
    if (NSView* view = cell->controlView()) view->setNeedsDisplay(YES);
}

} // namespace

void TaVo_PopUpButtonCell::setHasToggle(BOOL flag)
{
    hasToggle = flag;
    Redisplay(this);
}

void TaVo_PopUpButtonCell::setDisplayAsTab(BOOL flag)
{
    mDisplayAsTab = flag;
    Redisplay(this);
}

void TaVo_PopUpButtonCell::setMenuBarMode(NSInteger mode)
{
    mMenuBarMode = mode;
    Redisplay(this);
}

void TaVo_PopUpButtonCell::setFillColor(NSColor* colour)
{
    Replace(mFillColor, colour);
    Redisplay(this);
}

void TaVo_PopUpButtonCell::setTitleColor(NSColor* colour)
{
    Replace(mTitleColor, colour);
    Redisplay(this);
}

void TaVo_PopUpButtonCell::setLabelYOffset(float offset)
{
    // An infinite or NaN offset would spoil the title's y position, so it becomes 0.
    mLabelYOffset = std::isfinite(offset) ? offset : 0.0f;
    Redisplay(this);
}

void TaVo_PopUpButtonCell::setSmallArrow(BOOL flag)
{
    mSmallArrow = flag;
    drawArrow();
}

void TaVo_PopUpButtonCell::drawWithFrame(NSRect cellFrame, NSView* controlView)
{
    if (!NSEqualRects(cellFrame, viewRect)) {
        viewRect = cellFrame;
        initDrawing();
        drawArrow();
    }
    auto* button = dynamic_cast<TaVo_PopUpButton*>(controlView);
    const BOOL inactive = button && button->isInactive();
    const BOOL toggleInactive = button && button->isToggleInactive();
    NSGraphicsContext::saveGraphicsState();
    // The border is stroked 2 points wide on this same outline, so the clip hides its outer half
    // and leaves 1 point visible. The restore at the end takes the clip off again for later
    // drawing.
    framePath->addClip();
    if (mUsesImage) {
        drawMenuImage(cellFrame);
    } else {
        drawBackground();
        // Inactive grey wins over the tab's black, which wins over mTitleColor.
        drawTitleAndArrow(inactive ? style->genericInactiveColor() : mDisplayAsTab ? NSColor::blackColor() : mTitleColor);
    }
    // Only the drawing is held off: mToggleState stays as it is, so the lamp shows it again once
    // the button is active.
    if (mDrawToggle) drawToggleLamp(mToggleState && !inactive && !toggleInactive);
    NSGraphicsContext::restoreGraphicsState();
}

void TaVo_PopUpButtonCell::drawMenuImage(NSRect cellFrame)
{
    if (!mMenuImage) return;
    const NSSize size = mMenuImage->size();
    const NSPoint origin =
        NSMakePoint(static_cast<double>(TaVo_Truncate(cellFrame.origin.x + (cellFrame.size.width - size.width) / 2)),
                    static_cast<double>(TaVo_Truncate(cellFrame.origin.y + (cellFrame.size.height - size.height) / 2)));
    // The image is the image manager's, shared by every menu and view: it is flipped
    // to show upright in this flipped view for this draw only.
    const BOOL wasFlipped = mMenuImage->isFlipped();
    mMenuImage->setFlipped(YES);
    mMenuImage->drawAtPoint(origin, NSZeroRect, NSCompositeSourceOver,
                            mHighlighted ? kHighlightedImageOpacity : kImageOpacity);
    mMenuImage->setFlipped(wasFlipped);
}

void TaVo_PopUpButtonCell::drawBackground()
{
    // Only the plain look has a fill and a border. Transparent and bordered are tested separately,
    // so a transparent button can still have an outline.
    if (mMenuBarMode == 0) {
        if (!isTransparent()) {
            if (mFillColor) {
                mFillColor->setFill();
                framePath->fill();
            }
            if (isHighlighted()) {
                style->buttonHighlightColor()->setFill();
                framePath->fill();
            } else {
                style->buttonGradient()->fillPath(framePath, viewRect);
            }
        }
        if (isBordered()) {
            NSColor::blackColor()->setStroke();
            framePath->stroke();
        }
        return;
    }
    NSColor::colorWithCalibratedWhite(kMenuBarLineWhite, 1)->setFill();
    const NSRect r = viewRect;
    if (mMenuBarMode == 1 || mMenuBarMode == 3) NSRectFill(NSMakeRect(r.origin.x, r.origin.y, 1, r.size.height));
    if (mMenuBarMode == 1 || mMenuBarMode == 2)
        NSRectFill(NSMakeRect(r.origin.x + r.size.width - 1, r.origin.y, 1, r.size.height));
}

// Picks the title by priority: the static one, then the first item of a pull-down, then the
// selected item. When none applies, for example in a pop-up with nothing selected, the title of
// the previous draw stays and is drawn again.
NSString* TaVo_PopUpButtonCell::titleToDraw()
{
    NSString* shown = nil;
    if (mUsesStaticTitle) shown = mStaticTitle ? mStaticTitle : NSString::string();
    else if (pullsDown()) shown = itemTitleAtIndex(0); // "" for an empty pull-down: no title
    else if (usesItemFromMenu() && selectedItem()) shown = selectedItem()->title();
    if (shown) Replace(mTitle, shown);
    return mTitle;
}

void TaVo_PopUpButtonCell::drawTitleAndArrow(NSColor* colour)
{
    // Fetched before the colour test, so lastTitle stays current even when a nil colour stops the
    // drawing.
    NSString* text = titleToDraw();
    if (!colour) return;
    attributes->setObject(colour, NSForegroundColorAttributeName);
    if (text && text->length() > 0) {
        const NSSize size = NSStringDrawing::sizeWithAttributes(text, attributes);
        const double w = size.width, t = size.height;
        const NSRect r = viewRect;
        // With a frame height of 22, a text height of 16 and an offset of 1, y is 3 - 2 + 1 = 2.
        // As y grows downward, a larger offset lowers the title.
        const double y =
            static_cast<double>(TaVo_Truncate(r.origin.y + 0.5 * (r.size.height - t))) - 0.125 * t + mLabelYOffset;
        double x = static_cast<double>(TaVo_Truncate(r.origin.x)) + kTitleInset;
        // A lamp overrides the alignment: with side 13 and border 4 the title starts at 13 + 8 =
        // 21, past the lamp's right edge at 16.
        if (hasToggle)
            x = static_cast<double>(TaVo_Truncate(r.origin.x) + toggleWidth + 2 * toggleBorder);
        else if (alignment() == NSCenterTextAlignment)
            x = static_cast<double>(TaVo_Truncate(r.origin.x + 0.5 * (r.size.width - w)));
        else if (alignment() == NSRightTextAlignment)
            x = static_cast<double>(TaVo_Truncate(r.origin.x + r.size.width - kTitleInset - w));
        NSStringDrawing::drawAtPoint(text, NSMakePoint(x, y), attributes);
    }
    if (arrowPosition() == NSPopUpNoArrow) return;
    colour->setFill();
    arrowPath->fill();
    // Source-over blends a translucent colour with the background, where plain NSRectFill would
    // overwrite it.
    if (!mSmallArrow) NSRectFillUsingOperation(dividerRect, NSCompositeSourceOver);
}

void TaVo_PopUpButtonCell::drawToggleLamp(BOOL lit)
{
    NSColor* colour = lit ? style->targetOnColor() : style->targetOffColor()->colorWithAlphaComponent(kToggleOffAlpha);
    colour->setFill();
    togglePath->fill();
    NSColor::blackColor()->setStroke();
    togglePath->strokeInside();
}
