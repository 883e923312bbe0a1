// One element of a scope: its indexed parameters and its name.
#pragma once

#include <AudioUnit/AudioUnit.h>
#include <CoreFoundation/CFRef.h>

#include <atomic>
#include <memory>
#include <mutex>

class AUBase;

class AUElement {
public:
    explicit AUElement(AUBase* audioUnit);
    virtual ~AUElement();
    AUElement(const AUElement&) = delete;
    AUElement& operator=(const AUElement&) = delete;

    AUBase* GetAudioUnit() const { return mAudioUnit; }

    // Makes identifiers 0 to count - 1, all 0. Construction time only: it replaces the
    // store that other threads read.
    void UseIndexedParameters(UInt32 count);
    UInt32 GetNumberOfParameters() const { return mNumberOfParameters; }
    bool HasParameterID(AudioUnitParameterID id) const { return id < mNumberOfParameters; }
    // Lock-free from any thread, the render thread included. An identifier outside the
    // store reads 0 and is not written; the boundary checks HasParameterID first.
    AudioUnitParameterValue GetParameter(AudioUnitParameterID id) const {
        return id < mNumberOfParameters ? mParameters[id].load(std::memory_order_relaxed) : 0.0f;
    }
    void SetParameter(AudioUnitParameterID id, AudioUnitParameterValue value) {
        if (id < mNumberOfParameters) mParameters[id].store(value, std::memory_order_relaxed);
    }

    // The element keeps its own copy of the name; null clears it. Not for the render thread.
    void SetName(CFStringRef name);
    // A new reference to the name (null when unnamed).
    CFRef<CFStringRef> CopyName() const;
    bool HasName() const;

private:
    AUBase* mAudioUnit;
    UInt32 mNumberOfParameters = 0;
    std::unique_ptr<std::atomic<AudioUnitParameterValue>[]> mParameters;
    mutable std::mutex mNameMutex;
    CFRef<CFStringRef> mName;
};
