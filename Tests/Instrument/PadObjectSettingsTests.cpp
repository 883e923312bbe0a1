// Which parameter reaches which setting of a pad's objects, through the
// listener (announced sets) and through the refresh render after Initialize.
#include "InstrumentFixture.h"

#include "PadParameterIndex.h"

#include "DistortionUnit.h"
#include "FilterSection.h"
#include "SyncEnvelope.h"
#include "SyncLFO.h"

#include <AudioToolbox/AudioUnitUtilities.h>

using namespace PadParameter;

class PadObjectSettingsTest : public InstrumentFixture, public ::testing::WithParamInterface<bool> {
protected:
    static constexpr UInt32 kPad = 1;

    void Set(UInt32 index, float value)
    {
        const UInt32 id = Identifier(kPad, index);
        if (GetParam()) {
            const AudioUnitParameter parameter{instance->Unit(), id, kAudioUnitScope_Global, 0};
            ASSERT_NOERR(AUParameterSet(nullptr, nullptr, &parameter, value, 0));
        } else {
            SetParameter(id, value);
        }
    }

    // Announced sets reach the objects at the next render; plain sets made before
    // Initialize at the refresh render.
    void SetAll(const std::vector<std::pair<UInt32, float>>& values)
    {
        if (GetParam()) {
            ASSERT_NOERR(Configure());
            ASSERT_NOERR(RenderBlock(512));
            for (const auto& [index, value] : values)
                Set(index, value);
        } else {
            for (const auto& [index, value] : values)
                Set(index, value);
            ASSERT_NOERR(Configure());
        }
        ASSERT_NOERR(RenderBlock(512));
    }
};

TEST_P(PadObjectSettingsTest, EverySettingFromItsParameter)
{
    SetAll({{kEnv2AttackTime, 0.25f},     {kEnv2DecayTime, 0.5f},       {kEnv2SustainLevel, 0.3f},
            {kEnv2ReleaseTime, 1.5f},     {kEnv2AttackCurve, -2.0f},    {kEnv2ReleaseCurve, 3.0f},
            {kEnv2TriggerMode, 1.0f},     {kEnv2ExponentialMode, 1.0f}, {kLFO2Switch, 0.5f},
            {kLFO2Shape, 3.9f},           {kLFO2Frequency, 7.5f},       {kLFO2GlobalLFOBlend, 0.6f},
            {kLFO2EnvelopeModShape, -0.4f}, {kDistortionSwitch, 1.0f},  {kDistortionFilterMode, 2.0f},
            {kDistortionFilterFrequency, 3000.0f}, {kDistortionAlgorithm, 1.0f}, {kDistortionMix, 0.8f},
            {kFilterSwitch, 1.0f},        {kFilterType, 2.0f},          {kFilterCutoff, 1234.0f},
            {kFilterQ, 0.7f},             {kFilterSaturation, 1.5f},    {kFilterModSource1, 1.0f},
            {kFilterModDepth1, 0.25f},    {kFilterModSource2, 2.0f},    {kFilterModDepth2, 0.75f}});

    const SyncEnvelope& env2 = *object->PadEnv2(kPad);
    EXPECT_EQ(env2.attackTime, 0.25f);
    EXPECT_EQ(env2.decayTime, 0.5f);
    EXPECT_EQ(env2.sustainLevel, 0.3f);
    EXPECT_EQ(env2.releaseTime, 1.5f);
    EXPECT_EQ(env2.attackCurve, -2.0f);
    EXPECT_EQ(env2.releaseCurve, 3.0f);
    EXPECT_EQ(env2.triggerMode, 1);
    EXPECT_EQ(env2.exponentialMode, 1);

    const SyncLFO& lfo2 = *object->PadLFO2(kPad);
    EXPECT_EQ(lfo2.enabled, 1u); // any value but 0
    EXPECT_EQ(lfo2.shape, 3u);   // truncated
    EXPECT_EQ(lfo2.frequency, 7.5f);
    EXPECT_EQ(lfo2.blend, 0.6f);
    EXPECT_EQ(lfo2.envelopeModShape, -0.4f);

    const DistortionUnit& distortion = *object->PadDistortion(kPad);
    EXPECT_EQ(distortion.enabled, 1u);
    EXPECT_EQ(distortion.filterMode, 2u);
    EXPECT_EQ(distortion.filterFrequency, 3000.0f);
    EXPECT_EQ(distortion.algorithm, DistortionUnit::kDecimate);
    EXPECT_EQ(distortion.mix, 0.8f);
    EXPECT_FLOAT_EQ(distortion.wetLevel, 0.8f);

    const FilterSection& filter = *object->PadFilter(kPad);
    EXPECT_EQ(filter.enabled, 1u);
    EXPECT_EQ(filter.type, 2u);
    EXPECT_EQ(filter.cutoff, 1234.0f);
    EXPECT_EQ(filter.damping, 0.7f);
    EXPECT_EQ(filter.saturation, 1.5f);
    EXPECT_EQ(filter.depth1, 0.25f);
    EXPECT_EQ(filter.depth2, 0.75f);
    // Source 1 is the pad's Env2 block; any other source its LFO2 output block.
    const VoiceRenderResources resources = object->GetVoiceRenderResources();
    EXPECT_EQ(filter.source1, 1u);
    EXPECT_EQ(filter.sourceBlock1, resources.env2Blocks + kPad * 512);
    EXPECT_EQ(filter.source2, 2u);
    EXPECT_EQ(filter.sourceBlock2, lfo2.output);
    EXPECT_EQ(lfo2.output, resources.lfo2Blocks + 2 * kPad * 512);

    // The other pads keep their own settings.
    EXPECT_EQ(object->PadFilter(0)->enabled, 0u);
    EXPECT_EQ(object->PadEnv2(2)->attackTime, 0.0f);
}

TEST_P(PadObjectSettingsTest, NonFiniteAndHugeIntegerSettingsSaturate)
{
    SetAll({{kEnv2TriggerMode, 1e9f}, {kLFO2Shape, -3.0f}, {kFilterType, std::nanf("")}, {kFilterModSource1, 1e20f}});
    EXPECT_EQ(object->PadEnv2(kPad)->triggerMode, 32767);
    EXPECT_EQ(object->PadLFO2(kPad)->shape, 0u);
    EXPECT_EQ(object->PadFilter(kPad)->type, 0u);
    EXPECT_EQ(object->PadFilter(kPad)->source1, 0xFFFFFFFFu);
    EXPECT_EQ(object->PadFilter(kPad)->sourceBlock1, object->PadLFO2(kPad)->output);
}

INSTANTIATE_TEST_SUITE_P(Routes, PadObjectSettingsTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Announced" : "SetBeforeInitialize"; });

using PadObjectTest = InstrumentFixture;

TEST_F(PadObjectTest, DistortionFilterSwitchIsNotHeard)
{
    ASSERT_NOERR(Configure());
    ASSERT_NOERR(RenderBlock(512));
    const DistortionUnit& before = *object->PadDistortion(0);
    const uint32_t mode = before.filterMode;
    const AudioUnitParameter parameter{instance->Unit(), Identifier(0, kDistortionFilterSwitch),
                                       kAudioUnitScope_Global, 0};
    ASSERT_NOERR(AUParameterSet(nullptr, nullptr, &parameter, 0.0f, 0));
    ASSERT_NOERR(RenderBlock(512));
    EXPECT_EQ(object->PadDistortion(0)->filterMode, mode);
}

TEST_F(PadObjectTest, NoteOnRestartsTheLFOOnlyWithLFO2Retrigger)
{
    ASSERT_NOERR(Configure());
    ASSERT_NOERR(RenderBlock(512));
    NoteOn(0, 36, 100, 100); // "LFO2 Retrigger" is on by default
    EXPECT_EQ(object->PadLFO2(0)->retriggerFrame, 100);
    EXPECT_EQ(object->PadLFO2(1)->retriggerFrame, -1);
    ASSERT_NOERR(RenderBlock(512));
    EXPECT_EQ(object->PadLFO2(0)->retriggerFrame, -1);
    SetParameter(Identifier(0, kLFO2Retrigger), 0.0f);
    NoteOn(0, 36, 100, 50);
    EXPECT_EQ(object->PadLFO2(0)->retriggerFrame, -1);
}
