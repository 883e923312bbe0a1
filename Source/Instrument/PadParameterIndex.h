#pragma once

#include "SaturatingCast.h"

#include <cstdint>

// Parameter identifiers: pad p's index i is p * 99 + i (p 0 to 2, i 0 to 98);
// 297 is the global "Velocity Curve". Indices 0 to 74 are the standard table's
// rows, 75 to 98 the rows of the pad's model table.
namespace PadParameter {

inline constexpr uint32_t kPadCount = 3;
inline constexpr uint32_t kPerPad = 99;
inline constexpr uint32_t kStandardCount = 75;
inline constexpr uint32_t kFirstModelIndex = 75;
inline constexpr uint32_t kModelCount = 24;
inline constexpr uint32_t kLastPadParameter = kPadCount * kPerPad - 1; // 296
inline constexpr uint32_t kVelocityCurve = kPadCount * kPerPad;        // 297
inline constexpr uint32_t kParameterCount = kVelocityCurve + 1;        // 298

// Pad indices the instrument itself reads.
inline constexpr uint32_t kModel = 0;
inline constexpr uint32_t kRootKey = 1;
inline constexpr uint32_t kLowKey = 2;
inline constexpr uint32_t kHighKey = 3;
inline constexpr uint32_t kPan = 5;
inline constexpr uint32_t kOutputSwitch = 6;
inline constexpr uint32_t kMonoPolyMode = 7;
inline constexpr uint32_t kVolume = 8;
inline constexpr uint32_t kMute = 9;
inline constexpr uint32_t kSolo = 10;
inline constexpr uint32_t kEnv2AttackTime = 22;
inline constexpr uint32_t kEnv2DecayTime = 23;
inline constexpr uint32_t kEnv2SustainLevel = 24;
inline constexpr uint32_t kEnv2ReleaseTime = 25;
inline constexpr uint32_t kEnv2AttackCurve = 26;
inline constexpr uint32_t kEnv2ReleaseCurve = 27;
inline constexpr uint32_t kEnv2TriggerMode = 28;
inline constexpr uint32_t kEnv2ExponentialMode = 29;
inline constexpr uint32_t kLFO1Retrigger = 46;
inline constexpr uint32_t kLFO2Switch = 47;
inline constexpr uint32_t kLFO2Shape = 48;
inline constexpr uint32_t kLFO2FrequencyScalar = 49;
inline constexpr uint32_t kLFO2Frequency = 50;
inline constexpr uint32_t kLFO2GlobalLFOSource = 51;
inline constexpr uint32_t kLFO2GlobalLFOBlend = 52;
inline constexpr uint32_t kLFO2EnvelopeModSource = 53;
inline constexpr uint32_t kLFO2EnvelopeModShape = 54;
inline constexpr uint32_t kLFO2Retrigger = 55;
inline constexpr uint32_t kDistortionSwitch = 56;
inline constexpr uint32_t kDistortionFilterSwitch = 57;
inline constexpr uint32_t kDistortionFilterMode = 58;
inline constexpr uint32_t kDistortionFilterFrequency = 59;
inline constexpr uint32_t kDistortionAlgorithm = 60;
inline constexpr uint32_t kDistortionTone1 = 61;
inline constexpr uint32_t kDistortionTone2 = 62;
inline constexpr uint32_t kDistortionTone3 = 63;
inline constexpr uint32_t kDistortionMix = 64;
inline constexpr uint32_t kFilterSwitch = 65;
inline constexpr uint32_t kFilterType = 66;
inline constexpr uint32_t kFilterSlope = 67;
inline constexpr uint32_t kFilterCutoff = 68;
inline constexpr uint32_t kFilterQ = 69;
inline constexpr uint32_t kFilterSaturation = 70;
inline constexpr uint32_t kFilterModSource1 = 71;
inline constexpr uint32_t kFilterModDepth1 = 72;
inline constexpr uint32_t kFilterModSource2 = 73;
inline constexpr uint32_t kFilterModDepth2 = 74;

constexpr uint32_t Identifier(uint32_t pad, uint32_t index) noexcept { return pad * kPerPad + index; }
constexpr uint32_t PadOf(uint32_t identifier) noexcept { return identifier / kPerPad; }
constexpr uint32_t IndexOf(uint32_t identifier) noexcept { return identifier % kPerPad; }

// Every parameter value that the instrument reads as a count, selector, mode or
// bus goes through these: NaN is 0, values past the range saturate, the rest
// truncate toward zero.
constexpr uint32_t ToUnsigned(float value) noexcept { return saturatingCast<uint32_t>(value); }
constexpr int32_t ToSigned(float value) noexcept { return saturatingSignedCast<int32_t>(value); }
constexpr int16_t ToSigned16(float value) noexcept { return saturatingSignedCast<int16_t>(value); }

} // namespace PadParameter
