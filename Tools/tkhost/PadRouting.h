// Pads routed to output buses the instrument does not have: the pads a render that
// reports kAudioUnitErr_InvalidElement left out.
#pragma once

#include <Host/AudioUnitInstance.h>

#include <vector>

namespace tkhost {

class PadRouting {
public:
    static constexpr UInt32 kPadCount = 3;
    static constexpr UInt32 kParametersPerPad = 99; // pad p's index i is p * 99 + i
    static constexpr UInt32 kOutputSwitchIndex = 6; // "Output Switch": the pad's bus

    struct Misrouted {
        UInt32 pad; // 0 to 2, as tkhost numbers pads
        UInt32 bus;
    };

    // Every pad whose "Output Switch" names a bus beyond the instrument's output
    // buses, read as the instrument reads it (the whole part; negative and NaN are 0).
    static std::vector<Misrouted> MissingBuses(const Host::AudioUnitInstance& instance);
};

} // namespace tkhost
