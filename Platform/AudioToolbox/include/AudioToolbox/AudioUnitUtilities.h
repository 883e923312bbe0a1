// Parameter listener and event services: one registry per process through which
// hosts, editors and the units themselves announce parameter changes, automation
// gestures and property changes, and hear those of others.
//
// Delivery
// - A listener created without a run loop is called at once, on the thread that sets,
//   notifies or announces, whatever its interval.
// - A listener created with a run loop is called on that run loop's thread when it runs
//   in the listener's mode (the default mode when none is given). Its events arrive in
//   the order they were notified. Deliveries are made at most once per interval: the
//   first event after a quiet interval goes out on the next run of the loop, later
//   ones wait for the interval to pass. While an event waits, a newer value-change
//   event of the same parameter and registration (or a newer change of the same
//   property) that comes within max(interval, granularity) of it replaces it, unless
//   a gesture event of that parameter was notified in between.
// - No event goes to the sending listener (any registration of it). The sending object
//   is accepted for the platform's signature and not used to choose listeners.
// - A value-change event carries the value read from the unit (AudioUnitGetParameter)
//   when the change is notified, on the notifying thread; the unit is never called at
//   delivery, so a queued event stays safe to deliver after its unit has closed.
//   Gesture and property events carry 0. When the read fails the value set is used
//   (AUParameterSet) or 0 (notifications).
// - The host time passed to event callbacks is the notification time in nanoseconds
//   of the monotonic clock.
//
// Registrations
// - A registration is (listener, object, event). Adding one twice keeps one; removing
//   one that does not exist returns noErr.
// - Registering a property-change event installs one property listener on the unit for
//   that property (AudioUnitAddPropertyListener) when the first such registration in
//   the process appears, and removes it with the last one. A client removes its
//   property registrations (or disposes its listener) before it closes the unit.
//
// Threads
// - Every call is thread-safe. Callbacks are never made while the registry is locked:
//   a callback may set parameters, add or remove registrations, and dispose of any
//   listener, its own included. When AUListenerDispose returns, the listener's
//   callback is running on no other thread and will not be called again.
// - None of these calls is for the render thread: they lock and may allocate.
#pragma once

#include <AudioUnit/AudioUnit.h>
#include <CoreFoundation/CoreFoundation.h>

// A property of an audio unit, as property-change events name it.
struct AudioUnitProperty {
    AudioUnit mAudioUnit;
    AudioUnitPropertyID mPropertyID;
    AudioUnitScope mScope;
    AudioUnitElement mElement;
};

using AUParameterListenerRef = struct AUListenerBase*;
// Both kinds of listener share one type: AUListenerDispose disposes of either.
using AUEventListenerRef = AUParameterListenerRef;

// The object is the one given when the parameter was registered.
using AUParameterListenerProc = void (*)(void* inRefCon, void* inObject, const AudioUnitParameter* inParameter,
                                         AudioUnitParameterValue inValue);

enum AudioUnitEventType : UInt32 {
    kAudioUnitEvent_ParameterValueChange = 0,
    kAudioUnitEvent_BeginParameterChangeGesture = 1,
    kAudioUnitEvent_EndParameterChangeGesture = 2,
    kAudioUnitEvent_PropertyChange = 3,
};

struct AudioUnitEvent {
    AudioUnitEventType mEventType;
    union {
        AudioUnitParameter mParameter; // event types 0, 1, 2
        AudioUnitProperty mProperty;   // event type 3
    } mArgument;
};

using AUEventListenerProc = void (*)(void* inCallbackRefCon, void* inObject, const AudioUnitEvent* inEvent,
                                     UInt64 inEventHostTime, AudioUnitParameterValue inParameterValue);

// Parameter listeners: hear value changes of the parameters they add.
// Null callback or out pointer, or a negative or non-finite interval: kAudio_ParamError.
OSStatus AUListenerCreate(AUParameterListenerProc inProc, void* inRefCon, CFRunLoopRef inRunLoop,
                          CFStringRef inRunLoopMode, Float32 inNotificationInterval,
                          AUParameterListenerRef* outListener);
// Disposes of a listener of either kind; an unknown listener: kAudio_ParamError.
OSStatus AUListenerDispose(AUParameterListenerRef inListener);
OSStatus AUListenerAddParameter(AUParameterListenerRef inListener, void* inObject,
                                const AudioUnitParameter* inParameter);
OSStatus AUListenerRemoveParameter(AUParameterListenerRef inListener, void* inObject,
                                   const AudioUnitParameter* inParameter);

// Announces a value change of the parameter to its listeners (the value read from the
// unit) without setting it.
OSStatus AUParameterListenerNotify(AUParameterListenerRef inSendingListener, void* inSendingObject,
                                   const AudioUnitParameter* inParameter);
// Sets the value on the unit (AudioUnitSetParameter, so the unit's own rules apply) and,
// when that succeeds, announces the change; a failed set is returned and announces
// nothing.
OSStatus AUParameterSet(AUParameterListenerRef inSendingListener, void* inSendingObject,
                        const AudioUnitParameter* inParameter, AudioUnitParameterValue inValue,
                        UInt32 inBufferOffsetInFrames);

// Event listeners: hear the event types they add, per parameter or property.
OSStatus AUEventListenerCreate(AUEventListenerProc inProc, void* inCallbackRefCon, CFRunLoopRef inRunLoop,
                               CFStringRef inRunLoopMode, Float32 inNotificationInterval,
                               Float32 inValueChangeGranularity, AUEventListenerRef* outListener);
// An event type above 3: kAudio_ParamError. A property event whose unit refuses the
// property listener returns the unit's status and is not registered.
OSStatus AUEventListenerAddEventType(AUEventListenerRef inListener, void* inObject, const AudioUnitEvent* inEvent);
OSStatus AUEventListenerRemoveEventType(AUEventListenerRef inListener, void* inObject,
                                        const AudioUnitEvent* inEvent);
// Announces any event without setting anything.
OSStatus AUEventListenerNotify(AUEventListenerRef inSendingListener, void* inSendingObject,
                               const AudioUnitEvent* inEvent);
