/*
 * Answers component calls as a small audio unit whose state the tests can inspect. Open creates
 * the component instance, and the open call that reaches Entry attaches a new object as its
 * storage; later calls find that object through the storage and go to Dispatch, until the close
 * call deletes it. Parameter values, the property value and the call counter are atomics, while
 * the listener list has a mutex, so calls may come from several threads. A successful property set
 * ends in PropertyChanged, which calls the matching listeners on the setting thread.
 */
#include "FakeUnit.h"

#include <algorithm>
#include <cstring>

AudioUnit FakeUnit::Open() {
    const ComponentDescription description{kAudioUnitType_MusicDevice, FourCC("fake"), FourCC("Tkte"), 0, 0};
    AudioUnit unit = nullptr;
    if (OpenAComponentWithEntry(&FakeUnit::Entry, &description, &unit) != noErr) return nullptr;
    return unit;
}

OSStatus FakeUnit::Entry(ComponentParameters* params, void* storage) {
    if (!params) return kAudio_ParamError;
    // Open comes before the storage check because no object exists yet: this call creates it.
    if (params->what == kComponentOpenSelect) {
        auto instance = ComponentParamTo<ComponentInstance>(params->params[0]);
        SetComponentInstanceStorage(instance, new FakeUnit(instance));
        return noErr;
    }
    auto* unit = static_cast<FakeUnit*>(storage);
    if (!unit) return badComponentInstance;
    if (params->what == kComponentCloseSelect) {
        delete unit;
        return noErr;
    }
    return unit->Dispatch(*params);
}

OSStatus FakeUnit::Dispatch(const ComponentParameters& params) {
    const auto& p = params.params;
    switch (params.what) {
    case kAudioUnitGetParameterSelect: {
        // Counted before the checks, so refused reads count too.
        ++mGetParameterCalls;
        const auto id = ComponentParamTo<AudioUnitParameterID>(p[0]);
        const auto scope = ComponentParamTo<AudioUnitScope>(p[1]);
        auto* out = ComponentParamTo<AudioUnitParameterValue*>(p[3]);
        if (!out) return kAudio_ParamError;
        if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
        if (id >= kParameterCount) return kAudioUnitErr_InvalidParameter;
        *out = mValues[id].load();
        return noErr;
    }
    case kAudioUnitSetParameterSelect: {
        const auto id = ComponentParamTo<AudioUnitParameterID>(p[0]);
        const auto scope = ComponentParamTo<AudioUnitScope>(p[1]);
        const auto value = ComponentParamTo<Float32>(p[3]);
        if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
        if (id >= kParameterCount) return kAudioUnitErr_InvalidParameter;
        // An out-of-range value is stored clamped and still answered with noErr: 150 becomes 100,
        // which a caller learns only by reading it back.
        mValues[id].store(std::clamp(value, 0.0f, kMaxValue));
        return noErr;
    }
    case kAudioUnitSetPropertySelect: {
        const auto id = ComponentParamTo<AudioUnitPropertyID>(p[0]);
        const auto scope = ComponentParamTo<AudioUnitScope>(p[1]);
        const auto element = ComponentParamTo<AudioUnitElement>(p[2]);
        const auto* data = ComponentParamTo<const void*>(p[3]);
        const auto size = ComponentParamTo<UInt32>(p[4]);
        if (id != kCustomProperty && id != kOtherProperty) return kAudioUnitErr_InvalidProperty;
        if (!data || size < sizeof(UInt32)) return kAudio_ParamError;
        UInt32 value = 0;
        // Only the first four bytes are used; longer data is accepted. Both writable properties
        // share the one stored value.
        std::memcpy(&value, data, sizeof value);
        mCustomValue.store(value);
        PropertyChanged(id, scope, element);
        return noErr;
    }
    case kAudioUnitAddPropertyListenerSelect: {
        const auto id = ComponentParamTo<AudioUnitPropertyID>(p[0]);
        const auto proc = ComponentParamTo<AudioUnitPropertyListenerProc>(p[1]);
        auto* userData = ComponentParamTo<void*>(p[2]);
        if (!proc) return kAudio_ParamError;
        if (id == kUnlistenableProperty) return kAudioUnitErr_InvalidProperty;
        std::lock_guard<std::mutex> lock(mListenersMutex);
        // A repeated registration is stored again, so the listener count reveals a caller that
        // registers twice.
        mListeners.push_back(PropertyListener{id, proc, userData});
        return noErr;
    }
    case kAudioUnitRemovePropertyListenerWithUserDataSelect: {
        const auto id = ComponentParamTo<AudioUnitPropertyID>(p[0]);
        const auto proc = ComponentParamTo<AudioUnitPropertyListenerProc>(p[1]);
        auto* userData = ComponentParamTo<void*>(p[2]);
        std::lock_guard<std::mutex> lock(mListenersMutex);
        // Removes every exact match, and finding none is still a success.
        std::erase_if(mListeners, [&](const PropertyListener& listener) {
            return listener.id == id && listener.proc == proc && listener.userData == userData;
        });
        return noErr;
    }
    default:
        return badComponentSelector;
    }
}

std::size_t FakeUnit::PropertyListenerCount() const {
    std::lock_guard<std::mutex> lock(mListenersMutex);
    return mListeners.size();
}

void FakeUnit::PropertyChanged(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element) {
    // The listeners are called from a copy with the mutex released, so a callback may add or
    // remove listeners without deadlocking. One removed during the announcement can still be
    // called from the copy.
    std::vector<PropertyListener> listeners;
    {
        std::lock_guard<std::mutex> lock(mListenersMutex);
        listeners = mListeners;
    }
    for (const PropertyListener& listener : listeners)
        if (listener.id == id) listener.proc(listener.userData, mInstance, id, scope, element);
}
