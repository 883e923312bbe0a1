// Run loops, their timers and version-0 sources. One run loop per thread, made on first
// use and torn down when the thread ends. Each run loop has a mutex and a condition
// variable; callbacks are called with no lock held, and an exception a callback throws
// is caught and logged so that it never unwinds through the loop.
//
// Lock order: a run loop's mutex, then a timer's or source's mutex; never the reverse.
#pragma once

#include "CFObject.h"

#include <CoreFoundation/CFRef.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct __CFRunLoopTimer final : CFInternal::Object {
    static constexpr CFTypeID kTypeID = CFInternal::kTypeRunLoopTimer;

    __CFRunLoopTimer(CFAbsoluteTime fireDate, CFTimeInterval interval, CFIndex order,
                     CFRunLoopTimerCallBack callout, const CFRunLoopTimerContext* context);
    ~__CFRunLoopTimer() override;

    std::mutex mMutex;
    CFAbsoluteTime mFireDate;
    const CFTimeInterval mInterval;
    const CFIndex mOrder;
    const CFRunLoopTimerCallBack mCallout;
    CFRunLoopTimerContext mContext{};
    bool mValid = true;
    bool mFiring = false;
    CFRef<CFRunLoopRef> mRunLoop; // where it is scheduled, while it is
};

struct __CFRunLoopSource final : CFInternal::Object {
    static constexpr CFTypeID kTypeID = CFInternal::kTypeRunLoopSource;

    __CFRunLoopSource(CFIndex order, const CFRunLoopSourceContext& context);
    ~__CFRunLoopSource() override;

    std::mutex mMutex;
    const CFIndex mOrder;
    CFRunLoopSourceContext mContext;
    bool mValid = true;
    std::atomic<bool> mSignaled{false};
    std::vector<CFRef<CFRunLoopRef>> mRunLoops; // every run loop it is scheduled in
};

struct __CFRunLoop final : CFInternal::Object {
    static constexpr CFTypeID kTypeID = CFInternal::kTypeRunLoop;

    __CFRunLoop();

    SInt32 Run(const std::string& mode, CFTimeInterval seconds, bool returnAfterSourceHandled);
    void Stop();
    void WakeUp();
    void PerformBlock(std::vector<std::string> modes, std::function<void()> block);
    void AddTimer(CFRunLoopTimerRef timer, const std::string& mode);
    void RemoveTimer(CFRunLoopTimerRef timer, const std::string& mode);
    void ForgetTimer(CFRunLoopTimerRef timer); // after invalidation
    void AddSource(CFRunLoopSourceRef source, const std::string& mode);
    void RemoveSource(CFRunLoopSourceRef source, const std::string& mode);
    // Removes the source from every mode; the modes it was in.
    std::vector<std::string> ForgetSource(CFRunLoopSourceRef source);
    std::optional<std::string> CurrentMode();
    // Timers scheduled here, in any mode.
    std::size_t TimerCount();
    // When the owning thread ends: drops every timer, source and block.
    void TearDown();

private:
    template <typename T> struct Entry {
        CFRef<T> object;
        std::set<std::string> modes;
    };
    struct Block {
        std::vector<std::string> modes;
        std::function<void()> work;
    };

    bool InMode(const std::set<std::string>& modes, const std::string& mode) const;
    bool BlockInMode(const Block& block, const std::string& mode) const;
    bool ModeIsEmpty(const std::string& mode);
    bool RunBlocks(std::unique_lock<std::mutex>& lock, const std::string& mode);
    void FireTimers(std::unique_lock<std::mutex>& lock, const std::string& mode);
    bool PerformSources(std::unique_lock<std::mutex>& lock, const std::string& mode);
    bool WorkPending(const std::string& mode);
    CFAbsoluteTime NextTimerDate(const std::string& mode);

    std::mutex mMutex;
    std::condition_variable mWake;
    std::vector<Entry<CFRunLoopTimerRef>> mTimers;
    std::vector<Entry<CFRunLoopSourceRef>> mSources;
    std::deque<Block> mBlocks;
    std::vector<std::string> mModeStack;
    bool mStopRequested = false;
    bool mWakePending = false;
    bool mTornDown = false;
};
