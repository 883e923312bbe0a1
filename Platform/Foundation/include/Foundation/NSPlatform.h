// Additions of this platform layer that the platform itself has no name for: the log
// sink tests read and the live-object count that proves reference counting balances.
#pragma once

#include <Foundation/NSObjCRuntime.h>

#include <string>
#include <vector>

namespace NSPlatform {

// Every message logged since the last call (the text without time and program
// name), oldest first, at most the last 1000; the sink is emptied.
std::vector<std::string> TakeLogMessages();
// Whether log messages are also written to standard error (on by default).
void SetLogEchoToStandardError(bool echo);

// Objects alive now (made and not yet destroyed), over every class.
NSUInteger LiveObjectCount();

} // namespace NSPlatform
