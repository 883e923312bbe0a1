// What every group of checks shares: the component, the run's size and its random
// choices (all drawn from the seed printed at the start).
#pragma once

#include "ValidateHost.h"
#include "ValidateReport.h"

#include <AudioUnit/AudioUnit.h>
#include <CoreFoundation/CoreFoundation.h>

#include <random>
#include <string>
#include <vector>

namespace tkhost {

struct ValidateContext {
    ValidateHost& host;
    ValidateReport& report;
    bool quick = false;
    std::mt19937& random;
};

// The largest sample a correct render may hold: +80 dB. A pad's resonant filter at its
// narrowest Q lifts its centre by up to +60 dB, so random settings legitimately reach
// peaks of tens; a runaway grows on towards the filters' 1e15 flush ceiling.
inline constexpr float kPeakLimit = 10000.0f;

// "kAudioUnitErr_InvalidProperty (-10879)"
std::string StatusText(OSStatus status);
// UTF-8 text of a string; "" for null.
std::string CFText(CFStringRef string);
// "%g" of the value.
std::string NumberText(double value);
// "3 problems: a; b; c and 2 more": the count, then the first few items.
std::string ListedText(const std::vector<std::string>& items, const std::string& one, const std::string& many);

} // namespace tkhost
