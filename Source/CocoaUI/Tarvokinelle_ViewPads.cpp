// The main view's pads, names and global controls: its parameter sender, the edited
// pad's controls in the model bar, the pad selector, the name fields, the key zone,
// the velocity curve, the section tabs and menus, and the kit-wide properties.
#include "Tarvokinelle_View.h"

#include "TaVo_BarSlider.h"
#include "TaVo_CheckButton.h"
#include "TaVo_GridSelector.h"
#include "TaVo_MIDINoteField.h"
#include "TaVo_NumberField.h"
#include "TaVo_PadController.h"
#include "TaVo_PadParameterIndices.h"
#include "TaVo_PadTriggerButton.h"
#include "TaVo_ParamSpecMapWrapper.h"
#include "TaVo_PopUpButton.h"
#include "TaVo_PowerButton.h"
#include "TaVo_SimpleSlider.h"
#include "TaVo_SoloButton.h"
#include "TaVo_Switch.h"
#include "TaVo_TextField.h"
#include "TaVo_VelocityCurveView.h"

#include <TarvokinelleProperties.h>

#include <AppKit/NSWindow.h>
#include <AppKit/NSWorkspace.h>

#include <Foundation/NSAssertionHandler.h>
#include <Foundation/NSBridge.h>
#include <Foundation/NSException.h>
#include <Foundation/NSLog.h>
#include <Foundation/NSString.h>
#include <Foundation/NSURL.h>

#include <algorithm>
#include <cmath>

using namespace TarvokinelleProperty;

using namespace TaVo_PadIndex;

namespace {

// The velocity curve travels as its mapped value, 8 × position − 2 (−2 to 6).
constexpr float kVelocityCurveScale = 8.0f;
constexpr float kVelocityCurveOffset = 2.0f;
// Bounds the item that lfoMenu uses to index lfoToggles, so that array needs at least this many
// entries.
constexpr NSInteger kLFOCount = 2;

NSString* SourceFile() { return "Source/CocoaUI/Tarvokinelle_View"_ns; }

// Takes a signed 64-bit number so that a negative pad, such as the -1 that stands for "none
// sounding", is still negative when tested. Callers check here before casting to UInt32, where -1
// would become a huge index.
bool IsPad(SInt64 pad) { return pad >= 0 && pad < static_cast<SInt64>(kTaVo_PadCount); }

// A note-on with velocity 0 counts as a release in MIDI, so a press is raised to at least 1: 0
// becomes 1, and anything above kHighestVelocity becomes kHighestVelocity.
UInt32 HeldVelocity(SInt64 velocity) { return static_cast<UInt32>(std::clamp<SInt64>(velocity, 1, kHighestVelocity)); }

} // namespace

// The sender -----------------------------------------------------------------------------

void Tarvokinelle_View::sendAUParameter(UInt32 index, ParameterAddressType type, Float32 value,
                                        AutomationGesture gesture)
{
    if (!mAU) return;
    AudioUnitParameterID identifier = index;
    switch (type) {
    // Both pad types share one address: each pad owns a block of kTaVo_ParametersPerPad
    // identifiers, and the index counts within the edited pad's block. Pad 0 uses the index
    // itself; pad 2 starts two blocks further on. The address depends on curEditPart at the moment
    // of sending.
    case kParameterAddressStandard:
    case kParameterAddressModel:
        identifier = static_cast<UInt32>(curEditPart) * kTaVo_ParametersPerPad + index;
        break;
    case kParameterAddressGlobal:
        identifier = kTaVo_VelocityCurveID + index;
        break;
    // The caller has already given a complete identifier, so the edited pad plays no part.
    case kParameterAddressIdentifier:
        break;
    default:
        NSLog("Tarvokinelle_View: no parameter address of type %d", static_cast<int>(type));
        return;
    }
    const AudioUnitParameter parameter{mAU, identifier, kAudioUnitScope_Global, 0};
    // Success ends here. The lines below run when the instrument did not take the value.
    if (TaVo_SendParameterWithGesture(mAUEventListener, this, parameter, value, gesture) == noErr) return;
    // The control shows what the instrument holds, not what it refused.
    refreshControlAfterRefusal(index, type);
    // Foundation's default handler raises an exception here, so the control has to be put right
    // before this call.
    NSAssertionHandler::currentHandler()->handleFailureInMethod(sel("sendAUParameter:type:value:gesture:"), this,
                                                                SourceFile(), __LINE__,
                                                                "[TaVo_ControllerClasses sendAUParameter] AUParameterSet()");
}

// Reads back the value the instrument still holds and shows it in place of the one the user tried
// to set. The address is built as in sendAUParameter, so the two formulas must change together.
void Tarvokinelle_View::refreshControlAfterRefusal(UInt32 index, ParameterAddressType type)
{
    Float32 held = 0;
    const AudioUnitParameterID identifier = type == kParameterAddressGlobal
                                                ? kTaVo_VelocityCurveID + index
                                                : static_cast<UInt32>(curEditPart) * kTaVo_ParametersPerPad + index;
    // Model parameters and complete identifiers get no refresh here; the identifier worked out
    // above is then not used.
    if (type != kParameterAddressStandard && type != kParameterAddressGlobal) return;
    // If the read fails too, there is no value to show and the control stays as the user left it.
    if (AudioUnitGetParameter(mAU, identifier, kAudioUnitScope_Global, 0, &held) != noErr) return;
    refreshGUIControlWithParameter(type == kParameterAddressGlobal ? kTaVo_VelocityCurveID : index, held);
}

// The size sent is that of the deduced type T, so callers must pass exactly the type the property
// expects; hence the explicit casts to UInt32 at the call sites. For a string, T is the reference
// itself, and the instrument receives the address of that reference.
template <class T> void Tarvokinelle_View::setGlobalProperty(AudioUnitPropertyID property, const T& value)
{
    // A refused set leaves the instrument as it was; its notification (or the next
    // refresh) shows what it holds.
    if (mAU) AudioUnitSetProperty(mAU, property, kAudioUnitScope_Global, 0, &value, sizeof value);
}

// The edited pad ---------------------------------------------------------------------------

void Tarvokinelle_View::configureModelListenersWithPart(UInt32, UInt32)
{
    // Every model is taken off the listener first, so that the one added below is the only one
    // left on it. The arguments are not read: curEditPart and curEditModel must be set before the
    // call.
    for (TaVo_ControllerClass* model : modelControllers)
        if (model) model->removeParamsFromListener();
    if (TaVo_ControllerClass* model = modelController(curEditModel)) {
        // The pad is set before the parameters are added, so that they are registered with the new
        // pad already in place.
        model->setEditPartID(static_cast<UInt32>(curEditPart));
        model->addParamsToListener();
    }
}

// Switches the whole editor to another pad. Callers check the number with IsPad first, since it is
// cast to unsigned here without a test.
void Tarvokinelle_View::selectEditedPad(SInt32 pad)
{
    // The old strip is found through curEditPart, so its mark must be cleared before that member
    // changes.
    if (TaVo_PadController* old = padController(static_cast<UInt32>(curEditPart))) old->setTargetOn(NO);
    curEditPart = pad;
    // The model comes from the new pad's own parameter. It must be known before the listeners and
    // the models tab are set, as both depend on it.
    curEditModel = static_cast<SInt32>(TaVo_ModelForValue(getParameter(kModelIndex, static_cast<UInt32>(pad))));
    configureModelListenersWithPart(static_cast<UInt32>(curEditPart), static_cast<UInt32>(curEditModel));
    selectModelsTab(curEditModel);
    refreshStandardEditor();
    refreshModelEditor();
    if (TaVo_PadController* now = padController(static_cast<UInt32>(curEditPart))) now->setTargetOn(YES);
}

void Tarvokinelle_View::editPartSelected(id sender)
{
    auto* selector = dynamic_cast<TaVo_GridSelector*>(sender);
    // With no valid cell active, the pad edited so far stays selected.
    if (!selector || !IsPad(selector->activeCell())) return;
    selectEditedPad(static_cast<SInt32>(selector->activeCell()));
}

void Tarvokinelle_View::openModelEditorWithPart(SInt32 part)
{
    if (!IsPad(part)) {
        NSLog("Tarvokinelle_View: no pad %d to edit", part);
        return;
    }
    // This request need not come from the selector, so the selector is moved to match the pad.
    if (partSelector) partSelector->setActiveCell(part);
    selectEditedPad(part);
}

void Tarvokinelle_View::padSliderMoved(UInt32 index, const char* label, id sender)
{
    // Tuning, volume and pan share this path: the helper works out the value and the gesture from
    // the slider and hands them to the lambda, which sends them. The lambda captures by reference,
    // so it must run before this method returns.
    TaVo_PadSliderMoved(paramMap, index, label, sender, triggerButton, [&](Float32 value, AutomationGesture gesture) {
        sendAUParameter(index, kParameterAddressStandard, value, gesture);
    });
}

void Tarvokinelle_View::tuning(id sender) { padSliderMoved(kTuningIndex, "tuning", sender); }
void Tarvokinelle_View::volume(id sender) { padSliderMoved(kVolumeIndex, "volume", sender); }
void Tarvokinelle_View::pan(id sender) { padSliderMoved(kPanIndex, "pan", sender); }

// A switch or menu has no drag, so one call carries the beginning, the value and the end of the
// gesture. The state goes out as a plain number: menu item 3 is sent as 3.0.
void Tarvokinelle_View::padSwitchMoved(UInt32 index, NSInteger state)
{
    sendAUParameter(index, kParameterAddressStandard, static_cast<Float32>(state), kGestureBeginSetEnd);
}

// The box's state is sent as it is, not inverted: 0 is the silent state, as trigger also reads it.
void Tarvokinelle_View::mute(id sender)
{
    if (auto* control = dynamic_cast<NSControl*>(sender)) padSwitchMoved(kMuteIndex, control->integerValue());
}

void Tarvokinelle_View::solo(id sender)
{
    if (auto* control = dynamic_cast<NSControl*>(sender)) padSwitchMoved(kSoloIndex, control->integerValue());
}

// Modifier clicks on the edited pad's button flip its mute and solo boxes in the model
// bar, from the state they show.
void Tarvokinelle_View::padTriggerShiftClick()
{
    if (!muteButton) return;
    // Setting a control's value in AppKit does not send its action, so the parameter is sent
    // separately. The value is read back from the box, so what is sent is what is shown.
    muteButton->setIntegerValue(muteButton->integerValue() ? 0 : 1);
    padSwitchMoved(kMuteIndex, muteButton->integerValue());
}

void Tarvokinelle_View::padTriggerCommandClick()
{
    if (!soloButton) return;
    soloButton->setIntegerValue(soloButton->integerValue() ? 0 : 1);
    padSwitchMoved(kSoloIndex, soloButton->integerValue());
}

// This combination of modifiers does nothing.
void Tarvokinelle_View::padTriggerShiftAlternateClick() {}

// Pads dropped onto the edited pad's button: as onto its strip's.
void Tarvokinelle_View::padTriggerCopyPad(NSInteger pad)
{
    // The strip does the work, so both buttons treat a drop alike. If the edited pad has no strip,
    // the drop is ignored.
    if (TaVo_PadController* strip = padController(static_cast<UInt32>(curEditPart))) strip->padTriggerCopyPad(pad);
}

void Tarvokinelle_View::padTriggerMovePad(NSInteger pad)
{
    if (TaVo_PadController* strip = padController(static_cast<UInt32>(curEditPart))) strip->padTriggerMovePad(pad);
}

void Tarvokinelle_View::polyphony(id sender)
{
    if (auto* control = dynamic_cast<NSControl*>(sender)) padSwitchMoved(kMonoPolyIndex, control->integerValue());
}

void Tarvokinelle_View::output(id sender)
{
    auto* menu = dynamic_cast<NSPopUpButton*>(sender);
    // A pop-up button with nothing selected reports -1, which must not go out as an output number.
    if (menu && menu->indexOfSelectedItem() >= 0) padSwitchMoved(kOutputIndex, menu->indexOfSelectedItem());
}

void Tarvokinelle_View::keyMoved(UInt32 index, id sender)
{
    auto* field = dynamic_cast<TaVo_MIDINoteField*>(sender);
    if (!field) return;
    // A field that does not exist is skipped, so the other keys are still sent.
    const auto send = [this](UInt32 key, TaVo_MIDINoteField* shown) {
        if (shown) sendAUParameter(key, kParameterAddressStandard, static_cast<Float32>(shown->noteValue()), 0);
    };
    // Unlinked, the moved key alone is sent and the other two fields stay as they are.
    if (!field->linkRanges()) {
        send(index, field);
        return;
    }
    // The distance moved is passed on to the other two fields, while the moved one already shows
    // its new key. With low 36, root 40 and high 43, moving the root to 42 gives a delta of 2,
    // which asks the low key for 38 and the high key for 45.
    const NSInteger delta = field->linkDelta();
    for (TaVo_MIDINoteField* other : {midiLowKeyField, midiRootKeyField, midiHighKeyField})
        if (other && other != field) other->addLinkDeltaToNoteValue(delta);
    // The instrument sets the whole zone to a new root key: the root goes first, so
    // that the low and high keys sent after it stay as they are shown.
    send(kRootKeyIndex, index == kRootKeyIndex ? field : midiRootKeyField);
    // For the key that was moved, the sender itself supplies the note; the other notes come from
    // the view's own fields, already shifted above.
    send(kLowKeyIndex, index == kLowKeyIndex ? field : midiLowKeyField);
    send(kHighKeyIndex, index == kHighKeyIndex ? field : midiHighKeyField);
}

void Tarvokinelle_View::midiLowKey(id sender) { keyMoved(kLowKeyIndex, sender); }
void Tarvokinelle_View::midiRootKey(id sender) { keyMoved(kRootKeyIndex, sender); }
void Tarvokinelle_View::midiHighKey(id sender) { keyMoved(kHighKeyIndex, sender); }

void Tarvokinelle_View::velocityCurve(id sender)
{
    auto* curve = dynamic_cast<TaVo_VelocityCurveView*>(sender);
    if (!curve) return;
    // A position of 0.25 gives 0, and 0.5 gives 2.
    const float value = curve->floatValue() * kVelocityCurveScale - kVelocityCurveOffset;
    sendAUParameter(0, kParameterAddressGlobal, value, kGestureValueChange);
    // The drawn curve runs the other way from the sent value: 2 − value, which is 4 at position 0,
    // 0 at the middle and −4 at position 1.
    curve->newCurve(kVelocityCurveOffset - value, 0);
}

void Tarvokinelle_View::modelTypeChanged(id sender)
{
    auto* menu = dynamic_cast<NSPopUpButton*>(sender);
    if (!menu) return;
    const NSInteger model = menu->indexOfSelectedItem();
    // The item number is used directly as the model number, so the menu's order must match the
    // models' order. Anything outside the range changes nothing.
    if (model < 0 || model >= static_cast<NSInteger>(kTaVo_ModelCount)) return;
    // The member is set first because the two updates at the end are not told which model was
    // chosen.
    curEditModel = static_cast<SInt32>(model);
    sendAUParameter(kModelIndex, kParameterAddressStandard, static_cast<Float32>(model), kGestureValueChange);
    updateCurrentModel();
    refreshModelEditorWithPresets();
}

// Auditions ---------------------------------------------------------------------------------

void Tarvokinelle_View::triggerNoteOnForPart(SInt64 part, SInt64 velocity)
{
    // The check comes before the cast, as a negative pad would turn into a large unsigned one. In
    // the property, 1 marks a press and 0 a release.
    if (!IsPad(part)) return;
    setGlobalProperty(kProperty_NoteTrigger,
                      PV_NoteTriggerProperty{static_cast<UInt32>(part), 1, HeldVelocity(velocity)});
}

void Tarvokinelle_View::triggerNoteOffForPart(SInt64 part)
{
    if (!IsPad(part)) return;
    // The release velocity is a constant and does not pass through HeldVelocity.
    setGlobalProperty(kProperty_NoteTrigger, PV_NoteTriggerProperty{static_cast<UInt32>(part), 0, kReleaseVelocity});
}

// One action serves both press and release of the edited pad's button, and mTriggerSoundingPad
// links the two. It holds the pad that is sounding, or -1 for none.
void Tarvokinelle_View::trigger(id sender)
{
    auto* pad = dynamic_cast<TaVo_PadTriggerButton*>(sender);
    if (!pad) return;
    if (!pad->noteOnAction()) {
        // The release ends the note its press started, on the pad it started on, also
        // when that pad was silenced meanwhile.
        if (mTriggerSoundingPad < 0) return;
        pad->clearHelpLabel();
        triggerNoteOffForPart(mTriggerSoundingPad);
        // Back to "none", so that a second release without a new press sends nothing.
        mTriggerSoundingPad = -1;
        return;
    }
    // "Mute" at 0 silences the pad; without the switch the instrument's value counts.
    const BOOL silenced = muteButton ? muteButton->integerValue() == 0
                                     : getParameter(kMuteIndex, static_cast<UInt32>(curEditPart)) == 0;
    // A silenced press leaves mTriggerSoundingPad alone, so its release has no new note to end.
    if (silenced) return;
    pad->clearHelpLabel();
    // The helper picks the velocity from the two settings and the click; triggerNoteOnForPart then
    // limits it to the allowed range.
    triggerNoteOnForPart(curEditPart, TaVo_AuditionVelocity(mPadsTransmitVelocity, mMaximumPadVelocity, pad->velocity()));
    // The pad is remembered because curEditPart may change while the button is held. If pad 3 was
    // pressed and pad 5 is edited by the time of the release, the note-off still goes to pad 3.
    mTriggerSoundingPad = curEditPart;
}

void Tarvokinelle_View::rightClickCell(NSInteger cell)
{
    // The cell is cast only once it is known to be a pad. A cell without a strip returns before
    // the last audition is ended.
    TaVo_PadController* strip = IsPad(cell) ? padController(static_cast<UInt32>(cell)) : nil;
    if (!strip) return;
    // One audition from the selector at a time: a new one ends the last.
    if (mRightClickSoundingPad >= 0) triggerNoteOffForPart(mRightClickSoundingPad);
    strip->triggerNoteOnWithVelocity(kHighestVelocity);
    mRightClickSoundingPad = cell;
}

void Tarvokinelle_View::rightClickCellReleased(NSInteger)
{
    // The released cell is ignored: what ends is the pad remembered at the press, even if the
    // mouse has moved to another cell.
    if (mRightClickSoundingPad < 0) return;
    triggerNoteOffForPart(mRightClickSoundingPad);
    mRightClickSoundingPad = -1;
}

// Names -------------------------------------------------------------------------------------

void Tarvokinelle_View::setName(NSString* name, SInt64 part)
{
    if (!name || !IsPad(part)) return;
    // The copy fixes the text while the property is set, even if the caller's string is a mutable
    // one. It belongs to this method.
    CFStringRef copy = CFStringCreateCopy(kCFAllocatorDefault, NSBridgeToCF(name));
    if (!copy) return;
    // The instrument keeps a copy of its own.
    setGlobalProperty(kProperty_PartName, PV_PadNameProperty{static_cast<SInt32>(part), copy});
    // Balances the copy made above, and must wait until the property call, which reads the string,
    // has returned.
    CFRelease(copy);
}

void Tarvokinelle_View::newPartName(NSString* name, SInt32 part) { setName(name, part); }

void Tarvokinelle_View::editPartName(id sender)
{
    auto* field = dynamic_cast<NSControl*>(sender);
    NSString* name = field ? field->stringValue() : nil;
    // Only a missing string is refused; an empty name is sent like any other.
    if (!name) return;
    newPartName(name, curEditPart);
    // The strip is given the new name directly as well, so both places show the same text.
    if (TaVo_PadController* strip = padController(static_cast<UInt32>(curEditPart))) strip->setPadName(name);
}

void Tarvokinelle_View::setKitNameInAU(NSString* name)
{
    // Unlike setName, this makes no copy first: the caller's string itself is passed and must stay
    // alive during the call.
    if (!name) return;
    // The instrument copies the name and announces it; the field then shows its copy.
    setGlobalProperty(kProperty_KitName, NSBridgeToCF(name));
}

void Tarvokinelle_View::kitName(id sender)
{
    if (auto* field = dynamic_cast<NSControl*>(sender)) setKitNameInAU(field->stringValue());
}

// No text is refused, so editing can end at any time.
BOOL Tarvokinelle_View::controlTextShouldEndEditing(id, id) { return YES; }

void Tarvokinelle_View::controlTextDidEndEditing(id)
{
    // Gives the keyboard focus to the window's content view, so that later key presses no longer
    // go to the text field. Outside a window there is no focus to move.
    NSWindow* shownIn = window();
    if (shownIn && shownIn->contentView()) shownIn->makeFirstResponder(shownIn->contentView());
}

// Sections ----------------------------------------------------------------------------------

void Tarvokinelle_View::envelopeMenu(id sender)
{
    auto* menu = dynamic_cast<NSPopUpButton*>(sender);
    if (!menu || menu->indexOfSelectedItem() < 0) return;
    // A controller that lacks the method is passed over, and the tab still changes below.
    if (mEnv1Controller && mEnv1Controller->respondsToSelector(sel(kTaVo_SetSelectedEnvSelector)))
        NSSendMessage<TaVo_SetSelectedSectionCall>(mEnv1Controller, sel(kTaVo_SetSelectedEnvSelector),
                                                   static_cast<SInt32>(menu->indexOfSelectedItem()));
    // Setting the segment only updates the control; the page behind it is switched by the separate
    // call that follows.
    if (modulationsTab) modulationsTab->setSelectedSegment(0);
    selectModulationsTab(0);
}

void Tarvokinelle_View::lfoMenu(id sender)
{
    auto* menu = dynamic_cast<TaVo_PopUpButton*>(sender);
    if (!menu) return;
    const NSInteger item = menu->indexOfSelectedItem();
    // Rejects -1 for no selection as well as items beyond the two LFOs, before the number is used
    // as an array index.
    if (item < 0 || item >= kLFOCount) return;
    const auto lfo = static_cast<std::size_t>(item);
    // The menu has two uses. A click on its toggle switches the LFO on or off and leaves the tab
    // as it is; choosing an item selects that LFO and shows its tab.
    if (menu->toggleClicked()) {
        const BOOL state = menu->toggleState();
        lfoToggles[lfo] = state;
        // This index follows from the menu item and serves as the fallback. If the controller can
        // answer, its own answer for the selected LFO, worked out from the first LFO's index,
        // replaces it.
        UInt32 index = item == 0 ? kLFO1SwitchIndex : kLFO2SwitchIndex;
        if (mLFO1Controller && mLFO1Controller->respondsToSelector(sel(kTaVo_ParamForSelectedLFOSelector)))
            index = NSSendMessage<TaVo_ParamForSelectedLFOCall>(mLFO1Controller, sel(kTaVo_ParamForSelectedLFOSelector),
                                                                kLFO1SwitchIndex);
        padSwitchMoved(index, state ? 1 : 0);
        return;
    }
    if (mLFO1Controller && mLFO1Controller->respondsToSelector(sel(kTaVo_SetSelectedLFOSelector)))
        NSSendMessage<TaVo_SetSelectedSectionCall>(mLFO1Controller, sel(kTaVo_SetSelectedLFOSelector),
                                                   static_cast<SInt32>(item));
    // Both LFOs share the menu's single toggle, so on a change of LFO it must be set to the state
    // remembered for the new one.
    menu->setToggleState(lfoToggles[lfo]);
    if (modulationsTab) modulationsTab->setSelectedSegment(1);
    selectModulationsTab(1);
}

void Tarvokinelle_View::effectsTabsChanged(id sender)
{
    auto* tabs = dynamic_cast<TaVo_Switch*>(sender);
    if (!tabs) return;
    // A click on a segment's toggle switches that effect without changing the page shown; other
    // clicks change the page.
    if (tabs->toggleClicked()) {
        // Segment 0 is the distortion, and any other segment counts as the filter.
        if (tabs->toggleClickedSegment() == 0)
            padSwitchMoved(kDistortionSwitchIndex, tabs->getToggleForSegment(0) ? 1 : 0);
        else
            padSwitchMoved(kFilterSwitchIndex, tabs->getToggleForSegment(1) ? 1 : 0);
        return;
    }
    selectEffectsTab(static_cast<NSInteger>(tabs->selectedSegment()));
}

// Kit-wide properties -----------------------------------------------------------------------

void Tarvokinelle_View::choke(id sender)
{
    auto* menu = dynamic_cast<NSPopUpButton*>(sender);
    if (!menu || menu->indexOfSelectedItem() < 0) return;
    // The setting is stored for the edited pad, with the menu position as its value: the first
    // item sends 0.
    setGlobalProperty(kProperty_Choke, PV_PadSettingProperty{static_cast<UInt32>(curEditPart),
                                                             static_cast<UInt16>(menu->indexOfSelectedItem())});
}

void Tarvokinelle_View::velocity(id sender)
{
    auto* control = dynamic_cast<NSControl*>(sender);
    if (!control) return;
    // Limited to what 16 bits hold, as the cast below would otherwise wrap: 65536 would become 0,
    // and -1 would become 65535.
    const NSInteger value = std::clamp<NSInteger>(control->integerValue(), 0, 0xFFFF);
    setGlobalProperty(kProperty_PadVelocity,
                      PV_PadSettingProperty{static_cast<UInt32>(curEditPart), static_cast<UInt16>(value)});
}

void Tarvokinelle_View::globalMIDIChannel(id sender)
{
    auto* menu = dynamic_cast<NSPopUpButton*>(sender);
    if (!menu || menu->indexOfSelectedItem() < 0) return;
    // The channel is sent as the menu position, counted from 0.
    setGlobalProperty(kProperty_GlobalMIDIChannel, static_cast<UInt32>(menu->indexOfSelectedItem()));
}

void Tarvokinelle_View::globalVolume(id sender)
{
    auto* field = dynamic_cast<TaVo_NumberField*>(sender);
    if (!field || !paramMap) return;
    const float linear = field->floatValue();
    CFStringRef display = nullptr;
    // Borrows the mapping of the pads' volume, so the kit's volume follows the same scale. The
    // call also hands back a display string, which this method must release.
    const Float32 gain = paramMap->mapParameter(kVolumeIndex, linear, &display);
    setGlobalProperty(kProperty_GlobalVolume, gain);
    // The field keeps the unmapped position together with the mapped text, while the instrument
    // received the gain.
    field->updateDisplayString(NSBridgeToNS(display), linear);
    // CFRelease must not be given null, and the string may be released only once the field has
    // been updated with it.
    if (display) CFRelease(display);
}

void Tarvokinelle_View::PanicButton(id) { setGlobalProperty(kProperty_Panic, static_cast<UInt32>(kPanicBoth)); }

void Tarvokinelle_View::openWebsite(id)
{
    // URLWithString gives nil for text it cannot parse, and then nothing is opened.
    if (NSURL* page = NSURL::URLWithString(NSString::stringWithUTF8String(kTaVo_WebsiteURL)))
        NSWorkspace::sharedWorkspace()->openURL(page);
}
