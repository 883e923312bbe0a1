#include "FoundationTestSupport.h"

namespace {

// How long a test waits for a timer that is due before it counts as never firing.
constexpr NSTimeInterval kPatienceSeconds = 60.0;

class Ticker : public NSSubclass<Ticker, NSObject> {
public:
    static NSClassTable<Ticker> classTable();
    void refreshMeterViaTimer(NSTimer* timer)
    {
        ++ticks;
        lastTimer = timer;
        if (stopAfter > 0 && ticks >= stopAfter) timer->invalidate();
        if (stopLoopAt > 0 && ticks == stopLoopAt) CFRunLoopStop(NSRunLoop::currentRunLoop()->getCFRunLoop());
        if (failEvery) NSException::raise(NSInternalInconsistencyException, "tick %d failed", ticks);
    }
    int ticks = 0;
    int stopAfter = 0;  // invalidates the timer at this tick
    int stopLoopAt = 0; // stops the running loop at this tick
    bool failEvery = false;
    NSTimer* lastTimer = nil;
};

NSClassTable<Ticker> Ticker::classTable()
{
    return {.methods = {{"refreshMeterViaTimer:", &Ticker::refreshMeterViaTimer}}};
}

class Timers : public PooledFoundationTest {
protected:
    void SetUp() override
    {
        PooledFoundationTest::SetUp();
        ticker = Ticker::allocInit();
    }
    void TearDown() override
    {
        ticker->release();
        PooledFoundationTest::TearDown();
    }
    // Runs the mode until the ticker has ticked n times: its n-th tick stops the run.
    // Only a timer that never fires waits out the deadline.
    void RunUntilTicks(NSString* mode, int n, Ticker* which = nullptr)
    {
        Ticker* watched = which ? which : ticker;
        watched->stopLoopAt = n;
        NSDate* deadline = NSDate::dateWithTimeIntervalSinceNow(kPatienceSeconds);
        while (watched->ticks < n && deadline->timeIntervalSinceNow() > 0)
            if (!NSRunLoop::currentRunLoop()->runMode(mode, deadline)) break; // nothing left to wait for
        watched->stopLoopAt = 0;
    }
    // Runs the mode for about this long, or until it has nothing left to wait for.
    static void RunFor(NSString* mode, NSTimeInterval seconds)
    {
        NSDate* until = NSDate::dateWithTimeIntervalSinceNow(seconds);
        while (until->timeIntervalSinceNow() > 0)
            if (!NSRunLoop::currentRunLoop()->runMode(mode, until)) break;
    }
    Ticker* ticker = nullptr;
};

TEST_F(Timers, RepeatingTimerFiresUntilInvalidatedAndHoldsItsTargetMeanwhile)
{
    NSTimer* timer = NSTimer::scheduledTimerWithTimeInterval(0.005, ticker, sel("refreshMeterViaTimer:"), nil, YES);
    timer->retain(); // as the main view keeps its meter timer
    EXPECT_EQ(ticker->retainCount(), 2u) << "a valid timer retains its target";
    RunUntilTicks(NSDefaultRunLoopMode, 3);
    EXPECT_GE(ticker->ticks, 3);
    EXPECT_EQ(ticker->lastTimer, timer);
    EXPECT_TRUE(timer->isValid());
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(ticker->retainCount(), 1u) << "invalidating releases the target";
    int ticks = ticker->ticks;
    RunFor(NSDefaultRunLoopMode, 0.03);
    EXPECT_EQ(ticker->ticks, ticks);
    timer->release();
}

TEST_F(Timers, OneShotTimerFiresOnceAndLetsGo)
{
    NSTimer::scheduledTimerWithTimeInterval(0.001, ticker, sel("refreshMeterViaTimer:"), nil, NO);
    RunUntilTicks(NSDefaultRunLoopMode, 1);
    RunFor(NSDefaultRunLoopMode, 0.02);
    EXPECT_EQ(ticker->ticks, 1);
    EXPECT_EQ(ticker->retainCount(), 1u);
}

TEST_F(Timers, DefaultModeTimersWaitWhileTheLoopRunsTheModalPanelMode)
{
    NSTimer::scheduledTimerWithTimeInterval(0.001, ticker, sel("refreshMeterViaTimer:"), nil, NO);
    Ticker* modal = Ticker::allocInit();
    NSTimer* both = NSTimer::timerWithTimeInterval(0.001, modal, sel("refreshMeterViaTimer:"), nil, NO);
    NSRunLoop::currentRunLoop()->addTimer(both, NSRunLoopCommonModes);
    // The default-mode timer is due by the time the later common-modes one fires.
    RunUntilTicks(NSModalPanelRunLoopMode, 1, modal);
    EXPECT_EQ(modal->ticks, 1) << "a common-modes timer fires in every mode";
    EXPECT_EQ(ticker->ticks, 0) << "a default-mode timer must not fire in the modal mode";
    RunUntilTicks(NSDefaultRunLoopMode, 1);
    EXPECT_EQ(ticker->ticks, 1) << "it fires once the default mode runs again";
    modal->release();
}

TEST_F(Timers, ATimerMethodsExceptionIsLoggedAndTheTimerGoesOn)
{
    ticker->failEvery = true;
    ticker->stopAfter = 3;
    NSTimer::scheduledTimerWithTimeInterval(0.001, ticker, sel("refreshMeterViaTimer:"), nil, YES);
    RunUntilTicks(NSDefaultRunLoopMode, 3);
    EXPECT_EQ(ticker->ticks, 3);
    auto log = Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[0].find("timer refreshMeterViaTimer:"), std::string::npos);
    EXPECT_NE(log[2].find("tick 3 failed"), std::string::npos);
}

TEST_F(Timers, UnscheduledTimerFiresOnlyWhenAskedAndTargetsMustRespond)
{
    NSTimer* timer = NSTimer::timerWithTimeInterval(10, ticker, sel("refreshMeterViaTimer:"), "info"_ns, NO);
    EXPECT_EQ(timer->userInfo(), "info"_ns);
    RunFor(NSDefaultRunLoopMode, 0.01);
    EXPECT_EQ(ticker->ticks, 0);
    timer->fire();
    EXPECT_EQ(ticker->ticks, 1);
    EXPECT_FALSE(timer->isValid()) << "a fired one-shot timer is done";
    EXPECT_EQ(Raised([&] { NSTimer::timerWithTimeInterval(1, ticker, sel("volume:"), nil, NO); }).first,
              "NSInvalidArgumentException");
}

TEST_F(Timers, RunUntilDateRunsTheDefaultModeUntilTheDateOrUntilNothingIsLeft)
{
    // A timer that keeps firing does not end the run before its date.
    NSTimer* timer = NSTimer::scheduledTimerWithTimeInterval(0.002, ticker, sel("refreshMeterViaTimer:"), nil, YES);
    NSTimeInterval start = NSDate::timeIntervalSinceReferenceDateNow();
    NSRunLoop::currentRunLoop()->runUntilDate(NSDate::dateWithTimeIntervalSinceNow(0.05));
    EXPECT_GE(NSDate::timeIntervalSinceReferenceDateNow() - start, 0.05);
    timer->invalidate();

    // The run goes on through firing after firing, and returns, long before a far date,
    // once its last timer is gone.
    Ticker* counted = Ticker::allocInit();
    counted->stopAfter = 3;
    NSTimer::scheduledTimerWithTimeInterval(0.002, counted, sel("refreshMeterViaTimer:"), nil, YES);
    NSRunLoop::currentRunLoop()->runUntilDate(NSDate::dateWithTimeIntervalSinceNow(kPatienceSeconds));
    EXPECT_EQ(counted->ticks, 3);
    counted->release();
}

TEST_F(Timers, RunLoopObjectsAndModes)
{
    EXPECT_EQ(NSRunLoop::currentRunLoop(), NSRunLoop::mainRunLoop());
    EXPECT_EQ(NSRunLoop::currentRunLoop()->getCFRunLoop(), CFRunLoopGetCurrent());
    EXPECT_EQ(NSRunLoop::currentRunLoop()->currentMode(), nil);
    EXPECT_TRUE(CFEqual(NSDefaultRunLoopMode->cfString(), kCFRunLoopDefaultMode));
    EXPECT_TRUE(CFEqual(NSRunLoopCommonModes->cfString(), kCFRunLoopCommonModes));
    EXPECT_FALSE(NSRunLoop::currentRunLoop()->runMode("EmptyMode"_ns, NSDate::dateWithTimeIntervalSinceNow(1)))
        << "a mode with nothing to wait for returns at once";
}

} // namespace
