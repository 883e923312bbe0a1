/*
 * Draws one line of text with coloured ranges, a selection and a caret, and keeps the shared field
 * editor of each window. Colours set on a range live in mColorRuns, each run owning one reference
 * to its colour; characters outside the runs use textColor(). setTextColor cuts and adds runs,
 * textChanged shifts them after an edit, and drawRect reads them back through textColorAtIndex.
 * Indexes and lengths count UTF-16 units, so textChanged has to be told of an edit before the runs
 * are used with the new text.
 */
#include <AppKit/NSTextView.h>

#include <AppKit/NSColor.h>
#include <AppKit/NSGraphics.h>
#include <AppKit/NSStringDrawing.h>
#include <AppKit/NSWindow.h>

#include <Foundation/NSDictionary.h>
#include <Foundation/NSString.h>

#include "TextEncoding.h"

#include <algorithm>
#include <unordered_map>

namespace {

// One field editor per window, kept for the process (a window's number is not
// reused while the process lives). Main thread only.
std::unordered_map<NSInteger, NSTextView*>& FieldEditors()
{
    // Allocated once and not destroyed, so the map stays usable during static destruction at
    // process exit.
    static auto* editors = new std::unordered_map<NSInteger, NSTextView*>();
    return *editors;
}

} // namespace

NSClassTable<NSTextView> NSTextView::classTable() { return {}; }

NSTextView* NSTextView::initWithFrame(NSRect frameRect)
{
    if (!super::initWithFrame(frameRect)) return nil;
    // The copy's reference belongs to this view until the attributes are replaced or dealloc runs.
    mSelectedAttributes = static_cast<NSDictionary*>(
        NSDictionary::dictionaryWithObjectForKey(NSColor::selectedTextBackgroundColor(), NSBackgroundColorAttributeName)
            ->copy());
    return this;
}

void NSTextView::setInsertionPointColor(NSColor* color)
{
    // An equal colour, or null over null, returns early and causes no redisplay.
    if (mInsertionPointColor == color ||
        (mInsertionPointColor && color && mInsertionPointColor->isEqual(color)))
        return;
    if (color) color->retain();
    if (mInsertionPointColor) mInsertionPointColor->release();
    mInsertionPointColor = color;
    setNeedsDisplay(YES);
}

NSDictionary* NSTextView::selectedTextAttributes() const
{
    return NSDictionary::dictionaryWithDictionary(mSelectedAttributes ? mSelectedAttributes : NSDictionary::dictionary());
}

void NSTextView::setSelectedTextAttributes(NSDictionary* attributes)
{
    if (mSelectedAttributes && attributes && mSelectedAttributes->isEqualToDictionary(attributes)) return;
    // Null is stored as an empty dictionary, so drawRect can query mSelectedAttributes without a
    // null check; it then finds no colour and paints no selection.
    NSDictionary* copied = attributes ? static_cast<NSDictionary*>(attributes->copy())
                                      : static_cast<NSDictionary*>(NSDictionary::dictionary()->copy());
    if (mSelectedAttributes) mSelectedAttributes->release();
    mSelectedAttributes = copied;
    setNeedsDisplay(YES);
}

void NSTextView::setTextColor(NSColor* color, NSRange range)
{
    const NSUInteger start = std::min<NSUInteger>(range.location, length());
    // The length is clamped before the addition so that a huge one cannot wrap around: with 10
    // units of text, {4, maximum} gives 4 + 10 = 14, cut to 10.
    const NSUInteger end = std::min<NSUInteger>(start + std::min<NSUInteger>(range.length, length()), length());
    if (end <= start) return;
    // Drawing code gives the same colour to the same range at every pass.
    bool unchanged = true;
    // Compares the colours in effect, not the runs, and stops at the first difference. Returning
    // when nothing differs keeps a call made during drawing from asking for another redraw each
    // time.
    for (NSUInteger i = start; i < end && unchanged; ++i) {
        NSColor* now = textColorAtIndex(i);
        NSColor* wanted = color ? color : textColor();
        unchanged = now == wanted || (now && wanted && now->isEqual(wanted));
    }
    if (unchanged) return;
    // Cut the runs that overlap [start, end) so that the new one wins there.
    std::vector<ColorRun> runs;
    for (ColorRun& run : mColorRuns) {
        const NSUInteger runEnd = NSMaxRange(run.range);
        if (runEnd <= start || run.range.location >= end) {
            runs.push_back(run);
            continue;
        }
        // A run can leave a piece on both sides: red on [0, 10) with blue set on [3, 6) becomes
        // red [0, 3) and red [6, 10), plus the blue run. Each piece takes its own reference before
        // the old run's is released below.
        if (run.range.location < start) {
            run.color->retain();
            runs.push_back({{run.range.location, start - run.range.location}, run.color});
        }
        if (runEnd > end) {
            run.color->retain();
            runs.push_back({{end, runEnd - end}, run.color});
        }
        run.color->release();
    }
    // A null colour adds no run, so the range falls back to textColor().
    if (color) runs.push_back({{start, end - start}, static_cast<NSColor*>(color->retain())});
    mColorRuns = std::move(runs);
    setNeedsDisplay(YES);
}

NSColor* NSTextView::textColorAtIndex(NSUInteger index) const
{
    // Searched from the newest run back, so a later run would win over an earlier one. The colour
    // is returned without an extra reference.
    for (auto run = mColorRuns.rbegin(); run != mColorRuns.rend(); ++run)
        if (index >= run->range.location && index < NSMaxRange(run->range)) return run->color;
    return textColor();
}

// Takes the replaced range in the old text's indexes and the number of units put in its place.
// References move with the runs that survive; a run that becomes empty gives its own up.
void NSTextView::textChanged(NSRange replaced, NSUInteger inserted)
{
    // Runs after the edit move with it; runs inside the replaced part shrink.
    std::vector<ColorRun> runs;
    const NSUInteger replacedEnd = NSMaxRange(replaced);
    for (ColorRun& run : mColorRuns) {
        NSUInteger start = run.range.location;
        NSUInteger end = NSMaxRange(run.range);
        // Replacing {2, 4} with 1 unit turns a run [5, 10) into [3, 7): 5 lies inside and goes to
        // 2 + 1, 10 lies after and goes to 10 - 4 + 1. A run [3, 5) maps to [3, 3) and is dropped.
        // For a pure insertion, text put at a run's start joins that run, text put at its end does
        // not.
        auto map = [&](NSUInteger at) {
            if (at <= replaced.location) return at;
            if (at >= replacedEnd) return at - replaced.length + inserted;
            return replaced.location + inserted;
        };
        start = map(start);
        end = map(end);
        if (end > start) {
            runs.push_back({{start, end - start}, run.color});
        } else {
            run.color->release();
        }
    }
    mColorRuns = std::move(runs);
}

void NSTextView::drawRect(NSRect)
{
    const NSRect area = bounds();
    if (drawsBackground()) {
        (backgroundColor() ? backgroundColor() : NSColor::textBackgroundColor())->setFill();
        NSRectFill(area);
    }
    const NSRange selection = selectedRange();
    if (selection.length > 0) {
        // The cast yields null when the attributes hold no background colour, and the selection is
        // then left unpainted. The fill comes before the text so that the text stays visible on
        // it.
        auto* fill = dynamic_cast<NSColor*>(mSelectedAttributes->objectForKey(NSBackgroundColorAttributeName));
        if (fill) {
            const double left = offsetOfIndex(selection.location);
            const double right = offsetOfIndex(NSMaxRange(selection));
            fill->setFill();
            NSRectFill(NSRect{{left, area.origin.y}, {right - left, area.size.height}});
        }
    }
    // Runs of one colour, each drawn at its own offset.
    NSUInteger start = 0;
    while (start < mText.size()) {
        // Neighbours are grouped by colour pointer, so equal but distinct colour objects are drawn
        // as separate runs.
        NSColor* color = textColorAtIndex(start);
        NSUInteger end = start + 1;
        while (end < mText.size() && textColorAtIndex(end) == color) ++end;
        NSString* run = NSString::stringWithStdString(AppKitWidgetsDetail::ToUTF8(mText.substr(start, end - start)));
        NSStringDrawing::drawAtPoint(run, NSPoint{offsetOfIndex(start), area.origin.y}, attributesWithColor(color));
        start = end;
    }
    // The caret shows only in editable text with an empty selection, one unit wide and drawn last,
    // over the text.
    if (selection.length == 0 && isEditable()) {
        (mInsertionPointColor ? mInsertionPointColor : (textColor() ? textColor() : NSColor::textColor()))->setFill();
        NSRectFill(NSRect{{offsetOfIndex(selection.location), area.origin.y}, {1, area.size.height}});
    }
}

NSTextView* NSTextView::fieldEditorForWindow(NSWindow* window, BOOL create)
{
    if (!window) return nil;
    auto& editors = FieldEditors();
    auto found = editors.find(window->windowNumber());
    if (found != editors.end()) return found->second;
    if (!create) return nil;
    // The reference from alloc is held by the map, and callers get the editor without one of their
    // own. Background drawing starts off; NSTextFieldCell::setUpFieldEditorAttributes sets it
    // again from the cell.
    auto* editor = static_cast<NSTextView*>(alloc()->initWithFrame(NSRect{}));
    editor->setFieldEditor(YES);
    editor->setDrawsBackground(NO);
    editors.emplace(window->windowNumber(), editor);
    return editor;
}

void NSTextView::releaseFieldEditorForWindow(NSWindow* window)
{
    if (!window) return;
    auto& editors = FieldEditors();
    auto found = editors.find(window->windowNumber());
    if (found == editors.end()) return;
    NSTextView* editor = found->second;
    // The entry goes before the release, so the map never holds a pointer to a destroyed editor.
    editors.erase(found);
    editor->release();
}

void NSTextView::dealloc()
{
    for (ColorRun& run : mColorRuns) run.color->release();
    mColorRuns.clear();
    if (mInsertionPointColor) mInsertionPointColor->release();
    if (mSelectedAttributes) mSelectedAttributes->release();
    super::dealloc();
}
