#include "TaVo_PadController.h"

#include "TaVo_BarSlider.h"
#include "TaVo_CheckButton.h"
#include "TaVo_ContainerViews.h"
#include "TaVo_FillRect.h"
#include "TaVo_GUIStyle.h"
#include "TaVo_ImageManager.h"
#include "TaVo_Meter.h"
#include "TaVo_PadTriggerButton.h"
#include "TaVo_ParamSpecMapWrapper.h"
#include "TaVo_PopUpButton.h"
#include "TaVo_SimpleSlider.h"
#include "TaVo_TargetButton.h"
#include "TaVo_TextField.h"

#include <AppKit/NSBox.h>
#include <AppKit/NSNib.h>

#include <Foundation/NSArray.h>
#include <Foundation/NSAssertionHandler.h>
#include <Foundation/NSBridge.h>
#include <Foundation/NSException.h>
#include <Foundation/NSLog.h>
#include <Foundation/NSString.h>

#include <cmath>

namespace {

constexpr UInt32 kFirstIndex = 0;
constexpr UInt32 kLastIndex = 10;
constexpr UInt32 kTuningIndex = 4;
constexpr UInt32 kPanIndex = 5;
constexpr UInt32 kVolumeIndex = 8;
constexpr UInt32 kMuteIndex = 9;
constexpr UInt32 kSoloIndex = 10;

// Where the file menu's separator goes: after "Save Pad".
constexpr NSInteger kFileMenuSeparatorIndex = 4;
constexpr float kPresetRectRadius = 4.0f;

NSString* SourceFile() { return "Source/CocoaUI/TaVo_PadController"_ns; }

} // namespace

NSClassTable<TaVo_PadController> TaVo_PadController::classTable()
{
    return {.methods = {{"awakeFromNib", &TaVo_PadController::awakeFromNib},
                        {"mapTuning:", &TaVo_PadController::mapTuning},
                        {"mapVolume:", &TaVo_PadController::mapVolume},
                        {"pan:", &TaVo_PadController::pan}},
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
    if (mStripObjects) {
        NSLog("TaVo_PadController: the strip of pad %u is made already", mEditPartID + 1);
        return;
    }
    if (!padViewNib) return;
    NSArray* objects = nil;
    if (!padViewNib->instantiateNibWithOwner(this, &objects) || !objects) return;
    mStripObjects = NSRetain(objects);
}

void TaVo_PadController::setEditPartID(UInt32 part)
{
    if (part >= kTaVo_PadCount) {
        TaVo_ControllerClass::setEditPartID(part); // refused and logged there
        return;
    }
    TaVo_ControllerClass::setEditPartID(part);
    m_offset = part * kTaVo_ParametersPerPad;
    if (edit) {
        edit->setLabel(NSString::stringWithFormat("%u", part + 1));
        if (part == 0) edit->setTargetOn(YES);
    }
    if (triggerButton) triggerButton->setPadID(static_cast<NSInteger>(part));
}

void TaVo_PadController::setCallbackDispatcher() { createListener(PadEventListenerDispatcher); }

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
            continue;
        }
        refreshGUIWithParam(index, heldToRange(index, value));
    }
}

void TaVo_PadController::refreshGUIWithParam(UInt32 index, Float32 value)
{
    CFStringRef display = nullptr;
    const float position = paramMap ? paramMap->unmapParameter(index, value, &display) : 0.0f;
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
        muted = state == 0;
        if (muteButton) muteButton->setIntegerValue(state);
        break;
    case kSoloIndex:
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
    auto* slider = dynamic_cast<TaVo_BaseControl*>(sender);
    if (!slider || !paramMap) return;
    CFStringRef display = nullptr;
    const float value = paramMap->mapParameter(index, slider->floatValue(), &display);
    sendAUParameter(index, kParameterAddressStandard, value, slider->getAutomationGesture());
    if (triggerButton) triggerButton->setHelpLabel(NSString::stringWithUTF8String(label), NSBridgeToNS(display));
    if (display) CFRelease(display);
}

void TaVo_PadController::mapTuning(id sender) { sliderMoved(kTuningIndex, "tuning", sender); }
void TaVo_PadController::mapVolume(id sender) { sliderMoved(kVolumeIndex, "volume", sender); }
void TaVo_PadController::pan(id sender) { sliderMoved(kPanIndex, "pan", sender); }

SInt64 TaVo_PadController::parameterIDForView(NSView* view)
{
    if (!view) return -1;
    const auto address = [this](UInt32 index) { return SInt64{m_offset} + index; };
    if (view == tuning) return address(kTuningIndex);
    if (view == panSlider) return address(kPanIndex);
    if (view == volume) return address(kVolumeIndex);
    if (view == muteButton) return address(kMuteIndex);
    if (view == soloButton) return address(kSoloIndex);
    return -1;
}

void PadEventListenerDispatcher(void* userData, void* object, const AudioUnitEvent* event, UInt64,
                                AudioUnitParameterValue value)
{
    TaVo_ControllerClass::dispatchToController("PadEventListenerDispatcher", userData, object, event, value);
}
