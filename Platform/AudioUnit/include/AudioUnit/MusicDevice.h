// Music devices: audio units that play notes.
#pragma once

#include <AudioUnit/AUComponent.h>

using MusicDeviceInstrumentID = UInt32;
using MusicDeviceGroupID = UInt32;
using NoteInstanceID = UInt32;

struct NoteParamsControlValue {
    AudioUnitParameterID mID;
    AudioUnitParameterValue mValue;
};

// A note's start parameters: argCount 2 for pitch and velocity alone.
struct MusicDeviceNoteParams {
    UInt32 argCount;
    Float32 mPitch;    // MIDI note number, fractional values allowed
    Float32 mVelocity; // 0 to 127
    NoteParamsControlValue mControls[1];
};

// The instrument of the note's group.
constexpr MusicDeviceInstrumentID kMusicNoteEvent_UseGroupInstrument = 0xFFFFFFFFu;

enum : SInt16 {
    kMusicDeviceMIDIEventSelect = 0x0101, // status, data1, data2, offsetSampleFrame
};

// One MIDI channel message for the frame inOffsetSampleFrame of the next render.
// Hosts deliver it on the render thread just before the render call.
OSStatus MusicDeviceMIDIEvent(MusicDeviceComponent unit, UInt32 inStatus, UInt32 inData1, UInt32 inData2,
                              UInt32 inOffsetSampleFrame);
