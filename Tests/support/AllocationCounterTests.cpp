// The allocation counter the no-allocation tests rely on: linked from its library it
// replaces operator new for the whole program, counts every thread while on, plain
// and over-aligned allocations alike, and nothing while off.
#include <TestSupport/AllocationCounter.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Where the allocations escape to, so that none of them can be left out.
void* volatile gKept = nullptr;

struct alignas(64) CacheLine {
    char bytes[64];
};

TEST(AllocationCounter, CountsEachAllocationWhileOn)
{
    AllocationCounter::Start();
    auto* one = new int(1);
    gKept = one;
    delete one;
    auto* many = new int[100];
    gKept = many;
    delete[] many;
    auto* line = new CacheLine; // over-aligned: the aligned operator new
    gKept = line;
    delete line;
    EXPECT_EQ(AllocationCounter::Stop(), 3u);
}

TEST(AllocationCounter, CountsOtherThreadsToo)
{
    // The thread is made before counting starts; only its one allocation is counted.
    std::atomic<int> stage{0};
    std::thread other([&] {
        while (stage.load() != 1) std::this_thread::yield();
        auto buffer = std::make_unique<double[]>(512);
        gKept = buffer.get();
        buffer.reset();
        stage.store(2);
    });
    AllocationCounter::Start();
    stage.store(1);
    while (stage.load() != 2) std::this_thread::yield();
    EXPECT_EQ(AllocationCounter::Stop(), 1u);
    other.join();
}

TEST(AllocationCounter, CountsNothingWhileOff)
{
    AllocationCounter::Start();
    EXPECT_EQ(AllocationCounter::Stop(), 0u);
    auto* value = new int(7);
    gKept = value;
    delete value;
    EXPECT_EQ(AllocationCounter::Stop(), 0u);
}

} // namespace
