// Timers on the run loop. A timer keeps its target and user info (retained) until it
// is invalidated; the run loop keeps a scheduled timer until then. A one-shot timer
// invalidates itself after it fires. The timer's method takes the timer
// (void name(NSTimer*), listed in the target's class table); an exception it throws
// is logged and the run loop carries on (a repeating timer keeps firing). Main thread
// (or the thread whose run loop holds the timer) only.
#pragma once

#include <Foundation/NSObject.h>

#include <CoreFoundation/CoreFoundation.h>

class NSDate;

class NSTimer : public NSSubclass<NSTimer, NSObject> {
public:
    // Autoreleased and scheduled on the current run loop in NSDefaultRunLoopMode.
    // A repeating timer with an interval of 0 or less fires every 0.1 ms.
    static NSTimer* scheduledTimerWithTimeInterval(NSTimeInterval seconds, id target, SEL selector, id userInfo,
                                                   BOOL repeats);
    // Autoreleased, not scheduled (NSRunLoop::addTimer schedules it).
    static NSTimer* timerWithTimeInterval(NSTimeInterval seconds, id target, SEL selector, id userInfo, BOOL repeats);

    // A target that does not respond to the selector raises NSInvalidArgumentException.
    NSTimer* initWithFireDate(NSDate* date, NSTimeInterval seconds, id target, SEL selector, id userInfo,
                              BOOL repeats);

    // Sends the message now; a one-shot timer is then invalidated, a repeating one
    // keeps its schedule.
    void fire();
    void invalidate();
    BOOL isValid() const noexcept { return mValid; }
    NSTimeInterval timeInterval() const noexcept { return mRepeats ? mInterval : 0; }
    id userInfo() const noexcept { return mUserInfo; }
    NSDate* fireDate() const; // autoreleased
    void setFireDate(NSDate* date);

    // For NSRunLoop.
    void scheduleIn(CFRunLoopRef runLoop, CFStringRef mode);

protected:
    void dealloc() override;

private:
    static void Fired(CFRunLoopTimerRef timer, void* info);
    void sendMessage();

    CFRunLoopTimerRef mTimer = nullptr; // owned
    id mTarget = nil;                   // retained while valid
    SEL mSelector = nullptr;
    id mUserInfo = nil;                 // retained while valid
    NSTimeInterval mInterval = 0;
    bool mRepeats = false;
    bool mValid = false;
    bool mScheduled = false; // the run loop's reference is held
};
