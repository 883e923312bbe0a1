// What every group of checks shares: the component, the run's size and its random
// choices (all drawn from the seed printed at the start).
#pragma once

#include "ValidateHost.h"
#include "ValidateReport.h"

#include <AudioUnit/AudioUnit.h>
#include <CoreFoundation/CoreFoundation.h>

#include <random>
#include <string>

namespace tkhost {

struct ValidateContext {
    ValidateHost& host;
    ValidateReport& report;
    bool quick = false;
    std::mt19937& random;
};

// The largest sample a correct render may hold: +36 dB, far above what the
// instrument's gains allow and far below what a runaway produces.
inline constexpr float kPeakLimit = 64.0f;

// "kAudioUnitErr_InvalidProperty (-10879)"
std::string StatusText(OSStatus status);
// UTF-8 text of a string; "" for null.
std::string CFText(CFStringRef string);

} // namespace tkhost
