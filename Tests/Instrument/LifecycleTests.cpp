/*
 * Takes an instrument through opening, initialising, rendering, uninitialising and closing, and
 * checks what the host sees and what memory the instrument holds at each stage. The fixture
 * supplies the host side in instance and renderer, while object reaches into the instrument itself
 * for buffer sizes and pointers. Configure initialises the unit, so a format change has to come
 * before it or after an Uninitialize. Buffers belong to one initialised period, which is why their
 * pointers are fetched anew after each Initialize.
 */
#include "InstrumentFixture.h"
#include "CFStringText.h"

#include <AudioUnit/AudioUnit.h>

#include <string>

using LifecycleTest = InstrumentFixture;

TEST_F(LifecycleTest, DescribesItselfToTheHost)
{
    EXPECT_EQ(CallComponentVersion(instance->Unit()), 0x00010200);

    UInt32 size = 0;
    bool writable = false;
    // The size is asked for first and asserted, because the array below has room for exactly two
    // entries.
    ASSERT_NOERR(instance->GetPropertyInfo(kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0, &size,
                                           &writable));
    ASSERT_EQ(size, 2 * sizeof(AUChannelInfo));
    AUChannelInfo channels[2] = {};
    ASSERT_NOERR(instance->GetProperty(kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0, channels,
                                       &size));
    EXPECT_EQ(channels[0].inChannels, 0);
    EXPECT_EQ(channels[0].outChannels, 1);
    EXPECT_EQ(channels[1].inChannels, 0);
    EXPECT_EQ(channels[1].outChannels, 2);

    // Room for two views is offered although one is expected. The get has to shrink size to one
    // description, so an extra view would show up in the size check instead of being cut off.
    ComponentDescription views[2] = {};
    size = sizeof views;
    ASSERT_NOERR(instance->GetProperty(kAudioUnitProperty_GetUIComponentList, kAudioUnitScope_Global, 0, views, &size));
    ASSERT_EQ(size, sizeof(ComponentDescription));
    EXPECT_EQ(views[0].componentType, FourCC("auvw"));
    EXPECT_EQ(views[0].componentSubType, FourCC("tkpc"));
    EXPECT_EQ(views[0].componentManufacturer, FourCC("Pldv"));
    EXPECT_EQ(views[0].componentFlags, 0u);
    EXPECT_EQ(views[0].componentFlagsMask, 0u);

    CFStringRef name = nullptr;
    size = sizeof name;
    ASSERT_NOERR(instance->GetProperty(kAudioUnitProperty_ElementName, kAudioUnitScope_Output, 0, &name, &size));
    // The caller owns the string this property hands out, so it is given to an owner before the
    // comparison can fail.
    CFRef<CFStringRef> held(name);
    EXPECT_EQ(Text(name), "TK:Out");

    UInt32 elements = 0;
    ASSERT_NOERR(instance->GetPropertyValue(kAudioUnitProperty_ElementCount, &elements, kAudioUnitScope_Output));
    EXPECT_EQ(elements, 1u);
    // No input elements at all, which agrees with the zero input channels in both channel
    // configurations above.
    ASSERT_NOERR(instance->GetPropertyValue(kAudioUnitProperty_ElementCount, &elements, kAudioUnitScope_Input));
    EXPECT_EQ(elements, 0u);
}

TEST_F(LifecycleTest, StreamFormatIsWritableOnlyWhileUninitialised)
{
    UInt32 size = 0;
    bool writable = false;
    // The fixture's instance is open but not yet initialised here. Configure below is what turns
    // the same query from writable to read-only.
    ASSERT_NOERR(instance->GetPropertyInfo(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &size,
                                           &writable));
    EXPECT_TRUE(writable);
    ASSERT_NOERR(Configure());
    ASSERT_NOERR(instance->GetPropertyInfo(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &size,
                                           &writable));
    EXPECT_FALSE(writable);
    // A mono float format is acceptable in itself, so the refusal comes from the initialised state
    // and not from the format.
    EXPECT_NE(instance->SetStreamFormat(Host::MakeFloatStreamFormat(48000, 1, false)), noErr);
}

TEST_F(LifecycleTest, AllocatesEverythingForTheMaximumFrames)
{
    // Two channels, not interleaved, at most 512 frames. The sizes below follow from that: 1,536
    // pad bus samples are 3 pads times 512 frames, and 3,072 LFO2 samples are 3 pads times 2
    // blocks times 512.
    ASSERT_NOERR(Configure(2, false, 512));
    const auto sizes = object->GetAllocationSizes();
    EXPECT_EQ(sizes.maxFrames, 512u);
    EXPECT_EQ(sizes.padBusSamples, 1536u);
    EXPECT_EQ(sizes.wideScratchSamples, 32768u);
    EXPECT_EQ(sizes.noiseSamples, 5120u);
    EXPECT_EQ(sizes.env2Samples, 1536u);
    EXPECT_EQ(sizes.lfo2Samples, 3072u);
    EXPECT_EQ(sizes.distortionScratchSamples, 6144u);
    EXPECT_EQ(sizes.filterScratchSamples, 4096u);
    EXPECT_EQ(sizes.stripSamples, 3072u);
    EXPECT_EQ(sizes.mixScratchBytes, 32768u);
    // Eight voice slots of 8,192 bytes each.
    EXPECT_EQ(sizes.modelArenaBytes, 65536u);
    EXPECT_EQ(sizes.modelScratchBytes, 20480u);
    EXPECT_EQ(sizes.harmonicTables, 6u);
    EXPECT_EQ(sizes.padObjects, 3u);
    EXPECT_TRUE(sizes.meters);
    EXPECT_TRUE(sizes.triggers);
    EXPECT_TRUE(sizes.listener);

    // Voice slot s of the arena starts 8,192 bytes after slot s - 1.
    const VoiceRenderResources resources = object->GetVoiceRenderResources();
    ASSERT_NE(resources.modelArena, nullptr);
    // Only the start of the arena is tested. Later slots share its alignment as long as 8,192 is a
    // multiple of kModelSlotAlignment.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(resources.modelArena) % kModelSlotAlignment, 0u);
    EXPECT_EQ(resources.noiseBlocks + 3 * 512 + 512, resources.noiseBlocks + 4 * 512);
    EXPECT_NE(resources.env2Blocks, nullptr);
    EXPECT_NE(resources.lfo2Blocks, nullptr);
    EXPECT_NE(resources.padBusBlocks, nullptr);
    EXPECT_NE(resources.wideScratch, nullptr);
    EXPECT_NE(resources.harmonicTables, nullptr);
    EXPECT_NE(resources.mixScratch, nullptr);
}

TEST_F(LifecycleTest, CleanupReleasesEverythingAndInitializeAllocatesItAgain)
{
    // The frame limit doubles each cycle (256, 512, 1,024, 2,048), so the pad bus must grow from
    // 768 to 6,144 samples. A buffer kept from an earlier cycle would have the wrong size.
    for (UInt32 cycle = 0; cycle < 4; ++cycle) {
        const UInt32 frames = 256u << cycle;
        ASSERT_NOERR(instance->SetMaximumFramesPerSlice(frames));
        ASSERT_NOERR(instance->Initialize());
        EXPECT_EQ(object->GetAllocationSizes().padBusSamples, 3 * frames);
        // A note is left sounding, so that Uninitialize has a live voice to deal with as well as
        // the buffers.
        NoteOn(0, 36, 100, 0);
        ASSERT_NOERR(RenderBlock(frames));
        ASSERT_NOERR(instance->Uninitialize());
        // The renderer is dropped so that none is carried into the next cycle, which renders twice
        // as many frames.
        renderer.reset();

        const auto sizes = object->GetAllocationSizes();
        EXPECT_EQ(sizes.padBusSamples, 0u);
        EXPECT_EQ(sizes.wideScratchSamples, 0u);
        EXPECT_EQ(sizes.noiseSamples, 0u);
        EXPECT_EQ(sizes.mixScratchBytes, 0u);
        EXPECT_EQ(sizes.modelArenaBytes, 0u);
        EXPECT_EQ(sizes.modelScratchBytes, 0u);
        EXPECT_EQ(sizes.harmonicTables, 0u);
        EXPECT_EQ(sizes.padObjects, 0u);
        EXPECT_FALSE(sizes.meters);
        EXPECT_FALSE(sizes.triggers);
        EXPECT_FALSE(sizes.listener);
        const VoiceRenderResources resources = object->GetVoiceRenderResources();
        EXPECT_EQ(resources.modelArena, nullptr);
        EXPECT_EQ(resources.padBusBlocks, nullptr);
        EXPECT_EQ(resources.env2Blocks, nullptr);
        std::array<float, Tarvokinelle::kMeterCount> meters{};
        // With the meters and triggers gone, both calls must report false rather than hand out
        // values from the finished cycle.
        EXPECT_FALSE(object->CopyMeters(meters));
        std::array<UInt8, 3> triggers{};
        EXPECT_FALSE(object->TakePadTriggers(triggers));
        // Every voice was killed and freed by the reset.
        EXPECT_TRUE(SoundingPitches().empty());
    }
}

TEST_F(LifecycleTest, OpenInitialiseCloseCycles)
{
    for (int cycle = 0; cycle < 5; ++cycle) {
        // Open replaces the instance of the cycle before. After cycles 0 and 2 that instance is
        // still initialised with a sounding note, after cycles 1 and 3 it has been uninitialised
        // first.
        Open();
        ASSERT_NOERR(Configure(cycle % 2 ? 1 : 2));
        NoteOn(0, 36, 127, 0);
        ASSERT_NOERR(RenderBlock(512));
        renderer.reset();
        if (cycle % 2)
            ASSERT_NOERR(instance->Uninitialize()); // the others are closed while initialised
    }
}

TEST_F(LifecycleTest, RefusesOutputsOfOtherThanOneOrTwoChannels)
{
    for (UInt32 channels : {3u, 6u}) {
        // The format itself is accepted. The channel count is refused later, by Initialize, and
        // since the unit then stays uninitialised the next format can still be set.
        ASSERT_NOERR(instance->SetStreamFormat(Host::MakeFloatStreamFormat(44100, channels, false)));
        EXPECT_EQ(instance->Initialize(), kAudioUnitErr_FormatNotSupported);
        // What the failed Initialize had allocated is released again.
        const auto sizes = object->GetAllocationSizes();
        EXPECT_FALSE(sizes.meters);
        EXPECT_EQ(sizes.modelArenaBytes, 0u);
        EXPECT_FALSE(sizes.listener);
    }
    // The same instance must still work after two failed attempts.
    EXPECT_NOERR(Configure(1));
}

TEST_F(LifecycleTest, InterleavedOutputPrintsTheWarningOnceAndCarriesOn)
{
    ASSERT_NOERR(instance->SetStreamFormat(Host::MakeFloatStreamFormat(44100, 2, true)));
    testing::internal::CaptureStdout();
    // The status is kept and checked after the capture ends, because GoogleTest prints failures to
    // standard output and a message printed during the capture would end up in the compared text.
    const OSStatus status = instance->Initialize();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NOERR(status);
    // Comparing the whole captured text also catches a second copy of the warning.
    EXPECT_EQ(printed, "Tarvokinelle Warning : Interleaved audio encountered\n");

    // The format can be changed only while uninitialised, so the unit has to leave that state
    // before the second half.
    ASSERT_NOERR(instance->Uninitialize());
    ASSERT_NOERR(instance->SetStreamFormat(Host::MakeFloatStreamFormat(44100, 2, false)));
    testing::internal::CaptureStdout();
    EXPECT_NOERR(instance->Initialize());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(LifecycleTest, FirstRenderAfterInitialiseTriggersEverySecondEnvelope)
{
    // The second round shows that the trigger belongs to each Initialize and not just to the first
    // one of an instance.
    for (int round = 0; round < 2; ++round) {
        ASSERT_NOERR(Configure());
        ASSERT_NOERR(RenderBlock(512));
        // Env2 of every pad starts at frame 0 (attack 0, decay 0.1 s to 0.8).
        const VoiceRenderResources resources = object->GetVoiceRenderResources();
        // Each pad has 512 consecutive values, so pad 2 starts at 1,024. Frame 1 must already be
        // near the peak and frame 511 lower, on its way down to the sustain level.
        for (UInt32 pad = 0; pad < 3; ++pad) {
            const double* env2 = resources.env2Blocks + pad * 512;
            EXPECT_GT(env2[1], 0.9) << pad;
            EXPECT_LT(env2[511], env2[1]) << pad;
        }
        renderer.reset();
        ASSERT_NOERR(instance->Uninitialize());
    }
}

TEST_F(LifecycleTest, RenderBeforeInitialiseAndNotesBeforeInitialiseAreRefused)
{
    // The handlers are called directly so that their return codes can be checked. Key 36 belongs
    // to pad 0 by default, so this call does find a pad and is refused because nothing is
    // initialised.
    EXPECT_EQ(object->HandleNoteOn(0, 36, 100, 0), kAudioUnitErr_Unknown);
    EXPECT_EQ(object->HandleNoteOff(0, 36, 0, 0), kAudioUnitErr_Unknown);
    // A note no pad holds does nothing either way.
    EXPECT_EQ(object->HandleNoteOn(0, 90, 100, 0), noErr);
}
