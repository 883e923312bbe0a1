// User notices: never block; kept in a process-wide sink and echoed to standard error.
#include "CFString.h"

#include <CoreFoundation/CFPlatform.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>

using namespace CFInternal;

namespace {
struct NoticeSink {
    std::mutex mutex;
    std::vector<CFPlatform::Notice> notices;
    // Atomic, so the display call can test it while another thread switches it; the mutex guards
    // only the list.
    std::atomic<bool> echo{true};
};

NoticeSink& Sink() {
    static auto* sink =
        new NoticeSink; // lives for the process: notices may come from static destructors
    return *sink;
}
} // namespace

SInt32 CFUserNotificationDisplayNotice(CFTimeInterval, CFOptionFlags flags, CFURLRef, CFURLRef,
                                       CFURLRef, CFStringRef alertHeader, CFStringRef alertMessage,
                                       CFStringRef) {
    NoticeSink& sink = Sink();
    CFPlatform::Notice notice{flags, StringText(alertHeader), StringText(alertMessage)};
    // Echoing before the lock is taken means a slow standard error does not hold up a thread that
    // is taking notices.
    if (sink.echo.load())
        std::fprintf(stderr, "%s\n%s\n", notice.header.c_str(), notice.message.c_str());
    std::lock_guard lock(sink.mutex);
    sink.notices.push_back(std::move(notice));
    return 0;
}

CFAbsoluteTime CFAbsoluteTimeGetCurrent() {
    // Seconds between 1970-01-01 and 2001-01-01.
    constexpr double kUnixToReferenceDate = 978307200.0;
    // The system clock counts from the Unix epoch, so a reading of 978307260 seconds gives 60, and
    // times before 2001 are negative.
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count() - kUnixToReferenceDate;
}

namespace CFPlatform {

std::vector<Notice> TakeNotices() {
    NoticeSink& sink = Sink();
    std::lock_guard lock(sink.mutex);
    std::vector<Notice> taken;
    // The swap under the lock empties the sink in one step, so a notice is handed out once.
    taken.swap(sink.notices);
    return taken;
}

void SetNoticesEchoToStandardError(bool echo) {
    Sink().echo.store(echo);
}

} // namespace CFPlatform
