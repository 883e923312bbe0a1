/*
 * Holds a linear value that mouse and wheel change, and shows a text that comes from outside. An
 * input handler adjusts the value, brings it into bounds and sends the action; the answer arrives
 * through updateDisplayString, which replaces both text and value. The next drag step therefore
 * adds to whatever value the controller last stored. The setup has to run before any draw, since
 * it builds the outline, the font attributes and the ranges used by the handlers.
 */
#include "TaVo_NumberField.h"

#include "TaVo_Rect.h"

#include <algorithm>
#include <cmath>

namespace {

// The frame drawn inside the outline while the pointer is over the field.
NSColor* HighlightColor() { return NSColor::colorWithCalibratedRed(0.401, 0.406, 0.406, 1); }

} // namespace

// Makes the method reachable by its selector, which is how controllers call it.
NSClassTable<TaVo_NumberField> TaVo_NumberField::classTable()
{
    return {.methods = {{"updateDisplayString:withLinearValue:", &TaVo_NumberField::updateDisplayString}}};
}

TaVo_NumberField* TaVo_NumberField::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initCustomControl();
    return this;
}

TaVo_NumberField* TaVo_NumberField::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomControl();
    return this;
}

void TaVo_NumberField::initCustomControl()
{
    viewRect = bounds();
    smallTextSize = viewRect.size.height <= kSmallTextHeight;
    backgroundColor = style->controlFillColor();
    drawBackground = YES;
    attributes = NSRef<NSMutableDictionary>::Retain(NSMutableDictionary::dictionary());
    attributes->setObject(smallTextSize ? style->numberFieldSmallFont() : style->numberFieldFont(),
                          NSFontAttributeName);
    attributes->setObject(style->numberBoxColor(), NSForegroundColorAttributeName);
    initDrawing();
    minLinearValue = 0;
    maxLinearValue = 1;
    range = maxLinearValue - minLinearValue;
    mDisplayString = NSRef<NSString>::Retain(NSString::string());
    dragSize = kDragSize;
    // 1/128 of the range, so that one unit of wheel delta moves the value as far as one point of
    // drag.
    scrollStep = range / kDragSize;
    fineGrain = kFineGrain;
    prev_y = 0;
    snapToDefault = NO;
    defaultValue = kDefaultValue;
    drag = NO;
    hover = {};
    setLinearValue(0);
}

void TaVo_NumberField::initDrawing() { framePath.reset(TaVo_Rect::pathWithRect(viewRect, 4, 1, 0)); }

void TaVo_NumberField::setDrawBackground(BOOL flag)
{
    drawBackground = flag;
    setNeedsDisplay(YES);
}

void TaVo_NumberField::setDefaultValue(float value)
{
    defaultValue = value;
    snapToDefault = YES;
}

// Only NaN is replaced. Limits are not applied here but by checkBounds, which the input handlers
// call after changing the value.
void TaVo_NumberField::setLinearValue(float value) { mLinearValue = std::isnan(value) ? minLinearValue : value; }

void TaVo_NumberField::updateDisplayString(NSString* string, float linear)
{
    // A nil string becomes an empty one, so the draw has a string to measure.
    mDisplayString = NSRef<NSString>::Retain(string ? string : NSString::string());
    setLinearValue(linear);
    setNeedsDisplay(YES);
}

void TaVo_NumberField::checkBounds(float& value) const
{
    // NaN fails both comparisons and would pass through unchanged, hence its own test.
    if (std::isnan(value) || value < minLinearValue) value = minLinearValue;
    else if (value > maxLinearValue) value = maxLinearValue;
}

void TaVo_NumberField::drawRect(NSRect)
{
    if (drawBackground && backgroundColor) {
        backgroundColor->setFill();
        framePath->fill();
    }
    if (hover.isHighlighted) {
        HighlightColor()->setStroke();
        framePath->strokeInside();
    }
    NSDictionary* textAttributes = attributes.get();
    const NSSize text = NSStringDrawing::sizeWithAttributes(mDisplayString.get(), textAttributes);
    // Centred and truncated to whole points, then raised by one. With a field 50 wide and text 21
    // wide, 14.5 becomes 14.
    const NSPoint at = NSMakePoint(std::trunc(viewRect.origin.x + (viewRect.size.width - text.width) / 2),
                                   std::trunc(viewRect.origin.y + (viewRect.size.height - text.height) / 2) + 1);
    NSStringDrawing::drawAtPoint(mDisplayString.get(), at, textAttributes);
}

void TaVo_NumberField::mouseDown(NSEvent* event)
{
    becomeFirstResponderOfWindow();
    hover.pressed();
    hiddenPointer.hide();
    // Every press is a drag origin, the command-click's too, and clears a drag whose
    // mouse-up was lost: the first drag step measures from here.
    prev_y = static_cast<float>(locationOf(event).y);
    if (commandKeyHeld(event)) {
        drag = NO;
        // Without a default set, a command-click leaves the value as it is, apart from the bounds;
        // the action goes out either way.
        if (snapToDefault) mLinearValue = defaultValue;
        checkBounds(mLinearValue);
    } else {
        drag = YES;
    }
    sendActionWithGesture(kGestureBegin);
    setNeedsDisplay(YES);
}

void TaVo_NumberField::mouseDragged(NSEvent* event)
{
    const float y = static_cast<float>(locationOf(event).y);
    // 32 points upward add 0.25 to the value, or 0.03125 with shift held.
    float delta = (y - prev_y) / dragSize;
    // Measuring from the previous event lets shift be pressed or let go during a drag without a
    // jump. It also means that movement beyond a limit is not saved up: turning back changes the
    // value at once.
    prev_y = y;
    if (shiftKeyHeld(event)) delta *= fineGrain;
    mLinearValue += delta * range;
    checkBounds(mLinearValue);
    sendActionWithGesture(kGestureValueChange);
    setNeedsDisplay(YES);
}

void TaVo_NumberField::mouseUp(NSEvent*)
{
    hiddenPointer.show();
    hover.released();
    drag = NO;
    sendActionWithGesture(kGestureEnd);
    setNeedsDisplay(YES);
}

void TaVo_NumberField::scrollWheel(NSEvent* event)
{
    float step = static_cast<float>(event->deltaY()) * scrollStep;
    if (shiftKeyHeld(event)) step *= fineGrain;
    mLinearValue += step;
    checkBounds(mLinearValue);
    // Opened before the action goes out, so that the change falls inside the gesture.
    beginMouseWheelGesture();
    sendOwnAction(); // the controller's display update redraws the field
}

void TaVo_NumberField::resetCursorRects()
{
    super::resetCursorRects();
    resetTrackingRect();
}

void TaVo_NumberField::resetTrackingRect() { replaceTrackingRect(hover.trackingTag); }

void TaVo_NumberField::clearTrackingRect() { clearTrackingTag(hover.trackingTag); }

void TaVo_NumberField::mouseEntered(NSEvent*)
{
    hover.entered();
    setNeedsDisplay(YES);
}

void TaVo_NumberField::mouseExited(NSEvent*)
{
    hover.exited();
    // Ends the gesture that wheel steps over the field have opened; the wheel itself reports no
    // end here.
    endMouseWheelGesture();
    setNeedsDisplay(YES);
}

void TaVo_NumberField::viewWillMoveToWindow(NSWindow* newWindow)
{
    // A move to the same window leaves a press in progress alone, with the pointer still hidden.
    if (newWindow != window()) hiddenPointer.show();
    super::viewWillMoveToWindow(newWindow);
}
