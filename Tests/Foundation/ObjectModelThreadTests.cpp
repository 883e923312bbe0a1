/*
 * Runs the object model from several threads at once: reference counting, first registration of
 * selectors and classes, and notification posting while observers change. The tests start their
 * threads, join them, and then check exact totals, so a lost update or a double registration shows
 * as a wrong number or an unequal pointer. What the threads share directly is atomic or split into
 * one slot per thread.
 */
#include "FoundationTestSupport.h"

#include <atomic>
#include <thread>

namespace {

// Atomic because the last release, and with it dealloc, may happen on whichever thread lets go
// last.
std::atomic<int> gDeallocs{0};

class Shared : public NSSubclass<Shared, NSObject> {
public:
    static NSClassTable<Shared> classTable();
    // Runs on the posting threads, several at a time, so the counter must be atomic to lose no
    // ping.
    void ping(NSNotification*) { pings.fetch_add(1); }
    std::atomic<int> pings{0};

protected:
    void dealloc() override
    {
        gDeallocs.fetch_add(1);
        super::dealloc();
    }
};

NSClassTable<Shared> Shared::classTable() { return {.methods = {{"ping:", &Shared::ping}}}; }

// Registered first from several threads at once.
class LateClass : public NSSubclass<LateClass, NSObject> {};

constexpr int kThreads = 8;
constexpr int kRounds = 2000;

using ObjectModelThreads = FoundationTest;

TEST_F(ObjectModelThreads, RetainAndReleaseFromManyThreadsDeallocateExactlyOnce)
{
    gDeallocs = 0;
    Shared* object = Shared::allocInit();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([object] {
            for (int i = 0; i < kRounds; ++i) {
                // A round adds two references and gives both back, one by release and one when the
                // pool ends with the iteration. After 8 threads of 2000 rounds the count is 1
                // again.
                object->retain();
                NSAutoreleaseScope pool;
                object->retain()->autorelease();
                object->release();
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(object->retainCount(), 1u);
    EXPECT_EQ(gDeallocs.load(), 0);
    object->release();
    EXPECT_EQ(gDeallocs.load(), 1);
}

TEST_F(ObjectModelThreads, SelectorsAndClassesRegisterOnceUnderRaces)
{
    std::vector<SEL> selectors(kThreads);
    std::vector<Class> classes(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread writes its own element of vectors sized beforehand, so no lock is needed
            // here.
            selectors[t] = sel("threadedSelector:with:");
            classes[t] = LateClass::classObject();
            // All threads register the same 200 names at the same time, to make them collide.
            for (int i = 0; i < 200; ++i) sel("selector" + std::to_string(i) + ":");
        });
    for (auto& thread : threads) thread.join();
    for (int t = 1; t < kThreads; ++t) {
        EXPECT_EQ(selectors[t], selectors[0]);
        EXPECT_EQ(classes[t], classes[0]);
    }
    EXPECT_EQ(objc_getClass("LateClass"), classes[0]);
}

TEST_F(ObjectModelThreads, NotificationsPostedFromManyThreadsWhileObserversComeAndGo)
{
    Shared* steady = Shared::allocInit();
    NSNotificationCenter* center = NSNotificationCenter::defaultCenter();
    center->addObserver(steady, sel("ping:"), "Tick"_ns, nil);
    std::atomic<bool> stop{false};
    std::thread churn([&] {
        while (!stop.load()) {
            Shared* passing = Shared::allocInit();
            center->addObserver(passing, sel("ping:"), "Tick"_ns, nil);
            // Removed while this thread still owns it, so the observer is alive during the removal
            // even if a post is in progress.
            center->removeObserver(passing);
            passing->release();
        }
    });
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                NSAutoreleaseScope pool;
                center->postNotificationName("Tick"_ns, nil);
            }
        });
    // The posters finish before the churn is stopped, so observers come and go during the whole
    // run.
    for (auto& thread : posters) thread.join();
    stop = true;
    churn.join();
    // 4 threads post 500 times each, and steady must receive all 2000. Passing observers count in
    // their own objects.
    EXPECT_EQ(steady->pings.load(), 2000);
    center->removeObserver(steady);
    steady->release();
}

} // namespace
