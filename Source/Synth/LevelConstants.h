#pragma once

// Levels and logarithms shared by the signal units. Written as compile-time
// values so they exist before any unit does and can never be changed.
inline constexpr double kLn10 = 2.302585092994046;             // ln 10
inline constexpr double kLn2 = 0.6931471805599453;             // ln 2
inline constexpr double kLnTenth = -2.3025850929940455;        // ln 0.1
inline constexpr double kLevelPlus10dB = 3.1622776601683795;   // 10^0.5, top of the pad volume
inline constexpr double kLevelMinus60dB = 1.0e-3;              // floor of an envelope's fast release
inline constexpr double kLevelMinus96dB = 1.584893192461114e-05; // 10^-4.8, bottom of the amplitude curve
inline constexpr double kLevelMinus200dB = 1.0e-10;            // bottom of the pad volume
inline constexpr double kLnRange96dB = 11.05240844637142;      // ln(1 / 10^-4.8) = 4.8 ln 10
