/*
 * Carries one listener's events from the notifying thread to its callback. Deliver either runs the
 * callback on the spot through Invoke, or parks the event in a queue from which a posted block or
 * a timer brings it through Flush to Invoke. The queue and the call count have separate mutexes,
 * and neither is held while a callback runs, so a callback may notify again or dispose. Blocks and
 * timers hold weak pointers, so a shared_ptr must own the object before anything is queued.
 */
#include "AUListenerBase.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Listeners whose callbacks run on this thread right now, innermost last: a listener
// disposed from inside its own callback must not wait for that callback.
thread_local std::vector<const AUListenerBase*> tCallbacksInProgress;

bool SameParameter(const AudioUnitParameter& a, const AudioUnitParameter& b) {
    return a.mAudioUnit == b.mAudioUnit && a.mParameterID == b.mParameterID && a.mScope == b.mScope &&
           a.mElement == b.mElement;
}

bool SameProperty(const AudioUnitProperty& a, const AudioUnitProperty& b) {
    return a.mAudioUnit == b.mAudioUnit && a.mPropertyID == b.mPropertyID && a.mScope == b.mScope &&
           a.mElement == b.mElement;
}

bool IsPropertyEvent(const AudioUnitEvent& event) { return event.mEventType == kAudioUnitEvent_PropertyChange; }

// Whether two events concern the same parameter or the same property.
bool SameTarget(const AudioUnitEvent& a, const AudioUnitEvent& b) {
    // The kinds are compared first because mArgument is a union and the event type tells which
    // member may be read. A gesture and a value change of one parameter do count as the same
    // target.
    if (IsPropertyEvent(a) != IsPropertyEvent(b)) return false;
    return IsPropertyEvent(a) ? SameProperty(a.mArgument.mProperty, b.mArgument.mProperty)
                              : SameParameter(a.mArgument.mParameter, b.mArgument.mParameter);
}

CFStringRef RetainedMode(CFRunLoopRef runLoop, CFStringRef mode) {
    if (!runLoop) return nullptr;
    CFStringRef chosen = mode ? mode : kCFRunLoopDefaultMode;
    CFRetain(chosen);
    return chosen;
}

} // namespace

AUListenerBase::AUListenerBase(AUParameterListenerProc proc, void* refCon, CFRunLoopRef runLoop, CFStringRef mode,
                               double interval)
    : mParameterProc(proc), mRefCon(refCon), mRunLoop(runLoop), mMode(RetainedMode(runLoop, mode)),
      mInterval(interval), mCoalesceWindow(interval) {
    if (mRunLoop) CFRetain(mRunLoop);
}

// The wider of the two times becomes the replacement window: interval 0.05 and granularity 0.2 let
// a waiting event be replaced for 0.2 seconds, while flushes still follow the 0.05.
AUListenerBase::AUListenerBase(AUEventListenerProc proc, void* refCon, CFRunLoopRef runLoop, CFStringRef mode,
                               double interval, double granularity)
    : mEventProc(proc), mRefCon(refCon), mRunLoop(runLoop), mMode(RetainedMode(runLoop, mode)),
      mInterval(interval), mCoalesceWindow(std::max(interval, granularity)) {
    if (mRunLoop) CFRetain(mRunLoop);
}

AUListenerBase::~AUListenerBase() {
    if (mMode) CFRelease(mMode);
    if (mRunLoop) CFRelease(mRunLoop);
}

double AUListenerBase::Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void AUListenerBase::Deliver(const PendingAUEvent& pending) {
    if (mRunLoop)
        Enqueue(pending);
    else
        Invoke(pending);
}

void AUListenerBase::Invoke(const PendingAUEvent& pending) {
    {
        std::lock_guard<std::mutex> lock(mCallMutex);
        // The disposed check and the count share one lock, so Dispose either sees this call and
        // waits for it, or stops it here.
        if (mDisposed) return;
        ++mActiveCalls;
    }
    tCallbacksInProgress.push_back(this);
    try {
        if (mParameterProc) {
            if (pending.event.mEventType == kAudioUnitEvent_ParameterValueChange)
                mParameterProc(mRefCon, pending.object, &pending.event.mArgument.mParameter, pending.value);
        } else {
            mEventProc(mRefCon, pending.object, &pending.event, pending.hostTime, pending.value);
        }
    } catch (...) {
        // A callback's exception must not cross into the notifier (often a C caller).
    }
    tCallbacksInProgress.pop_back();
    {
        std::lock_guard<std::mutex> lock(mCallMutex);
        --mActiveCalls;
    }
    mCallDone.notify_all();
}

void AUListenerBase::Dispose() {
    std::unique_lock<std::mutex> lock(mCallMutex);
    mDisposed = true;
    // Calls on this thread's own stack cannot finish while it waits, so they are discounted. A
    // callback disposing its own listener has 1 active and 1 own and returns at once; a call on
    // another thread makes 2 active, and it waits.
    const auto own = std::count(tCallbacksInProgress.begin(), tCallbacksInProgress.end(), this);
    mCallDone.wait(lock, [&] { return mActiveCalls <= own; });
}

void AUListenerBase::Enqueue(const PendingAUEvent& pending) {
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        const AudioUnitEventType type = pending.event.mEventType;
        if (type == kAudioUnitEvent_ParameterValueChange || type == kAudioUnitEvent_PropertyChange) {
            // The latest waiting event of the same target and registration decides: a
            // value (or property) change is replaced, a gesture stops the search.
            for (auto it = mPending.rbegin(); it != mPending.rend(); ++it) {
                if (it->object != pending.object || !SameTarget(it->event, pending.event)) continue;
                // The test is strict, so a zero window replaces nothing. With a window of 0.1, a
                // change at 5.08 replaces one waiting from 5.00, and one at 5.15 then replaces
                // that, since time counts from the latest. The newer event goes to the back of the
                // queue.
                if (it->event.mEventType == type && pending.notifyTime - it->notifyTime < mCoalesceWindow)
                    mPending.erase(std::next(it).base());
                break;
            }
        }
        mPending.push_back(pending);
        if (!mFlushScheduled) {
            mFlushScheduled = true;
            post = true;
        }
    }
    if (post) {
        std::weak_ptr<AUListenerBase> weak = weak_from_this();
        CFRunLoopPerformBlock(mRunLoop, mMode, [weak] {
            if (auto self = weak.lock()) self->Flush();
        });
        CFRunLoopWakeUp(mRunLoop);
    }
}

void AUListenerBase::Flush() {
    std::deque<PendingAUEvent> batch;
    {
        std::unique_lock<std::mutex> lock(mQueueMutex);
        const double now = Now();
        // Too early: mFlushScheduled stays true, so events queued meanwhile post no further block
        // and leave with the timer. With interval 0.1 and a flush at 10.00, a block run at 10.03
        // arms a timer for 0.07 seconds.
        if (now < mNextFlushTime) {
            const double delay = mNextFlushTime - now;
            lock.unlock();
            ArmTimer(delay);
            return;
        }
        // The queue is emptied and the flag cleared under one lock, so an event queued by a
        // callback below posts a new block and is not stranded.
        batch.swap(mPending);
        mFlushScheduled = false;
        mNextFlushTime = now + mInterval;
    }
    for (const PendingAUEvent& pending : batch) Invoke(pending);
}

void AUListenerBase::ArmTimer(double delaySeconds) {
    // One-shot timer on the listener's run loop; it holds the listener weakly, so a
    // disposed listener's timer fires into nothing.
    CFRunLoopTimerContext context{};
    // No retain callback is set, so the timer takes over this heap pointer as it is and frees it
    // through release.
    context.info = new std::weak_ptr<AUListenerBase>(weak_from_this());
    context.release = [](const void* info) { delete static_cast<const std::weak_ptr<AUListenerBase>*>(info); };
    CFRunLoopTimerRef timer = CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent() + delaySeconds, 0, 0, 0,
                                                   &AUListenerBase::TimerFired, &context);
    if (!timer) {
        delete static_cast<std::weak_ptr<AUListenerBase>*>(context.info);
        return;
    }
    CFRunLoopAddTimer(mRunLoop, timer, mMode);
    CFRelease(timer);
}

void AUListenerBase::TimerFired(CFRunLoopTimerRef, void* info) {
    if (auto self = static_cast<std::weak_ptr<AUListenerBase>*>(info)->lock()) self->Flush();
}
