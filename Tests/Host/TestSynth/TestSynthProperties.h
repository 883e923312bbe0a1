// What the host tests and the test instrument share: its component description,
// parameters and custom properties.
#pragma once

#include <AudioUnit/AudioUnit.h>

namespace TestSynthIDs {

constexpr OSType kType = kAudioUnitType_MusicDevice;
constexpr OSType kSubType = FourCC("tkTS");
constexpr OSType kManufacturer = FourCC("Tkte");
constexpr UInt32 kVersion = 0x00010200;

// Global parameters.
enum : AudioUnitParameterID {
    kParam_Gain = 0,    // linear peak level of one voice at velocity 127; 0 to 1, default 0.5
    kParam_Watched = 1, // followed by the instrument's own listener; 0 to 100, default 0
    kParam_Other = 2,   // not followed; 0 to 100, default 0; from 50 on the render answers
                        // kAudioUnitErr_InvalidElement after rendering (as an instrument
                        // does that skipped a part routed to a bus the host lacks)
    kNumberOfParameters = 3,
};

constexpr AudioUnitParameterValue kDefaultGain = 0.5f;

// Custom properties, global scope, element 0.
enum : AudioUnitPropertyID {
    // Float32, read only: the last value of kParam_Watched the instrument's own listener heard.
    kProperty_ListenedValue = 0x10040,
    // UInt32, read only: how often the instrument's own listener was called.
    kProperty_ListenerCalls = 0x10041,
    // UInt32 read and write: a value kept with the instrument (announced on every set).
    kProperty_Label = 0x10042,
    // Float32[4], read only: four known values, for partial reads into short buffers.
    kProperty_Quad = 0x10043,
};

// A voice fades out over this many frames after its release (and 0.5 ms after a kill).
constexpr UInt32 kReleaseFrames = 64;

} // namespace TestSynthIDs
