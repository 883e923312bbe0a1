// The desktop services of the session: opening an address in the user's browser or
// file manager. The desktop's opener (xdg-open) is started directly, never through a
// shell, and is not waited for; it is detached so that no child is left behind.
#pragma once

#include <Foundation/NSObject.h>

#include <functional>
#include <string>
#include <vector>

class NSURL;

class NSWorkspace : public NSSubclass<NSWorkspace, NSObject> {
public:
    // Starts a program from its argument vector (argv[0] is looked up in PATH) and
    // answers whether it started.
    using Launcher = std::function<BOOL(const std::vector<std::string>& argv)>;

    // The one workspace of the process; never released.
    static NSWorkspace* sharedWorkspace();
    NSWorkspace* retain() override { return this; }
    void release() override {}
    NSWorkspace* autorelease() override { return this; }
    NSUInteger retainCount() const override { return NSIntegerMax; }

    // Opens the address with the desktop's opener: answers NO for nil, for an address
    // without a scheme (a relative reference, or text that the opener would read as
    // one of its options) and when the opener could not be started.
    BOOL openURL(NSURL* url);

    // Our addition for tests: replaces the launcher (an empty function restores the
    // real one, which forks and execs).
    static void setLauncher(Launcher launcher);
    // The real launcher: fork, a second fork so that the opener is not our child,
    // setsid, execvp; answers NO when exec failed.
    static BOOL launchDetached(const std::vector<std::string>& argv);
};
