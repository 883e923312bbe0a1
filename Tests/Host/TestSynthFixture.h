// Opens the test instrument from its bundle in the build tree through the Host library.
#pragma once

#include "TestSynthProperties.h"

#include <Host/AudioUnitInstance.h>
#include <Host/ComponentBundle.h>
#include <Host/OfflineRenderer.h>
#include <Host/StatusName.h>
#include <Host/StreamFormat.h>

#include <TestSupport/StatusChecks.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Shares one opened bundle among the tests of a process, while each call of OpenInstance gives a
// separate instance owned by the caller.
class TestSynthFixture : public ::testing::Test {
protected:
    static std::shared_ptr<Host::ComponentBundle> Bundle() {
        // The static runs its initialiser once, on the first call. A failed open is kept as well:
        // later calls return null without trying again.
        static std::shared_ptr<Host::ComponentBundle> bundle = [] {
            std::string error;
            auto opened = Host::ComponentBundle::Open(TEST_SYNTH_BUNDLE, &error);
            EXPECT_TRUE(opened) << error;
            return opened;
        }();
        return bundle;
    }

    // Returns a value, which rules out the ASSERT_ macros; failures are recorded with EXPECT_ and
    // a missing bundle or component yields null, so a test must check the result before using it.
    static std::unique_ptr<Host::AudioUnitInstance> OpenInstance() {
        auto bundle = Bundle();
        if (!bundle) return nullptr;
        const ComponentDescription match{TestSynthIDs::kType, TestSynthIDs::kSubType, TestSynthIDs::kManufacturer, 0, 0};
        const Host::ComponentInfo* info = bundle->Find(match);
        EXPECT_NE(info, nullptr);
        if (!info) return nullptr;
        std::unique_ptr<Host::AudioUnitInstance> instance;
        const OSStatus status = Host::AudioUnitInstance::Open(bundle, *info, &instance);
        EXPECT_EQ(status, noErr) << Host::DescribeStatus(status);
        return instance;
    }

    // Output format and block length, then Initialize.
    static OSStatus Configure(Host::AudioUnitInstance& instance, Float64 sampleRate, UInt32 channels,
                              bool interleaved, UInt32 maxFrames) {
        // The first step that fails ends the sequence and its status is returned, so Initialize
        // runs only with both settings accepted.
        OSStatus status = instance.SetStreamFormat(Host::MakeFloatStreamFormat(sampleRate, channels, interleaved));
        if (status != noErr) return status;
        status = instance.SetMaximumFramesPerSlice(maxFrames);
        if (status != noErr) return status;
        return instance.Initialize();
    }
};

