/*
 * Turns clicks on a pad into press and release actions, fades a flash, and carries pad numbers
 * between buttons by drag and drop. mouseDown stores the velocity and raises the press flag before
 * sending the action; mouseUp, or mouseDragged once the motion counts as a drag, lowers the flag
 * and sends it again. The dragged button writes its number to the pasteboard, and the button it
 * lands on reads it back and tells its own delegate whether to move or copy. Both initialisers run
 * initCustomControl, which must fix the view rectangle before the outline is built.
 */
#include "TaVo_PadTriggerButton.h"

#include "TaVo_Delegate.h"
#include "TaVo_Rect.h"

#include <algorithm>
#include <cmath>

namespace {

// A press that moves this far (in whole points) becomes a pad drag.
constexpr NSInteger kDragStartDistance = 30;
// Drops carry a pad as its number, a copy as the number plus this.
constexpr int kCopyOffset = 1000;
constexpr int kLastPad = 2;

} // namespace

NSClassTable<TaVo_PadTriggerButton> TaVo_PadTriggerButton::classTable()
{
    // The drag methods are not declared as overrides, so this table is what ties them to the
    // selector names.
    return {.methods = {
                {"draggingSourceOperationMaskForLocal:", &TaVo_PadTriggerButton::draggingSourceOperationMaskForLocal},
                {"draggedImage:endedAt:operation:", &TaVo_PadTriggerButton::draggedImage},
                {"draggingEntered:", &TaVo_PadTriggerButton::draggingEntered},
                {"draggingExited:", &TaVo_PadTriggerButton::draggingExited},
                {"prepareForDragOperation:", &TaVo_PadTriggerButton::prepareForDragOperation},
                {"performDragOperation:", &TaVo_PadTriggerButton::performDragOperation},
                {"concludeDragOperation:", &TaVo_PadTriggerButton::concludeDragOperation}},
            .outlets = {{"delegate", &TaVo_PadTriggerButton::mDelegate}}};
}

NSString* TaVo_PadTriggerButton::padPasteboardType() { return "com.plondavertisk.audiounit.TarvokinelleView.pad"_ns; }

SInt32 TaVo_PadTriggerButton::noteVelocity(float velocity, SInt32 maximum)
{
    // A maximum of 100 at velocity 0.5 gives 50. The upper limit is tested on the float, so a huge
    // product never reaches the integer cast.
    const float scaled = static_cast<float>(maximum) * velocity;
    if (!(scaled >= 1.0f)) return 1; // also a velocity that is not a number
    return scaled >= 127.0f ? 127 : static_cast<SInt32>(scaled);
}

TaVo_PadTriggerButton* TaVo_PadTriggerButton::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initCustomControl();
    return this;
}

TaVo_PadTriggerButton* TaVo_PadTriggerButton::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomControl();
    return this;
}

void TaVo_PadTriggerButton::initCustomControl()
{
    // Running this drops the delegate, so one has to be set afterwards.
    mDelegate = nil;
    // Owned objects are released before they are replaced, so a second run does not leak those of
    // the first.
    NSRelease(attributes);
    attributes = NSMutableDictionary::allocInit();
    attributes->setObject(style->padDragFont(), NSFontAttributeName);
    attributes->setObject(NSColor::colorWithCalibratedWhite(1.0, 0.25), NSForegroundColorAttributeName);
    viewRect = bounds();
    mNoteOnAction = NO;
    mIntegerValue = 0;
    padID = 0;
    NSRelease(padLabel);
    padLabel = NSRetain(""_ns);
    NSRelease(padLabelValue);
    padLabelValue = nil;
    dragInProgress = NO;
    dragHighlight = NO;
    copyDrag = NO;
    drawHelpLabel = NO;
    dragLabel = "move"_ns;
    triggerAlpha = 0;
    mVelocity = 1.0f;
    initDrawing();
    registerForDraggedTypes(NSArray::arrayWithObject(padPasteboardType()));
}

void TaVo_PadTriggerButton::initDrawing()
{
    NSRelease(framePath);
    framePath = TaVo_Rect::pathWithRect(viewRect, 5, 0, 0);
}

void TaVo_PadTriggerButton::dealloc()
{
    unregisterDraggedTypes();
    NSRelease(attributes);
    NSRelease(framePath);
    NSRelease(padLabel);
    NSRelease(padLabelValue);
    super::dealloc();
}

void TaVo_PadTriggerButton::setIntegerValue(NSInteger value)
{
    if (value == 1) {
        if (triggerAlpha == 1.0f && mIntegerValue == 1) return; // a new trigger while fully lit shows nothing new
        triggerAlpha = 1.0f;
        mIntegerValue = 1;
    } else if (static_cast<double>(triggerAlpha) > 0.55) {
        // The level 0.6 still passes the 0.55 test and fades once more to 0.36, which fails it and
        // goes to 0 on the next call.
        triggerAlpha = static_cast<float>(static_cast<double>(triggerAlpha) * 0.6);
        mIntegerValue = 0;
    } else if (triggerAlpha != 0) {
        triggerAlpha = 0;
        mIntegerValue = 0;
    } else {
        // Already dark: mIntegerValue is left alone, so presses counted since the flash ended
        // survive further decay calls.
        return;
    }
    setNeedsDisplay(YES);
}

void TaVo_PadTriggerButton::incrementIntegerValue()
{
    ++mIntegerValue;
    setNeedsDisplay(YES);
}

void TaVo_PadTriggerButton::decrementIntegerValue()
{
    // A decay step may have set the count to 0 while a press was held, so the release of that
    // press must not take it to -1.
    mIntegerValue = std::max<NSInteger>(mIntegerValue - 1, 0);
    setNeedsDisplay(YES);
}

void TaVo_PadTriggerButton::setHelpLabel(NSString* label, NSString* value)
{
    // Retaining first keeps a label alive when the same object is passed again and the old
    // reference is released.
    NSRetain(label);
    NSRelease(padLabel);
    padLabel = label;
    NSRetain(value);
    NSRelease(padLabelValue);
    padLabelValue = value;
    drawHelpLabel = YES;
    setNeedsDisplay(YES);
}

void TaVo_PadTriggerButton::clearHelpLabel()
{
    drawHelpLabel = NO;
    setNeedsDisplay(YES);
}

void TaVo_PadTriggerButton::drawText(NSString* text, double y)
{
    if (!text) return;
    attributes->setObject(style->padDragFont(), NSFontAttributeName);
    const NSSize size = NSStringDrawing::sizeWithAttributes(text, attributes);
    const double w = std::trunc(viewRect.size.width);
    const double x = std::trunc(viewRect.origin.x + (w - size.width) / 2);
    NSStringDrawing::drawAtPoint(text, NSMakePoint(x, std::trunc(y - size.height / 2)), attributes);
}

void TaVo_PadTriggerButton::drawRect(NSRect)
{
    // The flash replaces the pad colour and weakens with its level: opacity 0.32 at 1.0, 0.192 at
    // 0.6.
    if (triggerAlpha > 0) NSColor::colorWithCalibratedRed(0.75, 0.75, 0.77, 0.32 * triggerAlpha)->setFill();
    else style->padColor()->setFill();
    framePath->fill();
    style->padGradient()->fillPath(framePath, viewRect);
    framePath->setLineWidth(1.0);
    (dragHighlight ? NSColor::grayColor() : NSColor::blackColor())->setStroke();
    framePath->strokeInside();
    if (!drawHelpLabel) return;
    // The name's centre a quarter of the height plus a ninth below the top, the
    // value's half the height plus a ninth.
    const double top = viewRect.origin.y, h = std::trunc(viewRect.size.height);
    // On a pad 75 high starting at 0, k is 8 and the integer divisions give 18 and 37, so the two
    // lines centre on 26 and 45.
    const double k = std::trunc(viewRect.size.height / 9);
    const auto quarter = static_cast<double>(static_cast<NSInteger>(h) / 4);
    const auto half = static_cast<double>(static_cast<NSInteger>(h) / 2);
    drawText(padLabel, quarter + top + k);
    drawText(padLabelValue, half + top + k);
}

void TaVo_PadTriggerButton::mouseDown(NSEvent* event)
{
    becomeFirstResponderOfWindow();
    // Stored before the modifier checks return, so a drag that begins with a modifier click is
    // measured from this press too.
    prev = locationOf(event);
    if (shiftKeyHeld(event)) {
        if (optionKeyHeld(event)) TaVo_Delegate::send<void()>(mDelegate, "padTriggerShiftAlternateClick");
        else TaVo_Delegate::send<void()>(mDelegate, "padTriggerShiftClick");
        return;
    }
    if (commandKeyHeld(event)) {
        TaVo_Delegate::send<void()>(mDelegate, "padTriggerCommandClick");
        return;
    }
    // The height of the click: 1 at the top edge, 0 at the bottom, held to the pad
    // (the view may have grown since it was made, or have no height).
    const double height = viewRect.size.height;
    // y grows downwards here, so on a pad 100 high a click at 75 gives 0.25, and the square root
    // below raises that to a velocity of 0.5. A NaN passes through the clamp and then counts as 1.
    const double ratio = height > 0 ? std::clamp(1.0 - prev.y / height, 0.0, 1.0) : 1.0;
    mVelocity = static_cast<float>(std::sqrt(std::isnan(ratio) ? 1.0 : ratio));
    // The flag and the velocity must be in place before the action goes out, because the receiver
    // reads them then.
    mNoteOnAction = YES;
    incrementIntegerValue();
    sendOwnAction();
}

void TaVo_PadTriggerButton::mouseUp(NSEvent*)
{
    NSCursor::unhide();
    dragInProgress = NO;
    // Only a press that went out is released: a modifier click, a refused delegate
    // message or a press already released by a drag sends nothing.
    if (!mNoteOnAction) return;
    mNoteOnAction = NO;
    decrementIntegerValue();
    sendOwnAction();
}

void TaVo_PadTriggerButton::mouseDragged(NSEvent* event)
{
    const NSPoint p = locationOf(event);
    // Each offset loses its fraction before the distance is taken: 18.9 across and 24.2 down count
    // as 18 and 24, which makes exactly 30 and starts the drag.
    const auto dx = static_cast<double>(static_cast<NSInteger>(p.x - prev.x));
    const auto dy = static_cast<double>(static_cast<NSInteger>(p.y - prev.y));
    const auto distance = static_cast<NSInteger>(std::sqrt(dx * dx + dy * dy));
    if (distance < kDragStartDistance && !dragInProgress) return;

    dragInProgress = YES;
    if (mNoteOnAction) { // the press ends as a release before the drag
        // With the flag down, a mouseUp after the drag sends no second release.
        mNoteOnAction = NO;
        decrementIntegerValue();
        sendOwnAction();
    }
    NSCursor::hide();
    // Option is read as the drag starts. Both the image's label and the pasteboard number depend
    // on it, so this has to come before makeDragImage and writeStringToPasteboard.
    copyDrag = optionKeyHeld(event);
    dragLabel = copyDrag ? "copy"_ns : "move"_ns;

    NSImage* image = makeDragImage();
    NSPasteboard* pasteboard = NSPasteboard::pasteboardWithName(NSDragPboard);
    writeStringToPasteboard(pasteboard);
    const NSSize size = bounds().size;
    dragImage(image, NSMakePoint(p.x - size.width / 2, p.y + size.height / 2), NSMakeSize(0, 0), event, pasteboard,
              this, YES);
    image->release();
    // A drag the toolkit refused to start never ends through draggedImage:endedAt:
    // operation:; the pointer shows again all the same.
    if (dragInProgress) draggedImage(nil, NSZeroPoint, NSDragOperationNone);
}

NSImage* TaVo_PadTriggerButton::makeDragImage()
{
    NSImage* image = NSImage::alloc()->initWithSize(bounds().size);
    image->lockFocus();
    style->padColor()->colorWithAlphaComponent(0.5)->setFill();
    framePath->fill();
    style->padGradient()->fillPath(framePath, viewRect);
    NSColor::blackColor()->colorWithAlphaComponent(0.5)->setStroke();
    framePath->setLineWidth(1.0);
    framePath->strokeInside();
    const NSSize size = NSStringDrawing::sizeWithAttributes(dragLabel, attributes);
    NSStringDrawing::drawAtPoint(dragLabel,
                                 NSMakePoint(std::trunc(viewRect.origin.x + (viewRect.size.width - size.width) / 2),
                                             std::trunc(viewRect.origin.y + (viewRect.size.height - size.height) / 2)),
                                 attributes);
    image->unlockFocus();
    return image;
}

NSDragOperation TaVo_PadTriggerButton::draggingSourceOperationMaskForLocal(BOOL isLocal)
{
    // A move is offered as a copy too; the number on the pasteboard is what tells the two apart.
    return isLocal ? NSDragOperationCopy : NSDragOperationNone;
}

void TaVo_PadTriggerButton::draggedImage(id, NSPoint, NSDragOperation)
{
    NSCursor::unhide();
    dragInProgress = NO;
}

BOOL TaVo_PadTriggerButton::writeStringToPasteboard(NSPasteboard* pasteboard)
{
    if (!pasteboard) return NO;
    NSString* type = padPasteboardType();
    pasteboard->declareTypes(NSArray::arrayWithObject(type), this);
    // Pad 2 travels as 2 for a move and as 1002 for a copy.
    const NSInteger number = copyDrag ? padID + kCopyOffset : padID;
    return pasteboard->setString(NSString::stringWithFormat("%ld", static_cast<long>(number)), type);
}

NSDragOperation TaVo_PadTriggerButton::draggingEntered(id sender)
{
    auto* info = dynamic_cast<NSDraggingInfo*>(sender);
    if (!info || info->draggingSource() == this) return NSDragOperationNone; // not onto itself
    NSPasteboard* pasteboard = info->draggingPasteboard();
    if (!pasteboard || !pasteboard->availableTypeFromArray(NSArray::arrayWithObject(padPasteboardType())))
        return NSDragOperationNone;
    // The number itself is not checked until the drop, so a drag of the right type from another
    // source lights the pad whatever number it carries.
    dragHighlight = YES;
    setNeedsDisplay(YES);
    return NSDragOperationCopy;
}

void TaVo_PadTriggerButton::draggingExited(id)
{
    dragHighlight = NO;
    setNeedsDisplay(YES);
}

BOOL TaVo_PadTriggerButton::performDragOperation(id sender)
{
    auto* info = dynamic_cast<NSDraggingInfo*>(sender);
    return info && readStringFromPasteboard(info->draggingPasteboard());
}

void TaVo_PadTriggerButton::concludeDragOperation(id)
{
    dragHighlight = NO;
    setNeedsDisplay(YES);
}

BOOL TaVo_PadTriggerButton::readStringFromPasteboard(NSPasteboard* pasteboard)
{
    NSString* type = padPasteboardType();
    if (!pasteboard || !pasteboard->availableTypeFromArray(NSArray::arrayWithObject(type))) return NO;
    NSString* text = pasteboard->stringForType(type);
    const int number = text ? text->intValue() : 0;
    // 1002 arrives as a copy of pad 2, while 1003 and 3 fit neither range and are refused.
    if (number >= kCopyOffset && number <= kCopyOffset + kLastPad) {
        // The argument is the pad that was dragged here, not this button's own padID.
        TaVo_Delegate::send<void(NSInteger)>(mDelegate, "padTriggerCopyPad:", number - kCopyOffset);
        return YES;
    }
    if (number >= 0 && number <= kLastPad) {
        TaVo_Delegate::send<void(NSInteger)>(mDelegate, "padTriggerMovePad:", number);
        return YES;
    }
    return NO;
}
