/*
 * Shows a MIDI note as a name or number and lets drags, the wheel and keys change it. Each route
 * ends in setNoteValue, which clamps the note, rebuilds the text and redisplays, and then sends
 * the action. mLinearValue is the drag's own finer position, matched to the note at each press.
 * While an action is sent, mLinkRanges and mLinkDelta tell the owner whether Command links the
 * change and by how much, for addLinkDeltaToNoteValue on another field.
 */
#include "TaVo_MIDINoteField.h"

#include "TaVo_KeyCodes.h"
#include "TaVo_Rect.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// The frame drawn inside the outline while the pointer is over the field.
NSColor* HighlightColor() { return NSColor::colorWithCalibratedRed(0.401, 0.406, 0.406, 1); }

constexpr NSInteger kNotesPerOctave = 12;
constexpr NSInteger kLowestOctave = -2; // note 0 is C:-2

} // namespace

TaVo_MIDINoteField* TaVo_MIDINoteField::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initCustomControl();
    return this;
}

TaVo_MIDINoteField* TaVo_MIDINoteField::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomControl();
    return this;
}

// The limits and range come before the first note: setNoteValue clamps to them and the linear
// value is divided by range. viewRect must likewise be set before initDrawing builds the frame
// from it.
void TaVo_MIDINoteField::initCustomControl()
{
    attributes = NSRef<NSMutableDictionary>::Retain(NSMutableDictionary::dictionary());
    attributes->setObject(style->noteFieldFont(), NSFontAttributeName);
    viewRect = bounds();
    initDrawing();
    minValue = 0;
    maxValue = 127;
    range = maxValue - minValue;
    drag_size = kDragSize;
    prev_y = 0;
    scrollStep = kWheelStep;
    hover = {};
    mLinkRanges = NO;
    mLinkDelta = 0;
    mLearnMode = NO;
    displayAbsoluteValue = NO;
    setNoteValue(kDefaultNote);
    setLinearValue(static_cast<float>(kDefaultNote) / range);
    // No text until the owner first sets a note.
    mDisplayString = NSRef<NSString>::Retain(NSString::string());
}

void TaVo_MIDINoteField::initDrawing() { framePath.reset(TaVo_Rect::pathWithRect(viewRect, 3, 1, 0)); }

// Sends no action, so an owner may call it from its own handler without a loop. mLinearValue is
// left alone; syncLinearValue brings it into line.
void TaVo_MIDINoteField::setNoteValue(NSInteger note)
{
    mNoteValue = note;
    checkBounds(mNoteValue);
    makeNoteString();
    setNeedsDisplay(YES);
}

void TaVo_MIDINoteField::setLinearValue(float value)
{
    mLinearValue = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

// Wheel and key steps change only the note, so without this a drag after them would start from an
// outdated position.
void TaVo_MIDINoteField::syncLinearValue() { setLinearValue(static_cast<float>(mNoteValue) / range); }

void TaVo_MIDINoteField::setDisplayAbsoluteValue(BOOL flag)
{
    displayAbsoluteValue = flag;
    makeNoteString();
    setNeedsDisplay(YES);
}

// The delta is old minus new, hence the subtraction: a field going from 60 to 64 reports -4, and
// one at 40 then moves to 44. Each field stops at its own limits, so the distance between them can
// shrink there.
void TaVo_MIDINoteField::addLinkDeltaToNoteValue(NSInteger delta) { setNoteValue(mNoteValue - delta); }

// Relies on the note being clamped to 0 or more, as a negative remainder would index outside the
// names. Note 61 takes name 1 and octave 61 / 12 - 2 = 3.
void TaVo_MIDINoteField::makeNoteString()
{
    NSString* text = nullptr;
    if (displayAbsoluteValue) {
        text = NSString::stringWithFormat("%ld", static_cast<long>(mNoteValue));
    } else {
        const auto name = static_cast<std::size_t>(mNoteValue % kNotesPerOctave);
        text = NSString::stringWithFormat("%s%ld", midiNoteNames[name],
                                          static_cast<long>(mNoteValue / kNotesPerOctave + kLowestOctave));
    }
    mDisplayString = NSRef<NSString>::Retain(text);
}

void TaVo_MIDINoteField::checkBounds(NSInteger& note) const
{
    note = std::clamp(note, static_cast<NSInteger>(minValue), static_cast<NSInteger>(maxValue));
}

BOOL TaVo_MIDINoteField::resignFirstResponder()
{
    mLearnMode = NO;
    setNeedsDisplay(YES);
    hiddenPointer.show();
    return YES;
}

// The attributes dictionary is kept between draws, with only the colour replaced. The text's
// origin is truncated to whole points: a text 23 wide in a field 40 wide starts at 8, not 8.5.
void TaVo_MIDINoteField::drawRect(NSRect)
{
    style->controlFillColor()->setFill();
    framePath->fill();
    if (hover.isHighlighted) {
        HighlightColor()->setStroke();
        framePath->strokeInside();
    }
    NSColor* ink = mLearnMode ? style->targetOnColor() : style->numberBoxColor();
    attributes->setObject(ink, NSForegroundColorAttributeName);
    NSDictionary* textAttributes = attributes.get();
    const NSSize text = NSStringDrawing::sizeWithAttributes(mDisplayString.get(), textAttributes);
    const NSPoint at = NSMakePoint(std::trunc(viewRect.origin.x + (viewRect.size.width - text.width) / 2),
                                   std::trunc(viewRect.origin.y + (viewRect.size.height - text.height) / 2));
    NSStringDrawing::drawAtPoint(mDisplayString.get(), at, textAttributes);
}

void TaVo_MIDINoteField::mouseDown(NSEvent* event)
{
    hiddenPointer.hide();
    becomeFirstResponderOfWindow();
    // Every press is a drag origin, a double-click's too: the first drag step
    // measures from here and from the note shown.
    prev_y = static_cast<float>(locationOf(event).y);
    syncLinearValue();
    // A double-click arms learn mode and skips hover.pressed; a single press disarms it.
    if (event && event->clickCount() > 1) {
        mLearnMode = YES;
        setNeedsDisplay(YES);
        return;
    }
    mLearnMode = NO;
    hover.pressed();
    setNeedsDisplay(YES);
}

// Each step adds its share of drag_size to mLinearValue, so movements too small for a whole note
// add up over several events. A linear value of 0.5 gives trunc(63.5) = 63; coming from note 60,
// the link delta is -3.
void TaVo_MIDINoteField::mouseDragged(NSEvent* event)
{
    const float y = static_cast<float>(locationOf(event).y);
    const float delta = (y - prev_y) / drag_size;
    prev_y = y;
    // Once Command is seen, the link lasts until mouseUp, even if the key is let go during the
    // drag.
    if (commandKeyHeld(event)) mLinkRanges = YES;
    setLinearValue(mLinearValue + delta);
    const auto note = static_cast<NSInteger>(std::trunc(range * mLinearValue));
    mLinkDelta = mNoteValue - note;
    setNoteValue(note);
    sendOwnAction();
}

void TaVo_MIDINoteField::mouseUp(NSEvent*)
{
    hiddenPointer.show();
    hover.released();
    mLinkRanges = NO;
    mLinkDelta = 0;
    setNeedsDisplay(YES);
}

void TaVo_MIDINoteField::scrollWheel(NSEvent* event)
{
    if (!event) return;
    const NSInteger old = mNoteValue;
    mLinkRanges = commandKeyHeld(event);
    // The product is truncated, so a turn worth less than one note changes nothing, though the
    // action is still sent. The delta below is taken after clamping: at 127 a turn upwards reports
    // 0.
    setNoteValue(old + static_cast<NSInteger>(std::trunc(event->deltaY() * static_cast<double>(scrollStep))));
    // As a drag step reports it, so that linked fields move the same way.
    mLinkDelta = old - mNoteValue;
    sendOwnAction();
    // A wheel step is a change of its own: the next key or drag is not linked by it.
    mLinkRanges = NO;
    mLinkDelta = 0;
}

void TaVo_MIDINoteField::keyDown(NSEvent* event)
{
    if (!event) return;
    const unsigned short code = event->keyCode();
    // These keys end learn mode and give up the keyboard focus without sending an action.
    if (code == kKeyCodeReturn || code == kKeyCodeEscape || code == kKeyCodeEnter) {
        mLearnMode = NO;
        setNeedsDisplay(YES);
        if (NSWindow* own = window()) own->makeFirstResponder(nil);
        return;
    }
    const NSInteger octave = mNoteValue / kNotesPerOctave;
    switch (code) {
    case kKeyCodeLeftArrow: setNoteValue(mNoteValue - 1); break;
    case kKeyCodeRightArrow: setNoteValue(mNoteValue + 1); break;
    // In the lowest octave the note stays put rather than dropping to 0. Upwards the step is
    // allowed through octave 9, where clamping shortens it: 119 goes to 127. From 120 on nothing
    // changes, but the action is still sent.
    case kKeyCodeDownArrow:
        if (octave > 0) setNoteValue(mNoteValue - kNotesPerOctave);
        break;
    case kKeyCodeUpArrow:
        if (octave <= 9) setNoteValue(mNoteValue + kNotesPerOctave);
        break;
    default: {
        NSString* characters = event->characters();
        // A piano key leaves the note as it is and only sends the action; any other key goes to
        // the superclass and sends none. The cast to unsigned char is needed because tolower is
        // undefined for negative values.
        const bool pianoKey =
            characters && characters->length() == 1 &&
            std::find(kPianoKeys.begin(), kPianoKeys.end(),
                      std::tolower(static_cast<unsigned char>(characters->UTF8String()[0]))) != kPianoKeys.end();
        if (!pianoKey) {
            super::keyDown(event);
            return;
        }
        break;
    }
    }
    sendOwnAction();
}

void TaVo_MIDINoteField::resetCursorRects()
{
    super::resetCursorRects();
    resetTrackingRect();
}

void TaVo_MIDINoteField::resetTrackingRect() { replaceTrackingRect(hover.trackingTag); }

void TaVo_MIDINoteField::clearTrackingRect() { clearTrackingTag(hover.trackingTag); }

void TaVo_MIDINoteField::mouseEntered(NSEvent*)
{
    hover.entered();
    setNeedsDisplay(YES);
}

void TaVo_MIDINoteField::mouseExited(NSEvent*)
{
    hover.exited();
    setNeedsDisplay(YES);
}

// Leaving the window during a press may mean no mouseUp, which would otherwise show the pointer.
void TaVo_MIDINoteField::viewWillMoveToWindow(NSWindow* newWindow)
{
    if (newWindow != window()) hiddenPointer.show();
    super::viewWillMoveToWindow(newWindow);
}
