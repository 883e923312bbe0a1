/*
 * Wraps Core Foundation run loops, with one NSRunLoop per CFRunLoopRef, created on first request
 * and kept in a map behind a mutex. runUntilDate() repeats runMode() until the date passes or the
 * mode has nothing left to wait for.
 */
#include <Foundation/NSRunLoop.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSBridge.h>
#include <Foundation/NSDate.h>
#include <Foundation/NSString.h>
#include <Foundation/NSTimer.h>

#include <algorithm>
#include <map>
#include <mutex>

NSString* const NSDefaultRunLoopMode = "kCFRunLoopDefaultMode"_ns;
NSString* const NSRunLoopCommonModes = "kCFRunLoopCommonModes"_ns;
NSString* const NSModalPanelRunLoopMode = "NSModalPanelRunLoopMode"_ns;

NSRunLoop* NSRunLoop::forCFRunLoop(CFRunLoopRef runLoop)
{
    static std::mutex mutex;
    static auto* loops = new std::map<CFRunLoopRef, NSRunLoop*>; // lives for the process
    std::lock_guard lock(mutex);
    // operator[] adds a null entry for an unknown run loop, and the reference lets the new wrapper
    // fill that entry in place.
    NSRunLoop*& loop = (*loops)[runLoop];
    if (!loop) {
        loop = new NSRunLoop(runLoop);
        loop->excludeFromLiveCount();
    }
    return loop;
}

NSRunLoop* NSRunLoop::currentRunLoop()
{
    thread_local NSRunLoop* const current = forCFRunLoop(CFRunLoopGetCurrent());
    return current;
}

NSRunLoop* NSRunLoop::mainRunLoop() { return forCFRunLoop(CFRunLoopGetMain()); }

NSString* NSRunLoop::currentMode() const
{
    CFStringRef mode = CFRunLoopCopyCurrentMode(mRunLoop);
    return mode ? CFBridgingRelease(mode) : nil;
}

void NSRunLoop::addTimer(NSTimer* timer, NSString* mode)
{
    if (timer && mode) timer->scheduleIn(mRunLoop, mode->cfString());
}

BOOL NSRunLoop::runMode(NSString* mode, NSDate* limitDate)
{
    if (!mode) return NO;
    // A past date or none gives 0 seconds: one pass over what is ready, without waiting.
    NSTimeInterval seconds = limitDate ? std::max(0.0, limitDate->timeIntervalSinceNow()) : 0.0;
    // Objects autoreleased by handlers go at the end of this pass and do not pile up while
    // runUntilDate() loops.
    NSAutoreleaseScope pool;
    SInt32 result = CFRunLoopRunInMode(mode->cfString(), seconds, true);
    // Finished means the mode has no sources or timers. The NO stops runUntilDate(), which would
    // otherwise spin until its date.
    return result != kCFRunLoopRunFinished;
}

void NSRunLoop::runUntilDate(NSDate* limitDate)
{
    if (!limitDate) return;
    while (limitDate->timeIntervalSinceNow() > 0)
        if (!runMode(NSDefaultRunLoopMode, limitDate)) break;
}
