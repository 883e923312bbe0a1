/*
 * Finds the pads whose output switch selects a bus at or past the instrument's count of output
 * buses, by comparing each pad's current value with that count.
 */
#include "PadRouting.h"

#include <cmath>

namespace tkhost {

namespace {

UInt32 BusOf(AudioUnitParameterValue value)
{
    // Written as a negation so that NaN, which fails every comparison, also gives bus 0.
    if (!(value > 0.0f))
        return 0;
    if (value >= 4294967295.0f)
        return 0xFFFFFFFFu;
    return static_cast<UInt32>(value);
}

} // namespace

std::vector<PadRouting::Misrouted> PadRouting::MissingBuses(const Host::AudioUnitInstance& instance)
{
    // Without a count from the instrument, one output bus is assumed, so only bus 0 then passes.
    UInt32 buses = 0;
    if (instance.GetPropertyValue(kAudioUnitProperty_ElementCount, &buses, kAudioUnitScope_Output) != noErr)
        buses = 1;
    std::vector<Misrouted> missing;
    for (UInt32 pad = 0; pad < kPadCount; ++pad) {
        AudioUnitParameterValue value = 0;
        if (instance.GetParameter(pad * kParametersPerPad + kOutputSwitchIndex, &value) != noErr)
            continue;
        const UInt32 bus = BusOf(value);
        if (bus >= buses)
            missing.push_back({pad, bus});
    }
    return missing;
}

} // namespace tkhost
