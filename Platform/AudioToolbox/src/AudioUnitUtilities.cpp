/*
 * The C entry points of the listener services: they check their arguments, then pass the work to
 * the process's one ListenerRegistry. A parameter call is first rewritten as a value-change event,
 * so both kinds of listener go through the same registration and notification code. Where a call
 * can run out of memory while creating, registering or announcing, the exception is caught at this
 * boundary and answered as memFullErr, since callers expect a status.
 */
#include <AudioToolbox/AudioToolboxPlatform.h>
#include <AudioToolbox/AudioUnitUtilities.h>

#include "ListenerRegistry.h"

#include <cmath>
#include <memory>
#include <new>

namespace {

// Zero passes and means no pause between deliveries. NaN and infinity fail the finite test; they
// would spoil the flush times computed from the interval.
bool ValidInterval(Float32 seconds) { return std::isfinite(seconds) && seconds >= 0.0f; }

AudioUnitEvent ValueChangeEvent(const AudioUnitParameter& parameter) {
    AudioUnitEvent event{};
    event.mEventType = kAudioUnitEvent_ParameterValueChange;
    event.mArgument.mParameter = parameter;
    return event;
}

} // namespace

OSStatus AUListenerCreate(AUParameterListenerProc inProc, void* inRefCon, CFRunLoopRef inRunLoop,
                          CFStringRef inRunLoopMode, Float32 inNotificationInterval,
                          AUParameterListenerRef* outListener) {
    if (!inProc || !outListener || !ValidInterval(inNotificationInterval)) return kAudio_ParamError;
    try {
        // The move hands the registry this function's only strong reference, so the caller's
        // pointer is a plain handle that is good until AUListenerDispose. outListener is written
        // only on success and keeps its old value after an error.
        auto listener = std::make_shared<AUListenerBase>(inProc, inRefCon, inRunLoop, inRunLoopMode,
                                                         static_cast<double>(inNotificationInterval));
        *outListener = ListenerRegistry::Shared().Add(std::move(listener));
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    return noErr;
}

OSStatus AUEventListenerCreate(AUEventListenerProc inProc, void* inCallbackRefCon, CFRunLoopRef inRunLoop,
                               CFStringRef inRunLoopMode, Float32 inNotificationInterval,
                               Float32 inValueChangeGranularity, AUEventListenerRef* outListener) {
    if (!inProc || !outListener || !ValidInterval(inNotificationInterval) || !ValidInterval(inValueChangeGranularity))
        return kAudio_ParamError;
    try {
        auto listener = std::make_shared<AUListenerBase>(inProc, inCallbackRefCon, inRunLoop, inRunLoopMode,
                                                         static_cast<double>(inNotificationInterval),
                                                         static_cast<double>(inValueChangeGranularity));
        *outListener = ListenerRegistry::Shared().Add(std::move(listener));
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    return noErr;
}

std::size_t AudioToolboxPlatform::LiveListenerCount() { return ListenerRegistry::Shared().ListenerCount(); }

// This may wait for a callback running on another thread, so a caller must not hold a lock which
// that callback needs.
OSStatus AUListenerDispose(AUParameterListenerRef inListener) {
    if (!inListener) return kAudio_ParamError;
    return ListenerRegistry::Shared().Dispose(inListener);
}

OSStatus AUListenerAddParameter(AUParameterListenerRef inListener, void* inObject,
                                const AudioUnitParameter* inParameter) {
    if (!inListener || !inParameter) return kAudio_ParamError;
    try {
        return ListenerRegistry::Shared().AddRegistration(inListener, inObject, ValueChangeEvent(*inParameter));
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
}

OSStatus AUListenerRemoveParameter(AUParameterListenerRef inListener, void* inObject,
                                   const AudioUnitParameter* inParameter) {
    if (!inListener || !inParameter) return kAudio_ParamError;
    return ListenerRegistry::Shared().RemoveRegistration(inListener, inObject, ValueChangeEvent(*inParameter));
}

OSStatus AUEventListenerAddEventType(AUEventListenerRef inListener, void* inObject, const AudioUnitEvent* inEvent) {
    if (!inListener || !inEvent) return kAudio_ParamError;
    try {
        // The registry's status is passed on unchanged; for a property event it can be the unit's
        // own error, and then nothing was registered.
        return ListenerRegistry::Shared().AddRegistration(inListener, inObject, *inEvent);
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
}

OSStatus AUEventListenerRemoveEventType(AUEventListenerRef inListener, void* inObject,
                                        const AudioUnitEvent* inEvent) {
    if (!inListener || !inEvent) return kAudio_ParamError;
    return ListenerRegistry::Shared().RemoveRegistration(inListener, inObject, *inEvent);
}

OSStatus AUParameterListenerNotify(AUParameterListenerRef inSendingListener, void*,
                                   const AudioUnitParameter* inParameter) {
    if (!inParameter) return kAudio_ParamError;
    try {
        // The 0 is only a fallback: listeners get the value read from the unit, and this one when
        // the read fails.
        ListenerRegistry::Shared().Notify(inSendingListener, ValueChangeEvent(*inParameter), 0.0f);
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    return noErr;
}

OSStatus AUParameterSet(AUParameterListenerRef inSendingListener, void*, const AudioUnitParameter* inParameter,
                        AudioUnitParameterValue inValue, UInt32 inBufferOffsetInFrames) {
    if (!inParameter) return kAudio_ParamError;
    const OSStatus status = AudioUnitSetParameter(inParameter->mAudioUnit, inParameter->mParameterID,
                                                  inParameter->mScope, inParameter->mElement, inValue,
                                                  inBufferOffsetInFrames);
    if (status != noErr) return status;
    try {
        // Listeners hear the value read back, not the one asked for: if 1.5 is set on a unit that
        // limits it to 1.0, they get 1.0. inValue is used only when the read fails.
        ListenerRegistry::Shared().Notify(inSendingListener, ValueChangeEvent(*inParameter), inValue);
    } catch (const std::bad_alloc&) {
        // The unit already holds the new value at this point, so this status says only that the
        // announcement did not complete.
        return memFullErr;
    }
    return noErr;
}

OSStatus AUEventListenerNotify(AUEventListenerRef inSendingListener, void*, const AudioUnitEvent* inEvent) {
    // The enum is stored as a UInt32 and can hold numbers beyond its names, so 4 and above are
    // turned away here, before the type is used to choose a union member.
    if (!inEvent || inEvent->mEventType > kAudioUnitEvent_PropertyChange) return kAudio_ParamError;
    try {
        ListenerRegistry::Shared().Notify(inSendingListener, *inEvent, 0.0f);
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    return noErr;
}
