// The process's one registry of parameter and event listeners and their registrations,
// and the property listeners it keeps on units for property-change registrations.
#pragma once

#include "AUListenerBase.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class ListenerRegistry {
public:
    // Lives for the whole process (never destroyed, so units announcing changes while
    // the process exits still find it).
    static ListenerRegistry& Shared();

    AUListenerBase* Add(std::shared_ptr<AUListenerBase> listener);
    OSStatus Dispose(AUListenerBase* listener);
    OSStatus AddRegistration(AUListenerBase* listener, void* object, const AudioUnitEvent& event);
    OSStatus RemoveRegistration(AUListenerBase* listener, void* object, const AudioUnitEvent& event);

    // Hands the event to every matching registration of every listener but the sender.
    // fallbackValue is used when reading a value change from the unit fails.
    void Notify(AUListenerBase* sender, const AudioUnitEvent& event, AudioUnitParameterValue fallbackValue);

    // Listeners created and not yet disposed of.
    std::size_t ListenerCount();

private:
    ListenerRegistry() = default;

    struct Registration {
        void* object;
        AudioUnitEvent event;
    };
    struct Entry {
        std::shared_ptr<AUListenerBase> listener;
        std::vector<Registration> registrations;
    };
    using PropertyKey = std::pair<AudioUnit, AudioUnitPropertyID>;

    Entry* Find(AUListenerBase* listener); // registry locked
    // Hook mutex held: counts one more (or one fewer) registration of the property and
    // installs (removes) the unit's property listener at the first (last).
    OSStatus RetainPropertyHook(const AudioUnitProperty& property);
    void ReleasePropertyHook(const AudioUnitProperty& property);

    static void PropertyChanged(void* refCon, AudioUnit unit, AudioUnitPropertyID property, AudioUnitScope scope,
                                AudioUnitElement element);

    // Lock order: mHookMutex before mMutex. Callbacks run with neither held.
    std::mutex mHookMutex;
    std::map<PropertyKey, int> mPropertyHooks; // guarded by mHookMutex
    std::mutex mMutex;
    std::vector<Entry> mEntries;               // creation order; guarded by mMutex
};
