/*
 * Editable text view that keeps its text as UTF-16 in mText, its selection in mSelection and the
 * selection's fixed end in mAnchor. Keys, mouse and commands either move the selection or go
 * through replaceSelection, where an edit has to pass the editable flag and the delegate's
 * questions. The delegate hears of the begin, change and end of an edit through direct calls made
 * by post. With mFieldEditor set, Return, Enter and Tab end the edit instead of typing. Drawing
 * and hit testing share one inset and one set of text attributes, so clicks match the drawn text.
 */
#include <AppKit/NSText.h>

#include <AppKit/NSColor.h>
#include <AppKit/NSEvent.h>
#include <AppKit/NSFont.h>
#include <AppKit/NSGraphics.h>
#include <AppKit/NSStringDrawing.h>

#include <Foundation/NSDictionary.h>
#include <Foundation/NSNotification.h>
#include <Foundation/NSNumber.h>
#include <Foundation/NSString.h>

#include "TextEncoding.h"

#include <algorithm>

// NSText::post picks the delegate's selector by comparing pointers with these objects, so callers
// have to pass the constants themselves, not equal strings.
NSString* const NSTextDidBeginEditingNotification = "NSTextDidBeginEditingNotification"_ns;
NSString* const NSTextDidChangeNotification = "NSTextDidChangeNotification"_ns;
NSString* const NSTextDidEndEditingNotification = "NSTextDidEndEditingNotification"_ns;
NSString* const NSTextMovementUserInfoKey = "NSTextMovement"_ns;

namespace {

// Mac virtual key codes of the editing keys.
constexpr unsigned short kKeyReturn = 36;
constexpr unsigned short kKeyTab = 48;
constexpr unsigned short kKeyBackspace = 51;
constexpr unsigned short kKeyEnter = 76;
constexpr unsigned short kKeyHome = 115;
constexpr unsigned short kKeyForwardDelete = 117;
constexpr unsigned short kKeyEnd = 119;
constexpr unsigned short kKeyLeft = 123;
constexpr unsigned short kKeyRight = 124;
constexpr unsigned short kKeyDown = 125;
constexpr unsigned short kKeyUp = 126;

// Space between the view's left edge and the first character, in points.
constexpr double kTextInset = 2.0;

// Retains the new object before releasing the old one, so passing the object already held does not
// free it. Nil just releases, which dealloc relies on.
template <class T> void Keep(T*& field, T* value)
{
    if (value) value->retain();
    if (field) field->release();
    field = value;
}

// Whether a look setter changes anything: drawing code sets the same looks at every
// pass, and marking the view again each time would redraw it for ever.
bool Same(id current, id value) { return current == value || (current && value && current->isEqual(value)); }

// Surrogate halves (0xD800 to 0xDFFF) pass, so characters made of two units can be typed. Tab and
// Return fail here; keyDown admits them separately.
bool IsTypable(char16_t c)
{
    if (c < 0x20 || c == 0x7F) return false;
    return c < 0xF700 || c > 0xF8FF; // the function-key block
}

} // namespace

NSClassTable<NSText> NSText::classTable()
{
    return {.methods = {{"selectAll:", &NSText::selectAll},
                        {"deleteBackward:", &NSText::deleteBackward},
                        {"deleteForward:", &NSText::deleteForward},
                        {"moveLeft:", &NSText::moveLeft},
                        {"moveRight:", &NSText::moveRight},
                        {"moveToBeginningOfLine:", &NSText::moveToBeginningOfLine},
                        {"moveToEndOfLine:", &NSText::moveToEndOfLine}}};
}

NSText* NSText::initWithFrame(NSRect frameRect)
{
    if (!super::initWithFrame(frameRect)) return nil;
    return this;
}

NSString* NSText::string() const { return NSString::stringWithStdString(AppKitWidgetsDetail::ToUTF8(mText)); }

// Replaces the text without asking or notifying the delegate, even if the view is not editable.
// Nil empties it, and the caret goes to the end.
void NSText::setString(NSString* string)
{
    // Taken before mText is replaced, because textChanged gets the old range together with the new
    // length.
    const NSRange all{0, mText.size()};
    mText = string ? AppKitWidgetsDetail::ToUTF16(string->view()) : std::u16string();
    textChanged(all, mText.size());
    mSelection = {mText.size(), 0};
    mAnchor = mText.size();
    setNeedsDisplay(YES);
}

void NSText::setSelectedRange(NSRange range)
{
    const NSUInteger start = std::min<NSUInteger>(range.location, mText.size());
    // The length is capped before it is added, so a huge one cannot overflow. In a text of 5
    // units, location 3 with the largest length gives end = min(3 + 5, 5) = 5, hence {3, 2}.
    const NSUInteger end = std::min<NSUInteger>(start + std::min<NSUInteger>(range.length, mText.size()), mText.size());
    // Set before the early return, since an equal selection may have its anchor at the other end,
    // as after a drag to the left.
    mAnchor = start;
    if (mSelection == NSRange{start, end - start}) return;
    mSelection = {start, end - start};
    setNeedsDisplay(YES);
}

void NSText::selectAll(id) { setSelectedRange({0, mText.size()}); }

void NSText::setTextColor(NSColor* color)
{
    if (Same(mTextColor, color)) return;
    Keep(mTextColor, color);
    setNeedsDisplay(YES);
}

void NSText::setBackgroundColor(NSColor* color)
{
    if (Same(mBackgroundColor, color)) return;
    Keep(mBackgroundColor, color);
    setNeedsDisplay(YES);
}

void NSText::setFont(NSFont* font)
{
    if (Same(mFont, font)) return;
    Keep(mFont, font);
    setNeedsDisplay(YES);
}

// Calls the delegate directly and does nothing if it lacks the method. The movement is passed on
// with the end notification and dropped for the others.
void NSText::post(NSString* name, NSInteger movement)
{
    static const SEL didBegin = sel("textDidBeginEditing:");
    static const SEL didChange = sel("textDidChange:");
    static const SEL didEnd = sel("textDidEndEditing:");
    SEL selector = name == NSTextDidBeginEditingNotification ? didBegin
                   : name == NSTextDidChangeNotification     ? didChange
                                                             : didEnd;
    if (!mDelegate || !mDelegate->respondsToSelector(selector)) return;
    NSDictionary* info = name == NSTextDidEndEditingNotification
                             ? NSDictionary::dictionaryWithObjectForKey(NSNumber::numberWithInteger(movement),
                                                                        NSTextMovementUserInfoKey)
                             : nil;
    mDelegate->performSelector(selector, NSNotification::notificationWithName(name, this, info));
}

// Opens the edit at its first change. A refusal leaves mBegun false, so the delegate is asked
// again at the next attempt.
BOOL NSText::beginIfNeeded()
{
    if (mBegun) return YES;
    static const SEL shouldBegin = sel("textShouldBeginEditing:");
    if (mDelegate && mDelegate->respondsToSelector(shouldBegin) &&
        !NSSendMessage<BOOL(id)>(mDelegate, shouldBegin, this))
        return NO;
    mBegun = true;
    post(NSTextDidBeginEditingNotification, 0);
    return YES;
}

// Common path of typing, inserting and deleting. The questions come before the change, so a
// refusal leaves mText as it was. With "hello", selection {1, 3} and replacement "i", the text
// becomes "hio" and the selection {2, 0}.
BOOL NSText::replaceSelection(const std::u16string& replacement)
{
    if (!mEditable) return NO;
    static const SEL shouldChange = sel("textView:shouldChangeTextInRange:replacementString:");
    if (mDelegate && mDelegate->respondsToSelector(shouldChange)) {
        NSString* text = NSString::stringWithStdString(AppKitWidgetsDetail::ToUTF8(replacement));
        if (!NSSendMessage<BOOL(id, NSRange, id)>(mDelegate, shouldChange, this, mSelection, text)) return NO;
    }
    if (!beginIfNeeded()) return NO;
    const NSRange replaced = mSelection;
    mText.replace(replaced.location, replaced.length, replacement);
    textChanged(replaced, replacement.size());
    mSelection = {replaced.location + replacement.size(), 0};
    mAnchor = mSelection.location;
    setNeedsDisplay(YES);
    post(NSTextDidChangeNotification, 0);
    return YES;
}

// Nil acts as an empty replacement and so deletes the selection.
BOOL NSText::insertText(NSString* text)
{
    return replaceSelection(text ? AppKitWidgetsDetail::ToUTF16(text->view()) : std::u16string());
}

void NSText::deleteBackward(id)
{
    if (mSelection.length == 0) {
        if (mSelection.location == 0) return;
        NSUInteger start = mSelection.location - 1;
        // A surrogate pair goes as one: with a pair at 3 and 4 and the caret at 5, start moves
        // from 4 to 3 and two units are deleted.
        if (start > 0 && AppKitWidgetsDetail::IsLowSurrogate(mText[start])) --start;
        mSelection = {start, mSelection.location - start};
    }
    replaceSelection({});
}

void NSText::deleteForward(id)
{
    if (mSelection.length == 0) {
        if (mSelection.location >= mText.size()) return;
        NSUInteger end = mSelection.location + 1;
        if (end < mText.size() && AppKitWidgetsDetail::IsLowSurrogate(mText[end])) ++end;
        mSelection.length = end - mSelection.location;
    }
    replaceSelection({});
}

// A non-empty selection collapses to its start without moving further: {2, 3} gives caret 2 here
// and 5 in moveRight.
void NSText::moveLeft(id)
{
    NSUInteger to = mSelection.location;
    if (mSelection.length == 0 && to > 0) {
        --to;
        if (to > 0 && AppKitWidgetsDetail::IsLowSurrogate(mText[to])) --to;
    }
    setSelectedRange({to, 0});
}

void NSText::moveRight(id)
{
    NSUInteger to = NSMaxRange(mSelection);
    if (mSelection.length == 0 && to < mText.size()) {
        ++to;
        if (to < mText.size() && AppKitWidgetsDetail::IsLowSurrogate(mText[to])) ++to;
    }
    setSelectedRange({to, 0});
}

// The whole text counts as one line, here and in moveToEndOfLine.
void NSText::moveToBeginningOfLine(id) { setSelectedRange({0, 0}); }
void NSText::moveToEndOfLine(id) { setSelectedRange({mText.size(), 0}); }

// Reports the end even if nothing was typed, so leaving an untouched field is announced too. A
// refusal keeps the edit open and posts nothing.
BOOL NSText::endEditing(NSInteger movement)
{
    static const SEL shouldEnd = sel("textShouldEndEditing:");
    if (mDelegate && mDelegate->respondsToSelector(shouldEnd) && !NSSendMessage<BOOL(id)>(mDelegate, shouldEnd, this))
        return NO;
    mBegun = false;
    post(NSTextDidEndEditingNotification, movement);
    return YES;
}

void NSText::keyDown(NSEvent* event)
{
    const unsigned short code = event->keyCode();
    const NSUInteger flags = event->modifierFlags();
    const bool shift = flags & NSShiftKeyMask;
    auto extendTo = [&](NSUInteger caret) {
        const NSUInteger anchor = mAnchor;
        mSelection = caret < anchor ? NSRange{caret, anchor - caret} : NSRange{anchor, caret - anchor};
        mAnchor = anchor;
        setNeedsDisplay(YES);
    };
    // The moving end is the one opposite the anchor. For {2, 3}, anchor 2 puts it at 5 and
    // Shift-Left selects {2, 2}; anchor 5 puts it at 2 and Shift-Left selects {1, 4}.
    auto caret = [&] { return mSelection.location == mAnchor ? NSMaxRange(mSelection) : mSelection.location; };

    // Outside a field editor these keys fall through the switch, and their characters are inserted
    // as text at the end.
    if (mFieldEditor) {
        if (code == kKeyReturn || code == kKeyEnter) {
            endEditing(NSReturnTextMovement);
            return;
        }
        if (code == kKeyTab) {
            endEditing(shift ? NSBacktabTextMovement : NSTabTextMovement);
            return;
        }
    }
    switch (code) {
    case kKeyBackspace:
        deleteBackward(this);
        return;
    case kKeyForwardDelete:
        deleteForward(this);
        return;
    case kKeyLeft:
        if (shift) {
            const NSUInteger at = caret();
            extendTo(at > 0 ? at - 1 : 0);
        } else {
            moveLeft(this);
        }
        return;
    case kKeyRight:
        if (shift) {
            const NSUInteger at = caret();
            extendTo(std::min<NSUInteger>(at + 1, mText.size()));
        } else {
            moveRight(this);
        }
        return;
    case kKeyHome:
    case kKeyUp:
        shift ? extendTo(0) : moveToBeginningOfLine(this);
        return;
    case kKeyEnd:
    case kKeyDown:
        shift ? extendTo(mText.size()) : moveToEndOfLine(this);
        return;
    default:
        break;
    }
    NSString* characters = event->characters();
    // Command combinations other than Command-A stop here, so their letters are not typed.
    if (flags & NSCommandKeyMask) {
        if (characters && characters->isEqualToString("a"_ns)) selectAll(this);
        return;
    }
    if (!characters) return;
    std::u16string typed;
    for (char16_t c : AppKitWidgetsDetail::ToUTF16(characters->view()))
        if (IsTypable(c) || (!mFieldEditor && (c == u'\t' || c == u'\r'))) typed += c;
    if (!typed.empty()) replaceSelection(typed);
}

NSDictionary* NSText::attributesWithColor(NSColor* color) const
{
    NSFont* font = mFont ? mFont : NSFont::systemFontOfSize(0);
    NSColor* ink = color ? color : (mTextColor ? mTextColor : NSColor::textColor());
    return NSDictionary::dictionaryWithEntries({{NSFontAttributeName, font}, {NSForegroundColorAttributeName, ink}});
}

// Measures the whole prefix as one string instead of adding up character widths, in keeping with
// drawRect, which draws the text in one piece.
double NSText::offsetOfIndex(NSUInteger index) const
{
    index = std::min<NSUInteger>(index, mText.size());
    if (index == 0) return kTextInset;
    NSString* prefix = NSString::stringWithStdString(AppKitWidgetsDetail::ToUTF8(mText.substr(0, index)));
    return kTextInset + NSStringDrawing::sizeWithAttributes(prefix, attributesWithColor(nil)).width;
}

NSUInteger NSText::characterIndexForPoint(NSPoint point) const
{
    // The boundary nearest to the point: the first one whose midpoint to the next
    // lies right of it.
    double previous = offsetOfIndex(0);
    for (NSUInteger i = 1; i <= mText.size(); ++i) {
        const double next = offsetOfIndex(i);
        // With boundaries at 2, 10 and 20, x = 5 lies below the midpoint 6 and gives 0; x = 6 goes
        // on to the midpoint 15 and gives 1. A point past the last midpoint gives the text's
        // length.
        if (point.x < (previous + next) / 2) return i - 1;
        previous = next;
    }
    return mText.size();
}

void NSText::mouseDown(NSEvent* event)
{
    const NSPoint local = convertPointFromView(event->locationInWindow(), nil);
    const NSUInteger index = characterIndexForPoint(local);
    if (event->clickCount() >= 2) {
        selectAll(this);
        return;
    }
    // Shift-click keeps the existing anchor and moves the other end to the click.
    if (event->modifierFlags() & NSShiftKeyMask) {
        const NSUInteger anchor = mAnchor;
        mSelection = index < anchor ? NSRange{index, anchor - index} : NSRange{anchor, index - anchor};
        setNeedsDisplay(YES);
        return;
    }
    setSelectedRange({index, 0});
}

void NSText::mouseDragged(NSEvent* event)
{
    const NSPoint local = convertPointFromView(event->locationInWindow(), nil);
    const NSUInteger index = characterIndexForPoint(local);
    // The anchor set by the press stays put: a press at 4 dragged to 1 selects {1, 3}, and dragged
    // on to 6 selects {4, 2}.
    const NSUInteger anchor = mAnchor;
    mSelection = index < anchor ? NSRange{index, anchor - index} : NSRange{anchor, index - anchor};
    setNeedsDisplay(YES);
}

void NSText::setDrawsBackground(BOOL flag)
{
    if (mDrawsBackground == flag) return;
    mDrawsBackground = flag;
    setNeedsDisplay(YES);
}

void NSText::drawRect(NSRect)
{
    if (mDrawsBackground) {
        (mBackgroundColor ? mBackgroundColor : NSColor::textBackgroundColor())->setFill();
        NSRectFill(bounds());
    }
    NSStringDrawing::drawAtPoint(string(), NSPoint{kTextInset, 0}, attributesWithColor(nil));
}

void NSText::dealloc()
{
    Keep<NSColor>(mTextColor, nil);
    Keep<NSColor>(mBackgroundColor, nil);
    Keep<NSFont>(mFont, nil);
    super::dealloc();
}
