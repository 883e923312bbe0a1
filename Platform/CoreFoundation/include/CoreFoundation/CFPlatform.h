// Additions of this platform layer that the platform itself has no name for: the
// sink where user notices land, and helpers for tests and hosts.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <string>
#include <vector>

namespace CFPlatform {

struct Notice {
    CFOptionFlags flags;
    std::string header;
    std::string message;
};

// Every notice displayed since the last call, oldest first; the sink is emptied.
std::vector<Notice> TakeNotices();
// Whether notices are also written to standard error (on by default).
void SetNoticesEchoToStandardError(bool echo);

// UTF-8 text of a string ("" for null).
std::string ToStdString(CFStringRef str);

} // namespace CFPlatform
