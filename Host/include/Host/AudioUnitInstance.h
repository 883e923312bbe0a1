// One open instance of a component: opened through the component's entry, closed by
// the destructor (uninitialised first when needed). Thin, status-returning wrappers
// of the audio-unit calls a host makes on the main thread.
#pragma once

#include <Host/ComponentBundle.h>

#include <AudioUnit/AudioUnit.h>
#include <CoreFoundation/CFRef.h>

#include <memory>
#include <vector>

namespace Host {

class AudioUnitInstance {
public:
    // Opens an instance of the component (which the bundle lists). The entry's status
    // when the open fails.
    static OSStatus Open(std::shared_ptr<ComponentBundle> bundle, const ComponentInfo& component,
                         std::unique_ptr<AudioUnitInstance>* outInstance);
    // Opens an instance from a bare entry (components linked into the host or a test).
    static OSStatus OpenWithEntry(ComponentRoutine entry, const ComponentDescription& description,
                                  std::unique_ptr<AudioUnitInstance>* outInstance);

    ~AudioUnitInstance();
    AudioUnitInstance(const AudioUnitInstance&) = delete;
    AudioUnitInstance& operator=(const AudioUnitInstance&) = delete;

    AudioUnit Unit() const { return mUnit; }
    const ComponentDescription& Description() const { return mDescription; }

    // Lifecycle.
    OSStatus Initialize();
    OSStatus Uninitialize();
    bool IsInitialized() const { return mInitialized; }

    // Output bus formats and block length (before Initialize).
    OSStatus SetStreamFormat(const AudioStreamBasicDescription& format, AudioUnitScope scope = kAudioUnitScope_Output,
                             AudioUnitElement element = 0);
    OSStatus GetStreamFormat(AudioStreamBasicDescription* format, AudioUnitScope scope = kAudioUnitScope_Output,
                             AudioUnitElement element = 0) const;
    OSStatus SetMaximumFramesPerSlice(UInt32 frames);
    OSStatus GetMaximumFramesPerSlice(UInt32* frames) const;

    // Parameters.
    OSStatus SetParameter(AudioUnitParameterID id, AudioUnitParameterValue value,
                          AudioUnitScope scope = kAudioUnitScope_Global, AudioUnitElement element = 0,
                          UInt32 bufferOffset = 0);
    OSStatus GetParameter(AudioUnitParameterID id, AudioUnitParameterValue* value,
                          AudioUnitScope scope = kAudioUnitScope_Global, AudioUnitElement element = 0) const;
    OSStatus GetParameterList(std::vector<AudioUnitParameterID>* ids,
                              AudioUnitScope scope = kAudioUnitScope_Global) const;
    // The caller releases info->cfNameString when kAudioUnitParameterFlag_CFNameRelease is set.
    OSStatus GetParameterInfo(AudioUnitParameterID id, AudioUnitParameterInfo* info,
                              AudioUnitScope scope = kAudioUnitScope_Global) const;

    // Properties.
    OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, UInt32* size,
                             bool* writable) const;
    OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data,
                         UInt32* size) const;
    OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const void* data,
                         UInt32 size);
    // A fixed-size property; the get fails with kAudioUnitErr_InvalidPropertyValue when
    // the unit writes fewer bytes than the value has.
    template <typename T>
    OSStatus GetPropertyValue(AudioUnitPropertyID id, T* value, AudioUnitScope scope = kAudioUnitScope_Global,
                              AudioUnitElement element = 0) const {
        UInt32 size = sizeof(T);
        const OSStatus status = GetProperty(id, scope, element, value, &size);
        if (status != noErr) return status;
        return size == sizeof(T) ? noErr : kAudioUnitErr_InvalidPropertyValue;
    }
    template <typename T>
    OSStatus SetPropertyValue(AudioUnitPropertyID id, const T& value, AudioUnitScope scope = kAudioUnitScope_Global,
                              AudioUnitElement element = 0) {
        return SetProperty(id, scope, element, &value, sizeof(T));
    }

    // Saved state (the class-info property list).
    OSStatus SaveState(CFRef<CFPropertyListRef>* state) const;
    OSStatus RestoreState(CFPropertyListRef state);

    // MIDI for the next render, at a frame offset inside it.
    OSStatus MIDIEvent(UInt32 status, UInt32 data1, UInt32 data2, UInt32 offsetSampleFrame);
    OSStatus Reset(AudioUnitScope scope = kAudioUnitScope_Global, AudioUnitElement element = 0);

private:
    AudioUnitInstance(AudioUnit unit, std::shared_ptr<ComponentBundle> bundle, const ComponentDescription& description)
        : mUnit(unit), mBundle(std::move(bundle)), mDescription(description) {}

    AudioUnit mUnit;
    std::shared_ptr<ComponentBundle> mBundle; // keeps the executable's bundle while open
    ComponentDescription mDescription;
    bool mInitialized = false;
};

} // namespace Host
