// The drum pad of the editor: clicked to audition a pad of the instrument, it flashes
// when the instrument reports a note-on on that pad, shows a two-line help text while
// a pad slider is dragged, and can be dragged onto another pad button to move or copy
// a pad's whole setting. It sends no parameter itself: it records a press (with the
// velocity of the click's height, 1 at the top, 0 at the bottom) or a release and
// sends its action; the receiver reads noteOnAction and velocity. Presses and releases
// always come in pairs. Shift, shift-option and command clicks and drops go to the
// delegate as messages. Flipped.
//
// A drag carries the pad number (0 to 2, plus 1000 for a copy) through the editor's
// own pasteboard type, and a drop passes on only those numbers.
#pragma once

#include "TaVo_BaseControl.h"

class TaVo_PadTriggerButton : public NSSubclass<TaVo_PadTriggerButton, TaVo_BaseControl> {
public:
    // The drag and drop messages, and the delegate outlet of the interface files.
    static NSClassTable<TaVo_PadTriggerButton> classTable();

    // The pasteboard type of a pad drag: private to the editor, so that no other
    // application's string is read as a pad.
    static NSString* padPasteboardType();
    // The note velocity for a press: trunc(maximum × velocity) held to 1...127, so
    // that a click at the bottom edge still sounds and no preference gives more than
    // MIDI carries.
    static SInt32 noteVelocity(float velocity, SInt32 maximum);

    TaVo_PadTriggerButton* initWithFrame(NSRect frame) override;
    TaVo_PadTriggerButton* initWithCoder(NSCoder* coder) override;
    void initCustomControl();
    void initDrawing();

    id delegate() const noexcept { return mDelegate; }
    void setDelegate(id delegate) { mDelegate = delegate; }
    BOOL noteOnAction() const noexcept { return mNoteOnAction; }
    float velocity() const noexcept { return mVelocity; }
    // Presses not yet released (and 1 or 0 from the flash steps).
    NSInteger integerValue() override { return mIntegerValue; }
    // The trigger flag of one meter poll: 1 starts a flash, anything else decays it
    // one step (1.0, 0.6, 0.36, then dark). Redraws only when the flash changes: not
    // for a 1 while fully lit, nor for a decay step once dark.
    void setIntegerValue(NSInteger value) override;
    void incrementIntegerValue();
    // Not below 0.
    void decrementIntegerValue();
    // The pad number a drag from this button carries.
    void setPadID(NSInteger pad) { padID = pad; }
    // setHelpLabel:value: retains both and shows them; clearHelpLabel hides them.
    void setHelpLabel(NSString* label, NSString* value);
    void clearHelpLabel();

    BOOL acceptsFirstMouse(NSEvent* event) override { return acceptFirstMouse(event); }
    BOOL isFlipped() override { return YES; }
    BOOL isOpaque() override { return NO; }
    void drawRect(NSRect dirtyRect) override;
    void mouseDown(NSEvent* event) override;
    void mouseDragged(NSEvent* event) override;
    void mouseUp(NSEvent* event) override;

    // As a drag source: copy within the application, nothing outside it.
    NSDragOperation draggingSourceOperationMaskForLocal(BOOL isLocal);
    void draggedImage(id image, NSPoint screenPoint, NSDragOperation operation);
    // Declares the pad type and writes the pad number; the result of the write.
    BOOL writeStringToPasteboard(NSPasteboard* pasteboard);
    // As a destination.
    NSDragOperation draggingEntered(id sender);
    void draggingExited(id sender);
    BOOL prepareForDragOperation(id) { return YES; }
    BOOL performDragOperation(id sender);
    void concludeDragOperation(id sender);
    // YES when it passed a pad on to the delegate; NO when the pasteboard carries no
    // pad, or a number that is no pad.
    BOOL readStringFromPasteboard(NSPasteboard* pasteboard);

protected:
    void dealloc() override;

    // The drag image: the pad half transparent with "copy" or "move" on it; owned.
    NSImage* makeDragImage();
    void drawText(NSString* text, double y);

    id mDelegate = nil;                    // not retained
    NSMutableDictionary* attributes = nil; // owned: help text and drag label
    NSRect viewRect{};
    NSBezierPath* framePath = nil;         // owned
    BOOL mNoteOnAction = NO;               // a press went out and has not been released
    NSInteger mIntegerValue = 0;
    NSInteger padID = 0;
    NSString* padLabel = nil;              // retained
    NSString* padLabelValue = nil;         // retained
    BOOL dragInProgress = NO;
    BOOL dragHighlight = NO;
    BOOL copyDrag = NO;
    BOOL drawHelpLabel = NO;
    NSString* dragLabel = nil;             // constant
    float triggerAlpha = 0;                // the flash level, 0 to 1
    float mVelocity = 1.0f;
    NSPoint prev{};                        // the last press, in view coordinates
};
