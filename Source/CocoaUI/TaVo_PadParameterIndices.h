// The rows of the standard pad table (indices 0 to 74 of a pad's 99) that the main
// view's model bar and the pad strips show and send, and the velocities of their
// auditions.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

namespace TaVo_PadIndex {

inline constexpr UInt32 kModelIndex = 0;
inline constexpr UInt32 kRootKeyIndex = 1;
inline constexpr UInt32 kLowKeyIndex = 2;
inline constexpr UInt32 kHighKeyIndex = 3;
inline constexpr UInt32 kTuningIndex = 4;
inline constexpr UInt32 kPanIndex = 5;
inline constexpr UInt32 kOutputIndex = 6;
inline constexpr UInt32 kMonoPolyIndex = 7;
inline constexpr UInt32 kVolumeIndex = 8;
inline constexpr UInt32 kMuteIndex = 9;
inline constexpr UInt32 kSoloIndex = 10;
inline constexpr UInt32 kLFO1SwitchIndex = 38;
inline constexpr UInt32 kLFO2SwitchIndex = 47;
inline constexpr UInt32 kDistortionSwitchIndex = 56;
inline constexpr UInt32 kFilterSwitchIndex = 65;

// Auditions play at 1 to 127; a note-off travels with the highest velocity.
inline constexpr SInt64 kHighestVelocity = 127;
inline constexpr UInt32 kReleaseVelocity = 127;

} // namespace TaVo_PadIndex
