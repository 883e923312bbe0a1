// A one-line text field. An editable (or selectable) field that becomes first
// responder edits its string in its window's field editor (NSTextView
// fieldEditorForWindow), shown over the field; keys go there while it edits.
// Editing ends when the field gives up first responder (for example when the
// window's content view is made first responder) or with Return, Enter or Tab in
// the editor. Then, in this order: the delegate's control:textShouldEndEditing:
// (BOOL(id control, id editor); NO keeps editing), the string is taken from the
// editor, the action is sent (for Return or Enter, or always with
// sendsActionOnEndEditing), and the delegate's controlTextDidEndEditing: (void(id
// notification), the field as object and "NSFieldEditor" in userInfo).
// control:textShouldBeginEditing:, controlTextDidBeginEditing: and
// controlTextDidChange: are sent likewise. Delegate messages go only where the
// delegate's class lists them. An interface file sets the delegate through the
// field's outlet "delegate".
#pragma once

#include <AppKit/NSControl.h>
#include <AppKit/NSTextFieldCell.h>

class NSColor;
class NSFont;
class NSNotification;
class NSText;

extern NSString* const NSControlTextDidBeginEditingNotification;
extern NSString* const NSControlTextDidChangeNotification;
extern NSString* const NSControlTextDidEndEditingNotification;

class NSTextField : public NSSubclass<NSTextField, NSControl> {
public:
    Class cellClass() override;
    NSTextField* initWithFrame(NSRect frameRect) override;
    // Besides the control's: "editable", "selectable", "bezeled", "bordered",
    // "drawsBackground", "sendsActionOnEndEditing", "alignment".
    NSTextField* initWithCoder(NSCoder* coder) override;

    NSTextFieldCell* textFieldCell() const;

    id delegate() const noexcept { return mDelegate; }
    void setDelegate(id delegate) noexcept { mDelegate = delegate; } // not retained

    BOOL isEditable() const;
    void setEditable(BOOL flag);
    BOOL isSelectable() const;
    void setSelectable(BOOL flag);
    BOOL isBezeled() const;
    void setBezeled(BOOL flag);
    BOOL isBordered() const;
    void setBordered(BOOL flag);
    BOOL drawsBackground() const;
    void setDrawsBackground(BOOL flag);
    NSColor* textColor() const;
    void setTextColor(NSColor* color);
    NSColor* backgroundColor() const;
    void setBackgroundColor(NSColor* color);
    NSFont* font() const;
    void setFont(NSFont* font);
    NSTextAlignment alignment() const;
    void setAlignment(NSTextAlignment alignment);

    // While editing, the string being typed.
    NSString* stringValue() override;
    // Also replaces the text being edited.
    void setStringValue(NSString* string) override;

    // The field editor while the field edits, else nil.
    NSText* currentEditor() const noexcept { return mEditor; }
    // Makes the field first responder and selects all its text.
    void selectText(id sender);
    // Ends editing without asking or telling the delegate and without taking the
    // editor's text; answers whether the field was editing.
    BOOL abortEditing();
    // Takes the editor's text as the field's string (editing goes on).
    void validateEditing();

    BOOL acceptsFirstResponder() override;
    BOOL becomeFirstResponder() override;
    BOOL resignFirstResponder() override;
    void mouseDown(NSEvent* event) override;
    void mouseDragged(NSEvent* event) override;
    void mouseUp(NSEvent* event) override;
    void keyDown(NSEvent* event) override;
    void drawRect(NSRect dirtyRect) override;
    void setFrameSize(NSSize size) override;

    // The field editor's delegate messages (the field is the editor's delegate).
    BOOL textShouldBeginEditing(id text);
    void textDidBeginEditing(id notification);
    void textDidChange(id notification);
    BOOL textShouldEndEditing(id text);
    void textDidEndEditing(id notification);

    static NSClassTable<NSTextField> classTable();

protected:
    void dealloc() override;

private:
    void beginEditing();
    void finishEditing(); // removes the editor from the field
    void postToDelegate(NSString* name);

    id mDelegate = nil;
    NSText* mEditor = nil; // the window's field editor while editing; not retained
    bool mEnding = false;
};
