/*
 * Checks the instrument's parameters through the calls a host makes, and compares the answers with
 * the instrument object's own tables and key zones. The identifiers run from 0 to 297: 99 for each
 * of three pads, then one more. The last test follows plain sets further, into the sound: it sets
 * values while the instrument is uninitialised, then configures it, renders and measures the peak
 * of a note.
 */
#include "InstrumentFixture.h"
#include "CFStringText.h"

#include "PadParameterIndex.h"
#include "ParameterDescriptions.h"

#include <cmath>
#include <string>

using namespace PadParameter;

using ParametersTest = InstrumentFixture;

TEST_F(ParametersTest, DeclaresTheGlobalParametersWithTheirInitialValues)
{
    std::vector<AudioUnitParameterID> ids;
    ASSERT_NOERR(instance->GetParameterList(&ids));
    ASSERT_EQ(ids.size(), 298u);
    const ParameterDescriptions descriptions(object->ParamMaps());
    // Comparing ids[i] with i itself requires the list to be ascending and without gaps, not just
    // 298 long.
    for (UInt32 i = 0; i < 298; ++i) {
        EXPECT_EQ(ids[i], i);
        EXPECT_EQ(GetParameter(i), descriptions.InitialValue(i)) << i;
    }
    // The worked values of the defaults.
    EXPECT_EQ(GetParameter(0), 0.0f);
    EXPECT_EQ(GetParameter(99), 1.0f);
    EXPECT_EQ(GetParameter(198), 2.0f);
    // The pads' blocks start at 0, 99 and 198, so these are offset 1 of pad 0, offset 2 of pad 1
    // (99 + 2) and offset 3 of pad 2 (198 + 3).
    EXPECT_EQ(GetParameter(1), 36.0f);
    EXPECT_EQ(GetParameter(101), 37.0f);
    EXPECT_EQ(GetParameter(201), 38.0f);
    EXPECT_EQ(GetParameter(9), 1.0f);
    EXPECT_EQ(GetParameter(297), 1.0f);
    // The parameter holds a linear position, so the expected default is 50 mapped back through the
    // bass drum table.
    EXPECT_FLOAT_EQ(GetParameter(75), object->ParamMaps().mBassDrum.UnMap(0, 50.0f));
    // The key zones follow the keys.
    for (int32_t pad = 0; pad < 3; ++pad) {
        EXPECT_EQ(object->KeyZones().LowKey(pad), 36 + pad);
        EXPECT_EQ(object->KeyZones().HighKey(pad), 36 + pad);
        EXPECT_EQ(object->KeyZones().RootKey(pad), 36 + pad);
    }
}

TEST_F(ParametersTest, InformationThroughTheAudioUnitCall)
{
    AudioUnitParameterInfo info{};
    ASSERT_NOERR(instance->GetParameterInfo(4, &info));
    CFRef<CFStringRef> name(info.cfNameString);
    EXPECT_STREQ(info.name, "01:Tuning");
    EXPECT_EQ(Text(name.get()), "01:Tuning");
    EXPECT_EQ(info.minValue, -12.0f);
    EXPECT_EQ(info.maxValue, 12.0f);
    EXPECT_EQ(info.defaultValue, 0.0f);
    EXPECT_EQ(info.clumpID, 1u);
    EXPECT_EQ(info.flags, 0xC8F70010u);
    // 298 is one past the last identifier. The next check asks for a valid identifier in the wrong
    // scope, which has an error of its own.
    EXPECT_EQ(instance->GetParameterInfo(298, &info), kAudioUnitErr_InvalidParameter);
    EXPECT_EQ(instance->GetParameterInfo(4, &info, kAudioUnitScope_Input), kAudioUnitErr_InvalidScope);
}

TEST_F(ParametersTest, ClumpNamesAndDisplayStringsThroughTheirProperties)
{
    AudioUnitParameterNameInfo clump{4, kAudioUnitParameterName_Full, nullptr};
    // The size goes in as the room available and may be rewritten by the call, so it is set again
    // before each request.
    UInt32 size = sizeof clump;
    ASSERT_NOERR(instance->GetProperty(kAudioUnitProperty_ParameterClumpName, kAudioUnitScope_Global, 0, &clump,
                                       &size));
    CFRef<CFStringRef> clumpName(clump.outName);
    EXPECT_EQ(Text(clump.outName), "Global Parameters");
    AudioUnitParameterNameInfo unknown{5, kAudioUnitParameterName_Full, nullptr};
    size = sizeof unknown;
    EXPECT_EQ(instance->GetProperty(kAudioUnitProperty_ParameterClumpName, kAudioUnitScope_Global, 0, &unknown, &size),
              kAudioUnitErr_InvalidPropertyValue);
    // The caller releases a name it is given, so a refused request has to leave the pointer null.
    EXPECT_EQ(unknown.outName, nullptr);

    const float pan = -0.5f;
    // The record points at the float instead of holding it, so the value must outlive the call.
    AudioUnitParameterStringFromValue request{5, &pan, nullptr};
    size = sizeof request;
    ASSERT_NOERR(instance->GetProperty(kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0,
                                       &request, &size));
    CFRef<CFStringRef> panString(request.outString);
    EXPECT_EQ(Text(request.outString), "-50%");

    // A model index reads through the table of the pad's current model.
    const float position = 0.25f;
    auto modelString = [&] {
        AudioUnitParameterStringFromValue model{75, &position, nullptr};
        UInt32 modelSize = sizeof model;
        EXPECT_NOERR(instance->GetProperty(kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0,
                                           &model, &modelSize));
        // The text is taken before held is destroyed, so the string is still alive when it is
        // read.
        CFRef<CFStringRef> held(model.outString);
        return Text(model.outString);
    };
    // The expected text comes from the object's own table, so only the choice of table is tested,
    // not its wording.
    auto tableString = [&](const PV_ParamSpecMap& table) {
        CFStringRef out = nullptr;
        table.MapLinearValueCreatingDisplayString(0, position, &out);
        CFRef<CFStringRef> held(out);
        return Text(out);
    };
    SetParameter(0, 1.0f);
    EXPECT_EQ(modelString(), tableString(object->ParamMaps().mWoodDrum));
    SetParameter(0, 7.0f);
    EXPECT_EQ(modelString(), tableString(object->ParamMaps().mBassDrum));

    AudioUnitParameterStringFromValue beyond{298, &pan, nullptr};
    size = sizeof beyond;
    EXPECT_EQ(instance->GetProperty(kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0, &beyond,
                                    &size),
              kAudioUnitErr_InvalidParameter);
}

TEST_F(ParametersTest, PlainSetsReachThePadObjectsAtTheFirstRenderAfterInitialize)
{
    // A 100 Hz low-pass on pad 0, set plainly while uninitialised: the refresh
    // render applies it, so the 1 kHz stand-in note comes out quiet.
    SetParameter(Identifier(0, kFilterType), 0);
    SetParameter(Identifier(0, kFilterCutoff), 100.0f);
    SetParameter(Identifier(0, kFilterSwitch), 1.0f);
    ASSERT_NOERR(Configure());
    ASSERT_NOERR(RenderBlock(512));
    ASSERT_NOERR(RenderBlock(512));
    NoteOn(0, 36, 127, 0);
    float filtered = 0.0f;
    for (int b = 0; b < 4; ++b) {
        ASSERT_NOERR(RenderBlock(512));
        for (float s : OutputChannel(0, 512))
            filtered = std::max(filtered, std::fabs(s));
    }
    // The note must be heard at all, or silence would pass the upper limit below.
    EXPECT_GT(filtered, 0.0f);
    // Even a first-order 100 Hz low-pass cuts a 1 kHz tone to about a tenth, so 0.2 leaves room.
    EXPECT_LT(filtered, 0.2f);

    // Switched off plainly, then Cleanup and Initialize: applied again.
    SetParameter(Identifier(0, kFilterSwitch), 0.0f);
    renderer.reset();
    ASSERT_NOERR(instance->Uninitialize());
    ASSERT_NOERR(instance->Initialize());
    // A single block comes before the note here, so the first render after Initialize has to be
    // the one that applies the switch.
    ASSERT_NOERR(RenderBlock(512));
    NoteOn(0, 36, 127, 0);
    float open = 0.0f;
    for (int b = 0; b < 4; ++b) {
        ASSERT_NOERR(RenderBlock(512));
        for (float s : OutputChannel(0, 512))
            open = std::max(open, std::fabs(s));
    }
    EXPECT_GT(open, 0.5f);
}
