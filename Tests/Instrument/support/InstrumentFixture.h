// Opens the instrument with the stand-in voices through the Host library, and
// reaches the instrument object behind the instance for what only it can show.
#pragma once

#include "TestDrumVoice.h"

#include "PadParameterIndex.h"
#include "Tarvokinelle.h"

#include <AudioToolbox/AudioUnitUtilities.h>

#include <AUBase/AUComponentEntry.h>
#include <Host/AudioUnitInstance.h>
#include <Host/MidiScheduler.h>
#include <Host/OfflineRenderer.h>
#include <Host/StatusName.h>
#include <Host/StreamFormat.h>

#include <TestSupport/StatusChecks.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class TestTarvokinelle : public Tarvokinelle {
public:
    explicit TestTarvokinelle(ComponentInstance instance) : Tarvokinelle(instance, std::make_unique<TestVoicePool>()) {}
    TestVoicePool& Pool() { return static_cast<TestVoicePool&>(Voices()); }
    using Tarvokinelle::ApplyPadParameters;
    using Tarvokinelle::PadDistortion;
    using Tarvokinelle::PadEnv2;
    using Tarvokinelle::PadFilter;
    using Tarvokinelle::PadLFO2;
};

extern "C" inline OSStatus TestTarvokinelleEntry(ComponentParameters* params, void* storage)
{
    return AUComponentEntry<TestTarvokinelle>(params, storage);
}

class InstrumentFixture : public ::testing::Test {
protected:
    static constexpr ComponentDescription kDescription{kAudioUnitType_MusicDevice, FourCC("tkvl"), FourCC("Pldv"), 0,
                                                       0};

    void SetUp() override { Open(); }

    void Open()
    {
        renderer.reset();
        instance.reset();
        ASSERT_NOERR(Host::AudioUnitInstance::OpenWithEntry(&TestTarvokinelleEntry, kDescription, &instance));
        object = dynamic_cast<TestTarvokinelle*>(
            static_cast<ComponentBase*>(GetComponentInstanceStorage(instance->Unit())));
        ASSERT_NE(object, nullptr);
    }

    OSStatus Configure(UInt32 channels = 2, bool interleaved = false, UInt32 maxFrames = 512,
                       Float64 sampleRate = 44100.0)
    {
        OSStatus status = instance->SetStreamFormat(Host::MakeFloatStreamFormat(sampleRate, channels, interleaved));
        if (status != noErr)
            return status;
        status = instance->SetMaximumFramesPerSlice(maxFrames);
        if (status != noErr)
            return status;
        return instance->Initialize();
    }

    void SetParameter(AudioUnitParameterID id, float value) { EXPECT_NOERR(instance->SetParameter(id, value)); }
    float GetParameter(AudioUnitParameterID id)
    {
        float value = -12345.0f;
        EXPECT_NOERR(instance->GetParameter(id, &value));
        return value;
    }

    // Renders one block of frames through the audio-unit call and returns its status.
    OSStatus RenderBlock(UInt32 frames)
    {
        if (!renderer) {
            renderer = std::make_unique<Host::OfflineRenderer>(*instance, scheduler, 0);
            const OSStatus status = renderer->Prepare();
            if (status != noErr)
                return status;
            renderer->SetRunsRunLoop(false);
        }
        return renderer->RenderBlock(frames);
    }

    // The samples of a channel of the last rendered block, as the instance's own
    // output buffers hold them (valid even for a render that reported an error).
    std::vector<float> OutputChannel(UInt32 channel, UInt32 frames)
    {
        std::vector<float> samples(frames);
        AUOutputElement* output = object->GetOutput(0);
        const bool interleaved = output->IsInterleaved();
        const Float32* data = output->GetChannelData(interleaved ? 0 : channel);
        for (UInt32 i = 0; i < frames; ++i)
            samples[i] = interleaved ? data[2 * i + channel] : data[i];
        return samples;
    }

    void NoteOn(UInt8 channel, UInt8 note, UInt8 velocity, UInt32 frame)
    {
        EXPECT_NOERR(instance->MIDIEvent(0x90u | channel, note, velocity, frame));
    }
    void NoteOff(UInt8 channel, UInt8 note, UInt32 frame)
    {
        EXPECT_NOERR(instance->MIDIEvent(0x80u | channel, note, 0, frame));
    }

    // Pad 0's Env2 made short and one-shot (announced, so the listener passes it
    // on), triggered from this thread, which renders, and rendered until it has
    // run out. Returns the Env2 blocks, pad 0's first.
    const double* RunOutAShortEnv2()
    {
        for (const UInt32 index : {PadParameter::kEnv2DecayTime, PadParameter::kEnv2ReleaseTime}) {
            const AudioUnitParameter parameter{instance->Unit(), index, kAudioUnitScope_Global, 0};
            EXPECT_NOERR(AUParameterSet(nullptr, nullptr, &parameter, 0.001f, 0));
        }
        EXPECT_NOERR(RenderBlock(512)); // the settings reach the envelope here
        NoteOn(0, 36, 100, 0);          // and are used from this trigger on
        for (int i = 0; i < 4; ++i)
            EXPECT_NOERR(RenderBlock(512));
        return object->GetVoiceRenderResources().env2Blocks;
    }

    // Voices of the pool that sound, as pitches.
    std::vector<UInt32> SoundingPitches()
    {
        std::vector<UInt32> pitches;
        for (UInt32 v = 0; v < 8; ++v) {
            const TestDrumVoice& voice = object->Pool().Voice(v);
            if (voice.IsSounding())
                pitches.push_back(static_cast<UInt32>(voice.GetPitch()));
        }
        std::sort(pitches.begin(), pitches.end());
        return pitches;
    }

    std::unique_ptr<Host::AudioUnitInstance> instance;
    TestTarvokinelle* object = nullptr;
    Host::MidiScheduler scheduler;
    std::unique_ptr<Host::OfflineRenderer> renderer;
};
