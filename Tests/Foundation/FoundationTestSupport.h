// Helpers shared by the Foundation tests.
#pragma once

#include <Foundation/Foundation.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every test starts with an empty log and ends with as many live objects as it began with.
class FoundationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSPlatform::SetLogEchoToStandardError(false);
        NSPlatform::TakeLogMessages();
        mLiveAtStart = NSPlatform::LiveObjectCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(NSPlatform::LiveObjectCount(), mLiveAtStart) << "objects leaked or over-released";
        NSPlatform::SetLogEchoToStandardError(true);
    }
    static std::vector<std::string> Log() { return NSPlatform::TakeLogMessages(); }

private:
    NSUInteger mLiveAtStart = 0;
};

// The same with an autorelease pool around each test, drained before the objects are
// counted.
class PooledFoundationTest : public FoundationTest {
protected:
    void SetUp() override
    {
        FoundationTest::SetUp();
        mPool = NSAutoreleasePool::allocInit();
    }
    void TearDown() override
    {
        mPool->drain();
        FoundationTest::TearDown();
    }

private:
    NSAutoreleasePool* mPool = nullptr;
};

// The name and reason of the NSException that f raises; empty strings when none is raised.
template <class F> std::pair<std::string, std::string> Raised(F&& f)
{
    try {
        f();
    } catch (const NSRaisedException& e) {
        return {e.exception()->name()->stdString(), e.exception()->reason()->stdString()};
    }
    return {};
}
