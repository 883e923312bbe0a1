/*
 * Carries values both ways between a section's controls and the audio unit. Outgoing, a control's
 * position goes through updateParameter, is mapped by a parameter table and leaves through
 * sendAUParameter under an identifier built from the edited pad. Incoming, an event passes a
 * dispatcher and eventListener, is held to its range and ends in refreshGUIWithParam, which a
 * section overrides; refreshGUIWithPart feeds the same method by reading the unit directly. The
 * paths share mAU, mAUEventListener, mEditPartID and the beginParam to endParam range. A section
 * has to set its range before linkAU, because linking registers exactly those indices.
 */
#include "TaVo_ControllerClasses.h"

#include "TaVo_FillRect.h"
#include "TaVo_Formatter.h"
#include "TaVo_GUIStyle.h"
#include "TaVo_ImageManager.h"
#include "TaVo_NumberField.h"
#include "TaVo_ParamMapWrappers.h"
#include "TaVo_PopUpButton.h"
#include "Tarvokinelle_View.h"

#include <AppKit/NSControl.h>
#include <AppKit/NSMenu.h>
#include <AppKit/NSMenuItem.h>

#include <Foundation/NSArray.h>
#include <Foundation/NSAssertionHandler.h>
#include <Foundation/NSBridge.h>
#include <Foundation/NSException.h>
#include <Foundation/NSLog.h>
#include <Foundation/NSString.h>

#include <algorithm>
#include <cmath>

namespace {

// What the assertion handler names as the source file of a failed call.
NSString* SourceFile() { return "Source/CocoaUI/TaVo_ControllerClasses"_ns; }

// Seconds between two deliveries of the controllers' listeners, and the window in
// which a newer value of a parameter replaces one still waiting.
constexpr Float32 kListenerIntervalSeconds = 0.05f;
constexpr Float32 kListenerGranularitySeconds = 0.05f;

} // namespace

NSClassTable<TaVo_ControllerClass> TaVo_ControllerClass::classTable()
{
    return {.outlets = {{"menuBar", &TaVo_ControllerClass::menuBar}, {"mMainView", &TaVo_ControllerClass::mMainView}}};
}

TaVo_ControllerClass* TaVo_ControllerClass::init()
{
    // A failed base init returns before any table is made.
    if (!NSObject::init()) return nil;
    style = TaVo_GUIStyle::sharedStyle();
    imageManager = TaVo_ImageManager::sharedImageManager();
    paramMap = TaVo_StdParamMapWrapper::allocInit();
    globalMap = TaVo_GlobalParamMapWrapper::allocInit();
    theFormatter = TaVo_Formatter::allocInit();
    mEditPartID = 0;
    // The range includes both ends, so 0 and 0 stand for the single index 0, not for an empty
    // range.
    beginParam = 0;
    endParam = 0;
    // The arrays come back autoreleased; the retain keeps them until dealloc gives up the
    // reference.
    allModSourceNames = NSRetain(NSArray::arrayWithObjects({"Env1"_ns, "Env2"_ns, "LFO1"_ns, "LFO2"_ns}));
    allEnvSourceNames = NSRetain(NSArray::arrayWithObjects({"Env1"_ns, "Env2"_ns}));
    allLFOSourceNames = NSRetain(NSArray::arrayWithObjects({"LFO1"_ns, "LFO2"_ns}));
    return this;
}

void TaVo_ControllerClass::dealloc()
{
    // The listener goes first because it holds this object as its callback data; a delivery after
    // the releases below would reach a half-destroyed controller.
    destroyListener();
    mAU = nullptr;
    NSRelease(paramMap);
    NSRelease(globalMap);
    NSRelease(theFormatter);
    NSRelease(allModSourceNames);
    NSRelease(allEnvSourceNames);
    NSRelease(allLFOSourceNames);
    paramMap = globalMap = nil;
    theFormatter = nil;
    allModSourceNames = allEnvSourceNames = allLFOSourceNames = nil;
    NSObject::dealloc();
}

void TaVo_ControllerClass::setEditPartID(UInt32 part)
{
    // The type is unsigned, so a negative number passed by a caller wraps to a large one and is
    // refused here too.
    if (part >= kTaVo_PadCount) {
        NSLog("%s: there is no pad %u to edit", className()->UTF8String(), part);
        return;
    }
    // From here on both the identifiers sent and the filter in eventListener follow the new pad.
    // The listener already covers all pads, so nothing has to be registered again.
    mEditPartID = part;
}

void TaVo_ControllerClass::linkAU(AudioUnit unit)
{
    // The old listener is registered for the earlier unit's parameters, so it has to go before mAU
    // changes. Linking null stops after this, leaving the controller without listener or unit, and
    // sendAUParameter then does nothing.
    if (mAU) destroyListener();
    mAU = unit;
    if (!mAU) return;
    // The order matters: registerRange silently returns when there is no listener, so the listener
    // is made first. Synchronizing comes last, when later changes are already being heard.
    setCallbackDispatcher();
    addParamsToListener();
    synchronizeParameters();
}

void TaVo_ControllerClass::createListener(AUEventListenerProc proc)
{
    // Disposing first keeps a second call from overwriting, and so leaking, a live listener.
    destroyListener();
    // The object passed as user data is what dispatchToController casts back to a controller.
    // Deliveries come through the current thread's run loop in its default mode.
    AUEventListenerCreate(proc, this, CFRunLoopGetCurrent(), kCFRunLoopDefaultMode, kListenerIntervalSeconds,
                          kListenerGranularitySeconds, &mAUEventListener);
}

// The base installs a callback that ignores its events; a section that wants to hear changes
// overrides this and passes its own dispatcher to createListener.
void TaVo_ControllerClass::setCallbackDispatcher() { createListener(DummyEventListenerDispatcher); }

void TaVo_ControllerClass::registerRange(bool add, UInt32 firstPad, UInt32 lastPad)
{
    if (!mAUEventListener) return;
    // A lastPad past the end is cut off at the pad count, so no identifier beyond the pads' block
    // is registered.
    for (UInt32 pad = firstPad; pad <= lastPad && pad < kTaVo_PadCount; ++pad)
        for (UInt32 index = beginParam; index <= endParam; ++index) {
            // Identifiers run pad by pad: pad 1, index 75 gives 1 × 99 + 75 = 174.
            AudioUnitEvent event = TaVo_ParameterEvent(mAU, pad * kTaVo_ParametersPerPad + index);
            if (add) AddAUEventTypes(mAUEventListener, this, &event);
            else RemoveAUEventTypes(mAUEventListener, this, &event);
        }
}

void TaVo_ControllerClass::addParamsToListener() { registerRange(true, 0, kTaVo_PadCount - 1); }

void TaVo_ControllerClass::removeParamsFromListener() { registerRange(false, 0, kTaVo_PadCount - 1); }

void TaVo_ControllerClass::dispatchToController(const char* context, void* userData, void* object,
                                                const AudioUnitEvent* event, AudioUnitParameterValue value)
{
    // createListener passes its this pointer as a TaVo_ControllerClass, so the void pointer must
    // be cast back to that same type, not to a subclass.
    auto* controller = static_cast<TaVo_ControllerClass*>(userData);
    if (!controller || !event) return;
    // The caller is the toolbox's C code, which an exception must not unwind through. The virtual
    // eventListener call lets a section substitute its own handling.
    NSCatchAndLog(context, [&] { controller->eventListener(object, event, value); });
}

void TaVo_ControllerClass::destroyListener()
{
    // Clearing the reference below makes repeated calls harmless, which linkAU, createListener and
    // dealloc rely on.
    if (!mAUEventListener) return;
    AUListenerDispose(mAUEventListener);
    mAUEventListener = nullptr;
}

void TaVo_ControllerClass::synchronizeParameters() { doCustomSynchronization(); }

// The value travels as given, neither mapped nor clamped, so callers convert it first.
void TaVo_ControllerClass::sendAUParameter(UInt32 index, ParameterAddressType type, Float32 value,
                                           AutomationGesture gesture)
{
    if (!mAU) return; // not linked: there is no instrument to tell
    // The signed 64-bit result leaves room for -1 as a refusal beside the whole range of unsigned
    // identifiers.
    const SInt64 address = identifierForIndex(index, type);
    if (address < 0) {
        NSLog("%s: no parameter address of type %d", className()->UTF8String(), static_cast<int>(type));
        return;
    }
    const auto identifier = static_cast<AudioUnitParameterID>(address);
    const AudioUnitParameter parameter{mAU, identifier, kAudioUnitScope_Global, 0};
    // Naming this listener and object as the sender keeps the toolbox from delivering the change
    // back to them, so a control being dragged is not refreshed by its own edits.
    AUEventListenerRef sender = type == kParameterAddressStandardToAll ? mRTEventListener : mAUEventListener;
    AudioUnitEvent gestureEvent{};
    gestureEvent.mArgument.mParameter = parameter;
    // One record serves both gesture events; just its type changes between calls.
    auto notify = [&](AudioUnitEventType kind) {
        gestureEvent.mEventType = kind;
        AUEventListenerNotify(sender, this, &gestureEvent);
    };
    auto set = [&] {
        if (AUParameterSet(sender, this, &parameter, value, 0) != noErr)
            NSAssertionHandler::currentHandler()->handleFailureInMethod(
                sel("sendAUParameter:type:value:gesture:"), this, SourceFile(), __LINE__,
                "[TaVo_ControllerClasses sendAUParameter] AUParameterSet()");
    };
    switch (gesture) {
    case kGestureBegin:
        // The gesture is opened before the set so that a host recording automation counts the
        // first value as part of it.
        notify(kAudioUnitEvent_BeginParameterChangeGesture);
        set();
        break;
    case kGestureEnd:
        // The value argument is ignored here: the last value set during the gesture stands.
        notify(kAudioUnitEvent_EndParameterChangeGesture);
        break;
    // This suits controls that change in one step, such as a pop-up: the host sees a complete
    // gesture around a single value.
    case kGestureBeginSetEnd:
        notify(kAudioUnitEvent_BeginParameterChangeGesture);
        set();
        notify(kAudioUnitEvent_EndParameterChangeGesture);
        break;
    default: // a value change, and any code a control should not send
        set();
        break;
    }
}

TaVo_ParamSpecMapWrapper* TaVo_ControllerClass::wrapperForIndex(UInt32 index, ParameterAddressType type, UInt32* row)
{
    // Every type but the global one reads paramMap, so a model controller has to have its model's
    // table there.
    TaVo_ParamSpecMapWrapper* wrapper = type == kParameterAddressGlobal ? globalMap : paramMap;
    UInt32 at = index;
    if (type == kParameterAddressModel) {
        // Model indices start at 75; below it the subtraction would wrap.
        if (index < kTaVo_FirstModelIndex) return nil;
        // Model tables count their rows from 0: index 80 is row 5.
        at = index - kTaVo_FirstModelIndex;
    }
    // The row is written on success alone; callers must check the returned wrapper before using
    // it.
    if (!wrapper || at >= wrapper->numParameters()) return nil;
    *row = at;
    return wrapper;
}

SInt64 TaVo_ControllerClass::identifierForIndex(UInt32 index, ParameterAddressType type) const noexcept
{
    switch (type) {
    case kParameterAddressStandard:
    case kParameterAddressModel:
    case kParameterAddressStandardToAll:
        // Widening the pad first keeps the arithmetic in 64 bits. Pad 2, index 80 gives 2 × 99 +
        // 80 = 278.
        return SInt64{mEditPartID} * kTaVo_ParametersPerPad + index;
    case kParameterAddressGlobal:
        // The globals follow the pads' block directly: three pads of 99 end at 296, so index 0
        // here is 297.
        return SInt64{kTaVo_VelocityCurveID} + index;
    case kParameterAddressIdentifier:
        return index;
    default:
        return -1;
    }
}

SInt64 TaVo_ControllerClass::parameterIDForView(NSView*) { return -1; }

void TaVo_ControllerClass::showInNumberField(TaVo_NumberField* numberBox, CFStringRef displayString, float linear)
{
    if (numberBox) numberBox->updateDisplayString(NSBridgeToNS(displayString), linear);
}

void TaVo_ControllerClass::updateParameter(UInt32 index, ParameterAddressType type, float linear,
                                           AutomationGesture gesture, NSControl* slider, TaVo_NumberField* numberBox)
{
    UInt32 row = 0;
    // The row is looked up before any control is touched, so a refused index leaves the slider and
    // field as they were.
    TaVo_ParamSpecMapWrapper* wrapper = wrapperForIndex(index, type, &row);
    if (!wrapper) {
        NSLog("%s: parameter %u of address type %d has no row in its table", className()->UTF8String(), index,
              static_cast<int>(type));
        return;
    }
    float mapped = 0.0f;
    if (numberBox) {
        CFStringRef display = nullptr;
        // The text is asked for when there is a field to show it. The string belongs to this
        // method, which releases it once the field has been updated.
        mapped = wrapper->mapParameter(row, linear, &display);
        showInNumberField(numberBox, display, linear);
        if (display) CFRelease(display);
    } else {
        mapped = wrapper->map(row, linear);
    }
    if (slider) slider->setFloatValue(linear);
    // A model parameter is sent as its position, and its mapped value serves the field's text
    // alone. Other types send the mapped value.
    sendAUParameter(index, type, type == kParameterAddressModel ? linear : mapped, gesture);
}

void TaVo_ControllerClass::updateIndexedModelParameter(UInt32 index, float mapped, AutomationGesture gesture)
{
    UInt32 row = 0;
    TaVo_ParamSpecMapWrapper* wrapper = wrapperForIndex(index, kParameterAddressModel, &row);
    if (!wrapper) {
        NSLog("%s: parameter %u is no model parameter", className()->UTF8String(), index);
        return;
    }
    // This reverses updateParameter's direction: the caller holds a table value, such as item 2,
    // and unmap finds the position that stands for it.
    sendAUParameter(index, kParameterAddressModel, wrapper->unmap(row, mapped), gesture);
}

float TaVo_ControllerClass::heldToRange(UInt32 index, float value)
{
    if (index >= kTaVo_FirstModelIndex) {
        // Model values are positions; the preset is the table's, as a position.
        UInt32 row = index - kTaVo_FirstModelIndex;
        // NaN is handled before clamping because its comparisons are all false, so std::clamp
        // would hand it through unchanged.
        if (std::isnan(value)) {
            if (!paramMap || row >= paramMap->numParameters()) return 0.0f;
            return std::clamp(paramMap->unmap(row, paramMap->preset(row)), 0.0f, 1.0f);
        }
        // For example, 1.3 becomes 1 and -0.2 becomes 0.
        return std::clamp(value, 0.0f, 1.0f);
    }
    // Standard indices come in the standard table's units; a model controller, whose
    // table is its model's, hears no standard index.
    if (!paramMap || !paramMap->isKindOf<TaVo_StdParamMapWrapper>() || index >= paramMap->numParameters())
        return std::isnan(value) ? 0.0f : value;
    if (std::isnan(value)) return paramMap->preset(index);
    // A table may list its larger end as the minimum; sorting the ends first is needed because
    // std::clamp is undefined when low exceeds high.
    const float low = std::min(paramMap->min(index), paramMap->max(index));
    const float high = std::max(paramMap->min(index), paramMap->max(index));
    return std::clamp(value, low, high);
}

void TaVo_ControllerClass::eventListener(void*, const AudioUnitEvent* event, Float32 value)
{
    // Gesture events are registered alongside value changes, so they arrive here as well and are
    // dropped.
    if (!event || event->mEventType != kAudioUnitEvent_ParameterValueChange) return;
    const AudioUnitParameterID identifier = event->mArgument.mParameter.mParameterID;
    // Division and remainder undo the sender's formula: 174 gives pad 1, index 75. The global
    // identifier 297 gives pad 3, which matches no edited pad.
    const UInt32 pad = identifier / kTaVo_ParametersPerPad;
    const UInt32 index = identifier % kTaVo_ParametersPerPad;
    // The listener hears all pads, so changes to one that is not shown must be dropped here or
    // they would overwrite the edited pad's controls.
    if (pad != mEditPartID) return;
    refreshGUIWithParam(index, heldToRange(index, value));
}

void TaVo_ControllerClass::refreshGUIWithPart(UInt32 part)
{
    // The part is not stored. A caller showing another pad must also call setEditPartID, or edits
    // would go on to the previous pad.
    if (part >= kTaVo_PadCount || !mAU) return;
    for (UInt32 index = beginParam; index <= endParam; ++index) {
        Float32 value = 0;
        if (AudioUnitGetParameter(mAU, part * kTaVo_ParametersPerPad + index, kAudioUnitScope_Global, 0, &value) !=
            noErr) {
            // Reported as the toolkit reports a failed call, then on to the next index:
            // one unreadable value must not leave the rest of the section stale.
            NSCatchAndLog("refreshGUIWithPart:", [&] {
                // The handler raises, and the surrounding NSCatchAndLog turns that into a log
                // entry so the loop can go on.
                NSAssertionHandler::currentHandler()->handleFailureInMethod(
                    sel("refreshGUIWithPart:"), this, SourceFile(), __LINE__,
                    "[TaVo_ControllerClasses refreshGUIWithPart] GetParameter()");
            });
            continue;
        }
        refreshGUIWithParam(index, heldToRange(index, value));
    }
}

void DummyEventListenerDispatcher(void*, void*, const AudioUnitEvent*, UInt64, AudioUnitParameterValue) {}

// This callback and the four after it differ in the name used for logging; which section reacts
// depends on the controller in the user data.
void FilterEventListenerDispatcher(void* userData, void* object, const AudioUnitEvent* event, UInt64,
                                   AudioUnitParameterValue value)
{
    TaVo_ControllerClass::dispatchToController("FilterEventListenerDispatcher", userData, object, event, value);
}

void DistortionEventListenerDispatcher(void* userData, void* object, const AudioUnitEvent* event, UInt64,
                                       AudioUnitParameterValue value)
{
    TaVo_ControllerClass::dispatchToController("DistortionEventListenerDispatcher", userData, object, event, value);
}

void LFO1EventListenerDispatcher(void* userData, void* object, const AudioUnitEvent* event, UInt64,
                                 AudioUnitParameterValue value)
{
    TaVo_ControllerClass::dispatchToController("LFO1EventListenerDispatcher", userData, object, event, value);
}

void Env1EventListenerDispatcher(void* userData, void* object, const AudioUnitEvent* event, UInt64,
                                 AudioUnitParameterValue value)
{
    TaVo_ControllerClass::dispatchToController("Env1EventListenerDispatcher", userData, object, event, value);
}

void AccentEventListenerDispatcher(void* userData, void* object, const AudioUnitEvent* event, UInt64,
                                   AudioUnitParameterValue value)
{
    TaVo_ControllerClass::dispatchToController("AccentEventListenerDispatcher", userData, object, event, value);
}

void EventListenerDispatcher(void* userData, void* object, const AudioUnitEvent* event, UInt64,
                             AudioUnitParameterValue value)
{
    auto* view = static_cast<NSObject*>(userData);
    if (!view || !event) return;
    NSCatchAndLog("EventListenerDispatcher", [&] {
        // The method is found by its selector at run time, so its real signature must match
        // TaVo_MainViewEventCall.
        NSSendMessage<TaVo_MainViewEventCall>(view, sel(kTaVo_MainViewEventSelector), object, event, value);
    });
}

AudioUnitEvent TaVo_ParameterEvent(AudioUnit unit, AudioUnitParameterID identifier)
{
    AudioUnitEvent event{};
    event.mEventType = kAudioUnitEvent_ParameterValueChange;
    event.mArgument.mParameter = {unit, identifier, kAudioUnitScope_Global, 0};
    return event;
}

void AddAUEventTypes(AUEventListenerRef listener, void* object, AudioUnitEvent* event)
{
    if (!event) return;
    for (AudioUnitEventType type : {kAudioUnitEvent_BeginParameterChangeGesture,
                                    kAudioUnitEvent_EndParameterChangeGesture, kAudioUnitEvent_ParameterValueChange}) {
        // The record is rewritten in place for each registration. Removal has to name the same
        // listener, object and parameter to match what was added.
        event->mEventType = type;
        AUEventListenerAddEventType(listener, object, event);
    }
}

void RemoveAUEventTypes(AUEventListenerRef listener, void* object, AudioUnitEvent* event)
{
    if (!event) return;
    for (AudioUnitEventType type : {kAudioUnitEvent_BeginParameterChangeGesture,
                                    kAudioUnitEvent_EndParameterChangeGesture, kAudioUnitEvent_ParameterValueChange}) {
        event->mEventType = type;
        AUEventListenerRemoveEventType(listener, object, event);
    }
}

void TaVo_FillFileMenu(TaVo_PopUpButton* menu, NSArray* titles, NSInteger separatorIndex, NSImage* image)
{
    if (!menu) return;
    // Emptying the menu first lets it be refilled without the old items piling up.
    menu->removeAllItems();
    menu->addItemsWithTitles(titles);
    // The index counts positions after the titles are in: with three titles, 2 puts the separator
    // between the second and third. It must not exceed the number of items.
    if (NSMenu* items = menu->menu()) items->insertItem(NSMenuItem::separatorItem(), separatorIndex);
    menu->setMenuImage(image);
}

UInt32 TaVo_ModelForValue(Float32 value) noexcept
{
    // Compared as floats, so NaN and values past any integer's range need no cast.
    if (value >= 1.0f && value < 2.0f) return 1;
    if (value >= 2.0f && value < 3.0f) return 2;
    // So 1.9 gives 1 and 2.7 gives 2, while 0.4, 3.0 and NaN all fall through to 0.
    return 0;
}

float lin2exp(float x, float x0, float x1, float y0, float y1)
{
    // Equal ends would make the fraction below a division by zero.
    if (x1 == x0) return y0;
    // The fraction is not clamped, so an x outside x0 to x1 extrapolates along the curve.
    const double fraction = (static_cast<double>(x) - x0) / (static_cast<double>(x1) - x0);
    const double ratio = static_cast<double>(y1) / y0;
    // The negated test also catches a NaN ratio, as from 0 / 0, and the finite test catches y0 =
    // 0. With y0 = 0, y1 = 10 and a fraction of 0.5 the answer is 5.
    if (!(ratio > 0.0) || !std::isfinite(ratio)) return static_cast<float>(y0 + (static_cast<double>(y1) - y0) * fraction);
    // Equal steps of x multiply the result by equal factors: from 20 to 20000 the ratio is 1000,
    // so halfway gives 20 × √1000, about 632.5, not the linear 10010.
    return static_cast<float>(y0 * std::pow(ratio, fraction));
}
