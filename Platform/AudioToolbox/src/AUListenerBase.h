// One listener of the parameter listener and event services: its callback, where and
// how often it is called, and the events waiting for its run loop. The registry owns
// it; queued deliveries and callbacks in progress keep it alive after disposal.
#pragma once

#include <AudioToolbox/AudioUnitUtilities.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

struct PendingAUEvent {
    void* object;             // the object of the registration that matched
    AudioUnitEvent event;
    AudioUnitParameterValue value;
    UInt64 hostTime;          // nanoseconds of the monotonic clock at notification
    double notifyTime;        // seconds of the monotonic clock at notification
};

struct AUListenerBase : std::enable_shared_from_this<AUListenerBase> {
public:
    AUListenerBase(AUParameterListenerProc proc, void* refCon, CFRunLoopRef runLoop, CFStringRef mode,
                   double interval);
    AUListenerBase(AUEventListenerProc proc, void* refCon, CFRunLoopRef runLoop, CFStringRef mode, double interval,
                   double granularity);
    ~AUListenerBase();

    AUListenerBase(const AUListenerBase&) = delete;
    AUListenerBase& operator=(const AUListenerBase&) = delete;

    bool IsParameterListener() const { return mParameterProc != nullptr; }

    // Any thread, registry unlocked: calls the callback now (no run loop) or queues the
    // event for the run loop.
    void Deliver(const PendingAUEvent& pending);

    // Any thread, registry unlocked: no callback starts after this; returns once no
    // callback of this listener runs on another thread.
    void Dispose();

    static double Now();

private:
    void Invoke(const PendingAUEvent& pending);
    void Enqueue(const PendingAUEvent& pending);
    // Run-loop thread.
    void Flush();
    void ArmTimer(double delaySeconds);
    static void TimerFired(CFRunLoopTimerRef timer, void* info);

    AUParameterListenerProc mParameterProc = nullptr;
    AUEventListenerProc mEventProc = nullptr;
    void* mRefCon;
    CFRunLoopRef mRunLoop;   // retained; null: synchronous delivery
    CFStringRef mMode;       // retained
    double mInterval;        // seconds between deliveries from the queue
    double mCoalesceWindow;  // seconds within which a waiting event is replaced

    std::mutex mQueueMutex;
    std::deque<PendingAUEvent> mPending;
    bool mFlushScheduled = false;  // a block or a timer will run Flush
    double mNextFlushTime = 0.0;

    std::mutex mCallMutex;
    std::condition_variable mCallDone;
    int mActiveCalls = 0;
    bool mDisposed = false;
};
