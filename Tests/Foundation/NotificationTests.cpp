/*
 * Checks which observers hear a posted notification, when a removal takes effect and what happens
 * when an observer raises. Two Observers record what they receive in seen, and a Panel serves as
 * the object that notifications are about. The notification center is shared and does not retain
 * observers, so the fixture takes both out before it releases them.
 */
#include "FoundationTestSupport.h"

namespace {

class Observer : public NSSubclass<Observer, NSObject> {
public:
    static NSClassTable<Observer> classTable();
    void windowWillClose(NSNotification* note)
    {
        // Recorded before the removal and the raise below, so seen shows the delivery even when
        // this method then fails. An entry reads "Close/Panel", or "Other/nil" when there is no
        // object.
        seen.push_back(note->name()->stdString() + "/" + (note->object() ? note->object()->getClass()->name() : "nil"));
        if (removeOther) NSNotificationCenter::defaultCenter()->removeObserver(removeOther);
        if (fail) NSException::raise(NSInternalInconsistencyException, "observer failed");
    }
    std::vector<std::string> seen;
    Observer* removeOther = nil;
    bool fail = false;
};

// Ties the selector to the C++ method. Panel has no such entry, so the last test can use it as an
// observer that gets refused.
NSClassTable<Observer> Observer::classTable() { return {.methods = {{"windowWillClose:", &Observer::windowWillClose}}}; }

class Panel : public NSSubclass<Panel, NSObject> {};

class Notifications : public PooledFoundationTest {
protected:
    void SetUp() override
    {
        PooledFoundationTest::SetUp();
        a = Observer::allocInit();
        b = Observer::allocInit();
        panel = Panel::allocInit();
    }
    void TearDown() override
    {
        // Must come before the releases, or the center would keep pointers to deallocated
        // observers for later posts.
        center->removeObserver(a);
        center->removeObserver(b);
        a->release();
        b->release();
        panel->release();
        PooledFoundationTest::TearDown();
    }
    NSNotificationCenter* center = NSNotificationCenter::defaultCenter();
    Observer* a = nullptr;
    Observer* b = nullptr;
    Panel* panel = nullptr;
};

TEST_F(Notifications, ObserversGetTheNamesAndObjectsTheyAskedFor)
{
    center->addObserver(a, sel("windowWillClose:"), "NSWindowWillCloseNotification"_ns, panel);
    // A nil name and a nil object match everything, so b hears all three posts. The registration
    // of a needs both the name and panel, so a hears only the first.
    center->addObserver(b, sel("windowWillClose:"), nil, nil);
    center->postNotificationName("NSWindowWillCloseNotification"_ns, panel);
    center->postNotificationName("NSWindowWillCloseNotification"_ns, b);
    center->postNotificationName("Other"_ns, nil);
    EXPECT_EQ(a->seen, (std::vector<std::string>{"NSWindowWillCloseNotification/Panel"}));
    EXPECT_EQ(b->seen, (std::vector<std::string>{"NSWindowWillCloseNotification/Panel",
                                                 "NSWindowWillCloseNotification/Observer", "Other/nil"}));
    EXPECT_EQ(a->retainCount(), 1u) << "observers are not retained";
}

TEST_F(Notifications, RemovedObserversHearNothingEvenDuringAPost)
{
    center->addObserver(a, sel("windowWillClose:"), nil, nil);
    center->addObserver(b, sel("windowWillClose:"), nil, nil);
    // Registered first, a is called first and removes b while the post is still under way, so the
    // center must not go on to call b from a list made earlier.
    a->removeOther = b;
    center->postNotificationName("First"_ns, nil);
    EXPECT_EQ(a->seen.size(), 1u);
    EXPECT_TRUE(b->seen.empty()) << "removed by the observer before it";
    // The registration was made for all names, and naming one of them does not cut it down or end
    // it.
    center->removeObserver(a, "Other"_ns, nil);
    center->postNotificationName("Second"_ns, nil);
    EXPECT_EQ(a->seen.size(), 2u) << "removal by another name left it";
    center->removeObserver(a);
    center->postNotificationName("Third"_ns, nil);
    EXPECT_EQ(a->seen.size(), 2u);
}

TEST_F(Notifications, AnObserversExceptionIsLoggedAndTheOthersStillHear)
{
    a->fail = true;
    center->addObserver(a, sel("windowWillClose:"), "Close"_ns, nil);
    center->addObserver(b, sel("windowWillClose:"), "Close"_ns, nil);
    // Both observers registered with a nil object, so they hear this although it carries panel.
    // The exception from a must end neither the post nor the test; it becomes one log message
    // holding the reason and the notification's name.
    center->postNotification(NSNotification::notificationWithName("Close"_ns, panel));
    EXPECT_EQ(a->seen.size(), 1u);
    EXPECT_EQ(b->seen.size(), 1u);
    auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("observer failed"), std::string::npos);
    EXPECT_NE(log[0].find("notification Close"), std::string::npos);
}

TEST_F(Notifications, AnObserverWithoutTheMethodIsRefused)
{
    // The refusal comes when the observer is added, not at the first post.
    EXPECT_EQ(Raised([&] { center->addObserver(panel, sel("windowWillClose:"), nil, nil); }).first,
              "NSInvalidArgumentException");
}

} // namespace
