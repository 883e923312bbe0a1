/*
 * Opens URLs by running xdg-open as a detached process, or by calling a launcher installed with
 * setLauncher. openURL accepts only text that starts with a scheme, builds the argument list and
 * picks the launcher; launchDetached forks twice and learns through a pipe whether the program
 * started. The launcher is shared state guarded by gLauncherMutex.
 */
#include <AppKit/NSWorkspace.h>

#include <Foundation/NSString.h>
#include <Foundation/NSURL.h>

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::mutex gLauncherMutex;
// Call with gLauncherMutex held. An empty launcher, the initial value, makes openURL use
// launchDetached.
NSWorkspace::Launcher& CurrentLauncher()
{
    static auto* launcher = new NSWorkspace::Launcher();
    return *launcher;
}

// RFC 3986 scheme: a letter, then letters, digits, "+", "-" or "."; then ":".
bool HasScheme(std::string_view text)
{
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ':') return true;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return false;
}

} // namespace

NSWorkspace* NSWorkspace::sharedWorkspace()
{
    static NSWorkspace* const workspace = static_cast<NSWorkspace*>(alloc()->init());
    return workspace;
}

void NSWorkspace::setLauncher(Launcher launcher)
{
    std::lock_guard lock(gLauncherMutex);
    CurrentLauncher() = std::move(launcher);
}

BOOL NSWorkspace::openURL(NSURL* url)
{
    if (!url) return NO;
    NSString* address = url->absoluteString();
    if (!address) return NO;
    const std::string text = address->stdString();
    if (!HasScheme(text)) return NO;
    const std::vector<std::string> argv{"xdg-open", text};
    Launcher launcher;
    {
        // Copied under the lock and called outside it, so a launcher may itself call setLauncher
        // without deadlock.
        std::lock_guard lock(gLauncherMutex);
        launcher = CurrentLauncher();
    }
    return launcher ? launcher(argv) : launchDetached(argv);
}

// YES means that the program was started, not that it succeeded. The middle child exits at once
// and is reaped here, so the grandchild is adopted by another process and leaves no zombie to this
// one.
BOOL NSWorkspace::launchDetached(const std::vector<std::string>& argv)
{
    if (argv.empty()) return NO;
    // Everything the children need is prepared before fork: after it only
    // async-signal-safe calls are made.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return NO;
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return NO;
    }
    if (child == 0) {
        close(report[0]);
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            setsid();
            execvp(args[0], args.data());
            const int error = errno;
            ssize_t written = write(report[1], &error, sizeof error);
            (void)written;
            // _exit skips the exit handlers and stdio buffers inherited from the parent, which
            // must not run or be flushed twice.
            _exit(127);
        }
        if (grandchild < 0) {
            const int error = errno;
            ssize_t written = write(report[1], &error, sizeof error);
            (void)written;
        }
        _exit(0);
    }
    // The parent's own write end must be closed first, or the read below would never see end of
    // file.
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The write end closes at a successful exec (close-on-exec) or after an error
    // number was written.
    int error = 0;
    ssize_t got;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    // End of file (0 bytes) means that exec succeeded; a received error number, such as ENOENT for
    // a missing program, or a failed read gives NO.
    return got == 0 ? YES : NO;
}
