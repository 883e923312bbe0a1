/*
 * Runs one pad's strip: its sliders, mute and solo buttons, meter, name field and trigger pad.
 * User actions leave by three routes: parameter changes through sendAUParameter, auditions and pad
 * drops as AudioUnit properties, and the name, file menu and model editor through mMainView. In
 * the other direction refreshGUI reads the pad's values and refreshGUIWithParam moves the controls
 * without sending anything. instantiateNib builds the strip with this object as its owner, and
 * setEditPartID ties it to a pad. mEditPartID and m_offset must change together, since reads,
 * property records and view lookups rely on one or the other.
 */
#include "TaVo_PadController.h"

#include "TaVo_BarSlider.h"
#include "TaVo_CheckButton.h"
#include "TaVo_ContainerViews.h"
#include "TaVo_FillRect.h"
#include "TaVo_GUIStyle.h"
#include "TaVo_ImageManager.h"
#include "TaVo_Meter.h"
#include "TaVo_PadParameterIndices.h"
#include "TaVo_PadTriggerButton.h"
#include "TaVo_ParamSpecMapWrapper.h"
#include "TaVo_PopUpButton.h"
#include "TaVo_SimpleSlider.h"
#include "TaVo_TargetButton.h"
#include "TaVo_TextField.h"
#include "Tarvokinelle_View.h"

#include <AppKit/NSBox.h>
#include <AppKit/NSNib.h>

#include <Foundation/NSArray.h>
#include <Foundation/NSAssertionHandler.h>
#include <Foundation/NSBridge.h>
#include <Foundation/NSException.h>
#include <Foundation/NSLog.h>
#include <Foundation/NSString.h>

#include <AppKit/NSWindow.h>

#include <TarvokinelleProperties.h>

#include <algorithm>
#include <cmath>

using namespace TaVo_PadIndex;

namespace {

constexpr UInt32 kFirstIndex = 0;
// Inclusive. refreshGUI reads each index up to this one, including those that have no control in
// the strip; refreshGUIWithParam lets these fall through to its default case.
constexpr UInt32 kLastIndex = 10;

// Where the file menu's separator goes: after "Save Pad".
constexpr NSInteger kFileMenuSeparatorIndex = 4;
constexpr float kPresetRectRadius = 4.0f;

NSString* SourceFile() { return "Source/CocoaUI/TaVo_PadController"_ns; }

} // namespace

// An outlet and an action may share a name in the nib, such as "mute" and "mute:". The method then
// has the plain C++ name and the outlet's member a longer one, such as muteButton. The strings are
// what the nib connects by, so renaming a member is harmless while changing a string breaks its
// connection.
NSClassTable<TaVo_PadController> TaVo_PadController::classTable()
{
    return {.methods = {{"awakeFromNib", &TaVo_PadController::awakeFromNib},
                        {"fileMenu:", &TaVo_PadController::fileMenu},
                        {"mapTuning:", &TaVo_PadController::mapTuning},
                        {"mapVolume:", &TaVo_PadController::mapVolume},
                        {"pan:", &TaVo_PadController::pan},
                        {"trigger:", &TaVo_PadController::trigger},
                        {"mute:", &TaVo_PadController::mute},
                        {"solo:", &TaVo_PadController::solo},
                        {"padTriggerShiftClick", &TaVo_PadController::padTriggerShiftClick},
                        {"padTriggerCommandClick", &TaVo_PadController::padTriggerCommandClick},
                        {"padTriggerShiftAlternateClick", &TaVo_PadController::padTriggerShiftAlternateClick},
                        {"polyphonySwitch:", &TaVo_PadController::polyphonySwitch},
                        {"distortionSwitch:", &TaVo_PadController::distortionSwitch},
                        {"filterSwitch:", &TaVo_PadController::filterSwitch},
                        {"lfo1Switch:", &TaVo_PadController::lfo1Switch},
                        {"lfo2Switch:", &TaVo_PadController::lfo2Switch},
                        {"name:", &TaVo_PadController::name},
                        {"switchToModelEditor:", &TaVo_PadController::switchToModelEditor},
                        {"padTriggerCopyPad:", &TaVo_PadController::padTriggerCopyPad},
                        {"padTriggerMovePad:", &TaVo_PadController::padTriggerMovePad},
                        {"mouseLeavingFrame", &TaVo_PadController::mouseLeavingFrame},
                        {"control:textShouldEndEditing:", &TaVo_PadController::controlTextShouldEndEditing},
                        {"controlTextDidEndEditing:", &TaVo_PadController::controlTextDidEndEditing},
                        {"triggerNoteOnWithVelocity:", &TaVo_PadController::triggerNoteOnWithVelocity}},
            .outlets = {{"mainBox", &TaVo_PadController::mainBox},
                        {"subBox", &TaVo_PadController::subBox},
                        {"standardView", &TaVo_PadController::standardView},
                        {"triggerView", &TaVo_PadController::triggerView},
                        {"padPresetRect", &TaVo_PadController::padPresetRect},
                        {"name", &TaVo_PadController::nameField},
                        {"edit", &TaVo_PadController::edit},
                        {"mute", &TaVo_PadController::muteButton},
                        {"solo", &TaVo_PadController::soloButton},
                        {"tuning", &TaVo_PadController::tuning},
                        {"volume", &TaVo_PadController::volume},
                        {"meter", &TaVo_PadController::meter},
                        {"pan", &TaVo_PadController::panSlider},
                        {"fileMenu", &TaVo_PadController::fileMenuButton},
                        {"trigger", &TaVo_PadController::triggerButton}}};
}

TaVo_PadController* TaVo_PadController::init()
{
    if (!TaVo_ControllerClass::init()) return nil;
    beginParam = kFirstIndex;
    endParam = kLastIndex;
    muted = NO;
    solod = NO;
    mPadName = NSRetain("default"_ns);
    return this;
}

void TaVo_PadController::dealloc()
{
    // The loop drops one reference of each top-level object beyond the array's own. The array has
    // to go last, because it is what still reaches them.
    if (mStripObjects)
        for (id object : *mStripObjects) object->release();
    NSRelease(mStripObjects);
    mStripObjects = nil;
    NSRelease(mPadName);
    mPadName = nil;
    TaVo_ControllerClass::dealloc();
}

void TaVo_PadController::awakeFromNib()
{
    // This can run while the strip does not exist yet, hence the null tests on the outlets. The
    // steps set fixed looks and contents, so the settings hold no matter which call finds the
    // outlet filled.
    if (tuning) tuning->setSplitSlider(YES);
    if (volume) volume->setAmpSlider(YES);
    if (muteButton) muteButton->setButtonStyle(TaVo_CheckButton::kPowerStyle);
    if (soloButton) soloButton->setButtonStyle(TaVo_CheckButton::kSoloStyle);
    TaVo_FillFileMenu(fileMenuButton,
                      NSArray::arrayWithObjects({"File"_ns, "Load Pad"_ns, "Load Pad (with MIDI key)"_ns, "Save Pad"_ns,
                                                 "Copy Pad"_ns, "Paste Pad"_ns, "Paste Pad (with MIDI key)"_ns}),
                      kFileMenuSeparatorIndex, imageManager->folderImage());
    // Before the strip exists the boxes keep what they have.
    if (mainBox && standardView) mainBox->setContentView(standardView);
    if (subBox && triggerView) subBox->setContentView(triggerView);
    if (triggerButton) triggerButton->setDelegate(this);
    if (padPresetRect) {
        padPresetRect->setFillColor(style->controlFillColor());
        padPresetRect->setDrawFrame(NO);
        padPresetRect->setRadius(kPresetRectRadius);
    }
}

void TaVo_PadController::instantiateNib(NSNib* padViewNib)
{
    // A filled mStripObjects marks the strip as made. A second instantiation would overwrite the
    // outlets and lose the array that dealloc needs to release the first set.
    if (mStripObjects) {
        NSLog("TaVo_PadController: the strip of pad %u is made already", mEditPartID + 1);
        return;
    }
    if (!padViewNib) return;
    NSArray* objects = nil;
    // A failure leaves mStripObjects null, so a later call may try again.
    if (!padViewNib->instantiateNibWithOwner(this, &objects) || !objects) return;
    mStripObjects = NSRetain(objects);
}

void TaVo_PadController::setEditPartID(UInt32 part)
{
    if (part >= kTaVo_PadCount) {
        // Returning here leaves m_offset as it was, so a refused pad number cannot shift the
        // addresses used by refreshGUI and parameterIDForView.
        TaVo_ControllerClass::setEditPartID(part); // refused and logged there
        return;
    }
    TaVo_ControllerClass::setEditPartID(part);
    m_offset = part * kTaVo_ParametersPerPad;
    if (edit) {
        // Pads count from 0 inside and from 1 on screen: part 0 is labelled "1". The label and the
        // trigger button's pad number are set only if the outlets are filled, so the strip has to
        // exist before this call for them to show.
        edit->setLabel(NSString::stringWithFormat("%u", part + 1));
        // The first pad is marked as the target right here; later changes of the mark come through
        // setTargetOn.
        if (part == 0) edit->setTargetOn(YES);
    }
    if (triggerButton) triggerButton->setPadID(static_cast<NSInteger>(part));
}

void TaVo_PadController::setCallbackDispatcher() { createListener(PadEventListenerDispatcher); }

// Both ends of the range are this strip's own pad. Removal reads mEditPartID again, so it has to
// run before the strip is given another pad, or it would name the new pad and not the one that was
// registered.
void TaVo_PadController::addParamsToListener() { registerRange(true, mEditPartID, mEditPartID); }

void TaVo_PadController::removeParamsFromListener() { registerRange(false, mEditPartID, mEditPartID); }

void TaVo_PadController::refreshGUI()
{
    if (!mAU) return;
    for (UInt32 index = kFirstIndex; index <= kLastIndex; ++index) {
        Float32 value = 0;
        if (AudioUnitGetParameter(mAU, m_offset + index, kAudioUnitScope_Global, 0, &value) != noErr) {
            // Reported as the toolkit reports a failed call; the other values still show.
            NSCatchAndLog("refreshGUI", [&] {
                NSAssertionHandler::currentHandler()->handleFailureInMethod(sel("refreshGUI"), this, SourceFile(),
                                                                            __LINE__,
                                                                            "[RK_PadController refreshGUI] GetParameter()");
            });
            // One unreadable value costs only its own control; the loop goes on with the next
            // index.
            continue;
        }
        // Holding the value first is a precondition of refreshGUIWithParam, which converts it to
        // an integer: in C++ that conversion is undefined for NaN and for values the integer type
        // cannot hold.
        refreshGUIWithParam(index, heldToRange(index, value));
    }
}

void TaVo_PadController::refreshGUIWithParam(UInt32 index, Float32 value)
{
    CFStringRef display = nullptr;
    // The value arrives in the parameter's own units and the sliders need a position. Without a
    // table they go to 0, while mute and solo still work because they use the value itself.
    const float position = paramMap ? paramMap->unmapParameter(index, value, &display) : 0.0f;
    // The strip shows no value text on a refresh, but the string is handed over all the same and
    // has to be released.
    if (display) CFRelease(display);
    // Held to the switches' range before it came here, so the truncation is defined.
    const auto state = static_cast<NSInteger>(std::trunc(value));
    switch (index) {
    case kTuningIndex:
        if (tuning) tuning->setFloatValue(position);
        break;
    case kPanIndex:
        if (panSlider) panSlider->setFloatValue(position);
        break;
    case kVolumeIndex:
        if (volume) volume->setFloatValue(position);
        break;
    case kMuteIndex:
        // The mute switch counts the other way round from its name: 0 is muted and 1 is sounding.
        // The flag is therefore YES for 0, while the button receives the raw state.
        muted = state == 0;
        if (muteButton) muteButton->setIntegerValue(state);
        break;
    case kSoloIndex:
        // YES when the switch holds 0, which for solo means not soloed. The flag thus reads
        // opposite to its name, and toggleSolo relies on exactly that.
        solod = state == 0;
        if (soloButton) soloButton->setIntegerValue(state);
        break;
    default:
        break;
    }
}

void TaVo_PadController::setPadName(NSString* newName)
{
    if (!newName) return;
    // Copied before the old name is released, because newName may be mPadName itself and could
    // otherwise be freed before it is read. The copy also keeps later changes to a mutable string
    // out of the strip, and it is owned here until the next name or dealloc.
    NSString* kept = static_cast<NSString*>(newName->copy());
    NSRelease(mPadName);
    mPadName = kept;
    if (nameField) nameField->setStringValue(mPadName);
}

void TaVo_PadController::setTargetOn(BOOL flag)
{
    if (edit) edit->setTargetOn(flag);
}

void TaVo_PadController::refreshMeterWithAmp1(float amp1, float amp2)
{
    if (meter) meter->refreshChannel1(amp1, amp2);
}

void TaVo_PadController::setPadState(NSInteger state)
{
    if (triggerButton) triggerButton->setIntegerValue(state);
}

void TaVo_PadController::sliderMoved(UInt32 index, const char* label, id sender)
{
    // The shared routine does the mapping and the help label; the lambda decides where the value
    // goes, so the routine itself needs no controller.
    TaVo_PadSliderMoved(paramMap, index, label, sender, triggerButton, [&](Float32 value, AutomationGesture gesture) {
        sendAUParameter(index, kParameterAddressStandard, value, gesture);
    });
}

SInt32 TaVo_AuditionVelocity(BOOL transmitsVelocity, SInt64 maximum, float clickVelocity)
{
    // Clamped while still 64 bits wide. Narrowed first, a maximum of 4294967296 would turn into 0
    // instead of the highest velocity.
    const auto held = static_cast<SInt32>(std::clamp<SInt64>(maximum, 0, kHighestVelocity));
    // With velocity transmission off, the place of the click does not count: 1.0 is passed, so a
    // maximum of 100 is combined with a full-strength click.
    return TaVo_PadTriggerButton::noteVelocity(transmitsVelocity ? clickVelocity : 1.0f, held);
}

void TaVo_PadSliderMoved(TaVo_ParamSpecMapWrapper* map, UInt32 index, const char* label, id sender,
                         TaVo_PadTriggerButton* pad, const std::function<void(Float32, AutomationGesture)>& send)
{
    auto* slider = dynamic_cast<TaVo_BaseControl*>(sender);
    // Without a table nothing goes out, since a bare position would be taken for a value in the
    // parameter's units.
    if (!slider || !map) return;
    CFStringRef display = nullptr;
    // The reverse of the unmapping in refreshGUIWithParam: the slider's position becomes the value
    // to send, and the display string made along with it serves as the help label's text.
    const float value = map->mapParameter(index, slider->floatValue(), &display);
    // The display string goes whatever the send does.
    NSCatchAndLog("pad slider", [&] {
        send(value, slider->getAutomationGesture());
        if (pad) pad->setHelpLabel(NSString::stringWithUTF8String(label), NSBridgeToNS(display));
    });
    if (display) CFRelease(display);
}

void TaVo_PadController::mapTuning(id sender) { sliderMoved(kTuningIndex, "tuning", sender); }
void TaVo_PadController::mapVolume(id sender) { sliderMoved(kVolumeIndex, "volume", sender); }
void TaVo_PadController::pan(id sender) { sliderMoved(kPanIndex, "pan", sender); }

// Audition ------------------------------------------------------------------------------

BOOL TaVo_PadController::isSilenced() { return muteButton ? muteButton->integerValue() == 0 : muted; }

void TaVo_PadController::sendNoteTrigger(UInt32 noteOn, UInt32 velocity)
{
    if (!mAU) return;
    const PV_NoteTriggerProperty record{mEditPartID, noteOn, velocity};
    // A refused audition leaves the instrument as it was: nothing to show.
    AudioUnitSetProperty(mAU, TarvokinelleProperty::kProperty_NoteTrigger, kAudioUnitScope_Global, 0, &record,
                         sizeof record);
}

void TaVo_PadController::triggerNoteOnWithVelocity(NSInteger velocity)
{
    // The lower bound is 1 because MIDI reads a note-on of velocity 0 as a note-off. A velocity of
    // 0 therefore goes out as 1, and one above the top as kHighestVelocity.
    sendNoteTrigger(1, static_cast<UInt32>(std::clamp<NSInteger>(velocity, 1, kHighestVelocity)));
}

void TaVo_PadController::trigger(id sender)
{
    auto* pad = dynamic_cast<TaVo_PadTriggerButton*>(sender);
    if (!pad) return;
    // The button sends the same action for press and release, and noteOnAction tells them apart.
    // The release is handled before the silence test, so muting the pad while it is held cannot
    // swallow the note-off.
    if (!pad->noteOnAction()) {
        // The release: the note-off of the note this strip started, also when the pad
        // was silenced meanwhile, so that no note hangs.
        if (!mNoteSounding) return;
        // Cleared before the send, so one press yields at most one note-off. A press on a silenced
        // pad never sets the flag, and its release ends at the test above.
        mNoteSounding = NO;
        pad->clearHelpLabel();
        sendNoteTrigger(0, kReleaseVelocity);
        return;
    }
    // Asks the mute button first and falls back on the muted flag only when the strip has no
    // button.
    if (isSilenced()) return;
    pad->clearHelpLabel();
    triggerNoteOnWithVelocity(TaVo_AuditionVelocity(padsTransmitVelocity, maximumPadVelocity, pad->velocity()));
    // Set here and not in triggerNoteOnWithVelocity, so it is a press of the pad that arms the
    // note-off in the release branch, not a direct call of that method.
    mNoteSounding = YES;
}

// Mute, solo and the switches -------------------------------------------------------------

void TaVo_PadController::mute(id) { toggleMute(); }
void TaVo_PadController::solo(id) { toggleSolo(); }

void TaVo_PadController::toggleMute()
{
    // Copied before the send because refreshGUIWithParam writes muted too. Should it run in
    // between, the button and the flag still end up on the state this toggle chose.
    const BOOL wasMuted = muted;
    // Switch values are inverted: a muted pad sends 1 to sound again, a sounding one sends 0.
    sendAUParameter(kMuteIndex, kParameterAddressStandard, wasMuted ? 1.0f : 0.0f, kGestureBeginSetEnd);
    // Set outright from the flag, so whatever the click did to the button's own state does not
    // matter.
    if (muteButton) muteButton->setIntegerValue(wasMuted ? 1 : 0);
    muted = !wasMuted;
}

void TaVo_PadController::toggleSolo()
{
    const BOOL wasNotSoloed = solod;
    // A pad that is not soloed has solod at YES and the switch at 0, so 1 is sent to solo it, and
    // the flag then becomes NO.
    sendAUParameter(kSoloIndex, kParameterAddressStandard, wasNotSoloed ? 1.0f : 0.0f, kGestureBeginSetEnd);
    if (soloButton) soloButton->setIntegerValue(wasNotSoloed ? 1 : 0);
    solod = !wasNotSoloed;
}

void TaVo_PadController::switchMoved(UInt32 index, id sender)
{
    auto* control = dynamic_cast<NSControl*>(sender);
    if (!control) return;
    // Unlike mute and solo, the control's own state is what goes out; the strip keeps no flag for
    // these switches.
    sendAUParameter(index, kParameterAddressStandard, static_cast<Float32>(control->integerValue()), kGestureBeginSetEnd);
}

void TaVo_PadController::polyphonySwitch(id sender) { switchMoved(kMonoPolyIndex, sender); }
void TaVo_PadController::distortionSwitch(id sender) { switchMoved(kDistortionSwitchIndex, sender); }
void TaVo_PadController::filterSwitch(id sender) { switchMoved(kFilterSwitchIndex, sender); }
void TaVo_PadController::lfo1Switch(id sender) { switchMoved(kLFO1SwitchIndex, sender); }
void TaVo_PadController::lfo2Switch(id sender) { switchMoved(kLFO2SwitchIndex, sender); }

// Name, model editor, drops ----------------------------------------------------------------

void TaVo_PadController::name(id sender)
{
    auto* field = dynamic_cast<NSControl*>(sender);
    if (!field) return;
    NSString* text = field->stringValue();
    if (!text) return;
    // The name is stored through setName before the model editor is told to update its title.
    // Without a main view the name changes in this strip alone.
    if (mMainView) {
        mMainView->setName(text, static_cast<SInt64>(mEditPartID));
        mMainView->updatePartNameInModelEditor();
    }
    // Also writes the text back into the field, from the strip's own copy.
    setPadName(text);
}

void TaVo_PadController::switchToModelEditor(id)
{
    if (triggerButton) triggerButton->clearHelpLabel();
    if (mMainView) mMainView->openModelEditorWithPart(static_cast<SInt32>(mEditPartID));
}

void TaVo_PadController::sendPadEdit(SInt8 operation, NSInteger droppedPad)
{
    // Tested before the number is narrowed to 16 bits for the record, where an out-of-range value
    // could wrap into a valid pad.
    if (droppedPad < 0 || droppedPad >= static_cast<NSInteger>(kTaVo_PadCount)) {
        NSLog("TaVo_PadController: no pad %ld to drop onto pad %u", static_cast<long>(droppedPad), mEditPartID + 1);
        return;
    }
    // A pad dropped onto itself stays as it is.
    if (droppedPad == static_cast<NSInteger>(mEditPartID) || !mAU) return;
    // The dropped pad comes first and this strip's pad second: pad index 2 dropped onto the strip
    // of index 5 sends 2, then 5. For a copy this order decides which pad is overwritten.
    const PV_PadEditProperty record{operation, static_cast<SInt16>(droppedPad), static_cast<SInt16>(mEditPartID), 0,
                                    false};
    AudioUnitSetProperty(mAU, TarvokinelleProperty::kProperty_PadEditBuffer, kAudioUnitScope_Global, 0, &record,
                         sizeof record);
}

void TaVo_PadController::padTriggerCopyPad(NSInteger pad) { sendPadEdit(TarvokinelleProperty::kCopyPad, pad); }
// A move goes out as a swap, so the pad that was here is exchanged rather than overwritten.
void TaVo_PadController::padTriggerMovePad(NSInteger pad) { sendPadEdit(TarvokinelleProperty::kSwapPads, pad); }

void TaVo_PadController::mouseLeavingFrame()
{
    if (triggerButton) triggerButton->clearHelpLabel();
}

BOOL TaVo_PadController::controlTextShouldEndEditing(id, id) { return YES; }

void TaVo_PadController::controlTextDidEndEditing(id)
{
    NSWindow* shownIn = mMainView ? mMainView->window() : nil;
    // Hands the keyboard focus to the content view once the name is entered; otherwise further
    // keystrokes could keep going to the name field.
    if (shownIn && shownIn->contentView()) shownIn->makeFirstResponder(shownIn->contentView());
}

SInt64 TaVo_PadController::parameterIDForView(NSView* view)
{
    if (!view) return -1;
    // Signed and 64 bits wide, so that -1 can stand for a view without a parameter and no real
    // address can be mistaken for it.
    const auto address = [this](UInt32 index) { return SInt64{m_offset} + index; };
    if (view == tuning) return address(kTuningIndex);
    if (view == panSlider) return address(kPanIndex);
    if (view == volume) return address(kVolumeIndex);
    if (view == muteButton) return address(kMuteIndex);
    if (view == soloButton) return address(kSoloIndex);
    return -1;
}

void TaVo_PadController::fileMenu(id sender)
{
    auto* menu = dynamic_cast<NSPopUpButton*>(sender);
    // A sender that is not a pop-up button falls back on the strip's own file menu.
    if (!menu) menu = fileMenuButton;
    // The index counts the title "File" as 0 and the separator as an item, so with the separator
    // at 4, "Save Pad" arrives as 3 and "Copy Pad" as 5. The main view's handling has to match the
    // order of the titles in awakeFromNib.
    if (menu && mMainView) mMainView->padFileMenuItemChosen(menu->indexOfSelectedItem(), mEditPartID);
}

// A free function, because the listener takes a plain callback and not a method. The event's time
// stamp is left unnamed, as it is not passed on.
void PadEventListenerDispatcher(void* userData, void* object, const AudioUnitEvent* event, UInt64,
                                AudioUnitParameterValue value)
{
    TaVo_ControllerClass::dispatchToController("PadEventListenerDispatcher", userData, object, event, value);
}
