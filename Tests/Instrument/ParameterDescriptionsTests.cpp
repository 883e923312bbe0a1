/*
 * Checks what the host is told about each parameter: name, range, flags, group, display text and
 * starting value. An identifier is 99 times the pad plus an index, where indices below 75 are
 * standard rows and 75 to 98 are model rows. 297 is the single global parameter, so 298 is the
 * first invalid identifier. Expected values come partly from fixed examples and partly from the
 * same tables the descriptions are built on.
 */
#include "ParameterDescriptions.h"
#include "CFStringText.h"

#include <CoreFoundation/CFRef.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace {

class ParameterDescriptionsTest : public ::testing::Test {
protected:
    struct Info {
        OSStatus status;
        AudioUnitParameterInfo info;
        std::string cfName;
    };

    // Fetches one description and turns its Core Foundation name into a std::string. The reference
    // is given to name, which goes away with the block, so callers must use cfName and leave
    // info.cfNameString alone.
    Info Describe(AudioUnitParameterID id, AudioUnitScope scope = kAudioUnitScope_Global) const
    {
        Info result{};
        result.status = descriptions.GetParameterInfo(scope, id, result.info);
        if (result.status == noErr) {
            CFRef<CFStringRef> name(result.info.cfNameString);
            result.cfName = Text(name.get());
        }
        return result;
    }

    // maps must stay declared before descriptions. Members are constructed in the order of their
    // declaration, and descriptions is given maps when it is built.
    ParamMapSet maps;
    ParameterDescriptions descriptions{maps};
};

} // namespace

// One expected description. The same name is compared with both the character array and the Core
// Foundation string.
struct InfoCase {
    AudioUnitParameterID id;
    const char* name;
    float min, max, defaultValue;
    UInt32 clump;
    UInt32 flags;
};

class ParameterInfoCases : public ParameterDescriptionsTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(ParameterInfoCases, RecordHoldsNameRangeMiddleDefaultClumpAndFlags)
{
    const InfoCase c = GetParam();
    const Info d = Describe(c.id);
    ASSERT_EQ(d.status, noErr);
    EXPECT_STREQ(d.info.name, c.name);
    EXPECT_EQ(d.cfName, c.name);
    EXPECT_FLOAT_EQ(d.info.minValue, c.min);
    EXPECT_FLOAT_EQ(d.info.maxValue, c.max);
    // The reported default is the middle of the range, not the value a new instrument starts with:
    // keys from 0 to 127 give 63.5, although pad 2's root key starts at 37.
    EXPECT_FLOAT_EQ(d.info.defaultValue, c.defaultValue);
    EXPECT_EQ(d.info.clumpID, c.clump);
    EXPECT_EQ(d.info.flags, c.flags);
    EXPECT_EQ(d.info.unit, kAudioUnitParameterUnit_Generic);
    EXPECT_EQ(d.info.unitName, nullptr);
}

// Identifier 100 is 1 * 99 + 1, so pad 2 and index 1. Identifier 296 is 2 * 99 + 98, so pad 3 and
// model parameter 98 - 74 = 24.
INSTANTIATE_TEST_SUITE_P(
    WorkedValues, ParameterInfoCases,
    ::testing::Values(InfoCase{4, "01:Tuning", -12, 12, 0, 1, 0xC8F70010u},
                      InfoCase{100, "02:MIDI Root Key", 0, 127, 63.5f, 2, 0xC9F70010u},
                      InfoCase{296, "03:Model Parameter #24", 0, 1, 0.5f, 3, 0xC8F70010u},
                      InfoCase{75, "01:Model Parameter #1", 0, 1, 0.5f, 1, 0xC8F70010u},
                      InfoCase{297, "Global:Velocity Curve", 0, 1, 0.5f, 4, 0xC8F70010u}));

TEST_F(ParameterDescriptionsTest, BadScopeAndIdentifierAreRefused)
{
    AudioUnitParameterInfo info{};
    // Starts as null, so the last check can show that a refused request leaves no string behind
    // for the caller to release.
    info.cfNameString = nullptr;
    EXPECT_EQ(descriptions.GetParameterInfo(kAudioUnitScope_Global, 298, info), kAudioUnitErr_InvalidParameter);
    EXPECT_EQ(descriptions.GetParameterInfo(kAudioUnitScope_Input, 4, info), kAudioUnitErr_InvalidScope);
    // Even the global parameter exists in the global scope only.
    EXPECT_EQ(descriptions.GetParameterInfo(kAudioUnitScope_Output, 297, info), kAudioUnitErr_InvalidScope);
    EXPECT_EQ(info.cfNameString, nullptr);
}

TEST_F(ParameterDescriptionsTest, EveryIdentifierIsDescribed)
{
    std::set<std::string> names;
    for (AudioUnitParameterID id = 0; id <= 297; ++id) {
        const Info d = Describe(id);
        ASSERT_EQ(d.status, noErr) << id;
        names.insert(d.info.name);
        // The name is a fixed array of characters, so a length below its size means that it was
        // ended inside the array.
        EXPECT_LT(std::strlen(d.info.name), sizeof d.info.name);
        EXPECT_EQ(d.cfName, d.info.name);
        EXPECT_LE(d.info.minValue, d.info.defaultValue) << id;
        EXPECT_LE(d.info.defaultValue, d.info.maxValue) << id;
        // By the arithmetic below the global parameter would count as index 0 of a fourth pad, so
        // it is left out.
        if (id == 297)
            continue;
        const UInt32 index = id % 99;
        EXPECT_EQ(d.info.clumpID, id / 99 + 1);
        // Index 1 is the root key. These four indices have one more flag bit set, 0x01000000, than
        // the others.
        const bool automated = !(index == 1 || index == 2 || index == 3 || index == 46);
        EXPECT_EQ(d.info.flags, automated ? 0xC8F70010u : 0xC9F70010u) << id;
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%02u:", id / 99 + 1);
        EXPECT_EQ(std::string(d.info.name).substr(0, 3), prefix);
        if (index < 75) {
            EXPECT_EQ(std::string(d.info.name).substr(3), maps.mStd.Name(index));
            EXPECT_FLOAT_EQ(d.info.minValue, maps.mStd.Min(index));
            EXPECT_FLOAT_EQ(d.info.maxValue, maps.mStd.Max(index));
        } else {
            // Model parameters have neutral names counted from 1, so index 75 is #1 and index 98
            // is #24. The pad's model, and with it the real meaning, can change.
            EXPECT_EQ(std::string(d.info.name).substr(3), "Model Parameter #" + std::to_string(index - 74));
        }
    }
    // As many different names as identifiers, so no two parameters look alike to the user. The pad
    // prefix keeps equal rows of different pads apart.
    EXPECT_EQ(names.size(), 298u);
}

TEST_F(ParameterDescriptionsTest, ClumpNames)
{
    const char* expected[] = {"Pad1", "Pad2", "Pad3", "Global Parameters"};
    for (UInt32 clump = 1; clump <= 4; ++clump) {
        CFStringRef name = nullptr;
        ASSERT_EQ(ParameterDescriptions::CopyClumpName(clump, &name), noErr);
        CFRef<CFStringRef> held(name);
        EXPECT_EQ(Text(name), expected[clump - 1]);
    }
    // Clump 0 is just below the valid range and would wrap round if 1 were subtracted from it
    // unsigned.
    for (UInt32 clump : {0u, 5u, 0xFFFFFFFFu}) {
        // A marker that is never followed as a pointer. It must still be there afterwards, which
        // shows that a refused call does not write to the output.
        CFStringRef name = reinterpret_cast<CFStringRef>(0x1);
        EXPECT_EQ(ParameterDescriptions::CopyClumpName(clump, &name), kAudioUnitErr_InvalidPropertyValue);
        EXPECT_EQ(name, reinterpret_cast<CFStringRef>(0x1));
    }
}

TEST_F(ParameterDescriptionsTest, StringFromValue)
{
    CFStringRef s = nullptr;
    // The third argument is the pad's model value, which has no effect on a standard row such as
    // this one.
    ASSERT_EQ(descriptions.CopyStringFromValue(5, -0.5f, 0.0f, &s), noErr);
    CFRef<CFStringRef> pan(s);
    EXPECT_EQ(Text(s), "-50%");

    // A model index is a control position read through the table of the pad's model.
    auto modelString = [&](float modelValue) {
        CFStringRef out = nullptr;
        EXPECT_EQ(descriptions.CopyStringFromValue(75, 0.25f, modelValue, &out), noErr);
        CFRef<CFStringRef> held(out);
        return Text(out);
    };
    // Asks the table itself for the text of row 0 at the same position, which is what identifier
    // 75 has to give for that model.
    auto tableString = [&](const PV_ParamSpecMap& table) {
        CFStringRef out = nullptr;
        table.MapLinearValueCreatingDisplayString(0, 0.25f, &out);
        CFRef<CFStringRef> held(out);
        return Text(out);
    };
    EXPECT_EQ(modelString(1.0f), tableString(maps.mWoodDrum));
    EXPECT_EQ(modelString(7.0f), tableString(maps.mBassDrum));
    EXPECT_EQ(modelString(2.0f), tableString(maps.mElectroHiHat));
    // Without this difference the comparisons above could pass with the wrong table.
    EXPECT_NE(tableString(maps.mWoodDrum), tableString(maps.mBassDrum));

    s = reinterpret_cast<CFStringRef>(0x1);
    EXPECT_EQ(descriptions.CopyStringFromValue(298, 0.5f, 0.0f, &s), kAudioUnitErr_InvalidParameter);
    EXPECT_EQ(s, reinterpret_cast<CFStringRef>(0x1));
}

TEST_F(ParameterDescriptionsTest, InitialValues)
{
    // Index 0 holds the model, and each pad starts with a different one. That is why the three
    // pads are compared with three different tables further down.
    EXPECT_EQ(descriptions.InitialValue(0), 0.0f);
    EXPECT_EQ(descriptions.InitialValue(99), 1.0f);
    EXPECT_EQ(descriptions.InitialValue(198), 2.0f);
    // Root, low and high key start out equal, so each pad answers to a single key: 36, 37 or 38.
    for (UInt32 index = 1; index <= 3; ++index) {
        EXPECT_EQ(descriptions.InitialValue(index), 36.0f);
        EXPECT_EQ(descriptions.InitialValue(99 + index), 37.0f);
        EXPECT_EQ(descriptions.InitialValue(198 + index), 38.0f);
    }
    EXPECT_EQ(descriptions.InitialValue(9), 1.0f); // "Mute": audible
    EXPECT_EQ(descriptions.InitialValue(297), 1.0f);
    // "BD:Pitch" starts at 50, stored as its control position.
    EXPECT_FLOAT_EQ(descriptions.InitialValue(75), maps.mBassDrum.UnMap(0, 50.0f));
    // Every model preset as its position (within rounding; the bottom of a row
    // is position 0 exactly, see below).
    for (UInt32 row = 0; row < 24; ++row) {
        // Presets are given in the row's own units but stored as control positions, so UnMap is
        // needed before comparing. The tolerance covers rounding in that step.
        EXPECT_NEAR(descriptions.InitialValue(75 + row), maps.mBassDrum.UnMap(row, maps.mBassDrum.Preset(row)), 1e-6);
        EXPECT_NEAR(descriptions.InitialValue(99 + 75 + row), maps.mWoodDrum.UnMap(row, maps.mWoodDrum.Preset(row)),
                    1e-6);
        EXPECT_NEAR(descriptions.InitialValue(198 + 75 + row),
                    maps.mElectroHiHat.UnMap(row, maps.mElectroHiHat.Preset(row)), 1e-6);
    }
    // Standard rows are stored as they are, so they must match exactly. Indices below 4 are left
    // out because they differ from pad to pad.
    for (UInt32 index = 4; index < 75; ++index)
        EXPECT_EQ(descriptions.InitialValue(99 + index), maps.mStd.Preset(index));
}

// What a new instrument starts with lies inside the range its parameter
// information names: a model preset at the bottom of an exponential row is its
// position 0, not a rounding error below it.
TEST_F(ParameterDescriptionsTest, EveryInitialValueLiesInsideItsRange)
{
    for (AudioUnitParameterID id = 0; id < 298; ++id) {
        const Info described = Describe(id);
        ASSERT_EQ(described.status, noErr) << id;
        // This is the value actually stored at the start, which the range check on the reported
        // default does not cover.
        const float value = descriptions.InitialValue(id);
        EXPECT_GE(value, described.info.minValue) << id << " " << described.cfName;
        EXPECT_LE(value, described.info.maxValue) << id << " " << described.cfName;
    }
    // "WD:Pitch Envelope Depth" starts at its minimum, 1: position 0 exactly.
    EXPECT_EQ(descriptions.InitialValue(99 + 75 + 6), 0.0f);
}
