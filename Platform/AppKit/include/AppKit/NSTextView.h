// The text view the toolkit edits with: NSText plus the looks of the insertion point
// and of selected text, and colours given to ranges of the text. Each window has one
// field editor, a text view shared by the window's text fields for the field being
// edited (fieldEditorForWindow).
#pragma once

#include <AppKit/NSText.h>

class NSDictionary;
class NSWindow;

class NSTextView : public NSSubclass<NSTextView, NSText> {
public:
    NSTextView* initWithFrame(NSRect frameRect) override;

    NSColor* insertionPointColor() const noexcept { return mInsertionPointColor; }
    void setInsertionPointColor(NSColor* color); // retained; nil draws in the text colour
    // An autoreleased copy; attribute keys are the string-drawing ones.
    NSDictionary* selectedTextAttributes() const;
    void setSelectedTextAttributes(NSDictionary* attributes); // copied
    // The colour a range of the text is drawn in (nil goes back to textColor); the
    // range is clamped and follows edits before it.
    void setTextColor(NSColor* color, NSRange range);
    using NSText::setTextColor;
    // The colour of the character at index (textColor where no range sets one).
    NSColor* textColorAtIndex(NSUInteger index) const;

    // Background, text in its colours, the selection in the selected-text
    // attributes, and the insertion point when the selection is empty.
    void drawRect(NSRect dirtyRect) override;

    // The window's field editor, made on first use when create is YES (else nil
    // until then). It is shared by the window's fields and kept until the window
    // goes away (releaseFieldEditorForWindow, from the window's dealloc); it is a
    // field editor that draws no background of its own.
    static NSTextView* fieldEditorForWindow(NSWindow* window, BOOL create);
    static void releaseFieldEditorForWindow(NSWindow* window);

    static NSClassTable<NSTextView> classTable();

protected:
    void dealloc() override;
    void textChanged(NSRange replacedRange, NSUInteger insertedLength) override;

private:
    struct ColorRun {
        NSRange range;
        NSColor* color; // retained
    };
    NSColor* mInsertionPointColor = nil;     // retained
    NSDictionary* mSelectedAttributes = nil; // retained
    std::vector<ColorRun> mColorRuns;
};
