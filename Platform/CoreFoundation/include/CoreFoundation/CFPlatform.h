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

// Timers scheduled on the run loop now, in any mode (an invalidated timer is no
// longer scheduled); 0 for null. Hosts use it to prove that a closed view left no
// timer behind.
CFIndex RunLoopTimerCount(CFRunLoopRef runLoop);

// UTF-8 text of a string ("" for null).
std::string ToStdString(CFStringRef str);

// The platform's two library domains on this system. The machine's library ("/Library"
// on the platform) is $TK_SYSTEM_LIBRARY, else /usr/local/share; the user's
// ("~/Library") is $TK_USER_LIBRARY, else $XDG_DATA_HOME, else ~/.local/share. Both are
// read at each call, so a test can point them elsewhere.
std::string SystemLibraryFolder();
std::string UserLibraryFolder();
// A path inside one of those domains as the platform names it ("/Library/Audio/...",
// "~/Library/Audio/...", or the home folder's Library after tilde expansion) as the
// path of the same place here; any other path comes back as it is. Code keeps the
// platform's path strings and resolves them through this where it opens a file.
std::string DomainPath(const std::string& path);

} // namespace CFPlatform
