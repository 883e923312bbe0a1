// View components for hosts that embed window-based views: the component type
// kAudioUnitCarbonViewComponentType ('auvw'), its two selectors and the calls that
// reach them. A host opens the view component (OpenAComponentWithEntry), creates its
// view for an audio unit inside a control of one of its windows, and closes the
// component before it closes the audio unit.
//
// The window and control references are those of the window-based toolbox
// (Platform/Carbon); this header only names them.
#pragma once

#include <AudioUnit/AUComponent.h>

struct OpaqueWindowPtr;
using WindowRef = OpaqueWindowPtr*;
struct OpaqueControlRef;
using ControlRef = OpaqueControlRef*;

using AudioUnitCarbonView = ComponentInstance;

// A point or size in window points (top left origin).
struct Float32Point {
    Float32 x;
    Float32 y;
};

enum : SInt16 {
    kAudioUnitCarbonViewRange = 0x0300,
    kAudioUnitCarbonViewCreateSelect = 0x0301,           // unit, window, parent, location*, size*, ControlRef* out
    kAudioUnitCarbonViewSetEventListenerSelect = 0x0302, // listener, user data
};

// What a view tells its host about the user's handling of a parameter's control.
using AudioUnitCarbonViewEventID = SInt32;
enum : AudioUnitCarbonViewEventID {
    kAudioUnitCarbonViewEvent_MouseDownInControl = 0,
    kAudioUnitCarbonViewEvent_MouseUpInControl = 1,
};
using AudioUnitCarbonViewEventListener = void (*)(void* inUserData, AudioUnitCarbonView inView,
                                                  const AudioUnitParameter* inParameter,
                                                  AudioUnitCarbonViewEventID inEvent, const void* inEventParam);

// Creates the view for inAudioUnit in inWindow: a pane inside inParentControl at
// inLocation with inSize, returned in *outControl. The view's own status when it
// fails; null arguments: kAudio_ParamError.
OSStatus AudioUnitCarbonViewCreate(AudioUnitCarbonView inView, AudioUnit inAudioUnit, WindowRef inWindow,
                                   ControlRef inParentControl, const Float32Point* inLocation,
                                   const Float32Point* inSize, ControlRef* outControl);
// The host's listener (null: none) for the view's events.
OSStatus AudioUnitCarbonViewSetEventListener(AudioUnitCarbonView inView, AudioUnitCarbonViewEventListener inCallback,
                                             void* inUserData);
