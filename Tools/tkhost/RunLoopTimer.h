// A timer on the main run loop that calls a function, once or repeatedly, in every
// run-loop mode (so that it fires while a modal panel runs too). An exception the
// function throws is logged and goes no further. Stops when destroyed. Main thread.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <functional>

namespace tkhost {

class RunLoopTimer {
public:
    // First after delaySeconds, then every intervalSeconds (0: once).
    RunLoopTimer(double delaySeconds, double intervalSeconds, std::function<void()> fire);
    ~RunLoopTimer();
    RunLoopTimer(const RunLoopTimer&) = delete;
    RunLoopTimer& operator=(const RunLoopTimer&) = delete;

private:
    static void Fired(CFRunLoopTimerRef timer, void* info);

    std::function<void()> mFire;
    CFRunLoopTimerRef mTimer = nullptr;
};

} // namespace tkhost
