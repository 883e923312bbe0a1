// Opens Tarvokinelle.component from the build tree through the Host library.
#pragma once

#include <AudioToolbox/AudioUnitUtilities.h>
#include <Host/AudioUnitInstance.h>
#include <Host/ComponentBundle.h>
#include <Host/StatusName.h>
#include <Host/StreamFormat.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

class ComponentFixture : public ::testing::Test {
protected:
    static std::shared_ptr<Host::ComponentBundle> Bundle()
    {
        static std::shared_ptr<Host::ComponentBundle> bundle = [] {
            std::string error;
            auto opened = Host::ComponentBundle::Open(TK_INSTRUMENT_BUNDLE, &error);
            EXPECT_TRUE(opened) << error;
            return opened;
        }();
        return bundle;
    }

    void SetUp() override
    {
        auto bundle = Bundle();
        ASSERT_TRUE(bundle);
        const ComponentDescription match{kAudioUnitType_MusicDevice, FourCC("tkvl"), FourCC("Pldv"), 0, 0};
        const Host::ComponentInfo* info = bundle->Find(match);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->name, "Plondavertisk: Tarvokinelle");
        ASSERT_EQ(Host::AudioUnitInstance::Open(bundle, *info, &instance), noErr);
    }

    OSStatus Configure(UInt32 channels = 2, UInt32 maxFrames = 512, bool interleaved = false)
    {
        OSStatus status = instance->SetStreamFormat(Host::MakeFloatStreamFormat(44100.0, channels, interleaved));
        if (status == noErr)
            status = instance->SetMaximumFramesPerSlice(maxFrames);
        if (status == noErr)
            status = instance->Initialize();
        return status;
    }

    // Stored and announced, as the editor sets a parameter.
    void Announce(AudioUnitParameterID id, float value)
    {
        const AudioUnitParameter parameter{instance->Unit(), id, kAudioUnitScope_Global, 0};
        ASSERT_EQ(AUParameterSet(nullptr, nullptr, &parameter, value, 0), noErr) << id;
    }

    // Every section of every pad on: poly voices, distortion, filter with both
    // modulation slots, LFO2 retriggered by notes, Env2 held until note-off.
    void EverySectionOn()
    {
        for (UInt32 pad = 0; pad < 3; ++pad) {
            const UInt32 base = pad * 99;
            Announce(base + 7, 1);          // poly
            Announce(base + 28, 1);         // Env2 trigger mode: hold
            Announce(base + 22, 0.005f);    // Env2 attack
            Announce(base + 47, 1);         // LFO2 on
            Announce(base + 48, pad + 1.0f);
            Announce(base + 50, 6.5f);      // LFO2 rate
            Announce(base + 55, 1);         // LFO2 retrigger
            Announce(base + 56, 1);         // distortion on
            Announce(base + 58, 1.0f + pad); // its pre-filter
            Announce(base + 60, pad == 1 ? 1.0f : 0.0f);
            Announce(base + 61, 0.7f);
            Announce(base + 62, 0.4f);
            Announce(base + 63, 0.6f);
            Announce(base + 64, 0.6f);
            Announce(base + 65, 1);         // filter on
            Announce(base + 66, pad);       // low-pass, high-pass, band-pass
            Announce(base + 68, 1800.0f);
            Announce(base + 69, 0.4f);
            Announce(base + 71, 1);         // Env2
            Announce(base + 72, 0.5f);
            Announce(base + 73, 0);         // LFO2
            Announce(base + 74, 0.4f);
        }
    }

    std::unique_ptr<Host::AudioUnitInstance> instance;
};
