// The component calling convention and the audio-unit calls that go through it.
//
// A component is reached through one entry function. Every call packs its
// arguments into a ComponentParameters block (a selector and pointer-sized words,
// first argument in params[0]) and hands the block to the entry together with the
// instance storage that the component's open call stored. The AudioUnit... calls
// below do that packing; a component's base classes unpack it.
#pragma once

#include <AudioUnit/CoreAudioTypes.h>

#include <bit>
#include <cstdint>
#include <type_traits>

// ---------------------------------------------------------------------------
// Status codes
enum : OSStatus {
    noErr = 0,
    kAudio_UnimplementedError = -4,
    kAudio_ParamError = -50,
    fnfErr = -43,
    memFullErr = -108,
    kAudioUnitErr_InvalidProperty = -10879,
    kAudioUnitErr_InvalidParameter = -10878,
    kAudioUnitErr_InvalidElement = -10877,
    kAudioUnitErr_NoConnection = -10876,
    kAudioUnitErr_FailedInitialization = -10875,
    kAudioUnitErr_TooManyFramesToProcess = -10874,
    kAudioUnitErr_InvalidFile = -10871,
    kAudioUnitErr_FormatNotSupported = -10868,
    kAudioUnitErr_Uninitialized = -10867,
    kAudioUnitErr_InvalidScope = -10866,
    kAudioUnitErr_PropertyNotWritable = -10865,
    kAudioUnitErr_CannotDoInCurrentContext = -10863,
    kAudioUnitErr_InvalidPropertyValue = -10851,
    // Returned by a dispatch for an exception it could not name.
    kAudioUnitErr_Unknown = -1,
    badComponentInstance = SInt32(0x80008001u),
    badComponentSelector = SInt32(0x80008002u),
};

// ---------------------------------------------------------------------------
// Component description
struct ComponentDescription {
    OSType componentType;         // kAudioUnitType_MusicDevice, ...
    OSType componentSubType;
    OSType componentManufacturer;
    UInt32 componentFlags;
    UInt32 componentFlagsMask;
};

// ---------------------------------------------------------------------------
// The calling convention
using ComponentParamWord = std::uintptr_t;
constexpr UInt32 kComponentParametersMaxWords = 8;

struct ComponentParameters {
    UInt8 flags;     // 0
    UInt8 paramSize; // bytes of params in use: words × sizeof(ComponentParamWord)
    SInt16 what;     // the selector
    UInt32 reserved;
    ComponentParamWord params[kComponentParametersMaxWords];
};

struct ComponentInstanceRecord;
using ComponentInstance = ComponentInstanceRecord*;

// The one entry of a component. storage is null for the open call and afterwards
// whatever the open call stored with SetComponentInstanceStorage.
using ComponentRoutine = OSStatus (*)(ComponentParameters* params, void* storage);

// An open instance: made by OpenAComponentWithEntry, freed by CloseComponent.
struct ComponentInstanceRecord {
    ComponentRoutine entry;
    void* storage;
    ComponentDescription description;
};

using AudioUnit = ComponentInstance;
using AudioComponentInstance = ComponentInstance;
using MusicDeviceComponent = ComponentInstance;

// Component selectors. Open receives the component instance in params[0] and is
// expected to store the component's object with SetComponentInstanceStorage.
// Close receives nothing and releases the storage.
enum : SInt16 {
    kComponentOpenSelect = -1,
    kComponentCloseSelect = -2,
    kComponentCanDoSelect = -3,   // params[0]: the selector asked about; answers 1 or 0
    kComponentVersionSelect = -4, // answers the component's version
};

// Packing of arguments into words: integers and enumerations are zero- or
// sign-extended, pointers are stored as addresses, 32-bit floats by their bits.
template <typename T> constexpr ComponentParamWord ComponentParamFrom(T value) {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<ComponentParamWord>(value);
    } else if constexpr (std::is_same_v<T, Float32>) {
        return std::bit_cast<UInt32>(value);
    } else {
        static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "word arguments are integers, floats or pointers");
        return static_cast<ComponentParamWord>(value);
    }
}

template <typename T> constexpr T ComponentParamTo(ComponentParamWord word) {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<T>(word);
    } else if constexpr (std::is_same_v<T, Float32>) {
        return std::bit_cast<Float32>(static_cast<UInt32>(word));
    } else {
        static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "word arguments are integers, floats or pointers");
        return static_cast<T>(word);
    }
}

// Opens an instance of the component with this entry: makes the instance record,
// calls the entry's open and hands the instance back. A failed open frees the record
// and returns the entry's status with *outInstance null. Null entry or out pointer:
// kAudio_ParamError; a null description is taken as all zeros.
OSStatus OpenAComponentWithEntry(ComponentRoutine entry, const ComponentDescription* desc,
                                 ComponentInstance* outInstance);
// Calls the entry's close and frees the record (whatever close answers).
OSStatus CloseComponent(ComponentInstance instance);

void* GetComponentInstanceStorage(ComponentInstance instance); // null for a null instance
void SetComponentInstanceStorage(ComponentInstance instance, void* storage);
// Copies the description the instance was opened with.
OSStatus GetComponentInstanceDescription(ComponentInstance instance, ComponentDescription* outDesc);

// Sends a packed block to the instance's entry. kAudio_ParamError for a null instance
// or block, badComponentInstance for an instance without an entry.
OSStatus CallComponentDispatch(ComponentInstance instance, ComponentParameters* params);
// The component's version (Version selector), or a negative status.
OSStatus CallComponentVersion(ComponentInstance instance);
// 1 when the component answers the selector, 0 when not, or a negative status.
OSStatus CallComponentCanDo(ComponentInstance instance, SInt16 selector);

// ---------------------------------------------------------------------------
// Audio-unit types
using AudioUnitPropertyID = UInt32;
using AudioUnitScope = UInt32;
using AudioUnitElement = UInt32;
using AudioUnitParameterID = UInt32;
using AudioUnitParameterValue = Float32;
using AudioUnitRenderActionFlags = UInt32;

enum : AudioUnitScope {
    kAudioUnitScope_Global = 0,
    kAudioUnitScope_Input = 1,
    kAudioUnitScope_Output = 2,
    kAudioUnitScope_Group = 3,
    kAudioUnitScope_Part = 4,
    kAudioUnitScope_Note = 5,
};

enum : AudioUnitRenderActionFlags {
    kAudioUnitRenderAction_PreRender = 1u << 2,
    kAudioUnitRenderAction_PostRender = 1u << 3,
    kAudioUnitRenderAction_OutputIsSilence = 1u << 4,
    kAudioUnitRenderAction_PostRenderError = 1u << 8,
};

constexpr OSType kAudioUnitType_Output = FourCC("auou");
constexpr OSType kAudioUnitType_MusicDevice = FourCC("aumu");
constexpr OSType kAudioUnitType_Effect = FourCC("aufx");
constexpr OSType kAudioUnitCarbonViewComponentType = FourCC("auvw");

// A parameter of an audio unit, as listeners and events name it.
struct AudioUnitParameter {
    AudioUnit mAudioUnit;
    AudioUnitParameterID mParameterID;
    AudioUnitScope mScope;
    AudioUnitElement mElement;
};

// Called after a property of the unit changed (on the thread that changed it).
using AudioUnitPropertyListenerProc = void (*)(void* inRefCon, AudioUnit inUnit, AudioUnitPropertyID inID,
                                               AudioUnitScope inScope, AudioUnitElement inElement);

// Audio-unit selectors (the words each one carries, in order).
enum : SInt16 {
    kAudioUnitInitializeSelect = 1,              // —
    kAudioUnitUninitializeSelect = 2,            // —
    kAudioUnitGetPropertyInfoSelect = 3,         // id, scope, element, UInt32* outDataSize, Boolean* outWritable
    kAudioUnitGetPropertySelect = 4,             // id, scope, element, void* outData, UInt32* ioDataSize
    kAudioUnitSetPropertySelect = 5,             // id, scope, element, const void* inData, UInt32 inDataSize
    kAudioUnitGetParameterSelect = 6,            // id, scope, element, AudioUnitParameterValue* outValue
    kAudioUnitSetParameterSelect = 7,            // id, scope, element, Float32 value, UInt32 bufferOffsetInFrames
    kAudioUnitResetSelect = 9,                   // scope, element
    kAudioUnitAddPropertyListenerSelect = 10,    // id, proc, void* userData
    kAudioUnitRenderSelect = 14,                 // flags*, const AudioTimeStamp*, bus, frames, AudioBufferList*
    kAudioUnitRemovePropertyListenerWithUserDataSelect = 18, // id, proc, void* userData
};

// ---------------------------------------------------------------------------
// The audio-unit calls. Each packs its arguments and calls the unit's entry; the
// unit answers with a status. A null unit is answered with kAudio_ParamError.
OSStatus AudioUnitInitialize(AudioUnit unit);
OSStatus AudioUnitUninitialize(AudioUnit unit);

// Size and writability of a property; either out pointer may be null.
OSStatus AudioUnitGetPropertyInfo(AudioUnit unit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                                  AudioUnitElement inElement, UInt32* outDataSize, Boolean* outWritable);
// *ioDataSize: the caller's buffer size in, the bytes written out. A buffer smaller
// than the property gets its leading part. Null outData or ioDataSize:
// kAudio_ParamError. For in/out records (string from value, clump name) the caller
// fills the input fields of outData first.
OSStatus AudioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                              AudioUnitElement inElement, void* outData, UInt32* ioDataSize);
// Every successful set is announced to the property listeners of that identifier.
OSStatus AudioUnitSetProperty(AudioUnit unit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                              AudioUnitElement inElement, const void* inData, UInt32 inDataSize);
OSStatus AudioUnitAddPropertyListener(AudioUnit unit, AudioUnitPropertyID inID,
                                      AudioUnitPropertyListenerProc inProc, void* inProcUserData);
OSStatus AudioUnitRemovePropertyListenerWithUserData(AudioUnit unit, AudioUnitPropertyID inID,
                                                     AudioUnitPropertyListenerProc inProc, void* inProcUserData);

OSStatus AudioUnitGetParameter(AudioUnit unit, AudioUnitParameterID inID, AudioUnitScope inScope,
                               AudioUnitElement inElement, AudioUnitParameterValue* outValue);
OSStatus AudioUnitSetParameter(AudioUnit unit, AudioUnitParameterID inID, AudioUnitScope inScope,
                               AudioUnitElement inElement, AudioUnitParameterValue inValue,
                               UInt32 inBufferOffsetInFrames);

// Renders inNumberFrames into ioData for output bus inOutputBusNumber. Buffers whose
// mData is null are pointed at the unit's own output buffers (valid until the next
// render); others receive a copy. ioData must have the bus format's buffer count and
// at least the frames' bytes in each buffer.
OSStatus AudioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags* ioActionFlags,
                         const AudioTimeStamp* inTimeStamp, UInt32 inOutputBusNumber, UInt32 inNumberFrames,
                         AudioBufferList* ioData);
OSStatus AudioUnitReset(AudioUnit unit, AudioUnitScope inScope, AudioUnitElement inElement);
