// Editable text in a view: a string, a selection (an empty one is the insertion
// point), and the keys of a one-line editor (typing, Backspace and forward Delete,
// the arrows with and without shift, Home and End, command-A). Lengths and ranges
// count UTF-16 units, as NSString does.
//
// The delegate is asked and told, when its class lists the message:
//   textShouldBeginEditing:            BOOL(id text), before the first change
//   textDidBeginEditing:               void(id notification), after it
//   textView:shouldChangeTextInRange:replacementString:
//                                      BOOL(id text, NSRange, id string), before each change
//   textDidChange:                     void(id notification), after each change
//   textShouldEndEditing:              BOOL(id text), before editing ends
//   textDidEndEditing:                 void(id notification), when it has ended; the
//                                      notification's userInfo holds "NSTextMovement"
// A field editor ends editing on Return, Enter, Tab and shift-Tab; other texts insert
// them. Exceptions of the delegate go to the caller (the event dispatch contains them).
#pragma once

#include <AppKit/NSView.h>

#include <string>
#include <vector>

class NSColor;
class NSDictionary;
class NSFont;
class NSString;

extern NSString* const NSTextDidBeginEditingNotification;
extern NSString* const NSTextDidChangeNotification;
extern NSString* const NSTextDidEndEditingNotification;
extern NSString* const NSTextMovementUserInfoKey; // "NSTextMovement"

using NSTextAlignment = NSUInteger;
inline constexpr NSTextAlignment NSLeftTextAlignment = 0;
inline constexpr NSTextAlignment NSRightTextAlignment = 1;
inline constexpr NSTextAlignment NSCenterTextAlignment = 2;
inline constexpr NSTextAlignment NSJustifiedTextAlignment = 3;
inline constexpr NSTextAlignment NSNaturalTextAlignment = 4;

// How editing ended ("NSTextMovement" of NSTextDidEndEditingNotification).
inline constexpr NSInteger NSIllegalTextMovement = 0;
inline constexpr NSInteger NSOtherTextMovement = 0;
inline constexpr NSInteger NSReturnTextMovement = 0x10;
inline constexpr NSInteger NSTabTextMovement = 0x11;
inline constexpr NSInteger NSBacktabTextMovement = 0x12;
inline constexpr NSInteger NSLeftTextMovement = 0x13;
inline constexpr NSInteger NSRightTextMovement = 0x14;
inline constexpr NSInteger NSUpTextMovement = 0x15;
inline constexpr NSInteger NSDownTextMovement = 0x16;
inline constexpr NSInteger NSCancelTextMovement = 0x17;

class NSText : public NSSubclass<NSText, NSView> {
public:
    NSText* initWithFrame(NSRect frameRect) override;

    NSString* string() const; // autoreleased, never nil
    void setString(NSString* string); // selection goes to the end; no delegate calls
    NSUInteger length() const noexcept { return mText.size(); }
    NSRange selectedRange() const noexcept { return mSelection; }
    // Clamped to the text.
    void setSelectedRange(NSRange range);
    void selectAll(id sender);

    // Replaces the selection (asking the delegate first); answers whether it did.
    BOOL insertText(NSString* text);
    void deleteBackward(id sender);
    void deleteForward(id sender);
    void moveLeft(id sender);
    void moveRight(id sender);
    void moveToBeginningOfLine(id sender);
    void moveToEndOfLine(id sender);

    id delegate() const noexcept { return mDelegate; }
    void setDelegate(id delegate) noexcept { mDelegate = delegate; }
    BOOL isEditable() const noexcept { return mEditable; }
    void setEditable(BOOL editable) noexcept { mEditable = editable; }
    BOOL isSelectable() const noexcept { return mSelectable || mEditable; }
    void setSelectable(BOOL selectable) noexcept { mSelectable = selectable; }
    BOOL isFieldEditor() const noexcept { return mFieldEditor; }
    void setFieldEditor(BOOL flag) noexcept { mFieldEditor = flag; }

    // Colours and font are retained; nil draws black text on white in the system
    // font.
    NSColor* textColor() const noexcept { return mTextColor; }
    void setTextColor(NSColor* color);
    NSColor* backgroundColor() const noexcept { return mBackgroundColor; }
    void setBackgroundColor(NSColor* color);
    BOOL drawsBackground() const noexcept { return mDrawsBackground; }
    void setDrawsBackground(BOOL flag);
    NSFont* font() const noexcept { return mFont; }
    void setFont(NSFont* font);

    // Whether a session of edits is open (begun with the first change, closed by
    // endEditing or resetEditing).
    BOOL isEditing() const noexcept { return mBegun; }
    // Ends editing with the movement: asks textShouldEndEditing: (NO keeps editing
    // and answers NO), then sends textDidEndEditing:. Answers YES when it ended.
    BOOL endEditing(NSInteger movement);
    // Forgets the open session without asking or telling anyone (a cancelled edit).
    void resetEditing() noexcept { mBegun = false; }

    void keyDown(NSEvent* event) override;
    void mouseDown(NSEvent* event) override;
    void mouseDragged(NSEvent* event) override;
    BOOL acceptsFirstResponder() override { return isSelectable(); }
    // A field editor lets clicks through to the field it edits for.
    NSView* hitTest(NSPoint point) override { return mFieldEditor ? nil : super::hitTest(point); }
    BOOL isFlipped() override { return YES; }
    void drawRect(NSRect dirtyRect) override;

    static NSClassTable<NSText> classTable();

protected:
    void dealloc() override;
    // The UTF-16 index nearest to a point in the view, measured in the font.
    virtual NSUInteger characterIndexForPoint(NSPoint point) const;
    // The x of the left edge of the character at index, in the view.
    double offsetOfIndex(NSUInteger index) const;
    // Text attributes of the font and a colour (nil: the text colour).
    NSDictionary* attributesWithColor(NSColor* color) const;
    // Called after every change of the text (not of the selection).
    virtual void textChanged(NSRange replacedRange, NSUInteger insertedLength) { (void)replacedRange; (void)insertedLength; }

    std::u16string mText;

private:
    BOOL replaceSelection(const std::u16string& replacement);
    BOOL beginIfNeeded();
    void post(NSString* name, NSInteger movement);

    NSRange mSelection{0, 0};
    NSUInteger mAnchor = 0; // the fixed end while the selection is extended
    id mDelegate = nil;     // not retained
    NSColor* mTextColor = nil; // retained
    NSColor* mBackgroundColor = nil;
    NSFont* mFont = nil;
    bool mEditable = true;
    bool mSelectable = true;
    bool mFieldEditor = false;
    bool mDrawsBackground = true;
    bool mBegun = false;
};
