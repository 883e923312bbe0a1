/*
 * Answers questions about a parameter from its identifier alone: its range and name, its clump,
 * the text for a value and its starting value. Identifiers are split into pad and index, and the
 * index picks the standard table or a model table. The velocity curve is handled before that
 * split, because 297 would otherwise decode as a fourth pad. The methods keep no state between
 * calls, so they may be called in any order.
 */
#include "ParameterDescriptions.h"

#include "PadParameterIndex.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace PadParameter;

OSStatus ParameterDescriptions::GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id,
                                                 AudioUnitParameterInfo& info) const
{
    if (scope != kAudioUnitScope_Global)
        return kAudioUnitErr_InvalidScope;
    if (id > kVelocityCurve)
        return kAudioUnitErr_InvalidParameter;

    // These defaults stand for the velocity curve and the model parameters. A model parameter is a
    // 0 to 1 control position, so its range holds whichever model the pad has.
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float defaultValue = 0.5f;
    bool automate = true;
    UInt32 clumpID = kGlobalClumpID;
    char fullName[64];

    if (id == kVelocityCurve) {
        std::snprintf(fullName, sizeof fullName, "Global:%s", mMaps.mGlobal.Name(0));
    } else {
        // Identifier 180 gives pad 1 and index 81, so clump 2 and the name "02:Model Parameter
        // #7".
        const uint32_t pad = PadOf(id);
        const uint32_t index = IndexOf(id);
        clumpID = pad + 1;
        if (index < kStandardCount) {
            minValue = mMaps.mStd.Min(index);
            maxValue = mMaps.mStd.Max(index);
            // Hosts are told the middle of the range, not the table's preset.
            defaultValue = minValue + (maxValue - minValue) * 0.5f;
            automate = mMaps.mStd.Automate(index);
            std::snprintf(fullName, sizeof fullName, "%02u:%s", pad + 1, mMaps.mStd.Name(index));
        } else {
            std::snprintf(fullName, sizeof fullName, "%02u:Model Parameter #%u", pad + 1,
                          index - kFirstModelIndex + 1);
        }
    }

    // The longest name has 30 characters; anything longer is cut to fit with its terminator.
    std::memset(info.name, 0, sizeof info.name);
    std::memcpy(info.name, fullName, std::min(std::strlen(fullName), sizeof info.name - 1));
    info.unitName = nullptr;
    info.clumpID = clumpID;
    // The new string is not released here; its reference leaves with info.
    info.cfNameString = CFStringCreateWithCString(nullptr, fullName, kCFStringEncodingUTF8);
    info.unit = kAudioUnitParameterUnit_Generic;
    info.minValue = minValue;
    info.maxValue = maxValue;
    info.defaultValue = defaultValue;
    info.flags = automate ? kAutomatedFlags : kNonAutomatedFlags;
    return noErr;
}

OSStatus ParameterDescriptions::CopyClumpName(UInt32 clumpID, CFStringRef* outName)
{
    const char* name = nullptr;
    switch (clumpID) {
    case 1:
        name = "Pad1";
        break;
    case 2:
        name = "Pad2";
        break;
    case 3:
        name = "Pad3";
        break;
    case kGlobalClumpID:
        name = "Global Parameters";
        break;
    default:
        return kAudioUnitErr_InvalidPropertyValue;
    }
    if (!outName)
        return kAudio_ParamError;
    *outName = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
    return noErr;
}

OSStatus ParameterDescriptions::CopyStringFromValue(AudioUnitParameterID id, float value, float padModelValue,
                                                    CFStringRef* outString) const
{
    if (id > kVelocityCurve)
        return kAudioUnitErr_InvalidParameter;
    if (!outString)
        return kAudio_ParamError;
    if (id == kVelocityCurve) {
        mMaps.mGlobal.MapLinearValueCreatingDisplayString(0, value, outString);
        return noErr;
    }
    // Standard values are stored in their table's own range, model values as linear positions.
    // That is why the two branches call different mapping functions, and why padModelValue matters
    // only to the second.
    const uint32_t index = IndexOf(id);
    if (index < kStandardCount)
        mMaps.mStd.UnMapValueCreatingDisplayString(index, value, outString);
    else
        mMaps.ModelMapForValue(padModelValue)
            .MapLinearValueCreatingDisplayString(index - kFirstModelIndex, value, outString);
    return noErr;
}

// Starts from the table presets, unlike the mid-range default reported by GetParameterInfo.
float ParameterDescriptions::InitialValue(AudioUnitParameterID id) const
{
    // Identifiers past the end also get 1, which keeps the pad below within 0 to 2.
    if (id >= kVelocityCurve)
        return 1.0f;
    const uint32_t pad = PadOf(id);
    const uint32_t index = IndexOf(id);
    // Each pad starts on a different model. The model rows at the end rely on this when they use
    // the pad number to choose their table.
    if (index == kModel)
        return static_cast<float>(pad);
    // Keys are shifted by the pad number so the pads start on neighbouring keys: a preset of 36
    // would give 36, 37 and 38.
    if (index >= kRootKey && index <= kHighKey)
        return mMaps.mStd.Preset(index) + static_cast<float>(pad);
    if (index < kStandardCount)
        return std::clamp(mMaps.mStd.Preset(index), mMaps.mStd.Min(index), mMaps.mStd.Max(index));
    // The preset's control position, held to 0 to 1: the inverse of an
    // exponential law lands a hair outside at the row's ends.
    const PV_ParamSpecMap& model = mMaps.ModelMap(static_cast<int32_t>(pad));
    const uint32_t row = index - kFirstModelIndex;
    return std::clamp(model.UnMap(row, model.Preset(row)), 0.0f, 1.0f);
}
