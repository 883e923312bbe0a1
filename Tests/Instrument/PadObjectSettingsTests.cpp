// Which parameter reaches which setting of a pad's objects, through the
// listener (announced sets) and through the refresh render after Initialize.
#include "InstrumentFixture.h"

#include "PadParameterIndex.h"

#include "DistortionUnit.h"
#include "FilterSection.h"
#include "SyncEnvelope.h"
#include "SyncLFO.h"

#include "TaVo_StdParamMap.h"

#include <AudioToolbox/AudioUnitUtilities.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>

using namespace PadParameter;

// Every pad, through each route: its settings reach its own objects and no other's.
class PadObjectSettingsTest : public InstrumentFixture,
                              public ::testing::WithParamInterface<std::tuple<bool, UInt32>> {
protected:
    // Both members are read while the fixture is being constructed, which works because GoogleTest
    // sets the parameter before it creates the test object.
    const bool kAnnounced = std::get<0>(GetParam());
    const UInt32 kPad = std::get<1>(GetParam());

    // Sends one value to the pad under test by the route under test, so the tests themselves need
    // not know which route is running.
    void Set(UInt32 index, float value)
    {
        const UInt32 id = Identifier(kPad, index);
        if (kAnnounced) {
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
        // The announced route renders once before setting anything. Otherwise the refresh of the
        // first render would pick up the stored values too, and the test could pass without the
        // listener doing its work.
        if (kAnnounced) {
            ASSERT_NOERR(Configure());
            ASSERT_NOERR(RenderBlock(512));
            for (const auto& [index, value] : values)
                Set(index, value);
        } else {
            for (const auto& [index, value] : values)
                Set(index, value);
            // Here the order is reversed: the values must be stored before Initialize, so that the
            // refresh in the render below is what carries them over.
            ASSERT_NOERR(Configure());
        }
        ASSERT_NOERR(RenderBlock(512));
    }
};

TEST_P(PadObjectSettingsTest, EverySettingFromItsParameter)
{
    // The values differ from what an untouched pad holds, for example a mix of 0.8 against 0.5 and
    // an LFO2 frequency of 7.5 against 2.3, so a setting that never arrives is noticed.
    SetAll({{kEnv2AttackTime, 0.25f},     {kEnv2DecayTime, 0.5f},       {kEnv2SustainLevel, 0.3f},
            {kEnv2ReleaseTime, 1.5f},     {kEnv2AttackCurve, -2.0f},    {kEnv2ReleaseCurve, 3.0f},
            {kEnv2TriggerMode, 1.0f},     {kEnv2ExponentialMode, 1.0f}, {kLFO2Switch, 0.5f},
            {kLFO2Shape, 3.9f},           {kLFO2Frequency, 7.5f},       {kLFO2GlobalLFOBlend, 0.6f},
            {kLFO2EnvelopeModShape, -0.4f}, {kDistortionSwitch, 1.0f},  {kDistortionFilterMode, 2.0f},
            {kDistortionFilterFrequency, 3000.0f}, {kDistortionAlgorithm, 1.0f}, {kDistortionMix, 0.8f},
            {kFilterSwitch, 1.0f},        {kFilterType, 1.0f},          {kFilterCutoff, 1234.0f},
            {kFilterQ, 0.7f},             {kFilterSaturation, 1.5f},    {kFilterModSource1, 1.0f},
            {kFilterModDepth1, 0.25f},    {kFilterModSource2, 0.0f},    {kFilterModDepth2, 0.75f}});

    const SyncEnvelope& env2 = *object->PadEnv2(kPad);
    // Exact comparison is right here, because these settings are passed on without any arithmetic.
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
    // A parameter value of 1 selects the decimator.
    EXPECT_EQ(distortion.algorithm, DistortionUnit::kDecimate);
    EXPECT_EQ(distortion.mix, 0.8f);
    // The wet level is worked out from the mix, so it may differ from 0.8 by rounding.
    EXPECT_FLOAT_EQ(distortion.wetLevel, 0.8f);

    const FilterSection& filter = *object->PadFilter(kPad);
    EXPECT_EQ(filter.enabled, 1u);
    EXPECT_EQ(filter.type, 1u);
    EXPECT_EQ(filter.cutoff, 1234.0f);
    // The Q parameter is stored as the filter's damping, with its value unchanged.
    EXPECT_EQ(filter.damping, 0.7f);
    EXPECT_EQ(filter.saturation, 1.5f);
    EXPECT_EQ(filter.depth1, 0.25f);
    EXPECT_EQ(filter.depth2, 0.75f);
    // Source 1 is the pad's Env2 block, source 0 its LFO2 output block.
    const VoiceRenderResources resources = object->GetVoiceRenderResources();
    EXPECT_EQ(filter.source1, 1u);
    // Env2 has one block of 512 values per pad, so pad 2's block starts at 1,024.
    EXPECT_EQ(filter.sourceBlock1, resources.env2Blocks + kPad * 512);
    EXPECT_EQ(filter.source2, 0u);
    EXPECT_EQ(filter.sourceBlock2, lfo2.output);
    // LFO2 has two blocks per pad, so pad 1's output starts at 1,024 and pad 2's at 2,048. A
    // stride of one block would make neighbouring pads overlap.
    EXPECT_EQ(lfo2.output, resources.lfo2Blocks + 2 * kPad * 512);

    // The other pads keep their own settings.
    for (UInt32 other = 0; other < 3; ++other) {
        if (other == kPad)
            continue;
        // These are the values an untouched pad holds after the same render, so a setting sent to
        // the wrong pad shows up here.
        EXPECT_EQ(object->PadFilter(other)->enabled, 0u) << other;
        EXPECT_EQ(object->PadEnv2(other)->attackTime, 0.0f) << other;
        EXPECT_EQ(object->PadDistortion(other)->mix, 0.5f) << other;
        EXPECT_EQ(object->PadLFO2(other)->frequency, 2.3f) << other;
    }
}

namespace {

// What the pad's objects hold for a pad index, as the parameter's value: a
// selector or flag as its integer, the algorithm as the value that selects it.
double Applied(const TestTarvokinelle& instrument, UInt32 pad, UInt32 index)
{
    const SyncEnvelope& env2 = *instrument.PadEnv2(pad);
    const SyncLFO& lfo2 = *instrument.PadLFO2(pad);
    const DistortionUnit& distortion = *instrument.PadDistortion(pad);
    const FilterSection& filter = *instrument.PadFilter(pad);
    switch (index) {
    case kEnv2AttackTime: return env2.attackTime;
    case kEnv2DecayTime: return env2.decayTime;
    case kEnv2SustainLevel: return env2.sustainLevel;
    case kEnv2ReleaseTime: return env2.releaseTime;
    case kEnv2AttackCurve: return env2.attackCurve;
    case kEnv2ReleaseCurve: return env2.releaseCurve;
    case kEnv2TriggerMode: return env2.triggerMode;
    case kEnv2ExponentialMode: return env2.exponentialMode;
    case kLFO2Switch: return lfo2.enabled;
    case kLFO2Shape: return lfo2.shape;
    case kLFO2Frequency: return lfo2.frequency;
    case kLFO2GlobalLFOBlend: return lfo2.blend;
    case kLFO2EnvelopeModShape: return lfo2.envelopeModShape;
    case kDistortionSwitch: return distortion.enabled;
    case kDistortionFilterMode: return distortion.filterMode;
    case kDistortionFilterFrequency: return distortion.filterFrequency;
    // The object keeps an enumerator, so it is turned back into the parameter value that selects
    // it.
    case kDistortionAlgorithm: return distortion.algorithm == DistortionUnit::kDecimate ? 1.0 : 0.0;
    case kDistortionTone1: return distortion.tonePosition[0];
    case kDistortionTone2: return distortion.tonePosition[1];
    case kDistortionTone3: return distortion.tonePosition[2];
    case kDistortionMix: return distortion.mix;
    case kFilterSwitch: return filter.enabled;
    case kFilterType: return filter.type;
    case kFilterSlope: return filter.slope;
    case kFilterCutoff: return filter.cutoff;
    case kFilterQ: return filter.damping;
    case kFilterSaturation: return filter.saturation;
    case kFilterModSource1: return filter.source1;
    case kFilterModDepth1: return filter.depth1;
    case kFilterModSource2: return filter.source2;
    case kFilterModDepth2: return filter.depth2;
    // An index without a case gives this marker, so it cannot be mistaken for the value of some
    // other field.
    default: return -12345.0;
    }
}

// The pad indices that Applied can read back. The same list is used for setting and for checking,
// so an index added here needs a case there.
constexpr UInt32 kAppliedIndices[] = {22, 23, 24, 25, 26, 27, 28, 29, 47, 48, 50, 52, 54, 56, 58, 59,
                                      60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74};

} // namespace

// Every value the pad's objects take is held to its row's range, as the voice
// holds what it reads: past the top gives the maximum, below the bottom and a
// NaN the minimum.
TEST_P(PadObjectSettingsTest, ValuesOutsideTheirRowsAreHeldToThem)
{
    // Supplies the expected limits and, for failure messages, the row names.
    const TaVo_StdParamMap rows;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Infinities, a NaN and finite numbers far outside the rows. The large finite ones matter
    // because converting them straight to an integer selector would be undefined.
    for (const float value : {std::nanf(""), kInf, -kInf, 3e38f, -1e30f, 1e9f}) {
        SCOPED_TRACE(value);
        // A new instance for each value, because SetAll configures the unit again and no setting
        // may be left over from the round before.
        Open();
        std::vector<std::pair<UInt32, float>> values;
        for (const UInt32 index : kAppliedIndices)
            values.emplace_back(index, value);
        SetAll(values);
        for (const UInt32 index : kAppliedIndices) {
            // A comparison with NaN is false, so NaN takes the minimum here just like the negative
            // values.
            const double expected = value > 0.0f ? rows.Max(index) : rows.Min(index);
            EXPECT_EQ(Applied(*object, kPad, index), expected) << rows.Name(index);
        }
        const FilterSection& filter = *object->PadFilter(kPad);
        const VoiceRenderResources resources = object->GetVoiceRenderResources();
        // The held selector must also lead to a real block: the maximum, 1, gives the pad's Env2
        // block and the minimum, 0, its LFO2 output. An index used before it was limited would
        // point elsewhere.
        EXPECT_EQ(filter.sourceBlock1, value > 0.0f ? resources.env2Blocks + kPad * 512 : object->PadLFO2(kPad)->output);
    }
}

// Two routes times three pads run each test six times.
INSTANTIATE_TEST_SUITE_P(Routes, PadObjectSettingsTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(0u, 1u, 2u)),
                         [](const auto& info) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores. The results read like AnnouncedPad0 or
                             // SetBeforeInitializePad2.
                             return std::string(std::get<0>(info.param) ? "Announced" : "SetBeforeInitialize") +
                                    "Pad" + std::to_string(std::get<1>(info.param));
                         });

using PadObjectTest = InstrumentFixture;

TEST_F(PadObjectTest, DistortionFilterSwitchIsNotHeard)
{
    ASSERT_NOERR(Configure());
    ASSERT_NOERR(RenderBlock(512));
    const DistortionUnit& before = *object->PadDistortion(0);
    // The mode is copied, because before refers to the live object and would follow any change
    // made by the render.
    const uint32_t mode = before.filterMode;
    const AudioUnitParameter parameter{instance->Unit(), Identifier(0, kDistortionFilterSwitch),
                                       kAudioUnitScope_Global, 0};
    // The announced route is used because it is the one that would reach the object if the
    // listener heard this parameter.
    ASSERT_NOERR(AUParameterSet(nullptr, nullptr, &parameter, 0.0f, 0));
    ASSERT_NOERR(RenderBlock(512));
    EXPECT_EQ(object->PadDistortion(0)->filterMode, mode);
}

TEST_F(PadObjectTest, NoteOnRestartsTheLFOOnlyWithLFO2Retrigger)
{
    ASSERT_NOERR(Configure());
    ASSERT_NOERR(RenderBlock(512));
    NoteOn(0, 36, 100, 100); // "LFO2 Retrigger" is on by default
    // The restart waits in retriggerFrame as a frame offset until the next render, and -1 means
    // that none is waiting. Pad 1 was not played, so it stays at -1.
    EXPECT_EQ(object->PadLFO2(0)->retriggerFrame, 100);
    EXPECT_EQ(object->PadLFO2(1)->retriggerFrame, -1);
    // The render uses up the waiting restart. Without it the second note could not be told apart
    // from the first.
    ASSERT_NOERR(RenderBlock(512));
    EXPECT_EQ(object->PadLFO2(0)->retriggerFrame, -1);
    // A plain set is enough, because this switch is looked up when the note arrives.
    SetParameter(Identifier(0, kLFO2Retrigger), 0.0f);
    NoteOn(0, 36, 100, 50);
    EXPECT_EQ(object->PadLFO2(0)->retriggerFrame, -1);
}
