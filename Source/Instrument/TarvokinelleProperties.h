// The instrument's own audio-unit properties: identifiers, value records and
// operation codes, shared by the instrument and its editor. Every property is in
// the global scope, element 0; its size is the sizeof of its record here.
//
// Ownership of strings: names the instrument hands out are not retained for the
// caller, who copies them; strings handed in are copied; a request's URL is
// borrowed for the call.
#pragma once

#include <AudioUnit/AudioUnit.h>
#include <CoreFoundation/CoreFoundation.h>

#include <cstdint>

namespace TarvokinelleProperty {

inline constexpr AudioUnitPropertyID kProperty_KitName = 0x10040;            // CFStringRef
inline constexpr AudioUnitPropertyID kProperty_PartName = 0x10041;           // PV_PadNameProperty (in/out)
inline constexpr AudioUnitPropertyID kProperty_PartNamesChanged = 0x10042;   // UInt32, never fired
inline constexpr AudioUnitPropertyID kProperty_KitFile = 0x1004A;            // PV_KitFileProperty, set only
inline constexpr AudioUnitPropertyID kProperty_KitLoaded = 0x1004B;          // change notification only
inline constexpr AudioUnitPropertyID kProperty_PadFile = 0x1004C;            // PV_PadFileProperty, set only
inline constexpr AudioUnitPropertyID kProperty_PadEditBuffer = 0x1004D;      // PV_PadEditProperty, set only
inline constexpr AudioUnitPropertyID kProperty_PadLoaded = 0x1004E;          // change notification only
inline constexpr AudioUnitPropertyID kProperty_CurrentKitPath = 0x1004F;     // not answered
inline constexpr AudioUnitPropertyID kProperty_PeakMeters = 0x10054;         // Float32[8], get only
inline constexpr AudioUnitPropertyID kProperty_PadTriggerStates = 0x10055;   // UInt8[3], get only
inline constexpr AudioUnitPropertyID kProperty_PadViewModes = 0x1005E;       // UInt32[3], get only
inline constexpr AudioUnitPropertyID kProperty_PadViewMode = 0x1005F;        // PV_PadViewModeProperty, set only
inline constexpr AudioUnitPropertyID kProperty_GlobalMIDIChannel = 0x10068;  // UInt32: 0 all, 1 to 16 one
inline constexpr AudioUnitPropertyID kProperty_GlobalVolume = 0x10069;       // Float32 linear gain
inline constexpr AudioUnitPropertyID kProperty_NoteTrigger = 0x1007C;        // PV_NoteTriggerProperty, set only
inline constexpr AudioUnitPropertyID kProperty_Panic = 0x1007D;              // UInt32: PanicCode
inline constexpr AudioUnitPropertyID kProperty_Choke = 0x10086;              // PV_PadSettingProperty, refused
inline constexpr AudioUnitPropertyID kProperty_PadVelocity = 0x10087;        // PV_PadSettingProperty, refused
inline constexpr AudioUnitPropertyID kProperty_StoredShort = 0x10089;        // UInt16

inline constexpr UInt32 kPadCount = 3;
inline constexpr UInt32 kMeterCount = 8; // master left, right, then left, right of pads 1 to 3
inline constexpr UInt32 kMaxMIDIChannel = 16;

// The editor bundle inside the instrument's resources, and its view factory.
inline constexpr const char* kViewBundleName = "TarvokinelleView";
inline constexpr const char* kViewBundleType = "bundle";
inline constexpr const char* kViewFactoryClassName = "Tarvokinelle_ViewFactory";

enum KitFileOperation : SInt8 { kKitFileLoad = 0, kKitFileSave = 1, kKitFileBackup = 2, kKitFileRestore = 3 };
enum PadFileOperation : SInt8 { kPadFileLoad = 0, kPadFileSave = 1, kPadFileBackup = 2, kPadFileRestore = 3 };
enum PadEditOperation : SInt8 {
    kCopyToClipboard = 0,
    kPasteFromClipboard = 1,
    kCopyToEditBuffer = 2,
    kRestoreFromEditBuffer = 3,
    kSwapPads = 4,
    kCopyPad = 5,
};
enum PanicCode : UInt32 { kPanicAllNotesOff = 0, kPanicAllSoundOff = 1, kPanicBoth = 2 };

} // namespace TarvokinelleProperty

struct PV_PadNameProperty {
    SInt32 mIndex;           // pad 0 to 2
    CFStringRef mNameString; // get: not retained for the caller; set: copied
};

struct PV_KitFileProperty {
    CFURLRef url;     // a file URL, borrowed for the call
    SInt8 op;         // KitFileOperation
    CFStringRef name; // the kit name to save
    SInt16 reserved;  // never written or read
    bool preview;     // load the values only, keep the kit and pad names
};

struct PV_PadFileProperty {
    CFURLRef url;      // a file URL, borrowed for the call
    SInt8 op;          // PadFileOperation
    SInt16 part;       // pad 0 to 2
    CFStringRef name;  // the pad name to save
    bool loadMIDIKeys; // a load also takes the three MIDI keys
    bool preview;      // written by the editor, not read
    UInt32 reserved;   // never written or read
};

struct PV_PadEditProperty {
    SInt8 op;          // PadEditOperation
    SInt16 source;     // pad 0 to 2
    SInt16 destination;
    SInt16 slot;       // edit buffer: 1 and 2, any other value 0
    bool withMIDIKeys; // a paste also takes the three MIDI keys
};

struct PV_PadViewModeProperty {
    UInt32 pad;
    UInt32 mode;
};

struct PV_NoteTriggerProperty {
    UInt32 part;     // pad, played at its effective root key
    UInt32 noteOn;   // 1 note-on, anything else note-off
    UInt32 velocity; // held to 1 to 127
};

struct PV_PadSettingProperty {
    UInt32 part;
    UInt16 value;
};
