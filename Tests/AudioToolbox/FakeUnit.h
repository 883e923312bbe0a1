// A minimal audio unit reached through a real component entry: sixteen global
// parameters (values kept within 0 to 100), one writable custom property that is
// announced to property listeners, and the property-listener selectors. Enough to
// drive the listener services without an instrument.
#pragma once

#include <AudioUnit/AudioUnit.h>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

class FakeUnit {
public:
    static constexpr UInt32 kParameterCount = 16;
    static constexpr AudioUnitParameterValue kMaxValue = 100.0f;
    static constexpr AudioUnitPropertyID kCustomProperty = 0x10040;
    static constexpr AudioUnitPropertyID kOtherProperty = 0x10041;
    // Property-listener registrations for this identifier are refused.
    static constexpr AudioUnitPropertyID kUnlistenableProperty = 0x10099;

    static OSStatus Entry(ComponentParameters* params, void* storage);

    // Opens an instance through the entry; null when the open fails.
    static AudioUnit Open();
    static FakeUnit* From(AudioUnit unit) { return static_cast<FakeUnit*>(GetComponentInstanceStorage(unit)); }

    // Property listeners currently installed on the unit.
    std::size_t PropertyListenerCount() const;
    // Announces a change of the property to the installed listeners (as a unit does
    // after a successful set).
    void PropertyChanged(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element);

    int GetParameterCalls() const { return mGetParameterCalls.load(); }

private:
    explicit FakeUnit(AudioUnit instance) : mInstance(instance) {}
    OSStatus Dispatch(const ComponentParameters& params);

    struct PropertyListener {
        AudioUnitPropertyID id;
        AudioUnitPropertyListenerProc proc;
        void* userData;
    };

    AudioUnit mInstance;
    std::array<std::atomic<AudioUnitParameterValue>, kParameterCount> mValues{};
    std::atomic<UInt32> mCustomValue{0};
    mutable std::mutex mListenersMutex;
    std::vector<PropertyListener> mListeners;
    std::atomic<int> mGetParameterCalls{0};
};
