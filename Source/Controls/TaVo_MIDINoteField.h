// Shows and edits one MIDI note number from 0 to 127: a pad's root, low or high key,
// or a plain number field of the preferences. It shows the note as a name with an
// octave (C:1 for note 36) or, when its owner asks, as the plain number. The note
// changes by vertical drag (256 points for the whole range), by the arrow keys (a
// note, an octave) and by the wheel (a note per step); a drag or wheel step with the
// command key held is linked, so that the owner moves its other key fields by the
// same amount (linkRanges, linkDelta: old note minus new). A double-click enters
// learn mode, shown in the highlight colour until Return, Escape, Enter, a single
// click or the loss of the keyboard focus.
//
// The field sends its action after each change and sets no gesture code; its owner
// reads noteValue. Not flipped. Main thread only.
#pragma once

#include "TaVo_BaseControl.h"
#include "TaVo_HoverState.h"
#include "TaVo_HiddenPointer.h"

#include <Foundation/NSRef.h>

#include <array>

class TaVo_MIDINoteField : public NSSubclass<TaVo_MIDINoteField, TaVo_BaseControl> {
public:
    TaVo_MIDINoteField* initWithFrame(NSRect frame) override;
    TaVo_MIDINoteField* initWithCoder(NSCoder* coder) override;
    // Geometry from the bounds, the defaults, note 36 with an empty text.
    void initCustomControl();
    void initDrawing();

    NSInteger noteValue() const noexcept { return mNoteValue; }
    // Stores the note clamped into 0...127, rebuilds the text and redisplays; the
    // drag position is left alone.
    void setNoteValue(NSInteger note);
    float linearValue() const noexcept { return mLinearValue; }
    // Clamped into 0...1.
    void setLinearValue(float value);
    // The drag position of the note.
    void syncLinearValue();
    // Shows the plain number instead of the note name.
    void setDisplayAbsoluteValue(BOOL flag);

    BOOL linkRanges() const noexcept { return mLinkRanges; }
    NSInteger linkDelta() const noexcept { return mLinkDelta; }
    // Moves the note by the linked field's change: note - delta, within the bounds.
    void addLinkDeltaToNoteValue(NSInteger delta);

    void makeNoteString();
    NSString* displayString() const noexcept { return mDisplayString.get(); }
    BOOL learnMode() const noexcept { return mLearnMode; }
    BOOL isHighlighted() const noexcept { return hover.isHighlighted; }
    void checkBounds(NSInteger& note) const;

    BOOL acceptsFirstResponder() override { return YES; }
    BOOL becomeFirstResponder() override { return YES; }
    // Leaves learn mode and shows the pointer again if the field hid it.
    BOOL resignFirstResponder() override;
    BOOL acceptsFirstMouse(NSEvent* event) override { return acceptFirstMouse(event); }

    void drawRect(NSRect dirtyRect) override;
    void mouseDown(NSEvent* event) override;
    void mouseDragged(NSEvent* event) override;
    void mouseUp(NSEvent* event) override;
    void scrollWheel(NSEvent* event) override;
    void keyDown(NSEvent* event) override;
    void resetCursorRects() override;
    void resetTrackingRect();
    void clearTrackingRect();
    void mouseEntered(NSEvent* event) override;
    void mouseExited(NSEvent* event) override;
    // A press whose mouse-up will not come (the field leaves its window) shows the
    // pointer again.
    void viewWillMoveToWindow(NSWindow* newWindow) override;

    static constexpr NSInteger kDefaultNote = 36;
    static constexpr float kDragSize = 256; // points of drag for the whole range
    static constexpr NSInteger kWheelStep = 1; // notes per unit of wheel delta
    // Names of the twelve notes of an octave, C first.
    static constexpr std::array<const char*, 12> midiNoteNames = {"C:",  "C#:", "D:",  "Eb:", "E:",  "F:",
                                                                  "F#:", "G:",  "G#:", "A:",  "A#:", "B:"};
    // One octave of a piano keyboard on the letter keys, lowest note first: the field
    // takes them (either case) and sends its action with the note unchanged.
    static constexpr std::array<char, 12> kPianoKeys = {'q', '2', 'w', '3', 'e', 'r', '5', 't', '6', 'y', '7', 'u'};

private:
    NSRef<NSMutableDictionary> attributes; // the font; the colour is chosen at each draw
    NSRect viewRect{};
    NSRef<NSBezierPath> framePath;
    NSInteger mNoteValue = kDefaultNote;
    float mLinearValue = 0; // the drag position, 0 to 1
    float minValue = 0;
    float maxValue = 127;
    float range = 127;
    float drag_size = kDragSize;
    float prev_y = 0; // y of the previous mouse event in the field
    NSRef<NSString> mDisplayString;
    NSInteger scrollStep = kWheelStep;
    TaVo_HoverState hover;
    BOOL mLinkRanges = NO;
    NSInteger mLinkDelta = 0;
    BOOL mLearnMode = NO;
    BOOL displayAbsoluteValue = NO;
    TaVo_HiddenPointer hiddenPointer; // hidden from press to release
};
