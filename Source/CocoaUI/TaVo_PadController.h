// One pad strip of the editor: the pad's number and name, a target button that marks
// the pad being edited, mute and solo, tuning, volume and pan, a level meter, a drum
// pad that auditions the pad and takes pads dropped onto it, and a file menu. Covers
// the standard indices 0 to 10 of its own pad only.
//
// The three controllers live in the main interface file (the main view's
// mPad1Controller to mPad3Controller); each one's strip comes from the pad strip
// interface file "TarvokinellePadViews", which the main view instantiates once per pad
// with the controller as owner (instantiateNib:). The strip's two top-level views go
// into the controller's two boxes of the main file (mainBox, subBox). Until then the
// strip's outlets are nil and everything that would reach them does nothing.
//
// Main thread only: the listener is on the run loop of the thread that links.
#pragma once

#include "TaVo_ControllerClasses.h"

#include <functional>

class NSBox;
class NSNib;
class NSString;
class TaVo_BarSlider;
class TaVo_CheckButton;
class TaVo_FillRect;
class TaVo_Meter;
class TaVo_PadMainView;
class TaVo_PadTriggerButton;
class TaVo_PadTriggerView;
class TaVo_PopUpButton;
class TaVo_SimpleSlider;
class TaVo_TargetButton;
class TaVo_TextField;

class TaVo_PadController : public NSSubclass<TaVo_PadController, TaVo_ControllerClass> {
public:
    static NSClassTable<TaVo_PadController> classTable();

    // Indices 0 to 10, not muted and not soloed as far as it knows, "default" as name.
    TaVo_PadController* init() override;
    // The strip's look: slider modes, mute and solo looks, the file menu, the two
    // views into their boxes, the pad's delegate, the menu's panel. Runs when the main
    // interface file loads (before the strip exists) and again when the strip does
    // (a method of the class table: the controller is no responder).
    void awakeFromNib();

    // instantiateNib:: makes the strip from the pad strip file, with this controller
    // as its owner, and keeps the file's top-level objects. Once only: a strip made
    // already, or a nil file, is left alone.
    void instantiateNib(NSNib* padViewNib);
    BOOL hasStrip() const noexcept { return mStripObjects != nil; }

    // The pad (0 to 2): its offset, the target button's label (the pad number from 1)
    // and the pad button's number; pad 0 also lights the target button.
    void setEditPartID(UInt32 part) override;
    void setCallbackDispatcher() override;
    // Indices 0 to 10 of this pad only.
    void addParamsToListener() override;
    void removeParamsFromListener() override;

    // refreshGUI: reads indices 0 to 10 of the pad and shows them; a read that fails is
    // reported and the refresh goes on with the next index.
    void refreshGUI();
    // Tuning, pan and volume in their sliders, mute and solo in their buttons; the
    // other indices change nothing in the strip.
    void refreshGUIWithParam(UInt32 index, Float32 value) override;

    // setPadName: keeps the name (retained) and shows it; padName answers it.
    void setPadName(NSString* name);
    NSString* padName() const noexcept { return mPadName; }
    void setTargetOn(BOOL flag);
    void setPadsTransmitVelocity(BOOL flag) noexcept { padsTransmitVelocity = flag; }
    BOOL padsTransmitsVelocity() const noexcept { return padsTransmitVelocity; }
    void setMaximumPadVelocity(NSInteger velocity) noexcept { maximumPadVelocity = velocity; }
    NSInteger maximumVelocity() const noexcept { return maximumPadVelocity; }
    // One tick of the main view's meter timer: the pad's left and right peaks, and its
    // trigger flag (the pad button's flash).
    void refreshMeterWithAmp1(float amp1, float amp2);
    void setPadState(NSInteger state);

    // The slider actions: the position mapped through the standard table and sent to
    // this pad (index 4, 8 or 5) with the slider's gesture; the pad button shows what
    // changed and its new value.
    void mapTuning(id sender);
    void mapVolume(id sender);
    void pan(id sender);
    // fileMenu:: the strip's file menu: the main view's pad panels, copy and paste for
    // this pad.
    void fileMenu(id sender);

    // Audition, the pad button's action on press and on release: a press of a pad that
    // is not silenced sends a note-on (the maximum velocity, or the click's share of it
    // while "PadsTransmitVelocity" is on, held to 1...127); the release sends the
    // note-off of every note-on this strip sent, silenced pad or not.
    void trigger(id sender);
    // triggerNoteOnWithVelocity:: a note-on of this pad, the velocity held to 1...127.
    void triggerNoteOnWithVelocity(NSInteger velocity);
    // Mute and solo: the check boxes, and shift- and command-clicks on the pad button;
    // each flips the parameter from the state last shown.
    void mute(id sender);
    void solo(id sender);
    void padTriggerShiftClick() { toggleMute(); }
    void padTriggerCommandClick() { toggleSolo(); }
    // A shift-option click has no meaning of its own: answered, and nothing changes.
    void padTriggerShiftAlternateClick() {}
    void toggleMute();
    void toggleSolo();
    // Switch buttons of the strip: the button's state to "Mono/Poly Mode", "Distortion
    // Switch", "Filter Switch", "LFO1 Switch" or "LFO2 Switch", begin, set and end in
    // one step.
    void polyphonySwitch(id sender);
    void distortionSwitch(id sender);
    void filterSwitch(id sender);
    void lfo1Switch(id sender);
    void lfo2Switch(id sender);
    // name:: the name field's text becomes the pad's name, in the instrument, the
    // model bar and the strip.
    void name(id sender);
    // switchToModelEditor:: this pad becomes the edited one.
    void switchToModelEditor(id sender);
    // A pad (0 to 2, not this one) dropped onto the pad button: copied onto this pad,
    // or swapped with it. Any other number is refused (logged).
    void padTriggerCopyPad(NSInteger pad);
    void padTriggerMovePad(NSInteger pad);
    void mouseLeavingFrame();
    // The name field's delegate: editing may always end; when it has, the field gives
    // up the keyboard (the window's content view becomes first responder).
    BOOL controlTextShouldEndEditing(id control, id editor);
    void controlTextDidEndEditing(id notification);

    SInt64 parameterIDForView(NSView* view) override;

protected:
    void dealloc() override;

private:
    void sliderMoved(UInt32 index, const char* label, id sender);
    void switchMoved(UInt32 index, id sender);
    void sendNoteTrigger(UInt32 noteOn, UInt32 velocity);
    void sendPadEdit(SInt8 operation, NSInteger droppedPad);
    // The pad is silenced: the mute box shows 0 (without a box, "Mute" last read as 0).
    BOOL isSilenced();

    // Interface-file outlets: the boxes of the main file, then the strip's own. Where an
    // action of the strip has the outlet's name (mute: and mute), the field carries the
    // kind of its control; the interface files use the outlet names.
    NSBox* mainBox = nil;
    NSBox* subBox = nil;
    TaVo_PadMainView* standardView = nil;   // the strip file's first top-level view
    TaVo_PadTriggerView* triggerView = nil; // its second, the pad button's
    TaVo_FillRect* padPresetRect = nil;
    TaVo_TextField* nameField = nil;            // outlet "name"
    TaVo_TargetButton* edit = nil;
    TaVo_CheckButton* muteButton = nil;         // outlet "mute"
    TaVo_CheckButton* soloButton = nil;         // outlet "solo"
    TaVo_BarSlider* tuning = nil;
    TaVo_BarSlider* volume = nil;
    TaVo_Meter* meter = nil;
    TaVo_SimpleSlider* panSlider = nil;         // outlet "pan"
    TaVo_PopUpButton* fileMenuButton = nil;     // outlet "fileMenu"
    TaVo_PadTriggerButton* triggerButton = nil; // outlet "trigger"

    BOOL muted = NO;  // "Mute" last read as 0: the pad is silenced
    BOOL solod = NO;  // "Solo" last read as 0: the pad is not soloed
    BOOL padsTransmitVelocity = NO;
    NSInteger maximumPadVelocity = 0; // until the main view passes the preference
    BOOL mNoteSounding = NO;          // a note-on went out and its note-off has not
    UInt32 m_offset = 0;              // the pad's identifier offset: pad × 99
    NSString* mPadName = nil;         // retained
    NSArray* mStripObjects = nil;     // retained: the strip file's top-level objects, one reference each
};

// The velocity of a pad-button press: the maximum (a maximum beyond MIDI counts as
// 127), or the click's share of it while the pads transmit velocity; held to 1...127.
SInt32 TaVo_AuditionVelocity(BOOL transmitsVelocity, SInt64 maximum, float clickVelocity);

// A pad slider (tuning, volume or pan) moved: its position mapped through the standard
// table and handed to send with the slider's gesture; the pad button then shows the
// label and the value's display string. Nothing for a sender that is no control.
void TaVo_PadSliderMoved(TaVo_ParamSpecMapWrapper* map, UInt32 index, const char* label, id sender,
                         TaVo_PadTriggerButton* pad, const std::function<void(Float32, AutomationGesture)>& send);

// The pad controllers' listener callback: the event (without its host time) to the
// controller in the user data; an exception goes to the log.
void PadEventListenerDispatcher(void* userData, void* object, const AudioUnitEvent* event, UInt64 hostTime,
                                AudioUnitParameterValue value);
