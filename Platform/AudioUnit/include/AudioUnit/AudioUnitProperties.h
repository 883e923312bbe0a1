// Standard audio-unit properties, parameter information and the records that
// travel through the property calls.
#pragma once

#include <AudioUnit/AUComponent.h>

// ---------------------------------------------------------------------------
// Standard property identifiers (value type; scope)
enum : AudioUnitPropertyID {
    kAudioUnitProperty_ClassInfo = 0,                  // CFPropertyListRef (caller releases); global
    kAudioUnitProperty_MakeConnection = 1,
    kAudioUnitProperty_SampleRate = 2,                 // Float64; input, output
    kAudioUnitProperty_ParameterList = 3,              // AudioUnitParameterID[]; any
    kAudioUnitProperty_ParameterInfo = 4,              // AudioUnitParameterInfo; element = parameter ID
    kAudioUnitProperty_StreamFormat = 8,               // AudioStreamBasicDescription; input, output
    kAudioUnitProperty_ElementCount = 11,              // UInt32; any
    kAudioUnitProperty_Latency = 12,                   // Float64 seconds; global
    kAudioUnitProperty_SupportedNumChannels = 13,      // AUChannelInfo[]; global
    kAudioUnitProperty_MaximumFramesPerSlice = 14,     // UInt32; global
    kAudioUnitProperty_ParameterValueStrings = 16,     // CFArrayRef (caller releases); element = parameter ID
    kAudioUnitProperty_GetUIComponentList = 18,        // ComponentDescription[]; global
    kAudioUnitProperty_TailTime = 20,                  // Float64 seconds; global
    kAudioUnitProperty_BypassEffect = 21,              // UInt32; global (effects)
    kAudioUnitProperty_LastRenderError = 22,           // OSStatus; global
    kAudioUnitProperty_ElementName = 30,               // CFStringRef (caller releases); any
    kAudioUnitProperty_CocoaUI = 31,                   // AudioUnitCocoaViewInfo; global
    kAudioUnitProperty_ParameterStringFromValue = 33,  // AudioUnitParameterStringFromValue (in/out)
    kAudioUnitProperty_ParameterClumpName = 35,        // AudioUnitParameterNameInfo (in/out)
};

// ---------------------------------------------------------------------------
// Parameter information
using AudioUnitParameterUnit = UInt32;
enum : AudioUnitParameterUnit {
    kAudioUnitParameterUnit_Generic = 0,
    kAudioUnitParameterUnit_Indexed = 1,
    kAudioUnitParameterUnit_Boolean = 2,
    kAudioUnitParameterUnit_Percent = 3,
    kAudioUnitParameterUnit_Seconds = 4,
    kAudioUnitParameterUnit_SampleFrames = 5,
    kAudioUnitParameterUnit_Phase = 6,
    kAudioUnitParameterUnit_Rate = 7,
    kAudioUnitParameterUnit_Hertz = 8,
    kAudioUnitParameterUnit_Cents = 9,
    kAudioUnitParameterUnit_RelativeSemiTones = 10,
    kAudioUnitParameterUnit_MIDINoteNumber = 11,
    kAudioUnitParameterUnit_MIDIController = 12,
    kAudioUnitParameterUnit_Decibels = 13,
    kAudioUnitParameterUnit_LinearGain = 14,
    kAudioUnitParameterUnit_Degrees = 15,
    kAudioUnitParameterUnit_EqualPowerCrossfade = 16,
    kAudioUnitParameterUnit_MixerFaderCurve1 = 17,
    kAudioUnitParameterUnit_Pan = 18,
    kAudioUnitParameterUnit_Meters = 19,
    kAudioUnitParameterUnit_AbsoluteCents = 20,
    kAudioUnitParameterUnit_Octaves = 21,
    kAudioUnitParameterUnit_BPM = 22,
    kAudioUnitParameterUnit_Beats = 23,
    kAudioUnitParameterUnit_Milliseconds = 24,
    kAudioUnitParameterUnit_Ratio = 25,
    kAudioUnitParameterUnit_CustomUnit = 26,
};

using AudioUnitParameterOptions = UInt32;
enum : AudioUnitParameterOptions {
    kAudioUnitParameterFlag_CFNameRelease = 1u << 4, // the receiver releases cfNameString
    kAudioUnitParameterFlag_PlotHistory = 1u << 14,
    kAudioUnitParameterFlag_MeterReadOnly = 1u << 15,
    kAudioUnitParameterFlag_DisplayMask = (7u << 16) | (1u << 22),
    kAudioUnitParameterFlag_DisplaySquareRoot = 1u << 16,
    kAudioUnitParameterFlag_DisplaySquared = 2u << 16,
    kAudioUnitParameterFlag_DisplayCubed = 3u << 16,
    kAudioUnitParameterFlag_DisplayCubeRoot = 4u << 16,
    kAudioUnitParameterFlag_DisplayExponential = 5u << 16,
    kAudioUnitParameterFlag_HasClump = 1u << 20,
    kAudioUnitParameterFlag_ValuesHaveStrings = 1u << 21,
    kAudioUnitParameterFlag_DisplayLogarithmic = 1u << 22,
    kAudioUnitParameterFlag_IsHighResolution = 1u << 23,
    kAudioUnitParameterFlag_NonRealTime = 1u << 24,
    kAudioUnitParameterFlag_CanRamp = 1u << 25,
    kAudioUnitParameterFlag_ExpertMode = 1u << 26,
    kAudioUnitParameterFlag_HasCFNameString = 1u << 27,
    kAudioUnitParameterFlag_IsGlobalMeta = 1u << 28,
    kAudioUnitParameterFlag_IsElementMeta = 1u << 29,
    kAudioUnitParameterFlag_IsReadable = 1u << 30,
    kAudioUnitParameterFlag_IsWritable = 1u << 31,
};

struct AudioUnitParameterInfo {
    char name[52];             // UTF-8, terminated
    CFStringRef unitName;      // for kAudioUnitParameterUnit_CustomUnit
    UInt32 clumpID;            // with kAudioUnitParameterFlag_HasClump
    CFStringRef cfNameString;  // with kAudioUnitParameterFlag_HasCFNameString
    AudioUnitParameterUnit unit;
    AudioUnitParameterValue minValue;
    AudioUnitParameterValue maxValue;
    AudioUnitParameterValue defaultValue;
    AudioUnitParameterOptions flags;
};

constexpr UInt32 kAudioUnitClumpID_System = 0;
constexpr SInt32 kAudioUnitParameterName_Full = -1;

// kAudioUnitProperty_ParameterClumpName: inID and inDesiredLength in, outName out
// (a string the caller releases).
struct AudioUnitParameterNameInfo {
    UInt32 inID;
    SInt32 inDesiredLength;
    CFStringRef outName;
};

// kAudioUnitProperty_ParameterStringFromValue: inParamID and inValue in, outString
// out (a string the caller releases).
struct AudioUnitParameterStringFromValue {
    AudioUnitParameterID inParamID;
    const AudioUnitParameterValue* inValue;
    CFStringRef outString;
};

// ---------------------------------------------------------------------------
// Other records
// kAudioUnitProperty_SupportedNumChannels: one input/output channel pairing.
struct AUChannelInfo {
    SInt16 inChannels;
    SInt16 outChannels;
};

// kAudioUnitProperty_CocoaUI: the view bundle (a URL the caller releases) and its
// factory class name.
struct AudioUnitCocoaViewInfo {
    CFURLRef mCocoaAUViewBundleLocation;
    CFStringRef mCocoaAUViewClass[1];
};

// ---------------------------------------------------------------------------
// Keys of the class-info dictionary (kAudioUnitProperty_ClassInfo).
constexpr const char* kAUPresetVersionKey = "version";
constexpr const char* kAUPresetTypeKey = "type";
constexpr const char* kAUPresetSubtypeKey = "subtype";
constexpr const char* kAUPresetManufacturerKey = "manufacturer";
constexpr const char* kAUPresetDataKey = "data";
constexpr const char* kAUPresetNameKey = "name";
constexpr const char* kAUPresetRenderQualityKey = "render-quality";
constexpr const char* kAUPresetCPULoadKey = "cpu-load";
constexpr const char* kAUPresetElementNameKey = "element-name";
