/*
 * Wraps a CFRunLoopTimer that sends a selector to a retained target. Creation leaves the timer
 * idle until scheduleIn adds it to a run loop and takes one extra reference for it. Both Fired and
 * fire go through sendMessage and then invalidate a timer that doesn't repeat. Invalidation is
 * final: it stops the Core Foundation timer and gives back the target, the user info and the run
 * loop's reference.
 */
#include <Foundation/NSTimer.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSDate.h>
#include <Foundation/NSException.h>
#include <Foundation/NSRunLoop.h>
#include <Foundation/NSString.h>

#include <string>

namespace {
constexpr NSTimeInterval kShortestRepeatSeconds = 0.0001;
}

NSTimer* NSTimer::scheduledTimerWithTimeInterval(NSTimeInterval seconds, id target, SEL selector, id userInfo,
                                                 BOOL repeats)
{
    NSTimer* timer = timerWithTimeInterval(seconds, target, selector, userInfo, repeats);
    NSRunLoop::currentRunLoop()->addTimer(timer, NSDefaultRunLoopMode);
    return timer;
}

NSTimer* NSTimer::timerWithTimeInterval(NSTimeInterval seconds, id target, SEL selector, id userInfo, BOOL repeats)
{
    NSDate* fireDate = NSDate::alloc()->initWithTimeIntervalSinceReferenceDate(
        NSDate::timeIntervalSinceReferenceDateNow() + (seconds > 0 ? seconds : 0));
    NSTimer* timer = nil;
    try {
        timer = alloc()->initWithFireDate(fireDate, seconds, target, selector, userInfo, repeats);
    } catch (...) {
        // initWithFireDate raises for an unusable target, and the date would leak if the exception
        // passed straight through.
        fireDate->release();
        throw;
    }
    fireDate->release();
    return NSAutorelease(timer);
}

NSTimer* NSTimer::initWithFireDate(NSDate* date, NSTimeInterval seconds, id target, SEL selector, id userInfo,
                                   BOOL repeats)
{
    if (!target || !selector || !target->respondsToSelector(selector)) {
        // The name is copied before release, since the message is built after this object may be
        // gone.
        std::string name = target ? target->getClass()->name() : "nil";
        release();
        NSException::raise(NSInvalidArgumentException, "*** -[NSTimer initWithFireDate:...]: target %s does not respond to %s",
                           name.c_str(), sel_getName(selector));
    }
    if (!super::init()) return nil;
    mRepeats = repeats;
    // Core Foundation takes an interval of 0 as a one-shot timer, so a repeating one asked for 0
    // or fewer seconds gets 0.0001 instead.
    mInterval = repeats ? (seconds > 0 ? seconds : kShortestRepeatSeconds) : 0;
    mTarget = target->retain();
    mSelector = selector;
    mUserInfo = NSRetain(userInfo);
    // The null callbacks mean Core Foundation doesn't retain this object; the reference taken in
    // scheduleIn keeps info alive while a run loop can fire it.
    CFRunLoopTimerContext context{0, this, nullptr, nullptr, nullptr};
    CFAbsoluteTime fireAt = date ? date->timeIntervalSinceReferenceDate() : CFAbsoluteTimeGetCurrent();
    mTimer = CFRunLoopTimerCreate(kCFAllocatorDefault, fireAt, mInterval, 0, 0, &NSTimer::Fired, &context);
    mValid = mTimer != nullptr;
    return this;
}

void NSTimer::dealloc()
{
    invalidate();
    if (mTimer) CFRelease(mTimer);
    mTimer = nullptr;
    super::dealloc();
}

void NSTimer::scheduleIn(CFRunLoopRef runLoop, CFStringRef mode)
{
    if (!mValid) return;
    CFRunLoopAddTimer(runLoop, mTimer, mode);
    // Adding the timer under a second mode must not retain again, because invalidate releases just
    // once.
    if (!mScheduled) {
        mScheduled = true;
        retain(); // the run loop's reference, given back by invalidate
    }
}

void NSTimer::Fired(CFRunLoopTimerRef, void* info)
{
    auto* timer = static_cast<NSTimer*>(info);
    timer->retain(); // the method may invalidate the timer and drop the last other reference
    timer->sendMessage();
    if (!timer->mRepeats) timer->invalidate();
    timer->release();
}

void NSTimer::sendMessage()
{
    if (!mValid) return;
    std::string context = std::string("timer ") + sel_getName(mSelector);
    // The method may invalidate this timer, which drops mTarget, so the target is held until the
    // call has returned.
    id target = mTarget->retain();
    {
        NSAutoreleaseScope pool;
        NSCatchAndLog(context.c_str(), [&] { target->performSelector(mSelector, this); });
    }
    target->release();
}

void NSTimer::fire()
{
    retain();
    sendMessage();
    if (!mRepeats) invalidate();
    release();
}

void NSTimer::invalidate()
{
    if (!mValid) return;
    // Cleared before anything is released, so that a nested call, say from the target's dealloc,
    // returns at once and no reference is given back twice.
    mValid = false;
    if (mTimer) CFRunLoopTimerInvalidate(mTimer);
    id target = mTarget;
    id userInfo = mUserInfo;
    mTarget = nil;
    mUserInfo = nil;
    NSRelease(target);
    NSRelease(userInfo);
    if (mScheduled) {
        mScheduled = false;
        release(); // the run loop's reference; may destroy the timer
    }
}

NSDate* NSTimer::fireDate() const
{
    return NSDate::dateWithTimeIntervalSinceReferenceDate(mTimer ? CFRunLoopTimerGetNextFireDate(mTimer) : 0);
}

void NSTimer::setFireDate(NSDate* date)
{
    if (mValid && mTimer && date) CFRunLoopTimerSetNextFireDate(mTimer, date->timeIntervalSinceReferenceDate());
}
