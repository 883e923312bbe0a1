// Run loops: timers (one-shot, repeating, invalidated, per mode), nested runs, stop and
// wake-up, version-0 sources signalled from other threads, blocks posted across threads,
// callbacks that throw, and reference counts changed from many threads at once.
#include "CFTestSupport.h"

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// The tests put timers, sources and blocks on a run loop, run it for a bounded time and judge the
// outcome by the returned result code and by counters that the callbacks update. TimerLog carries
// both the counters and the instructions for LogTimer, so one callback serves nearly all timer
// tests. Timers hold a bare pointer to their log, so the log has to outlive every firing. Work on
// a second thread goes through RunLoopThread, whose Sync also serves as a barrier. Tests on the
// calling thread share its run loop, so whatever they schedule has to be finished or invalidated
// before they end.
class CFRunLoop : public CFLeakCheckedTest {};

// Counts firings and tells LogTimer what to do at which one. The counter is a plain int, so it
// belongs to the thread that runs the timer; a test that watches from another thread needs an
// atomic of its own.
struct TimerLog {
    int fired = 0;
    int stopAfter = 0;       // stops the current run loop at this firing, when above 0
    int invalidateAfter = 0; // invalidates the timer at this firing, when above 0
    bool throwEachTime = false;
    std::function<void()> extra;
};

// The count goes up first, so the limits are counted from one. The extra work comes before the
// stop, which lets a nested run finish before the outer one is told to end. The throw is last, so
// a firing that throws has still invalidated or stopped what it was asked to.
void LogTimer(CFRunLoopTimerRef timer, void* info) {
    auto* log = static_cast<TimerLog*>(info);
    ++log->fired;
    if (log->extra)
        log->extra();
    if (log->invalidateAfter && log->fired == log->invalidateAfter)
        CFRunLoopTimerInvalidate(timer);
    if (log->stopAfter && log->fired == log->stopAfter)
        CFRunLoopStop(CFRunLoopGetCurrent());
    if (log->throwEachTime)
        throw std::runtime_error("test callback failure");
}

// The delay is counted from now in seconds, and a negative one makes the timer overdue at once. An
// interval of zero makes it fire a single time. The context has no retain or release callback, so
// the timer does nothing to keep the log alive.
CFRef<CFRunLoopTimerRef> MakeTimer(TimerLog& log, double delay, double interval) {
    CFRunLoopTimerContext context{0, &log, nullptr, nullptr, nullptr};
    return CFRef<CFRunLoopTimerRef>(CFRunLoopTimerCreate(
        nullptr, CFAbsoluteTimeGetCurrent() + delay, interval, 0, 0, LogTimer, &context));
}

TEST_F(CFRunLoop, AOneShotTimerFiresOnceAndIsInvalidated) {
    TimerLog log;
    const CFAbsoluteTime start = CFAbsoluteTimeGetCurrent();
    auto timer = MakeTimer(log, 0.02, 0);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer.get(), kCFRunLoopDefaultMode);
    // The result is finished and not timed out: once the single firing has invalidated the timer,
    // nothing is left in the mode and the run ends long before its five seconds.
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 5.0, false), kCFRunLoopRunFinished);
    // Slightly below the delay of 0.02 to allow for rounding in the clock arithmetic.
    EXPECT_GE(CFAbsoluteTimeGetCurrent() - start, 0.0199);
    EXPECT_EQ(log.fired, 1);
    EXPECT_FALSE(CFRunLoopTimerIsValid(timer.get()));
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false), kCFRunLoopRunFinished);
}

TEST_F(CFRunLoop, ARepeatingTimerFiresUntilInvalidated) {
    TimerLog log;
    log.invalidateAfter = 5;
    const CFAbsoluteTime start = CFAbsoluteTimeGetCurrent();
    auto timer = MakeTimer(log, 0.01, 0.01);
    EXPECT_EQ(CFRunLoopTimerGetInterval(timer.get()), 0.01);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer.get(), kCFRunLoopDefaultMode);
    // The fifth firing invalidates the timer from inside its own callback. That empties the mode,
    // so the run finishes early and no sixth firing follows.
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 5.0, false), kCFRunLoopRunFinished);
    EXPECT_EQ(log.fired, 5);
    EXPECT_GE(CFAbsoluteTimeGetCurrent() - start,
              0.0499); // the fifth firing is 4 intervals after the first
    EXPECT_FALSE(CFRunLoopTimerIsValid(timer.get()));
}

// The count a host reads to prove a view left no timer behind: a timer counts once
// however many modes it is in, until it is invalidated, removed from its last mode or
// has fired its one time.
TEST_F(CFRunLoop, TheTimerCountFollowsWhatIsScheduled) {
    CFRunLoopRef loop = CFRunLoopGetCurrent();
    // The checks are relative to this count, so timers already on this thread's loop do not
    // disturb them.
    const CFIndex before = CFPlatform::RunLoopTimerCount(loop);
    TimerLog repeatingLog;
    TimerLog oneShotLog;
    TimerLog removedLog;
    auto repeating = MakeTimer(repeatingLog, 60, 60);
    auto oneShot = MakeTimer(oneShotLog, 0, 0);
    auto removed = MakeTimer(removedLog, 60, 0);
    CFRunLoopAddTimer(loop, repeating.get(), kCFRunLoopDefaultMode);
    CFRunLoopAddTimer(loop, repeating.get(), kCFRunLoopCommonModes);
    CFRunLoopAddTimer(loop, oneShot.get(), kCFRunLoopDefaultMode);
    CFRunLoopAddTimer(loop, removed.get(), kCFRunLoopDefaultMode);
    // Four additions but three timers, since the repeating one was added under two names.
    EXPECT_EQ(CFPlatform::RunLoopTimerCount(loop), before + 3);
    // The one-shot timer is due at once and fires in this zero-length run, while the other two are
    // a minute away. Its firing alone takes the count from three to two.
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
    EXPECT_EQ(oneShotLog.fired, 1);
    EXPECT_EQ(CFPlatform::RunLoopTimerCount(loop), before + 2);
    CFRunLoopRemoveTimer(loop, removed.get(), kCFRunLoopDefaultMode);
    EXPECT_EQ(CFPlatform::RunLoopTimerCount(loop), before + 1);
    CFRunLoopTimerInvalidate(repeating.get());
    EXPECT_EQ(CFPlatform::RunLoopTimerCount(loop), before);
    // A null run loop is accepted and counts as having no timers.
    EXPECT_EQ(CFPlatform::RunLoopTimerCount(nullptr), 0);
}

TEST_F(CFRunLoop, TimersFireOnlyInTheirModes) {
    CFStringRef modal = CFSTR("TkModalPanelMode");
    TimerLog modalLog, commonLog;
    auto modalTimer = MakeTimer(modalLog, 0, 0.005);
    auto commonTimer = MakeTimer(commonLog, 0, 0.005);
    CFRunLoopRef rl = CFRunLoopGetCurrent();
    CFRunLoopAddTimer(rl, modalTimer.get(), modal);
    // Nothing waits in the default mode: the run returns at once.
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 1.0, false), kCFRunLoopRunFinished);
    EXPECT_EQ(modalLog.fired, 0);
    CFRunLoopAddTimer(rl, commonTimer.get(), kCFRunLoopCommonModes);
    // The repeating timer keeps the mode occupied, so the run uses its full time and reports a
    // timeout.
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.03, false), kCFRunLoopRunTimedOut);
    EXPECT_EQ(modalLog.fired, 0);
    EXPECT_GT(commonLog.fired, 0);
    const int commonBefore = commonLog.fired;
    EXPECT_EQ(CFRunLoopRunInMode(modal, 0.03, false), kCFRunLoopRunTimedOut);
    EXPECT_GT(modalLog.fired, 0);
    // The common timer fires in this mode although the test never adds the mode to the common set,
    // so the run loop must already treat it as a common mode.
    EXPECT_GT(commonLog.fired, commonBefore);
    // Removed from its only mode, the timer is gone from the run loop but still valid.
    CFRunLoopRemoveTimer(rl, modalTimer.get(), modal);
    EXPECT_TRUE(CFRunLoopTimerIsValid(modalTimer.get()));
    const int modalBefore = modalLog.fired;
    EXPECT_EQ(CFRunLoopRunInMode(modal, 0.02, false),
              kCFRunLoopRunTimedOut); // the common timer remains
    EXPECT_EQ(modalLog.fired, modalBefore);
    CFRunLoopTimerInvalidate(commonTimer.get());
    CFRunLoopTimerInvalidate(modalTimer.get());
    // With both timers invalidated the mode is empty again, and the run returns at once as
    // finished.
    EXPECT_EQ(CFRunLoopRunInMode(modal, 0.02, false), kCFRunLoopRunFinished);
}

TEST_F(CFRunLoop, AZeroLengthRunHandlesWhatIsDueAndReturns) {
    TimerLog later, due;
    auto laterTimer = MakeTimer(later, 60, 0);
    auto dueTimer = MakeTimer(due, -1, 0);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), laterTimer.get(), kCFRunLoopDefaultMode);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), dueTimer.get(), kCFRunLoopDefaultMode);
    // The timer that is a minute away is still waiting, so the result is timed out. Without it the
    // mode would be empty after the overdue timer and the result would be finished.
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false), kCFRunLoopRunTimedOut);
    EXPECT_EQ(due.fired, 1);
    EXPECT_EQ(later.fired, 0);
    // Moving the fire date makes it due.
    CFRunLoopTimerSetNextFireDate(laterTimer.get(), CFAbsoluteTimeGetCurrent() - 1);
    // The timer was created without an interval, so this one firing also empties the mode.
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 1, false), kCFRunLoopRunFinished);
    EXPECT_EQ(later.fired, 1);
}

TEST_F(CFRunLoop, StopEndsTheInnermostRunAndNestedRunsKeepTheirModes) {
    CFStringRef nestedMode = CFSTR("TkNestedMode");
    TimerLog inner;
    inner.stopAfter = 2;
    auto innerTimer = MakeTimer(inner, 0, 0.005);
    std::string outerMode, innerMode, afterNested;
    SInt32 nestedResult = 0;
    TimerLog outer;
    outer.stopAfter = 1;
    // Runs inside the outer timer's callback, so the run started here is nested in the one at the
    // end of the test. The locals are captured by reference, which works because both runs end
    // before this function returns.
    outer.extra = [&] {
        outerMode = Text(CFRef<CFStringRef>(CFRunLoopCopyCurrentMode(CFRunLoopGetCurrent())).get());
        CFRunLoopAddTimer(CFRunLoopGetCurrent(), innerTimer.get(), nestedMode);
        inner.extra = [&] {
            innerMode =
                Text(CFRef<CFStringRef>(CFRunLoopCopyCurrentMode(CFRunLoopGetCurrent())).get());
        };
        // The second inner firing calls stop, and that ends this run alone. Control then returns
        // to the callback, which reads the mode again to show that the outer one has been
        // restored.
        nestedResult = CFRunLoopRunInMode(nestedMode, 5.0, false);
        afterNested =
            Text(CFRef<CFStringRef>(CFRunLoopCopyCurrentMode(CFRunLoopGetCurrent())).get());
    };
    auto outerTimer = MakeTimer(outer, 0, 0.5);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), outerTimer.get(), kCFRunLoopDefaultMode);
    // The outer timer repeats, so the mode never becomes empty. The result comes from the stop
    // that LogTimer requests after the nested run has returned.
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 5.0, false), kCFRunLoopRunStopped);
    EXPECT_EQ(nestedResult, kCFRunLoopRunStopped);
    EXPECT_EQ(inner.fired, 2);
    EXPECT_EQ(outer.fired, 1);
    EXPECT_EQ(outerMode, "kCFRunLoopDefaultMode");
    EXPECT_EQ(innerMode, "TkNestedMode");
    EXPECT_EQ(afterNested, "kCFRunLoopDefaultMode");
    // Outside a run there is no current mode. The result is null, so there is nothing to release.
    EXPECT_EQ(CFRunLoopCopyCurrentMode(CFRunLoopGetCurrent()), nullptr);
    // Both timers repeat and are still scheduled. Left alone they would fire in a later run with
    // pointers to logs that no longer exist.
    CFRunLoopTimerInvalidate(innerTimer.get());
    CFRunLoopTimerInvalidate(outerTimer.get());
}

TEST_F(CFRunLoop, ACallbackThatThrowsDoesNotUnwindTheLoop) {
    TimerLog log;
    log.throwEachTime = true;
    log.invalidateAfter = 3;
    auto timer = MakeTimer(log, 0, 0.005);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer.get(), kCFRunLoopDefaultMode);
    // Zero is none of the run result codes, so it cannot be mistaken for an answer from the loop.
    SInt32 result = 0;
    // All three firings throw, yet the loop goes on to the next one. The third also invalidates
    // the timer, which ends the run as finished.
    EXPECT_NO_THROW(result = CFRunLoopRunInMode(kCFRunLoopDefaultMode, 5.0, false));
    EXPECT_EQ(result, kCFRunLoopRunFinished);
    EXPECT_EQ(log.fired, 3);
    // Throws an int, so a handler for std::exception alone would not be enough. The run asks to
    // return after one handled source, and a block counts as one even if it throws.
    CFRunLoopPerformBlock(CFRunLoopGetCurrent(), kCFRunLoopDefaultMode, [] { throw 42; });
    EXPECT_NO_THROW(result = CFRunLoopRunInMode(kCFRunLoopDefaultMode, 1.0, true));
    EXPECT_EQ(result, kCFRunLoopRunHandledSource);
}

struct Counter {
    std::atomic<int> retains{0}, releases{0};
};
// The returned pointer is what the timer keeps as its info, so it has to be the one passed in.
const void* RetainInfo(const void* info) {
    ++static_cast<Counter*>(const_cast<void*>(info))->retains;
    return info;
}
void ReleaseInfo(const void* info) {
    ++static_cast<Counter*>(const_cast<void*>(info))->releases;
}

TEST_F(CFRunLoop, TimerContextsAreRetainedForTheTimersLife) {
    Counter counter;
    CFRunLoopTimerContext context{0, &counter, RetainInfo, ReleaseInfo, nullptr};
    // Held as a raw reference so that the test decides exactly when the last one is dropped. The
    // callback is null, which is fine because the loop is never run here.
    CFRunLoopTimerRef timer = CFRunLoopTimerCreate(nullptr, 0, 0, 0, 0, nullptr, &context);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer, kCFRunLoopDefaultMode);
    EXPECT_EQ(counter.retains, 1);
    CFRunLoopTimerInvalidate(timer);
    // Invalidating takes the timer off the run loop but does not release the context. That happens
    // with the timer's last reference, which the test still holds.
    EXPECT_EQ(counter.releases, 0);
    CFRelease(timer);
    EXPECT_EQ(counter.releases, 1);
}

// A thread that runs its own run loop until stopped, kept busy by a source nobody signals.
class RunLoopThread {
public:
    // Returns after the new thread has added its source and published its run loop, so posting
    // from other threads can begin as soon as the object exists.
    RunLoopThread() {
        std::promise<CFRunLoopRef> ready;
        auto future = ready.get_future();
        mThread = std::thread([&ready] {
            // An empty context leaves all callbacks null. The source is there to occupy the mode:
            // without it the run would return as finished at once and the loop below would spin.
            CFRunLoopSourceContext context{};
            CFRef<CFRunLoopSourceRef> keepAlive(CFRunLoopSourceCreate(nullptr, 0, &context));
            CFRunLoopAddSource(CFRunLoopGetCurrent(), keepAlive.get(), kCFRunLoopDefaultMode);
            ready.set_value(CFRunLoopGetCurrent());
            // The ten seconds are not a lifetime. A run that times out is started again, and a
            // stop is the one result that ends the thread.
            while (CFRunLoopRunInMode(kCFRunLoopDefaultMode, 10.0, false) != kCFRunLoopRunStopped) {
            }
            CFRunLoopSourceInvalidate(keepAlive.get());
        });
        mRunLoop = future.get();
    }
    ~RunLoopThread() {
        // The stop has to come before the join, which would otherwise wait for a thread that keeps
        // running. Joining is required, because destroying a joinable std::thread ends the
        // program.
        CFRunLoopStop(mRunLoop);
        mThread.join();
    }
    CFRunLoopRef Get() const { return mRunLoop; }
    // Runs work on the thread and waits for it.
    void Sync(std::function<void()> work) {
        // Blocks run in the order they were posted, so even empty work returns only after earlier
        // blocks for the default mode. The references to locals hold because this function waits.
        // It must not be called on the worker itself, which would wait for its own block, and the
        // work must not throw, or the promise is never set.
        std::promise<void> done;
        CFRunLoopPerformBlock(mRunLoop, kCFRunLoopDefaultMode, [&] {
            work();
            done.set_value();
        });
        done.get_future().wait();
    }

private:
    std::thread mThread;
    CFRunLoopRef mRunLoop = nullptr;
};

TEST_F(CFRunLoop, BlocksPostedFromManyThreadsRunInOrderOnTheOwningThread) {
    CFRunLoopRef here = CFRunLoopGetCurrent();
    RunLoopThread worker;
    EXPECT_NE(worker.Get(), here);
    EXPECT_EQ(CFRunLoopGetMain(), here) << "the test thread used run loops first";
    // One list per posting thread, because order is promised within a thread and not between
    // threads. The last Sync makes the contents visible here before they are read.
    std::vector<std::vector<int>> seen(4); // touched only on the worker thread
    std::atomic<bool> wrongThread{false};
    std::vector<std::thread> posters;
    for (int p = 0; p < 4; ++p) {
        // The index is captured by value, since the loop variable has moved on by the time the
        // thread or its blocks read it.
        posters.emplace_back([&, p] {
            for (int i = 0; i < 500; ++i)
                CFRunLoopPerformBlock(worker.Get(), kCFRunLoopDefaultMode, [&, p, i] {
                    if (CFRunLoopGetCurrent() != worker.Get())
                        wrongThread = true;
                    seen[static_cast<std::size_t>(p)].push_back(i);
                });
        });
    }
    // All 2000 blocks are queued once the posters have been joined. The Sync after this therefore
    // stands behind every one of them.
    for (auto& poster : posters)
        poster.join();
    worker.Sync([] {});
    EXPECT_FALSE(wrongThread);
    for (const auto& list : seen) {
        ASSERT_EQ(list.size(), 500u);
        for (int i = 0; i < 500; ++i)
            EXPECT_EQ(list[static_cast<std::size_t>(i)], i);
    }
    // A block for another mode waits until the loop runs in that mode.
    std::atomic<bool> modalRan{false};
    CFRunLoopPerformBlock(worker.Get(), CFSTR("TkOtherMode"), [&] { modalRan = true; });
    worker.Sync([] {});
    EXPECT_FALSE(modalRan);
    // Runs the other mode from inside a default mode block, for zero seconds. That is enough,
    // because the waiting block is already due.
    worker.Sync([] { CFRunLoopRunInMode(CFSTR("TkOtherMode"), 0, false); });
    EXPECT_TRUE(modalRan);
}

// Counts what the three source callbacks report: performed after a signal, scheduled when the
// source joins a mode, cancelled when it leaves. The counters are atomic, so they may be read from
// any thread.
struct SourceLog {
    std::atomic<int> performed{0}, scheduled{0}, cancelled{0};
};
void SourcePerform(void* info) {
    ++static_cast<SourceLog*>(info)->performed;
}
void SourceSchedule(void* info, CFRunLoopRef, CFStringRef) {
    ++static_cast<SourceLog*>(info)->scheduled;
}
void SourceCancel(void* info, CFRunLoopRef, CFStringRef) {
    ++static_cast<SourceLog*>(info)->cancelled;
}

TEST_F(CFRunLoop, SourcesSignalledFromOtherThreadsArePerformedOnTheirRunLoop) {
    SourceLog log;
    CFRunLoopSourceContext context{};
    context.info = &log;
    context.perform = SourcePerform;
    context.schedule = SourceSchedule;
    context.cancel = SourceCancel;
    CFRef<CFRunLoopSourceRef> source(CFRunLoopSourceCreate(nullptr, 0, &context));
    CFRunLoopAddSource(CFRunLoopGetCurrent(), source.get(), kCFRunLoopDefaultMode);
    // The schedule callback runs during the add call itself, before the loop has been run.
    EXPECT_EQ(log.scheduled, 1);
    std::thread signaller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // There is no separate wake-up call, so the signal alone has to rouse the sleeping loop.
        // The short delay before it gives the loop time to fall asleep.
        CFRunLoopSourceSignal(source.get());
    });
    const CFAbsoluteTime start = CFAbsoluteTimeGetCurrent();
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 10.0, true), kCFRunLoopRunHandledSource);
    EXPECT_LT(CFAbsoluteTimeGetCurrent() - start, 5.0) << "the signal woke the sleeping loop";
    signaller.join();
    EXPECT_EQ(log.performed, 1);
    // Signals that arrive together are performed once.
    CFRunLoopSourceSignal(source.get());
    CFRunLoopSourceSignal(source.get());
    // Both signals are already pending when this run begins. They merge into one call, so the
    // count goes from one to two and not to three.
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, true), kCFRunLoopRunHandledSource);
    EXPECT_EQ(log.performed, 2);
    // Not signalled: a zero-length run times out.
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, true), kCFRunLoopRunTimedOut);
    CFRunLoopSourceInvalidate(source.get());
    EXPECT_FALSE(CFRunLoopSourceIsValid(source.get()));
    EXPECT_EQ(log.cancelled, 1);
    CFRunLoopSourceSignal(source.get());
    // The signal after invalidation is ignored. The mode has lost its one source, so the result is
    // finished, whereas the earlier run with an idle source timed out.
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, true), kCFRunLoopRunFinished);
    EXPECT_EQ(log.performed, 2);
}

TEST_F(CFRunLoop, StopAndWakeUpReachASleepingLoopFromAnotherThread) {
    TimerLog log;
    // An hour away, so it does not fire by itself. It keeps the mode occupied, and without it the
    // run would return before the other thread could stop it.
    auto farTimer = MakeTimer(log, 3600, 0);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), farTimer.get(), kCFRunLoopDefaultMode);
    CFRunLoopRef rl = CFRunLoopGetCurrent();
    // The run loop is passed in, because asking for the current one inside the thread would give
    // that thread's own loop.
    std::thread stopper([rl] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        CFRunLoopStop(rl);
    });
    const CFAbsoluteTime start = CFAbsoluteTimeGetCurrent();
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 30.0, false), kCFRunLoopRunStopped);
    EXPECT_LT(CFAbsoluteTimeGetCurrent() - start, 10.0);
    stopper.join();
    // A timer moved earlier from another thread wakes the loop.
    std::thread mover([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        CFRunLoopTimerSetNextFireDate(farTimer.get(), CFAbsoluteTimeGetCurrent());
    });
    // The new fire date is now, so the one-shot timer fires and leaves the mode empty. The time is
    // still measured from the first run, so the limit covers both halves of the test.
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 30.0, false), kCFRunLoopRunFinished);
    EXPECT_LT(CFAbsoluteTimeGetCurrent() - start, 10.0);
    EXPECT_EQ(log.fired, 1);
    mover.join();
}

TEST_F(CFRunLoop, TimersOnAnotherThreadCanBeInvalidatedFromHere) {
    RunLoopThread worker;
    // Read here while the worker is firing, so it must be atomic. The plain counter in the log is
    // left to the worker.
    std::atomic<int> fired{0};
    TimerLog log;
    log.extra = [&] { ++fired; };
    CFRef<CFRunLoopTimerRef> timer;
    // Created inside Sync so that the current run loop is the worker's. Sync waits for the block,
    // so the reference is complete when this thread uses it.
    worker.Sync([&] {
        timer = MakeTimer(log, 0, 0.002);
        CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer.get(), kCFRunLoopDefaultMode);
    });
    while (fired < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    CFRunLoopTimerInvalidate(timer.get());
    worker.Sync([] {}); // a firing in progress has finished
    const int after = fired;
    // Ten times the timer's interval, so a timer that had survived the invalidation would have had
    // time to fire again.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    worker.Sync([] {});
    EXPECT_EQ(fired, after);
    worker.Sync([&] { timer.Reset(); });
}

TEST_F(CFRunLoop, ReferenceCountsAreExactUnderContention) {
    auto shared = MakeString("shared kit name");
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            // Two references are taken and two given back in each step, the second when copy goes
            // out of scope. Eight threads with 20000 steps make 160000 balanced rounds, and a
            // single lost update would leave the final count away from one.
            for (int i = 0; i < 20000; ++i) {
                CFRetain(shared.get());
                CFRef<CFStringRef> copy = CFRef<CFStringRef>::Retain(shared.get());
                CFRelease(shared.get());
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(CFGetRetainCount(shared.get()), 1);
}

} // namespace
