#pragma once

#include "ParamMapSet.h"

#include <AudioUnit/AudioUnit.h>

// What the instrument tells hosts about its 298 global-scope parameters: the
// information record, the clump names, the display string of a value and the
// value each identifier starts with. Reads only the tables, so any thread may
// call it.
class ParameterDescriptions {
public:
    static constexpr UInt32 kGlobalClumpID = 4;
    // Writable, readable, name string (released by the host), high resolution,
    // display bits, values have strings and clump; the second word adds non-realtime.
    static constexpr AudioUnitParameterOptions kAutomatedFlags = 0xC8F70010u;
    static constexpr AudioUnitParameterOptions kNonAutomatedFlags = 0xC9F70010u;

    explicit ParameterDescriptions(const ParamMapSet& maps) noexcept : mMaps(maps) {}

    // kAudioUnitErr_InvalidScope for a scope other than global and
    // kAudioUnitErr_InvalidParameter above 297, with nothing allocated; otherwise
    // fills the record, its name string a new string the caller releases.
    OSStatus GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id, AudioUnitParameterInfo& info) const;

    // "Pad1" to "Pad3" and "Global Parameters" for clumps 1 to 4 (a new reference);
    // kAudioUnitErr_InvalidPropertyValue with *outName untouched for any other.
    static OSStatus CopyClumpName(UInt32 clumpID, CFStringRef* outName);

    // The display string of value for the parameter: standard indices as stored
    // values in their units, model indices as control positions through the table
    // of the pad's model (padModelValue, the pad's stored "Model"), and the velocity
    // curve as a position from 0 to 1. kAudioUnitErr_InvalidParameter above 297.
    OSStatus CopyStringFromValue(AudioUnitParameterID id, float value, float padModelValue,
                                 CFStringRef* outString) const;

    // The value the constructor gives the identifier: "Model" the pad's number, the
    // three keys 36 + pad, the standard presets, model positions of the presets of
    // the pad's own model, and 1.0 for the velocity curve.
    float InitialValue(AudioUnitParameterID id) const;

private:
    const ParamMapSet& mMaps;
};
