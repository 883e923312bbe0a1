/*
 * Tracks which listeners want which audio-unit events and fans each event out to them. A
 * registration pairs a caller's object with an event. Property-change registrations also need a
 * callback installed on the unit, shared by unit and property ID and counted. An event enters
 * through Notify, directly or from a unit's property callback, and matching registrations are
 * copied under the registry lock before anything is delivered. Calls that change registrations
 * hold the hook mutex throughout, so the list and the hook counts stay in step.
 */
#include "ListenerRegistry.h"

#include <algorithm>
#include <chrono>

namespace {

// Any type other than a property change is compared through mParameter, so value changes and the
// remaining types match on unit, parameter ID, scope and element. All four must agree; there are
// no wildcards.
bool SameEvent(const AudioUnitEvent& a, const AudioUnitEvent& b) {
    if (a.mEventType != b.mEventType) return false;
    if (a.mEventType == kAudioUnitEvent_PropertyChange) {
        const AudioUnitProperty& x = a.mArgument.mProperty;
        const AudioUnitProperty& y = b.mArgument.mProperty;
        return x.mAudioUnit == y.mAudioUnit && x.mPropertyID == y.mPropertyID && x.mScope == y.mScope &&
               x.mElement == y.mElement;
    }
    const AudioUnitParameter& x = a.mArgument.mParameter;
    const AudioUnitParameter& y = b.mArgument.mParameter;
    return x.mAudioUnit == y.mAudioUnit && x.mParameterID == y.mParameterID && x.mScope == y.mScope &&
           x.mElement == y.mElement;
}

// Nanoseconds on a monotonic clock, so later events never get smaller stamps when the wall clock
// is adjusted.
UInt64 HostTimeNow() {
    using namespace std::chrono;
    return static_cast<UInt64>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

ListenerRegistry& ListenerRegistry::Shared() {
    static ListenerRegistry* registry = new ListenerRegistry();
    return *registry;
}

// Compares addresses only, so an unknown or already disposed handle gives null without being
// dereferenced. The result points into mEntries and is valid only until an entry is added or
// erased.
ListenerRegistry::Entry* ListenerRegistry::Find(AUListenerBase* listener) {
    for (Entry& entry : mEntries)
        if (entry.listener.get() == listener) return &entry;
    return nullptr;
}

AUListenerBase* ListenerRegistry::Add(std::shared_ptr<AUListenerBase> listener) {
    // Taken before the move below, which leaves the shared pointer empty.
    AUListenerBase* handle = listener.get();
    std::lock_guard<std::mutex> lock(mMutex);
    mEntries.push_back(Entry{std::move(listener), {}});
    return handle;
}

std::size_t ListenerRegistry::ListenerCount() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mEntries.size();
}

OSStatus ListenerRegistry::Dispose(AUListenerBase* listener) {
    // Declared outside the locked block so the listener outlives its entry and can be disposed of
    // with both mutexes released.
    std::shared_ptr<AUListenerBase> disposed;
    {
        std::lock_guard<std::mutex> hookLock(mHookMutex);
        std::vector<Registration> registrations;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            auto it = std::find_if(mEntries.begin(), mEntries.end(),
                                   [&](const Entry& entry) { return entry.listener.get() == listener; });
            // A second Dispose of the same handle ends here, because the first one erased the
            // entry.
            if (it == mEntries.end()) return kAudio_ParamError;
            disposed = std::move(it->listener);
            registrations = std::move(it->registrations);
            mEntries.erase(it);
        }
        // The entry is already gone, so units are called with the registry unlocked and a change
        // announced now no longer finds this listener.
        for (const Registration& registration : registrations)
            if (registration.event.mEventType == kAudioUnitEvent_PropertyChange)
                ReleasePropertyHook(registration.event.mArgument.mProperty);
    }
    disposed->Dispose();
    return noErr;
}

OSStatus ListenerRegistry::AddRegistration(AUListenerBase* listener, void* object, const AudioUnitEvent& event) {
    // Keeps out types that SameEvent would otherwise compare as parameters.
    if (event.mEventType > kAudioUnitEvent_PropertyChange) return kAudio_ParamError;
    std::lock_guard<std::mutex> hookLock(mHookMutex);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        Entry* entry = Find(listener);
        if (!entry) return kAudio_ParamError;
        if (entry->listener->IsParameterListener() && event.mEventType != kAudioUnitEvent_ParameterValueChange)
            return kAudio_ParamError;
        // A repeated registration succeeds without being stored or counted again, so one removal
        // undoes it. The same event with a different object is a separate registration.
        for (const Registration& registration : entry->registrations)
            if (registration.object == object && SameEvent(registration.event, event)) return noErr;
        if (event.mEventType != kAudioUnitEvent_PropertyChange) {
            entry->registrations.push_back(Registration{object, event});
            return noErr;
        }
    }
    // Property registrations: the unit is called with the registry unlocked (it may
    // announce a change at once); the hook mutex keeps the listener from being
    // disposed meanwhile.
    const OSStatus status = RetainPropertyHook(event.mArgument.mProperty);
    if (status != noErr) return status;
    std::lock_guard<std::mutex> lock(mMutex);
    // Looked up again because Add takes only mMutex and may have reallocated mEntries while it was
    // unlocked. The result can't be null, since Dispose needs the hook mutex held here.
    Find(listener)->registrations.push_back(Registration{object, event});
    return noErr;
}

OSStatus ListenerRegistry::RemoveRegistration(AUListenerBase* listener, void* object, const AudioUnitEvent& event) {
    if (event.mEventType > kAudioUnitEvent_PropertyChange) return kAudio_ParamError;
    std::lock_guard<std::mutex> hookLock(mHookMutex);
    bool removedProperty = false;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        Entry* entry = Find(listener);
        if (!entry) return kAudio_ParamError;
        auto& registrations = entry->registrations;
        auto it = std::find_if(registrations.begin(), registrations.end(), [&](const Registration& registration) {
            return registration.object == object && SameEvent(registration.event, event);
        });
        // Removing something never registered succeeds and leaves the hook counts alone.
        if (it == registrations.end()) return noErr;
        removedProperty = it->event.mEventType == kAudioUnitEvent_PropertyChange;
        registrations.erase(it);
    }
    if (removedProperty) ReleasePropertyHook(event.mArgument.mProperty);
    return noErr;
}

OSStatus ListenerRegistry::RetainPropertyHook(const AudioUnitProperty& property) {
    // A new key starts at zero, which is what triggers the install. Scope and element are not in
    // the key: registrations for one property in input and output scope share one hook with a
    // count of 2.
    int& count = mPropertyHooks[PropertyKey{property.mAudioUnit, property.mPropertyID}];
    if (count == 0) {
        const OSStatus status = AudioUnitAddPropertyListener(property.mAudioUnit, property.mPropertyID,
                                                             &ListenerRegistry::PropertyChanged, this);
        if (status != noErr) {
            // Drops the zero entry just created, so every stored count stays at least 1 and a
            // later attempt installs again.
            mPropertyHooks.erase(PropertyKey{property.mAudioUnit, property.mPropertyID});
            return status;
        }
    }
    ++count;
    return noErr;
}

void ListenerRegistry::ReleasePropertyHook(const AudioUnitProperty& property) {
    auto it = mPropertyHooks.find(PropertyKey{property.mAudioUnit, property.mPropertyID});
    if (it == mPropertyHooks.end()) return;
    // With two registrations the first release leaves 1 and returns; the second reaches 0 and
    // removes the unit's callback.
    if (--it->second > 0) return;
    mPropertyHooks.erase(it);
    AudioUnitRemovePropertyListenerWithUserData(property.mAudioUnit, property.mPropertyID,
                                                &ListenerRegistry::PropertyChanged, this);
}

void ListenerRegistry::PropertyChanged(void* refCon, AudioUnit unit, AudioUnitPropertyID property,
                                       AudioUnitScope scope, AudioUnitElement element) {
    AudioUnitEvent event{};
    event.mEventType = kAudioUnitEvent_PropertyChange;
    event.mArgument.mProperty = AudioUnitProperty{unit, property, scope, element};
    // A null sender means no listener is skipped, and the fallback is unused because Notify reads
    // values only for value changes.
    static_cast<ListenerRegistry*>(refCon)->Notify(nullptr, event, 0.0f);
}

void ListenerRegistry::Notify(AUListenerBase* sender, const AudioUnitEvent& event,
                              AudioUnitParameterValue fallbackValue) {
    struct Target {
        // Shared ownership keeps the listener alive through delivery even if another thread
        // disposes of it after the lock is released.
        std::shared_ptr<AUListenerBase> listener;
        void* object;
    };
    std::vector<Target> targets;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const Entry& entry : mEntries) {
            if (entry.listener.get() == sender) continue;
            for (const Registration& registration : entry.registrations)
                if (SameEvent(registration.event, event)) targets.push_back(Target{entry.listener, registration.object});
        }
    }
    if (targets.empty()) return;

    // Stays zero for events that carry no value. A value change is read from the unit once,
    // unlocked, so all targets receive the same number.
    AudioUnitParameterValue value = 0.0f;
    if (event.mEventType == kAudioUnitEvent_ParameterValueChange) {
        const AudioUnitParameter& parameter = event.mArgument.mParameter;
        if (AudioUnitGetParameter(parameter.mAudioUnit, parameter.mParameterID, parameter.mScope, parameter.mElement,
                                  &value) != noErr)
            value = fallbackValue;
    }
    const PendingAUEvent pending{nullptr, event, value, HostTimeNow(), AUListenerBase::Now()};
    for (const Target& target : targets) {
        // Each target gets its own copy carrying its own object, while value and time stamps are
        // shared. A listener registered with two objects is delivered to twice.
        PendingAUEvent delivery = pending;
        delivery.object = target.object;
        target.listener->Deliver(delivery);
    }
}
