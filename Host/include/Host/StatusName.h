// Names of the statuses components and the platform answer with, for messages.
#pragma once

#include <AudioUnit/AudioUnit.h>

#include <string>

namespace Host {

// The status's constant name ("kAudioUnitErr_TooManyFramesToProcess", "noErr"), or
// null when the status has none.
const char* StatusName(OSStatus status);

// "kAudioUnitErr_InvalidProperty (-10879)"; "status -12345" for a status without a name.
std::string DescribeStatus(OSStatus status);

} // namespace Host
