// The common base of the editor's section controllers (pads, envelopes, LFOs,
// distortion, filter, drum models, accent): binds a section's controls to one range
// of pad parameter indices of the instrument. It keeps an event listener for the
// range on all three pads, maps control positions to values through the parameter
// tables, sends them with the automation-gesture protocol and refreshes the
// controls when the instrument's values change. The plain functions beside it serve
// the main view and the formatter as well.
//
// Controllers come from the interface files (alloc and init); the main view links
// them to the unit and tells them the edited pad. Main thread only: the listener is
// on the run loop of the thread that links (the main thread).
//
// Values reach refreshGUIWithParam:value: held to their table's range (for indices
// 0 to 74, in the table's units; for model indices 75 to 98, as positions 0 to 1),
// with a value that is not a number replaced by the table's preset, so that no
// control is handed a value it cannot show. A read that fails during a refresh is
// reported as the toolkit's assertion failure and the refresh goes on with the next
// index. No exception leaves a listener callback: the dispatchers log and contain it.
#pragma once

#include "AutomationGesture.h"

#include <AudioToolbox/AudioUnitUtilities.h>
#include <AudioUnit/AudioUnit.h>

#include <Foundation/NSObject.h>

class NSArray;
class NSControl;
class NSView;
class TaVo_FillRect;
class TaVo_Formatter;
class TaVo_GUIStyle;
class TaVo_ImageManager;
class NSImage;
class TaVo_NumberField;
class TaVo_ParamSpecMapWrapper;
class TaVo_PopUpButton;
class Tarvokinelle_View;

// How the parameter sender turns an index into an identifier, and which value travels.
using ParameterAddressType = SInt8;
// A standard pad parameter of the edited pad (index 0 to 74): pad × 99 + index.
inline constexpr ParameterAddressType kParameterAddressStandard = 0;
// A model parameter of the edited pad (index 75 to 98), whose value is the position.
inline constexpr ParameterAddressType kParameterAddressModel = 1;
// A global parameter (index 0: the velocity curve): 297 + index.
inline constexpr ParameterAddressType kParameterAddressGlobal = 2;
// An identifier given directly.
inline constexpr ParameterAddressType kParameterAddressIdentifier = 3;
// A standard pad parameter announced with no sending listener, so that every
// listener, the controller's own included, hears it.
inline constexpr ParameterAddressType kParameterAddressStandardToAll = 4;

inline constexpr UInt32 kTaVo_PadCount = 3;
inline constexpr UInt32 kTaVo_ParametersPerPad = 99;
inline constexpr UInt32 kTaVo_FirstModelIndex = 75;
inline constexpr UInt32 kTaVo_VelocityCurveID = 297;
inline constexpr UInt32 kTaVo_ModelCount = 3; // 0 bass drum, 1 wood drum, 2 electro hi-hat

class TaVo_ControllerClass : public NSSubclass<TaVo_ControllerClass, NSObject> {
public:
    static NSClassTable<TaVo_ControllerClass> classTable();

    TaVo_ControllerClass* init() override;

    // The pad (0 to 2) whose parameters the section shows and edits; other values are
    // refused (logged) and the pad stays as it was. No refresh: the caller refreshes.
    virtual void setEditPartID(UInt32 part);
    UInt32 editPartID() const noexcept { return mEditPartID; }
    // Disposes of a listener made for an earlier unit, keeps the unit, makes the
    // listener, registers the range and synchronizes.
    virtual void linkAU(AudioUnit unit);
    virtual void setCallbackDispatcher();
    virtual void addParamsToListener();
    virtual void removeParamsFromListener();
    void destroyListener();
    virtual void synchronizeParameters();
    virtual void doCustomSynchronization() {}

    // sendAUParameter:type:value:gesture:. A set the unit refuses goes to the
    // assertion handler, which raises.
    void sendAUParameter(UInt32 index, ParameterAddressType type, Float32 value, AutomationGesture gesture);
    // updateParameter:type:linear:gesture:slider:numberBox:: maps the position, shows
    // it in the slider and the field (either may be nil) and sends the value. An index
    // outside the table of its type is refused (logged) and nothing is sent.
    void updateParameter(UInt32 index, ParameterAddressType type, float linear, AutomationGesture gesture,
                         NSControl* slider, TaVo_NumberField* numberBox);
    // updateIndexedModelParameter:mapped:gesture:: a model parameter (75 to 98) from a
    // pop-up's item index, sent as its position.
    void updateIndexedModelParameter(UInt32 index, float mapped, AutomationGesture gesture);

    // eventListener:event:value:: value changes of the edited pad go to
    // refreshGUIWithParam:value:; everything else is dropped.
    virtual void eventListener(void* object, const AudioUnitEvent* event, Float32 value);
    // refreshGUIWithPart:: reads each index of the range for the pad, in ascending order.
    virtual void refreshGUIWithPart(UInt32 part);
    // refreshGUIWithParam:value:: shows one value (the instrument's, held to its range).
    virtual void refreshGUIWithParam(UInt32 /*index*/, Float32 /*value*/) {}

    // The identifier of the parameter a view of the section shows, for hosts that
    // describe the editor's views (AudioUnit/AUViewParameterBinding.h); -1 for a view
    // that shows none. The base knows no views: each section answers for its own
    // controls, through identifierForIndex.
    virtual SInt64 parameterIDForView(NSView* view);
    // The identifier an index of an address type stands for with the pad being edited,
    // as the sender addresses it; -1 for a type that is none.
    SInt64 identifierForIndex(UInt32 index, ParameterAddressType type) const noexcept;

    AudioUnit audioUnit() const noexcept { return mAU; }
    UInt32 beginParameter() const noexcept { return beginParam; }
    UInt32 endParameter() const noexcept { return endParam; }

    // What every listener callback does: the event (without its host time) to the
    // controller in the user data, an exception logged under the context's name.
    static void dispatchToController(const char* context, void* userData, void* object, const AudioUnitEvent* event,
                                     AudioUnitParameterValue value);

    // The number field's updateDisplayString:withLinearValue: (both the text and the
    // position); nothing for a nil field.
    static void showInNumberField(TaVo_NumberField* numberBox, CFStringRef displayString, float linear);

protected:
    void dealloc() override;
    // For setCallbackDispatcher: the controller's listener, calling back through proc.
    void createListener(AUEventListenerProc proc);
    // Adds (or removes) the range's three event types for the pads from firstPad to
    // lastPad, identifiers in ascending order.
    void registerRange(bool add, UInt32 firstPad, UInt32 lastPad);
    // A value from the instrument as a control may show it: within the index's range,
    // the preset for a value that is not a number.
    float heldToRange(UInt32 index, float value);
    // The wrapper and its row for an index of an address type; nil when the index has
    // no row in that table.
    TaVo_ParamSpecMapWrapper* wrapperForIndex(UInt32 index, ParameterAddressType type, UInt32* row);

    TaVo_GUIStyle* style = nil;             // shared, not retained
    TaVo_ImageManager* imageManager = nil;  // shared, not retained
    AudioUnit mAU = nullptr;                // borrowed
    AUEventListenerRef mAUEventListener = nullptr;
    AUEventListenerRef mRTEventListener = nullptr; // never made: code 4 sends with no sender
    TaVo_ParamSpecMapWrapper* paramMap = nil;      // owned
    TaVo_ParamSpecMapWrapper* globalMap = nil;     // owned
    TaVo_Formatter* theFormatter = nil;            // owned
    TaVo_FillRect* menuBar = nil;                  // outlet: the section's title bar
    UInt32 mEditPartID = 0;
    UInt32 beginParam = 0;
    UInt32 endParam = 0;
    Tarvokinelle_View* mMainView = nil;            // outlet: the main view
    NSArray* allModSourceNames = nil;              // owned
    NSArray* allEnvSourceNames = nil;              // owned
    NSArray* allLFOSourceNames = nil;              // owned
};

// The toolbox's event-listener callbacks. Each hands the event (without its host
// time) to the object in the user data: the controller's eventListener:event:value:,
// or for EventListenerDispatcher the main view's priv_eventListener:event:value: (a
// method of the signature TaVo_MainViewEventCall). An exception goes to the log.
void DummyEventListenerDispatcher(void* userData, void* object, const AudioUnitEvent* event, UInt64 hostTime,
                                  AudioUnitParameterValue value);
void FilterEventListenerDispatcher(void* userData, void* object, const AudioUnitEvent* event, UInt64 hostTime,
                                   AudioUnitParameterValue value);
void DistortionEventListenerDispatcher(void* userData, void* object, const AudioUnitEvent* event, UInt64 hostTime,
                                       AudioUnitParameterValue value);
void LFO1EventListenerDispatcher(void* userData, void* object, const AudioUnitEvent* event, UInt64 hostTime,
                                 AudioUnitParameterValue value);
void Env1EventListenerDispatcher(void* userData, void* object, const AudioUnitEvent* event, UInt64 hostTime,
                                 AudioUnitParameterValue value);
void AccentEventListenerDispatcher(void* userData, void* object, const AudioUnitEvent* event, UInt64 hostTime,
                                   AudioUnitParameterValue value);

inline constexpr const char* kTaVo_MainViewEventSelector = "priv_eventListener:event:value:";
using TaVo_MainViewEventCall = void(void* object, const AudioUnitEvent* event, Float32 value);
void EventListenerDispatcher(void* userData, void* object, const AudioUnitEvent* event, UInt64 hostTime,
                             AudioUnitParameterValue value);

// A value-change event record of a parameter of the unit (global scope, element 0).
AudioUnitEvent TaVo_ParameterEvent(AudioUnit unit, AudioUnitParameterID identifier);

// Registers the event of the record for begin-gesture, end-gesture and value-change
// events, in that order, and leaves the record's type at value change.
void AddAUEventTypes(AUEventListenerRef listener, void* object, AudioUnitEvent* event);
// Unregisters the same three.
void RemoveAUEventTypes(AUEventListenerRef listener, void* object, AudioUnitEvent* event);

// A pad or kit file menu: its items in order with a separator inserted at
// separatorIndex, and the image as its title. Nothing for a nil menu.
void TaVo_FillFileMenu(TaVo_PopUpButton* menu, NSArray* titles, NSInteger separatorIndex, NSImage* image);

// The drum model a pad's "Model" value stands for, by the instrument's own rule: 1 the
// wood drum, 2 the electro hi-hat, anything else (NaN, negatives, 3 and above) the
// bass drum; a fractional value counts by its whole part.
UInt32 TaVo_ModelForValue(Float32 value) noexcept;

// y0 × (y1 / y0) ^ ((x − x0) / (x1 − x0)), the power in double precision. An empty
// span (x1 = x0) answers y0; end values whose ratio is not positive interpolate
// linearly instead, so the answer is finite for finite arguments.
float lin2exp(float x, float x0, float x1, float y0, float y1);
