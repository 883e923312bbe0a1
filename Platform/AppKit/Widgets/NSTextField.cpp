/*
 * Text field that shows its value through an NSTextFieldCell and borrows the window's field editor
 * while being edited. beginEditing places the editor in the field as a subview with the field as
 * its delegate; mEditor is set for that time, and the field hands key and mouse events on to it.
 * The editor's calls come back here and are passed to the field's own delegate under the control
 * names. At the end textDidEndEditing stores the text, gives the editor back and sends the action.
 * mEnding marks a change of first responder in progress, so that ending does not start another.
 */
#include <AppKit/NSTextField.h>

#include <AppKit/NSCoder.h>
#include <AppKit/NSTextView.h>
#include <AppKit/NSWindow.h>

#include <Foundation/NSDictionary.h>
#include <Foundation/NSNotification.h>
#include <Foundation/NSNumber.h>
#include <Foundation/NSString.h>

NSString* const NSControlTextDidBeginEditingNotification = "NSControlTextDidBeginEditingNotification"_ns;
NSString* const NSControlTextDidChangeNotification = "NSControlTextDidChangeNotification"_ns;
NSString* const NSControlTextDidEndEditingNotification = "NSControlTextDidEndEditingNotification"_ns;

// The editor reaches the field by selector name, so these strings have to match the ones NSText
// uses; a name the field does not answer to is skipped without an error.
NSClassTable<NSTextField> NSTextField::classTable()
{
    return {.methods = {{"textShouldBeginEditing:", &NSTextField::textShouldBeginEditing},
                        {"textDidBeginEditing:", &NSTextField::textDidBeginEditing},
                        {"textDidChange:", &NSTextField::textDidChange},
                        {"textShouldEndEditing:", &NSTextField::textShouldEndEditing},
                        {"textDidEndEditing:", &NSTextField::textDidEndEditing},
                        {"selectText:", &NSTextField::selectText}},
            .outlets = {{"delegate", &NSTextField::mDelegate}}};
}

Class NSTextField::cellClass() { return NSTextFieldCell::classObject(); }

NSTextField* NSTextField::initWithFrame(NSRect frameRect)
{
    if (!super::initWithFrame(frameRect)) return nil;
    textFieldCell()->setDrawsBackground(YES);
    textFieldCell()->setBezeled(YES);
    return this;
}

NSTextField* NSTextField::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    NSTextFieldCell* cell = textFieldCell();
    struct Flag {
        NSString* key;
        void (NSTextFieldCell::*set)(BOOL);
    };
    const Flag flags[] = {{"editable"_ns, &NSTextFieldCell::setEditable},
                          {"selectable"_ns, &NSTextFieldCell::setSelectable},
                          {"bezeled"_ns, &NSTextFieldCell::setBezeled},
                          {"bordered"_ns, &NSTextFieldCell::setBordered},
                          {"drawsBackground"_ns, &NSTextFieldCell::setDrawsBackground},
                          {"sendsActionOnEndEditing"_ns, &NSTextFieldCell::setSendsActionOnEndEditing}};
    // A key missing from the archive leaves the cell's own setting alone.
    for (const Flag& flag : flags)
        if (coder->containsValueForKey(flag.key)) (cell->*flag.set)(coder->decodeBoolForKey(flag.key));
    if (coder->containsValueForKey("alignment"_ns))
        cell->setAlignment(static_cast<NSTextAlignment>(coder->decodeIntegerForKey("alignment"_ns)));
    return this;
}

NSTextFieldCell* NSTextField::textFieldCell() const { return dynamic_cast<NSTextFieldCell*>(cell()); }

BOOL NSTextField::isEditable() const { return textFieldCell() && textFieldCell()->isEditable(); }
void NSTextField::setEditable(BOOL flag)
{
    if (textFieldCell()) textFieldCell()->setEditable(flag);
    // Passed on so that an edit in progress follows at once; the colour and font setters do the
    // same.
    if (mEditor) mEditor->setEditable(flag);
}
BOOL NSTextField::isSelectable() const { return textFieldCell() && textFieldCell()->isSelectable(); }
void NSTextField::setSelectable(BOOL flag)
{
    if (textFieldCell()) textFieldCell()->setSelectable(flag);
}
BOOL NSTextField::isBezeled() const { return textFieldCell() && textFieldCell()->isBezeled(); }
void NSTextField::setBezeled(BOOL flag)
{
    if (textFieldCell()) textFieldCell()->setBezeled(flag);
    setNeedsDisplay(YES);
}
BOOL NSTextField::isBordered() const { return textFieldCell() && textFieldCell()->isBordered(); }
void NSTextField::setBordered(BOOL flag)
{
    if (textFieldCell()) textFieldCell()->setBordered(flag);
    setNeedsDisplay(YES);
}
BOOL NSTextField::drawsBackground() const { return textFieldCell() && textFieldCell()->drawsBackground(); }
void NSTextField::setDrawsBackground(BOOL flag)
{
    if (textFieldCell()) textFieldCell()->setDrawsBackground(flag);
    setNeedsDisplay(YES);
}
NSColor* NSTextField::textColor() const { return textFieldCell() ? textFieldCell()->textColor() : nil; }
void NSTextField::setTextColor(NSColor* color)
{
    if (textFieldCell()) textFieldCell()->setTextColor(color);
    if (mEditor) mEditor->setTextColor(color);
    setNeedsDisplay(YES);
}
NSColor* NSTextField::backgroundColor() const { return textFieldCell() ? textFieldCell()->backgroundColor() : nil; }
void NSTextField::setBackgroundColor(NSColor* color)
{
    if (textFieldCell()) textFieldCell()->setBackgroundColor(color);
    if (mEditor) mEditor->setBackgroundColor(color);
    setNeedsDisplay(YES);
}
NSFont* NSTextField::font() const { return textFieldCell() ? textFieldCell()->font() : nil; }
void NSTextField::setFont(NSFont* font)
{
    if (textFieldCell()) textFieldCell()->setFont(font);
    if (mEditor) mEditor->setFont(font);
    setNeedsDisplay(YES);
}
NSTextAlignment NSTextField::alignment() const { return textFieldCell() ? textFieldCell()->alignment() : 0; }
void NSTextField::setAlignment(NSTextAlignment alignment)
{
    if (textFieldCell()) textFieldCell()->setAlignment(alignment);
    setNeedsDisplay(YES);
}

// During an edit the editor has the newest text, while the cell keeps the earlier value until
// validateEditing.
NSString* NSTextField::stringValue()
{
    if (mEditor) return mEditor->string();
    return super::stringValue();
}

void NSTextField::setStringValue(NSString* string)
{
    super::setStringValue(string);
    // Without this, the end of the edit would write the editor's old text over the new value.
    if (mEditor) mEditor->setString(string);
}

BOOL NSTextField::acceptsFirstResponder() { return isEnabled() && isSelectable(); }

void NSTextField::beginEditing()
{
    NSWindow* host = window();
    if (!host || mEditor) return;
    NSTextView* editor = NSTextView::fieldEditorForWindow(host, YES);
    // A field that still holds the editor lets it go without ending its edit.
    if (auto* previous = dynamic_cast<NSTextField*>(editor->delegate()); previous && previous != this)
        previous->abortEditing();
    if (textFieldCell()) textFieldCell()->setUpFieldEditorAttributes(editor);
    editor->setString(super::stringValue());
    editor->resetEditing();
    // Set after the previous field has let go, because its finishEditing clears the delegate.
    editor->setDelegate(this);
    editor->setFrame(textFieldCell() ? textFieldCell()->drawingRectForBounds(bounds()) : bounds());
    addSubview(editor);
    // With the whole value selected, the first typed character replaces it.
    editor->selectAll(this);
    mEditor = editor;
    setNeedsDisplay(YES);
}

// Gives the editor back without storing its text; to keep the text, validateEditing has to run
// first.
void NSTextField::finishEditing()
{
    NSText* editor = mEditor;
    if (!editor) return;
    // Cleared first, so a nested call during the removal returns at the check above.
    mEditor = nil;
    editor->setDelegate(nil);
    editor->resetEditing();
    editor->retain(); // the editor outlives its place in the field
    editor->removeFromSuperview();
    editor->release();
    setNeedsDisplay(YES);
}

BOOL NSTextField::becomeFirstResponder()
{
    if (!acceptsFirstResponder()) return NO;
    beginEditing();
    return YES;
}

// Returns NO when the delegate refuses to end the edit, which keeps the focus here. mEnding tells
// textDidEndEditing that the window is already changing its first responder.
BOOL NSTextField::resignFirstResponder()
{
    if (!mEditor || mEnding) return YES;
    mEnding = true;
    const BOOL ended = mEditor->endEditing(NSOtherTextMovement);
    mEnding = false;
    return ended;
}

void NSTextField::selectText(id)
{
    NSWindow* host = window();
    if (!host) return;
    // Becoming first responder is what opens the editor, through becomeFirstResponder.
    if (!mEditor && !host->makeFirstResponder(this)) return;
    if (mEditor) mEditor->selectAll(this);
}

// Discards the typed text: stringValue falls back to the cell's value, and neither the action nor
// the end notification is sent.
BOOL NSTextField::abortEditing()
{
    if (!mEditor) return NO;
    finishEditing();
    if (NSWindow* host = window(); host && host->firstResponder() == this) {
        mEnding = true;
        host->makeFirstResponder(nil);
        mEnding = false;
    }
    return YES;
}

void NSTextField::validateEditing()
{
    if (mEditor) super::setStringValue(mEditor->string());
}

void NSTextField::mouseDown(NSEvent* event)
{
    if (!isSelectable() || !isEnabled()) return;
    if (!mEditor && window()) window()->makeFirstResponder(this);
    // Opening the editor selected the whole text; passing the same press on puts the caret where
    // the click was.
    if (mEditor) mEditor->mouseDown(event);
}

void NSTextField::mouseDragged(NSEvent* event)
{
    if (mEditor) mEditor->mouseDragged(event);
}

// Keeps the superclass's mouse-up handling from running.
void NSTextField::mouseUp(NSEvent*) {}

void NSTextField::keyDown(NSEvent* event)
{
    if (mEditor) {
        mEditor->keyDown(event);
        return;
    }
    super::keyDown(event);
}

void NSTextField::drawRect(NSRect)
{
    if (cell()) cell()->drawWithFrame(bounds(), this);
}

void NSTextField::setFrameSize(NSSize size)
{
    super::setFrameSize(size);
    if (mEditor) mEditor->setFrame(textFieldCell() ? textFieldCell()->drawingRectForBounds(bounds()) : bounds());
}

void NSTextField::postToDelegate(NSString* name)
{
    SEL selector = name == NSControlTextDidBeginEditingNotification ? sel("controlTextDidBeginEditing:")
                   : name == NSControlTextDidChangeNotification     ? sel("controlTextDidChange:")
                                                                    : sel("controlTextDidEndEditing:");
    if (!mDelegate || !mDelegate->respondsToSelector(selector)) return;
    // Asked of the window because mEditor is already nil when the end of an edit is reported.
    // Without an editor the notification carries no user info.
    NSTextView* editor = NSTextView::fieldEditorForWindow(window(), NO);
    NSDictionary* info = editor ? NSDictionary::dictionaryWithObjectForKey(editor, "NSFieldEditor"_ns) : nil;
    mDelegate->performSelector(selector, NSNotification::notificationWithName(name, this, info));
}

BOOL NSTextField::textShouldBeginEditing(id text)
{
    static const SEL ask = sel("control:textShouldBeginEditing:");
    // A field that is selectable but not editable still gets an editor for selecting; this refusal
    // stops changes before the delegate is asked.
    if (!isEditable()) return NO;
    if (mDelegate && mDelegate->respondsToSelector(ask)) return NSSendMessage<BOOL(id, id)>(mDelegate, ask, this, text);
    return YES;
}

void NSTextField::textDidBeginEditing(id) { postToDelegate(NSControlTextDidBeginEditingNotification); }

void NSTextField::textDidChange(id) { postToDelegate(NSControlTextDidChangeNotification); }

BOOL NSTextField::textShouldEndEditing(id text)
{
    static const SEL ask = sel("control:textShouldEndEditing:");
    if (mDelegate && mDelegate->respondsToSelector(ask)) return NSSendMessage<BOOL(id, id)>(mDelegate, ask, this, text);
    return YES;
}

void NSTextField::textDidEndEditing(id notification)
{
    NSInteger movement = NSOtherTextMovement;
    if (auto* note = dynamic_cast<NSNotification*>(notification); note && note->userInfo())
        if (auto* number = dynamic_cast<NSNumber*>(note->userInfo()->objectForKey(NSTextMovementUserInfoKey)))
            movement = number->integerValue();
    // Has to come before finishEditing, which clears mEditor and with it the access to the typed
    // text.
    validateEditing();
    retain(); // the delegate may drop the field's last owner
    finishEditing();
    // After Return the field would otherwise stay first responder without an editor. Skipped when
    // resignFirstResponder started the end, since the window is then already moving the focus.
    if (NSWindow* host = window(); host && host->firstResponder() == this && !mEnding) {
        mEnding = true;
        host->makeFirstResponder(nil);
        mEnding = false;
    }
    // Return sends the action in any case; Tab or a loss of focus sends it if the cell asks for
    // it. The value is stored by now, so the target reads the new text.
    const bool sendsAction = movement == NSReturnTextMovement ||
                             (textFieldCell() && textFieldCell()->sendsActionOnEndEditing());
    if (sendsAction) sendAction(action(), target());
    postToDelegate(NSControlTextDidEndEditingNotification);
    // Balances the retain above and may free the field, so nothing may use it after this.
    release();
}

void NSTextField::dealloc()
{
    // Detaches the editor, whose delegate would otherwise still be the freed field.
    if (mEditor) finishEditing();
    super::dealloc();
}
