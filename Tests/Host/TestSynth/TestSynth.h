// The host tests' instrument: eight sine voices on the instrument base, mono or stereo
// output, three parameters, a few custom properties and a parameter listener of its
// own (no run loop, interval 0) on kParam_Watched while initialised.
#pragma once

#include "TestSynthVoice.h"

#include <AUBase/AUMonotimbralInstrumentBase.h>
#include <AudioToolbox/AudioToolbox.h>

#include <array>
#include <atomic>

class TestSynth : public AUMonotimbralInstrumentBase {
public:
    static constexpr UInt32 kNumVoices = 8;

    explicit TestSynth(ComponentInstance instance);
    ~TestSynth() override;

    OSStatus Initialize() override;
    void Cleanup() override;
    OSStatus Version() override;
    OSStatus Render(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                    UInt32 inNumberFrames) override;

    OSStatus GetParameterInfo(AudioUnitScope inScope, AudioUnitParameterID inParameterID,
                              AudioUnitParameterInfo& outParameterInfo) override;
    OSStatus GetPropertyInfo(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                             UInt32& outDataSize, Boolean& outWritable) override;
    OSStatus GetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                         void* outData) override;
    OSStatus SetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                         const void* inData, UInt32 inDataSize) override;

private:
    static void ParameterListenerCallback(void* inRefCon, void* inObject, const AudioUnitParameter* inParameter,
                                          AudioUnitParameterValue inValue);

    std::array<TestSynthVoice, kNumVoices> mVoices;
    AUParameterListenerRef mParameterListener = nullptr;
    std::atomic<AudioUnitParameterValue> mListenedValue{0.0f};
    std::atomic<UInt32> mListenerCalls{0};
    std::atomic<UInt32> mLabel{0};
};
