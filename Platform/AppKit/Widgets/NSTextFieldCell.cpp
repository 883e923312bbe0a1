/*
 * Holds the colours and font of a text cell and paints it in layers: background, then frame, then
 * text. drawWithFrame does the first two over the whole frame and hands that frame on to
 * drawInteriorWithFrame, which shrinks it through drawingRectForBounds before placing the string.
 * setUpFieldEditorAttributes gives an editor the same look, and the interior stays blank while the
 * control has a current editor. The colours and the font are retained when set and released in
 * dealloc.
 */
#include <AppKit/NSTextFieldCell.h>

#include <AppKit/NSColor.h>
#include <AppKit/NSFont.h>
#include <AppKit/NSGraphics.h>
#include <AppKit/NSStringDrawing.h>
#include <AppKit/NSText.h>
#include <AppKit/NSTextField.h>

#include <Foundation/NSDictionary.h>
#include <Foundation/NSString.h>

#include <algorithm>

namespace {

// Retains the new value before releasing the old one, so setting the object already held cannot
// destroy it on the way. Either side may be null.
template <class T> void Keep(T*& field, T* value)
{
    if (value) value->retain();
    if (field) field->release();
    field = value;
}

// Space between a border or bezel and the text, in points.
constexpr double kFrameInset = 1.0;
constexpr double kTextInset = 2.0;

} // namespace

NSTextFieldCell* NSTextFieldCell::init() { return initTextCell(""_ns); }

NSTextFieldCell* NSTextFieldCell::initTextCell(NSString* string)
{
    if (!super::initTextCell(string)) return nil;
    return this;
}

void NSTextFieldCell::setTextColor(NSColor* color) { Keep(mTextColor, color); }
void NSTextFieldCell::setBackgroundColor(NSColor* color) { Keep(mBackgroundColor, color); }
void NSTextFieldCell::setFont(NSFont* font) { Keep(mFont, font); }

// With a border, a frame at x 0 and 100 wide gives x 1 and width 98; a frame narrower than 2 gives
// width 0, not a negative one.
NSRect NSTextFieldCell::drawingRectForBounds(NSRect rect) const
{
    const double inset = (mBezeled || mBordered) ? kFrameInset : 0.0;
    return NSRect{{rect.origin.x + inset, rect.origin.y + inset},
                  {std::max(0.0, rect.size.width - 2 * inset), std::max(0.0, rect.size.height - 2 * inset)}};
}

void NSTextFieldCell::setUpFieldEditorAttributes(NSText* editor)
{
    editor->setFont(mFont);
    editor->setTextColor(mTextColor);
    editor->setBackgroundColor(mBackgroundColor);
    editor->setDrawsBackground(mDrawsBackground);
    editor->setEditable(mEditable);
    editor->setSelectable(isSelectable());
}

void NSTextFieldCell::drawWithFrame(NSRect cellFrame, NSView* controlView)
{
    if (mDrawsBackground) {
        (mBackgroundColor ? mBackgroundColor : NSColor::textBackgroundColor())->setFill();
        NSRectFill(cellFrame);
    }
    // A border takes precedence: with both flags set, only the black frame is drawn.
    if (mBordered) {
        NSColor::blackColor()->setFill();
        NSFrameRect(cellFrame);
    } else if (mBezeled) {
        NSColor::grayColor()->setFill();
        NSFrameRect(cellFrame);
    }
    drawInteriorWithFrame(cellFrame, controlView);
}

void NSTextFieldCell::drawInteriorWithFrame(NSRect cellFrame, NSView* controlView)
{
    // The field editor shows the text while the field edits.
    if (auto* field = dynamic_cast<NSTextField*>(controlView); field && field->currentEditor()) return;
    NSString* text = stringValue();
    if (text->length() == 0) return;
    NSDictionary* attributes = NSDictionary::dictionaryWithEntries(
        {{NSFontAttributeName, mFont ? mFont : NSFont::systemFontOfSize(0)},
         {NSForegroundColorAttributeName, mTextColor ? mTextColor : NSColor::textColor()}});
    const NSRect area = drawingRectForBounds(cellFrame);
    const NSSize size = NSStringDrawing::sizeWithAttributes(text, attributes);
    // Bordered frame at x 0, 100 wide, text 30 wide: left alignment starts at 3, right at 1 + 98 -
    // 2 - 30 = 67, centre at 1 + (98 - 30) / 2 = 35.
    double x = area.origin.x + kTextInset;
    if (mAlignment == NSRightTextAlignment) x = area.origin.x + area.size.width - kTextInset - size.width;
    if (mAlignment == NSCenterTextAlignment) x = area.origin.x + (area.size.width - size.width) / 2;
    NSStringDrawing::drawInRect(text, NSRect{{x, area.origin.y}, {area.origin.x + area.size.width - x, area.size.height}},
                                attributes);
}

void NSTextFieldCell::dealloc()
{
    Keep<NSColor>(mTextColor, nil);
    Keep<NSColor>(mBackgroundColor, nil);
    Keep<NSFont>(mFont, nil);
    super::dealloc();
}
