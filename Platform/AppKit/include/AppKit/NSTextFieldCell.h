// The cell of a text field: its text colour, background, bezel and editability, and
// how it draws: the background (when drawn), then the string in the text colour.
// While its control is being edited the field editor shows the text instead.
#pragma once

#include <AppKit/NSActionCell.h>
#include <AppKit/NSText.h> // NSTextAlignment

class NSColor;
class NSFont;

class NSTextFieldCell : public NSSubclass<NSTextFieldCell, NSActionCell> {
public:
    NSTextFieldCell* init() override;
    NSTextFieldCell* initTextCell(NSString* string) override;

    NSColor* textColor() const noexcept { return mTextColor; }
    void setTextColor(NSColor* color);             // retained; nil is black
    NSColor* backgroundColor() const noexcept { return mBackgroundColor; }
    void setBackgroundColor(NSColor* color);       // retained; nil is white
    BOOL drawsBackground() const noexcept { return mDrawsBackground; }
    void setDrawsBackground(BOOL flag) noexcept { mDrawsBackground = flag; }
    NSFont* font() const noexcept { return mFont; }
    void setFont(NSFont* font);                    // retained; nil is the system font
    NSTextAlignment alignment() const noexcept { return mAlignment; }
    void setAlignment(NSTextAlignment alignment) noexcept { mAlignment = alignment; }
    BOOL isEditable() const noexcept { return mEditable; }
    void setEditable(BOOL flag) noexcept { mEditable = flag; }
    BOOL isSelectable() const noexcept { return mSelectable || mEditable; }
    void setSelectable(BOOL flag) noexcept { mSelectable = flag; }
    BOOL isBezeled() const noexcept { return mBezeled; }
    void setBezeled(BOOL flag) noexcept { mBezeled = flag; }
    BOOL isBordered() const noexcept { return mBordered; }
    void setBordered(BOOL flag) noexcept { mBordered = flag; }
    // Whether the control sends its action whenever editing ends, not only on Return.
    BOOL sendsActionOnEndEditing() const noexcept { return mSendsActionOnEndEditing; }
    void setSendsActionOnEndEditing(BOOL flag) noexcept { mSendsActionOnEndEditing = flag; }
    BOOL acceptsFirstResponder() override { return isEnabled() && isSelectable(); }

    // The text area inside the frame (the frame less the bezel or border).
    NSRect drawingRectForBounds(NSRect rect) const;
    // Gives the field editor the cell's look before editing starts.
    virtual void setUpFieldEditorAttributes(NSText* editor);

    void drawWithFrame(NSRect cellFrame, NSView* controlView) override;
    void drawInteriorWithFrame(NSRect cellFrame, NSView* controlView) override;

protected:
    void dealloc() override;

private:
    NSColor* mTextColor = nil;
    NSColor* mBackgroundColor = nil;
    NSFont* mFont = nil;
    NSTextAlignment mAlignment = NSLeftTextAlignment;
    bool mDrawsBackground = false;
    bool mEditable = true;
    bool mSelectable = true;
    bool mBezeled = false;
    bool mBordered = false;
    bool mSendsActionOnEndEditing = false;
};
