/*
 * Keeps one outline and one attributes dictionary for whichever look is chosen, and draws from
 * them. initCustomControl sets the defaults and calls initDrawing, which setButtonStyle runs again
 * to rebuild the outline and face; drawRect then branches on the same style number. A click flips
 * the inherited state, sends the action and asks for a redraw.
 */
#include "TaVo_CheckButton.h"

#include "TaVo_ButtonLook.h"
#include "TaVo_CheckButtonCell.h"
#include "TaVo_Rect.h"

#include <cmath>

Class TaVo_CheckButton::cellClass() { return TaVo_CheckButtonCell::classObject(); }

TaVo_CheckButton* TaVo_CheckButton::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initCustomControl();
    return this;
}

TaVo_CheckButton* TaVo_CheckButton::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomControl();
    return this;
}

void TaVo_CheckButton::initCustomControl()
{
    viewRect = bounds();
    mButtonStyle = kCheckBoxStyle;
    // Truncated to whole points: a height of 18.6 gives an 18-point box.
    buttonSize = static_cast<NSInteger>(viewRect.size.height);
    setLabel("Label"_ns);
    mIntegerValue = 1;
    NSRelease(attributes);
    // Must exist before initDrawing, which stores the look's font in it.
    attributes = NSMutableDictionary::allocInit();
    initDrawing();
}

void TaVo_CheckButton::initDrawing()
{
    NSRelease(framePath);
    // Cleared so that an unknown style, which builds no path, leaves nil and not a released
    // pointer; drawRect relies on that nil to stop early.
    framePath = nil;
    switch (mButtonStyle) {
    case kCheckBoxStyle: {
        const auto side = static_cast<CGFloat>(buttonSize);
        framePath = TaVo_Rect::pathWithRect(NSMakeRect(0, 0, side, side), 3, 0, -1, 0);
        attributes->setObject(style->labelFont(), NSFontAttributeName);
        break;
    }
    // The power look never strokes this path, but without it drawRect would return before drawing
    // the image.
    case kPowerStyle: framePath = TaVo_Rect::pathWithRect(viewRect, 0, 0, -1, 0); break;
    case kSoloStyle:
        framePath = TaVo_Rect::pathWithRect(viewRect, 4, 0, 2, 0);
        attributes->setObject(TaVo_ButtonLook::soloFont(), NSFontAttributeName);
        break;
    default: break;
    }
}

void TaVo_CheckButton::dealloc()
{
    NSRelease(mButtonLabel);
    NSRelease(attributes);
    NSRelease(framePath);
    super::dealloc();
}

void TaVo_CheckButton::setLabel(NSString* label)
{
    // Retained before the old label is released, so passing the current label again cannot free it
    // in between.
    NSRetain(label);
    NSRelease(mButtonLabel);
    mButtonLabel = label;
    setNeedsDisplay(YES);
}

void TaVo_CheckButton::setButtonStyle(NSInteger buttonStyle)
{
    mButtonStyle = buttonStyle;
    initDrawing();
    setNeedsDisplay(YES);
}

void TaVo_CheckButton::drawCheckBox()
{
    NSColor* box = style->genericInactiveColor();
    // Only exactly 1 counts as on here, whereas the solo look lights up for any value but 0.
    if (!isInactive()) box = mIntegerValue == 1 ? style->targetOnColor() : style->targetOffColor();
    box->setFill();
    framePath->fill();
    NSColor::blackColor()->setStroke();
    framePath->setLineWidth(1.0);
    framePath->strokeInside();
    attributes->setObject(isInactive() ? style->genericInactiveColor() : style->labelColor(),
                          NSForegroundColorAttributeName);
    const double th = NSStringDrawing::sizeWithAttributes(mButtonLabel, attributes).height;
    const auto side = static_cast<double>(buttonSize);
    const double x = std::trunc(viewRect.origin.x + side + 5);
    // Adding 0.5 before truncating rounds to the nearest point: at origin 0 with an 18-point box,
    // text 13 high gives 2.5 + 0.5 = 3, and text 14 high gives 2.
    const double y = std::trunc(viewRect.origin.y + (side - th) / 2 + 0.5);
    NSStringDrawing::drawAtPoint(mButtonLabel, NSMakePoint(x, y), attributes);
}

void TaVo_CheckButton::drawRect(NSRect)
{
    if (!framePath) return; // a look that does not exist
    switch (mButtonStyle) {
    case kCheckBoxStyle: drawCheckBox(); break;
    case kPowerStyle: TaVo_ButtonLook::drawPower(viewRect, mIntegerValue, isInactive()); break;
    case kSoloStyle: {
        NSColor* colour = mIntegerValue != 0 && !isInactive() ? TaVo_ButtonLook::soloColor()
                                                              : style->genericInactiveColor();
        TaVo_ButtonLook::drawSolo(framePath, viewRect, colour, 1.0, attributes);
        break;
    }
    default: break;
    }
}

void TaVo_CheckButton::mouseDown(NSEvent* event)
{
    becomeFirstResponderOfWindow();
    if (isInactive()) return;
    // The modifier and the flipped state are both stored before the action goes out, so the
    // receiver can read them while handling it.
    modifierKey = optionKeyHeld(event) ? 4 : 0;
    flipState();
    sendOwnAction();
    setNeedsDisplay(YES);
}
