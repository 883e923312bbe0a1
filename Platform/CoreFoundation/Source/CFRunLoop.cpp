/*
 * Gives each thread a run loop that performs queued blocks, fires timers and serves signaled
 * sources, each filtered by mode. Run repeats one pass over the three and then sleeps on a
 * condition variable; other threads add work under the loop's mutex, set mWakePending and notify.
 * Locks are taken in one order, the run loop's before a timer's or source's, and client callbacks
 * run with neither held. Loops and their timers or sources retain each other until removal,
 * invalidation or TearDown breaks the cycle.
 */
#include "CFRunLoop.h"

#include "CFArray.h"
#include "CFString.h"

#include <CoreFoundation/CFPlatform.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>

using namespace CFInternal;

const CFStringRef kCFRunLoopDefaultMode = CFSTR("kCFRunLoopDefaultMode");
const CFStringRef kCFRunLoopCommonModes = CFSTR("kCFRunLoopCommonModes");

namespace {

// Allocated once and not destroyed, because a run loop may still compare modes while the process
// exits.
const std::string& CommonModes() {
    static const std::string* name = new std::string("kCFRunLoopCommonModes");
    return *name;
}

// Runs a callback; an exception it throws is logged and goes no further.
template <typename F> void Guarded(const char* what, F&& callback) {
    // An exception that escaped would unwind through Run and leave the mode on the stack, and a
    // timer would stay marked as firing.
    try {
        callback();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "CFRunLoop: a %s threw an exception (%s); the run loop carries on\n",
                     what, error.what());
    } catch (...) {
        std::fprintf(stderr, "CFRunLoop: a %s threw an exception; the run loop carries on\n", what);
    }
}

// Mode names from a mode argument: one string or an array of strings.
std::vector<std::string> ModeNames(CFTypeRef mode) {
    std::vector<std::string> names;
    if (As<__CFString>(mode)) {
        names.push_back(StringText(static_cast<CFStringRef>(mode)));
    } else if (As<__CFArray>(mode)) {
        auto array = static_cast<CFArrayRef>(mode);
        // Items that are not strings are skipped; an argument of any other type gives no names at
        // all, and CFRunLoopPerformBlock then ignores the call.
        for (CFIndex i = 0; i < CFArrayGetCount(array); ++i)
            if (CFTypeRef item = CFArrayGetValueAtIndex(array, i); As<__CFString>(item))
                names.push_back(StringText(static_cast<CFStringRef>(item)));
    }
    return names;
}

// Its destructor runs when the thread ends. TearDown comes first, since it breaks the retain
// cycles with timers and sources that would otherwise keep the loop alive after Release.
struct ThreadRunLoop {
    __CFRunLoop* runLoop = nullptr;
    ~ThreadRunLoop() {
        if (!runLoop)
            return;
        runLoop->TearDown();
        runLoop->Release();
    }
};
thread_local ThreadRunLoop tThreadRunLoop;
std::atomic<__CFRunLoop*> gMainRunLoop{nullptr};

// Created on first use, so a thread that needs no run loop pays nothing. The exchange succeeds for
// one thread only, and that loop's extra reference outlasts the thread's own release.
__CFRunLoop* CurrentRunLoop() {
    if (!tThreadRunLoop.runLoop) {
        tThreadRunLoop.runLoop = new __CFRunLoop;
        __CFRunLoop* expected = nullptr;
        // The first thread to use run loops is the main thread; its run loop is kept
        // for the process so that the main reference never dangles.
        if (gMainRunLoop.compare_exchange_strong(expected, tThreadRunLoop.runLoop))
            tThreadRunLoop.runLoop->Retain();
    }
    return tThreadRunLoop.runLoop;
}

} // namespace

__CFRunLoopTimer::__CFRunLoopTimer(CFAbsoluteTime fireDate, CFTimeInterval interval, CFIndex order,
                                   CFRunLoopTimerCallBack callout,
                                   const CFRunLoopTimerContext* context)
    : Object(kTypeID), mFireDate(fireDate), mInterval(interval > 0 ? interval : 0), mOrder(order),
      mCallout(callout) {
    if (context) {
        mContext = *context;
        // The retain callback may return a different pointer; that one is kept and is later given
        // to release.
        if (mContext.retain && mContext.info)
            mContext.info = const_cast<void*>(mContext.retain(mContext.info));
    }
}

__CFRunLoopTimer::~__CFRunLoopTimer() {
    if (mContext.release && mContext.info)
        mContext.release(mContext.info);
}

__CFRunLoopSource::__CFRunLoopSource(CFIndex order, const CFRunLoopSourceContext& context)
    : Object(kTypeID), mOrder(order), mContext(context) {
    // The context was copied, so the caller's structure may go away once the source exists.
    if (mContext.retain && mContext.info)
        mContext.info = const_cast<void*>(mContext.retain(mContext.info));
}

__CFRunLoopSource::~__CFRunLoopSource() {
    if (mContext.release && mContext.info)
        mContext.release(mContext.info);
}

// Run loops live as long as their thread (and the main one for the process): they are
// not counted among the live objects that the create/copy rule accounts for.
__CFRunLoop::__CFRunLoop() : Object(kTypeID, Lifetime::Uncounted) {}

// An entry registered in the common modes matches every mode name: a timer added there also fires
// in a run of the default mode.
bool __CFRunLoop::InMode(const std::set<std::string>& modes, const std::string& mode) const {
    return modes.count(mode) || modes.count(CommonModes());
}

bool __CFRunLoop::BlockInMode(const Block& block, const std::string& mode) const {
    return std::any_of(block.modes.begin(), block.modes.end(),
                       [&](const std::string& m) { return m == mode || m == CommonModes(); });
}

// The caller holds mMutex. Signaled or not, a source counts as content, and so does a timer whose
// date is far away; that is what keeps Run waiting.
bool __CFRunLoop::ModeIsEmpty(const std::string& mode) {
    for (auto& entry : mTimers)
        if (InMode(entry.modes, mode))
            return false;
    for (auto& entry : mSources)
        if (InMode(entry.modes, mode))
            return false;
    for (auto& block : mBlocks)
        if (BlockInMode(block, mode))
            return false;
    return true;
}

// Called with the lock held and returns with it held. Due blocks are first moved out of the queue
// in order, so a block that queues another one, or runs the loop again, does not disturb the
// iteration; the new block waits for a later pass.
bool __CFRunLoop::RunBlocks(std::unique_lock<std::mutex>& lock, const std::string& mode) {
    std::vector<std::function<void()>> due;
    for (auto it = mBlocks.begin(); it != mBlocks.end();) {
        if (BlockInMode(*it, mode)) {
            due.push_back(std::move(it->work));
            it = mBlocks.erase(it);
        } else {
            ++it;
        }
    }
    if (due.empty())
        return false;
    lock.unlock();
    for (auto& work : due)
        Guarded("performed block", work);
    due.clear(); // the blocks' captures are destroyed without the lock too
    lock.lock();
    return true;
}

// Works in three steps: collect due timers under the lock, call them without it, then reschedule
// or invalidate each one. The references in due keep a timer alive even when its own callback
// removes it.
void __CFRunLoop::FireTimers(std::unique_lock<std::mutex>& lock, const std::string& mode) {
    struct Due {
        CFRef<CFRunLoopTimerRef> timer;
        CFAbsoluteTime date;
        CFIndex order;
    };
    const CFAbsoluteTime now = CFAbsoluteTimeGetCurrent();
    std::vector<Due> due;
    for (auto& entry : mTimers) {
        if (!InMode(entry.modes, mode))
            continue;
        __CFRunLoopTimer* timer = entry.object.get();
        std::lock_guard timerLock(timer->mMutex);
        // The firing mark stops a nested run, started from a callback, from firing this timer
        // again, including one that is still waiting its turn in the batch.
        if (timer->mValid && !timer->mFiring && timer->mFireDate <= now) {
            timer->mFiring = true;
            due.push_back({entry.object, timer->mFireDate, timer->mOrder});
        }
    }
    if (due.empty())
        return;
    // Earliest date first; for equal dates the lower order goes first.
    std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        return a.date != b.date ? a.date < b.date : a.order < b.order;
    });
    lock.unlock();
    for (Due& item : due) {
        __CFRunLoopTimer* timer = item.timer.get();
        bool valid;
        {
            // Checked again because an earlier callback of this batch may have invalidated the
            // timer. The lock is dropped before the call, so the callback may itself use the timer
            // functions.
            std::lock_guard timerLock(timer->mMutex);
            valid = timer->mValid;
        }
        if (valid && timer->mCallout)
            Guarded("timer callback",
                    [&] { timer->mCallout(item.timer.get(), timer->mContext.info); });
        bool invalidate = false;
        {
            std::lock_guard timerLock(timer->mMutex);
            timer->mFiring = false;
            // A timer invalidated meanwhile has already left its run loop and needs no new date.
            if (!timer->mValid)
                continue;
            if (timer->mInterval <= 0) {
                // Only noted here: CFRunLoopTimerInvalidate takes this same timer lock, so the
                // call has to wait until the scope ends.
                invalidate = true;
            } else if (timer->mFireDate == item.date) { // not moved by the callback
                const CFAbsoluteTime after = CFAbsoluteTimeGetCurrent();
                // With a date of 100, an interval of 10 and a callback that ends at 135, next is
                // first 110. As that has passed, floor(35 / 10) + 1 = 4 intervals give 140, still
                // on the original grid.
                CFAbsoluteTime next = item.date + timer->mInterval;
                if (next <= after) // missed firings are skipped, keeping the phase
                    next = item.date + timer->mInterval *
                                           (std::floor((after - item.date) / timer->mInterval) + 1);
                timer->mFireDate = next;
            }
        }
        if (invalidate)
            CFRunLoopTimerInvalidate(item.timer.get());
    }
    // Dropping the last reference to a timer runs the client's release callback, so it happens
    // before the lock is taken again.
    due.clear();
    lock.lock();
}

// Returns true only if a source was actually served, which is what a run that returns after one
// source looks at. As with timers, the list is collected under the lock and served without it.
bool __CFRunLoop::PerformSources(std::unique_lock<std::mutex>& lock, const std::string& mode) {
    std::vector<CFRef<CFRunLoopSourceRef>> signaled;
    for (auto& entry : mSources) {
        if (!InMode(entry.modes, mode))
            continue;
        if (entry.object.get()->mSignaled.load())
            signaled.push_back(entry.object);
    }
    if (signaled.empty())
        return false;
    // The stable sort keeps sources of equal order in the sequence in which they were added.
    std::stable_sort(signaled.begin(), signaled.end(), [](const auto& a, const auto& b) {
        return a.get()->mOrder < b.get()->mOrder;
    });
    lock.unlock();
    bool handled = false;
    for (auto& source : signaled) {
        __CFRunLoopSource* s = source.get();
        bool valid;
        {
            std::lock_guard sourceLock(s->mMutex);
            valid = s->mValid;
        }
        // The signal is taken before the callback runs, so a signal sent during it leads to
        // another call on a later pass. The exchange gives false when a nested run has already
        // served the source.
        if (!valid || !s->mSignaled.exchange(false))
            continue;
        if (s->mContext.perform)
            Guarded("source perform callback", [&] { s->mContext.perform(s->mContext.info); });
        handled = true;
    }
    signaled.clear();
    lock.lock();
    return handled;
}

// The caller holds mMutex and must keep it until it waits; otherwise work added in between would
// go unnoticed until the wait ended.
bool __CFRunLoop::WorkPending(const std::string& mode) {
    if (mWakePending || mStopRequested)
        return true;
    for (auto& block : mBlocks)
        if (BlockInMode(block, mode))
            return true;
    for (auto& entry : mSources)
        if (InMode(entry.modes, mode) && entry.object.get()->mSignaled.load())
            return true;
    return false;
}

// Infinity means that no timer limits the sleep. Firing timers are left out: their date is still
// the old one, and would make a nested run spin.
CFAbsoluteTime __CFRunLoop::NextTimerDate(const std::string& mode) {
    CFAbsoluteTime next = HUGE_VAL;
    for (auto& entry : mTimers) {
        if (!InMode(entry.modes, mode))
            continue;
        __CFRunLoopTimer* timer = entry.object.get();
        std::lock_guard timerLock(timer->mMutex);
        if (timer->mValid && !timer->mFiring)
            next = std::min(next, timer->mFireDate);
    }
    return next;
}

// A mode without timers, sources or blocks ends the run at once, without waiting. Otherwise passes
// repeat until a stop, a served source or block when requested, an emptied mode or the deadline
// ends it, tested in that order after each pass.
SInt32 __CFRunLoop::Run(const std::string& mode, CFTimeInterval seconds,
                        bool returnAfterSourceHandled) {
    std::unique_lock lock(mMutex);
    if (ModeIsEmpty(mode))
        return kCFRunLoopRunFinished;
    // A stack, because a callback may run the loop again in another mode; CurrentMode reports the
    // innermost one.
    mModeStack.push_back(mode);
    // Negative and NaN durations count as 0. The deadline is tested only after a pass, so a run of
    // 0 seconds still serves what is ready and then times out.
    const CFAbsoluteTime deadline =
        CFAbsoluteTimeGetCurrent() + (std::isnan(seconds) || seconds < 0 ? 0 : seconds);
    SInt32 result = kCFRunLoopRunTimedOut;
    for (;;) {
        bool handled = RunBlocks(lock, mode);
        FireTimers(lock, mode);
        // PerformSources stands on the left so that it runs even when blocks were already handled.
        // Fired timers do not count as handled.
        handled = PerformSources(lock, mode) || handled;
        if (mStopRequested) {
            // Cleared by the run that sees it, so one stop ends only the innermost run and an
            // outer one carries on.
            mStopRequested = false;
            result = kCFRunLoopRunStopped;
            break;
        }
        if (returnAfterSourceHandled && handled) {
            result = kCFRunLoopRunHandledSource;
            break;
        }
        if (ModeIsEmpty(mode)) {
            result = kCFRunLoopRunFinished;
            break;
        }
        const CFAbsoluteTime now = CFAbsoluteTimeGetCurrent();
        if (now >= deadline) {
            result = kCFRunLoopRunTimedOut;
            break;
        }
        if (WorkPending(mode)) {
            // Without the reset, the old wake-up would count as pending work after each pass and
            // the loop would not sleep.
            mWakePending = false;
            continue;
        }
        // Sleep until the deadline, the next timer or a wake-up, an hour at most at a time.
        const double wait = std::min({deadline, NextTimerDate(mode), now + 3600.0}) - now;
        // The hour keeps the wait finite even with an infinite deadline and no timer. A timer 2
        // seconds away gives a wait of 2; one already due gives 0 or less, and the next pass
        // follows directly. A spurious wake-up only costs an extra pass.
        if (wait > 0)
            mWake.wait_for(lock, std::chrono::duration<double>(wait));
        mWakePending = false;
    }
    mModeStack.pop_back();
    return result;
}

void __CFRunLoop::Stop() {
    std::lock_guard lock(mMutex);
    // With no run in progress the request is not recorded, so it cannot end a run that starts
    // later.
    if (!mModeStack.empty())
        mStopRequested = true;
    mWakePending = true;
    mWake.notify_all();
}

// The flag is set as well as the condition notified: if the loop is busy in a callback, nobody is
// waiting and the notification alone would be lost.
void __CFRunLoop::WakeUp() {
    std::lock_guard lock(mMutex);
    mWakePending = true;
    mWake.notify_all();
}

void __CFRunLoop::PerformBlock(std::vector<std::string> modes, std::function<void()> block) {
    std::function<void()> dropped;
    {
        std::lock_guard lock(mMutex);
        if (mTornDown) {
            dropped = std::move(block); // its thread is gone: destroyed below, without the lock
        } else {
            mBlocks.push_back(Block{std::move(modes), std::move(block)});
            mWakePending = true;
            mWake.notify_all();
        }
    }
}

// A timer has one entry, with a set of modes, however often it is added. Calls for a loop that was
// torn down, an invalid timer or a timer owned by another loop do nothing.
void __CFRunLoop::AddTimer(CFRunLoopTimerRef timerRef, const std::string& mode) {
    __CFRunLoopTimer* timer = timerRef;
    std::lock_guard lock(mMutex);
    if (mTornDown)
        return;
    {
        std::lock_guard timerLock(timer->mMutex);
        if (!timer->mValid)
            return;
        if (timer->mRunLoop && timer->mRunLoop.get() != this)
            return; // a timer belongs to one run loop
        // This back reference lets invalidation and date changes find the loop; it also forms the
        // retain cycle that removal has to break.
        if (!timer->mRunLoop)
            timer->mRunLoop = CFRef<CFRunLoopRef>::Retain(this);
    }
    auto found = std::find_if(mTimers.begin(), mTimers.end(),
                              [&](auto& e) { return e.object.get() == timer; });
    if (found == mTimers.end())
        mTimers.push_back({CFRef<CFRunLoopTimerRef>::Retain(timerRef), {mode}});
    else
        found->modes.insert(mode);
    // A sleeping run computed its wait without this timer and must work it out again.
    mWakePending = true;
    mWake.notify_all();
}

// The timer leaves the loop only with its last mode, and it may then be added to another loop.
// Both references are declared before the lock so that they are released after it, as the last
// release may run client code.
void __CFRunLoop::RemoveTimer(CFRunLoopTimerRef timer, const std::string& mode) {
    CFRef<CFRunLoopTimerRef> removed;
    CFRef<CFRunLoopRef> self;
    {
        std::lock_guard lock(mMutex);
        auto found = std::find_if(mTimers.begin(), mTimers.end(),
                                  [&](auto& e) { return e.object.get() == timer; });
        if (found == mTimers.end())
            return;
        found->modes.erase(mode);
        if (!found->modes.empty())
            return;
        removed = std::move(found->object);
        mTimers.erase(found);
        std::lock_guard timerLock(timer->mMutex);
        if (timer->mRunLoop.get() == this)
            self = std::move(timer->mRunLoop);
    }
}

// Used by invalidation, which has already taken the back reference; only the loop's entry is left
// to drop, whatever its modes.
void __CFRunLoop::ForgetTimer(CFRunLoopTimerRef timer) {
    CFRef<CFRunLoopTimerRef> removed;
    {
        std::lock_guard lock(mMutex);
        auto found = std::find_if(mTimers.begin(), mTimers.end(),
                                  [&](auto& e) { return e.object.get() == timer; });
        if (found == mTimers.end())
            return;
        removed = std::move(found->object);
        mTimers.erase(found);
    }
}

// Unlike a timer, a source may belong to several run loops, so each loop is appended to its list.
void __CFRunLoop::AddSource(CFRunLoopSourceRef sourceRef, const std::string& mode) {
    __CFRunLoopSource* source = sourceRef;
    {
        std::lock_guard lock(mMutex);
        if (mTornDown)
            return;
        {
            std::lock_guard sourceLock(source->mMutex);
            if (!source->mValid)
                return;
        }
        auto found = std::find_if(mSources.begin(), mSources.end(),
                                  [&](auto& e) { return e.object.get() == source; });
        if (found != mSources.end()) {
            // Adding a source twice in the same mode stops here, so the schedule callback runs
            // once for each mode.
            if (!found->modes.insert(mode).second)
                return;
        } else {
            mSources.push_back({CFRef<CFRunLoopSourceRef>::Retain(sourceRef), {mode}});
            std::lock_guard sourceLock(source->mMutex);
            source->mRunLoops.push_back(CFRef<CFRunLoopRef>::Retain(this));
        }
        mWakePending = true;
        mWake.notify_all();
    }
    // Called after the lock is gone, so the callback may signal the source or wake this loop
    // without deadlock.
    if (source->mContext.schedule) {
        CFRef<CFStringRef> name(__CFString::Create(mode));
        Guarded("source schedule callback",
                [&] { source->mContext.schedule(source->mContext.info, this, name.get()); });
    }
}

void __CFRunLoop::RemoveSource(CFRunLoopSourceRef sourceRef, const std::string& mode) {
    __CFRunLoopSource* source = sourceRef;
    CFRef<CFRunLoopSourceRef> removed;
    CFRef<CFRunLoopRef> self;
    {
        std::lock_guard lock(mMutex);
        auto found = std::find_if(mSources.begin(), mSources.end(),
                                  [&](auto& e) { return e.object.get() == source; });
        // If the source was not in this mode there is nothing to undo, and no cancel callback is
        // made.
        if (found == mSources.end() || !found->modes.erase(mode))
            return;
        // While other modes remain, both the entry and the back reference stay; the cancel
        // callback below still runs for the mode that was left.
        if (found->modes.empty()) {
            removed = std::move(found->object);
            mSources.erase(found);
            std::lock_guard sourceLock(source->mMutex);
            auto& loops = source->mRunLoops;
            auto mine = std::find_if(loops.begin(), loops.end(),
                                     [&](auto& rl) { return rl.get() == this; });
            if (mine != loops.end()) {
                self = std::move(*mine);
                loops.erase(mine);
            }
        }
    }
    if (source->mContext.cancel) {
        CFRef<CFStringRef> name(__CFString::Create(mode));
        Guarded("source cancel callback",
                [&] { source->mContext.cancel(source->mContext.info, this, name.get()); });
    }
}

// Returns the modes the source was in, so that the caller can send one cancel callback for each
// after this lock is released. An empty list means that the source was already gone.
std::vector<std::string> __CFRunLoop::ForgetSource(CFRunLoopSourceRef source) {
    CFRef<CFRunLoopSourceRef> removed;
    std::vector<std::string> modes;
    std::lock_guard lock(mMutex);
    auto found = std::find_if(mSources.begin(), mSources.end(),
                              [&](auto& e) { return e.object.get() == source; });
    if (found == mSources.end())
        return modes;
    modes.assign(found->modes.begin(), found->modes.end());
    removed = std::move(found->object);
    mSources.erase(found);
    return modes;
}

std::optional<std::string> __CFRunLoop::CurrentMode() {
    std::lock_guard lock(mMutex);
    if (mModeStack.empty())
        return std::nullopt;
    return mModeStack.back();
}

std::size_t __CFRunLoop::TimerCount() {
    std::lock_guard lock(mMutex);
    return mTimers.size();
}

// Sets mTornDown and empties the lists in one locked step, so later additions are refused. The
// contents are destroyed when the locals go, after the lock, because their destructors may run
// client code.
void __CFRunLoop::TearDown() {
    std::vector<Entry<CFRunLoopTimerRef>> timers;
    std::vector<Entry<CFRunLoopSourceRef>> sources;
    std::deque<Block> blocks;
    {
        std::lock_guard lock(mMutex);
        mTornDown = true;
        timers.swap(mTimers);
        sources.swap(mSources);
        blocks.swap(mBlocks);
    }
    // The back references go without this run loop's lock held (lock order).
    std::vector<CFRef<CFRunLoopRef>> backReferences;
    for (auto& entry : timers) {
        std::lock_guard timerLock(entry.object.get()->mMutex);
        // Invalidation on another thread may already have taken the reference, hence the check.
        if (entry.object.get()->mRunLoop.get() == this)
            backReferences.push_back(std::move(entry.object.get()->mRunLoop));
    }
    for (auto& entry : sources) {
        __CFRunLoopSource* source = entry.object.get();
        std::lock_guard sourceLock(source->mMutex);
        auto& loops = source->mRunLoops;
        auto mine =
            std::find_if(loops.begin(), loops.end(), [&](auto& rl) { return rl.get() == this; });
        if (mine != loops.end()) {
            backReferences.push_back(std::move(*mine));
            loops.erase(mine);
        }
    }
    // Releasing the back references cannot free this run loop: the thread still holds it.
}

CFIndex CFPlatform::RunLoopTimerCount(CFRunLoopRef rl) {
    __CFRunLoop* runLoop = AsMutable<__CFRunLoop>(rl);
    return runLoop ? static_cast<CFIndex>(runLoop->TimerCount()) : 0;
}

CFTypeID CFRunLoopGetTypeID() {
    return kTypeRunLoop;
}

CFRunLoopRef CFRunLoopGetCurrent() {
    return CurrentRunLoop();
}

// If no thread has used run loops yet, the calling thread's loop becomes the main one. The value
// is loaded again afterwards because another thread may have won that race.
CFRunLoopRef CFRunLoopGetMain() {
    if (__CFRunLoop* main = gMainRunLoop.load())
        return main;
    CurrentRunLoop();
    return gMainRunLoop.load();
}

CFStringRef CFRunLoopCopyCurrentMode(CFRunLoopRef rl) {
    __CFRunLoop* runLoop = AsMutable<__CFRunLoop>(rl);
    if (!runLoop)
        return nullptr;
    auto mode = runLoop->CurrentMode();
    // Null when the loop is not inside a run; otherwise a new string that the caller releases.
    return mode ? __CFString::Create(*mode) : nullptr;
}

SInt32 CFRunLoopRunInMode(CFStringRef mode, CFTimeInterval seconds,
                          Boolean returnAfterSourceHandled) {
    if (!As<__CFString>(mode))
        return kCFRunLoopRunFinished;
    // The calling thread's own loop is used, so a thread cannot run the loop of another.
    return CurrentRunLoop()->Run(StringText(mode), seconds, returnAfterSourceHandled);
}

void CFRunLoopStop(CFRunLoopRef rl) {
    if (__CFRunLoop* runLoop = AsMutable<__CFRunLoop>(rl))
        runLoop->Stop();
}

void CFRunLoopWakeUp(CFRunLoopRef rl) {
    if (__CFRunLoop* runLoop = AsMutable<__CFRunLoop>(rl))
        runLoop->WakeUp();
}

void CFRunLoopPerformBlock(CFRunLoopRef rl, CFTypeRef mode, std::function<void()> block) {
    __CFRunLoop* runLoop = AsMutable<__CFRunLoop>(rl);
    std::vector<std::string> modes = ModeNames(mode);
    if (!runLoop || !block || modes.empty())
        return;
    runLoop->PerformBlock(std::move(modes), std::move(block));
}

CFRunLoopTimerRef CFRunLoopTimerCreate(CFAllocatorRef, CFAbsoluteTime fireDate,
                                       CFTimeInterval interval, CFOptionFlags, CFIndex order,
                                       CFRunLoopTimerCallBack callout,
                                       CFRunLoopTimerContext* context) {
    // A NaN date would compare false with every time, and the timer would never come due. A NaN
    // interval is taken as 0, which makes a timer that fires once.
    if (std::isnan(fireDate))
        return nullptr;
    return new __CFRunLoopTimer(fireDate, std::isnan(interval) ? 0 : interval, order, callout,
                                context);
}

void CFRunLoopAddTimer(CFRunLoopRef rl, CFRunLoopTimerRef timer, CFStringRef mode) {
    __CFRunLoop* runLoop = AsMutable<__CFRunLoop>(rl);
    if (!runLoop || !As<__CFRunLoopTimer>(timer) || !As<__CFString>(mode))
        return;
    runLoop->AddTimer(timer, StringText(mode));
}

void CFRunLoopRemoveTimer(CFRunLoopRef rl, CFRunLoopTimerRef timer, CFStringRef mode) {
    __CFRunLoop* runLoop = AsMutable<__CFRunLoop>(rl);
    if (!runLoop || !As<__CFRunLoopTimer>(timer) || !As<__CFString>(mode))
        return;
    runLoop->RemoveTimer(timer, StringText(mode));
}

// Only the first call gets past the valid flag. The back reference is moved out under the timer's
// lock, and the loop is told after that lock is released, because ForgetTimer takes the loop's
// lock and the order is loop first.
void CFRunLoopTimerInvalidate(CFRunLoopTimerRef timer) {
    if (!As<__CFRunLoopTimer>(timer))
        return;
    CFRef<CFRunLoopRef> runLoop;
    {
        std::lock_guard timerLock(timer->mMutex);
        if (!timer->mValid)
            return;
        timer->mValid = false;
        runLoop = std::move(timer->mRunLoop);
    }
    if (runLoop)
        runLoop.get()->ForgetTimer(timer);
}

Boolean CFRunLoopTimerIsValid(CFRunLoopTimerRef timer) {
    if (!As<__CFRunLoopTimer>(timer))
        return false;
    std::lock_guard timerLock(timer->mMutex);
    return timer->mValid;
}

CFAbsoluteTime CFRunLoopTimerGetNextFireDate(CFRunLoopTimerRef timer) {
    if (!As<__CFRunLoopTimer>(timer))
        return 0;
    std::lock_guard timerLock(timer->mMutex);
    return timer->mFireDate;
}

void CFRunLoopTimerSetNextFireDate(CFRunLoopTimerRef timer, CFAbsoluteTime fireDate) {
    if (!As<__CFRunLoopTimer>(timer) || std::isnan(fireDate))
        return;
    // The reference is copied, not moved, as the timer stays in its loop. The wake-up makes a
    // sleeping run work out its wait from the new date.
    CFRef<CFRunLoopRef> runLoop;
    {
        std::lock_guard timerLock(timer->mMutex);
        timer->mFireDate = fireDate;
        runLoop = timer->mRunLoop;
    }
    if (runLoop)
        runLoop.get()->WakeUp();
}

CFTimeInterval CFRunLoopTimerGetInterval(CFRunLoopTimerRef timer) {
    // Read without the lock, since the interval is set in the constructor and no code here changes
    // it.
    return As<__CFRunLoopTimer>(timer) ? timer->mInterval : 0;
}

CFRunLoopSourceRef CFRunLoopSourceCreate(CFAllocatorRef, CFIndex order,
                                         CFRunLoopSourceContext* context) {
    // Only version 0 contexts are accepted, the layout that has a perform callback.
    if (!context || context->version != 0)
        return nullptr;
    return new __CFRunLoopSource(order, *context);
}

void CFRunLoopAddSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFStringRef mode) {
    __CFRunLoop* runLoop = AsMutable<__CFRunLoop>(rl);
    if (!runLoop || !As<__CFRunLoopSource>(source) || !As<__CFString>(mode))
        return;
    runLoop->AddSource(source, StringText(mode));
}

void CFRunLoopRemoveSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFStringRef mode) {
    __CFRunLoop* runLoop = AsMutable<__CFRunLoop>(rl);
    if (!runLoop || !As<__CFRunLoopSource>(source) || !As<__CFString>(mode))
        return;
    runLoop->RemoveSource(source, StringText(mode));
}

// Signals do not add up: several before the next pass lead to one perform call. Signaling a source
// that is in no run loop only sets the flag, which is served once the source is added.
void CFRunLoopSourceSignal(CFRunLoopSourceRef source) {
    if (!As<__CFRunLoopSource>(source))
        return;
    std::vector<CFRef<CFRunLoopRef>> runLoops;
    {
        std::lock_guard sourceLock(source->mMutex);
        if (!source->mValid)
            return;
        source->mSignaled.store(true);
        // Copied so that the loops stay alive and can be woken without the source's lock, which
        // must not be held when a loop's lock is taken.
        runLoops = source->mRunLoops;
    }
    for (auto& runLoop : runLoops)
        runLoop.get()->WakeUp();
}

void CFRunLoopSourceInvalidate(CFRunLoopSourceRef source) {
    if (!As<__CFRunLoopSource>(source))
        return;
    CFRef<CFRunLoopSourceRef> keep =
        CFRef<CFRunLoopSourceRef>::Retain(source); // cancel callbacks may release it
    std::vector<CFRef<CFRunLoopRef>> runLoops;
    {
        std::lock_guard sourceLock(source->mMutex);
        if (!source->mValid)
            return;
        // Set before any cancel callback runs, so that a callback which invalidates the source
        // again returns at once.
        source->mValid = false;
        runLoops.swap(source->mRunLoops);
    }
    for (auto& runLoop : runLoops) {
        // A source in two modes of one loop gets two cancel callbacks, each with its own mode
        // name. The modes come from ForgetSource, which has released the loop's lock by then.
        for (const std::string& mode : runLoop.get()->ForgetSource(source)) {
            if (!source->mContext.cancel)
                continue;
            CFRef<CFStringRef> name(__CFString::Create(mode));
            Guarded("source cancel callback", [&] {
                source->mContext.cancel(source->mContext.info, runLoop.get(), name.get());
            });
        }
    }
}

Boolean CFRunLoopSourceIsValid(CFRunLoopSourceRef source) {
    if (!As<__CFRunLoopSource>(source))
        return false;
    std::lock_guard sourceLock(source->mMutex);
    return source->mValid;
}
