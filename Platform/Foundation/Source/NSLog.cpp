/*
 * Formats log messages, optionally echoes them to standard error with a time stamp, and keeps
 * recent ones in memory. Both NSLog overloads pass through NSLogv to Emit, which appends to a sink
 * guarded by a mutex. TakeLogMessages empties that sink for the host.
 */
#include <Foundation/NSLog.h>

#include "NSFormat.h"

#include <Foundation/NSPlatform.h>
#include <Foundation/NSString.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

extern char* program_invocation_short_name;

namespace {

struct LogSink {
    std::mutex mutex;
    std::vector<std::string> messages;
};

LogSink& Sink()
{
    static LogSink* sink = new LogSink; // lives for the process: logging may happen at exit
    return *sink;
}

// The flag protects no other data, so relaxed ordering is enough.
std::atomic<bool> gEcho{true};
// A host that never reads the sink keeps at most this many recent messages.
constexpr std::size_t kMaxKeptMessages = 1000;

void Emit(std::string message)
{
    // The echo happens outside the lock, so lines from several threads may appear in another order
    // than in the sink.
    if (gEcho.load(std::memory_order_relaxed)) {
        auto now = std::chrono::system_clock::now();
        std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        // The remainder is the part within the second: 1700000000123 ms gives 123. It is padded to
        // three digits, so 7 prints as 007.
        auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        std::tm local{};
        localtime_r(&seconds, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
        std::fprintf(stderr, "%s.%03lld %s[%d] %s\n", stamp, static_cast<long long>(millis),
                     program_invocation_short_name, static_cast<int>(getpid()), message.c_str());
    }
    LogSink& sink = Sink();
    std::lock_guard lock(sink.mutex);
    // Dropping the oldest entry before adding keeps the sink at no more than 1000.
    if (sink.messages.size() >= kMaxKeptMessages) sink.messages.erase(sink.messages.begin());
    sink.messages.push_back(std::move(message));
}

} // namespace

void NSLogv(const char* format, va_list arguments) { Emit(NSFormat::FormatV(format, arguments)); }

void NSLog(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    NSLogv(format, arguments);
    va_end(arguments);
}

void NSLog(NSString* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    NSLogv(format ? format->UTF8String() : "(null)", arguments);
    va_end(arguments);
}

std::vector<std::string> NSPlatform::TakeLogMessages()
{
    LogSink& sink = Sink();
    std::lock_guard lock(sink.mutex);
    std::vector<std::string> taken;
    // Swapping under the lock means a message is handed out once, and logging goes on into an
    // empty list.
    taken.swap(sink.messages);
    return taken;
}

void NSPlatform::SetLogEchoToStandardError(bool echo) { gEcho.store(echo, std::memory_order_relaxed); }
