/*
 * Implements an instrument whose inner workings a host can observe from outside. Audio comes from
 * the base class driving the voices, while custom properties report what the instrument's own
 * parameter listener received: the callback stores into atomics and GetProperty reads them back.
 * The constructor sets up the parameters, Initialize hands over the voices and starts the
 * listener, and Cleanup takes the listener down. Property requests not answered here go on to the
 * base class.
 */
#include "TestSynth.h"

#include "TestSynthProperties.h"

#include <AUBase/AUComponentEntry.h>

#include <cstring>

using namespace TestSynthIDs;

namespace {

constexpr Float32 kQuad[4] = {1.0f, 2.0f, 3.0f, 4.0f};

struct ParameterSpec {
    const char* name;
    AudioUnitParameterValue min, max, defaultValue;
};
// Indexed by parameter ID, so the rows must stay in the order of the kParam_ constants; the
// constructor and GetParameterInfo both read it that way.
constexpr ParameterSpec kParameters[kNumberOfParameters] = {
    {"Gain", 0.0f, 1.0f, kDefaultGain},
    {"Watched", 0.0f, 100.0f, 0.0f},
    {"Other", 0.0f, 100.0f, 0.0f},
};

} // namespace

TestSynth::TestSynth(ComponentInstance instance) : AUMonotimbralInstrumentBase(instance, 0, 1) {
    // The global element must exist before Globals() can take the parameters and their defaults.
    CreateElements();
    Globals()->UseIndexedParameters(kNumberOfParameters);
    for (AudioUnitParameterID id = 0; id < kNumberOfParameters; ++id)
        Globals()->SetParameter(id, kParameters[id].defaultValue);
}

TestSynth::~TestSynth() = default;

OSStatus TestSynth::Version() { return static_cast<OSStatus>(kVersion); }

OSStatus TestSynth::Render(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                           UInt32 inNumberFrames) {
    const OSStatus status = AUMonotimbralInstrumentBase::Render(ioActionFlags, inTimeStamp, inNumberFrames);
    // Looked at only after the base class has rendered, so the error comes with a finished block:
    // 49.9 still answers noErr, 50 does not. A failure of the base class is passed on unchanged.
    if (status == noErr && Globals()->GetParameter(TestSynthIDs::kParam_Other) >= 50.0f)
        return kAudioUnitErr_InvalidElement;
    return status;
}

OSStatus TestSynth::Initialize() {
    const UInt32 channels = GetOutput(0)->NumberChannels();
    // Refused ahead of the base initialisation, so a wrong channel count leaves nothing to undo.
    if (channels != 1 && channels != 2) return kAudioUnitErr_FormatNotSupported;
    const OSStatus status = AUMonotimbralInstrumentBase::Initialize();
    if (status != noErr) return status;
    // The base class knows the voices only as SynthNote, so it needs the size of the derived type
    // to step through the array. The array is a member and stays owned by the instrument.
    SetNotes(kNumVoices, kNumVoices, mVoices.data(), sizeof(TestSynthVoice));

    // The instrument itself is the callback's context, so the listener must not outlive it.
    // Initialisation succeeds even when no listener could be created; the pointer then stays null.
    if (AUListenerCreate(&TestSynth::ParameterListenerCallback, this, nullptr, nullptr, 0.0f, &mParameterListener) ==
        noErr) {
        const AudioUnitParameter watched{GetComponentInstance(), kParam_Watched, kAudioUnitScope_Global, 0};
        AUListenerAddParameter(mParameterListener, nullptr, &watched);
    }
    return noErr;
}

void TestSynth::Cleanup() {
    // Null when no listener was created or it is already disposed of. Resetting it keeps a second
    // Cleanup from disposing of the same listener twice.
    if (mParameterListener) {
        AUListenerDispose(mParameterListener);
        mParameterListener = nullptr;
    }
    AUMonotimbralInstrumentBase::Cleanup();
}

void TestSynth::ParameterListenerCallback(void* inRefCon, void*, const AudioUnitParameter* inParameter,
                                          AudioUnitParameterValue inValue) {
    auto* self = static_cast<TestSynth*>(inRefCon);
    if (inParameter->mParameterID != kParam_Watched) return;
    // The value is stored before the count goes up, so a reader that first sees the new count and
    // then asks for the value gets this one or a later one.
    self->mListenedValue.store(inValue);
    self->mListenerCalls.fetch_add(1);
}

OSStatus TestSynth::GetParameterInfo(AudioUnitScope inScope, AudioUnitParameterID inParameterID,
                                     AudioUnitParameterInfo& outParameterInfo) {
    if (inScope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
    if (inParameterID >= kNumberOfParameters) return kAudioUnitErr_InvalidParameter;
    const ParameterSpec& spec = kParameters[inParameterID];
    // Clearing the whole structure also supplies the name's terminator, since the copy below stops
    // one byte short of the array.
    outParameterInfo = AudioUnitParameterInfo{};
    std::strncpy(outParameterInfo.name, spec.name, sizeof outParameterInfo.name - 1);
    outParameterInfo.unit = kAudioUnitParameterUnit_Generic;
    outParameterInfo.minValue = spec.min;
    outParameterInfo.maxValue = spec.max;
    outParameterInfo.defaultValue = spec.defaultValue;
    outParameterInfo.flags = kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable;
    return noErr;
}

OSStatus TestSynth::GetPropertyInfo(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                    UInt32& outDataSize, Boolean& outWritable) {
    if (inScope == kAudioUnitScope_Global && inElement == 0) {
        switch (inID) {
        case kProperty_ListenedValue: outDataSize = sizeof(Float32); outWritable = false; return noErr;
        case kProperty_ListenerCalls: outDataSize = sizeof(UInt32); outWritable = false; return noErr;
        case kProperty_Label: outDataSize = sizeof(UInt32); outWritable = true; return noErr;
        // Four Float32 values, 16 bytes; GetProperty copies exactly as many.
        case kProperty_Quad: outDataSize = sizeof kQuad; outWritable = false; return noErr;
        default: break;
        }
    }
    return AUMonotimbralInstrumentBase::GetPropertyInfo(inID, inScope, inElement, outDataSize, outWritable);
}

OSStatus TestSynth::GetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                void* outData) {
    if (inScope == kAudioUnitScope_Global && inElement == 0) {
        switch (inID) {
        case kProperty_ListenedValue: {
            const Float32 value = mListenedValue.load();
            // Copied bytewise, so the caller's buffer need not be aligned for a Float32.
            std::memcpy(outData, &value, sizeof value);
            return noErr;
        }
        case kProperty_ListenerCalls: {
            const UInt32 value = mListenerCalls.load();
            std::memcpy(outData, &value, sizeof value);
            return noErr;
        }
        case kProperty_Label: {
            const UInt32 value = mLabel.load();
            std::memcpy(outData, &value, sizeof value);
            return noErr;
        }
        // No buffer size is passed in, so outData must have room for the full 16 bytes.
        case kProperty_Quad: std::memcpy(outData, kQuad, sizeof kQuad); return noErr;
        default: break;
        }
    }
    return AUMonotimbralInstrumentBase::GetProperty(inID, inScope, inElement, outData);
}

OSStatus TestSynth::SetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                const void* inData, UInt32 inDataSize) {
    // Scope, element and data are checked in that order, and the label changes only when all three
    // pass. A size other than 4 bytes is refused, larger ones included.
    if (inID == kProperty_Label) {
        if (inScope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
        if (inElement != 0) return kAudioUnitErr_InvalidElement;
        if (!inData || inDataSize != sizeof(UInt32)) return kAudioUnitErr_InvalidPropertyValue;
        UInt32 value = 0;
        std::memcpy(&value, inData, sizeof value);
        mLabel.store(value);
        return noErr;
    }
    return AUMonotimbralInstrumentBase::SetProperty(inID, inScope, inElement, inData, inDataSize);
}

// C linkage and default visibility export the entry under its plain name, so it can be looked up
// in the loaded binary.
extern "C" __attribute__((visibility("default"))) OSStatus TestSynthEntry(ComponentParameters* params,
                                                                          void* storage) {
    return AUComponentEntry<TestSynth>(params, storage);
}
