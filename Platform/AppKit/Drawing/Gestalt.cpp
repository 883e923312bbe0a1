/*
 * Answers system version queries from a stored value, 10.6.0 by default, not from the real
 * machine. The value can be replaced through an environment variable, read once at first use, or
 * later by GestaltSetSystemVersion.
 */
#include <AppKit/Gestalt.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

struct SystemVersion {
    std::atomic<SInt32> major{10};
    std::atomic<SInt32> minor{6};
    std::atomic<SInt32> bugFix{0};
};

SystemVersion& Version()
{
    static SystemVersion version;
    static std::once_flag configured;
    std::call_once(configured, [] {
        const char* text = std::getenv("TK_SYSTEM_VERSION");
        int major = 0, minor = 0, bugFix = 0;
        // Two numbers are enough: "10.7" gives 10.7.0, while "11" alone keeps the default.
        if (text && std::sscanf(text, "%d.%d.%d", &major, &minor, &bugFix) >= 2 && major > 0 && minor >= 0) {
            version.major = major;
            version.minor = minor;
            version.bugFix = std::max(bugFix, 0);
        }
    });
    return version;
}

} // namespace

OSErr Gestalt(OSType selector, SInt32* response)
{
    SystemVersion& v = Version();
    SInt32 value;
    switch (selector) {
    case gestaltSystemVersionMajor: value = v.major; break;
    case gestaltSystemVersionMinor: value = v.minor; break;
    case gestaltSystemVersionBugFix: value = v.bugFix; break;
    // Version 10.6.8 gives 0x1068; 10.15.7 gives 0x1097, so the separate selectors are needed for
    // the exact minor number.
    case gestaltSystemVersion:
        // Binary-coded decimal digits, minor and bug-fix each capped at 9.
        value = ((v.major / 10) << 12) | ((v.major % 10) << 8) | (std::min<SInt32>(v.minor, 9) << 4) |
                std::min<SInt32>(v.bugFix, 9);
        break;
    default: return gestaltUndefSelectorErr;
    }
    // The response pointer may be null, which just tests whether the selector is known.
    if (response) *response = value;
    return gestaltNoErr;
}

void GestaltSetSystemVersion(SInt32 major, SInt32 minor, SInt32 bugFix)
{
    // This call reads the environment first, so it cannot overwrite the values set here later.
    SystemVersion& v = Version();
    v.major = major;
    v.minor = minor;
    v.bugFix = bugFix;
}
