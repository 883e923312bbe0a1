/*
 * Wraps a Core Foundation timer that calls a stored function on the run loop of the thread that
 * creates it.
 */
#include "RunLoopTimer.h"

#include <Foundation/NSException.h>

namespace tkhost {

RunLoopTimer::RunLoopTimer(double delaySeconds, double intervalSeconds, std::function<void()> fire)
    : mFire(std::move(fire))
{
    CFRunLoopTimerContext context{};
    // The timer keeps a plain pointer to this object, which must therefore stay at one address.
    context.info = this;
    mTimer = CFRunLoopTimerCreate(kCFAllocatorDefault, CFAbsoluteTimeGetCurrent() + delaySeconds, intervalSeconds, 0, 0,
                                  &RunLoopTimer::Fired, &context);
    if (mTimer) CFRunLoopAddTimer(CFRunLoopGetCurrent(), mTimer, kCFRunLoopCommonModes);
}

RunLoopTimer::~RunLoopTimer()
{
    if (!mTimer) return;
    // Invalidating takes the timer off the run loop, which holds its own reference; releasing
    // alone would let it fire into a destroyed object.
    CFRunLoopTimerInvalidate(mTimer);
    CFRelease(mTimer);
}

void RunLoopTimer::Fired(CFRunLoopTimerRef, void* info)
{
    auto* self = static_cast<RunLoopTimer*>(info);
    NSCatchAndLog("tkhost timer", [&] { self->mFire(); });
}

} // namespace tkhost
