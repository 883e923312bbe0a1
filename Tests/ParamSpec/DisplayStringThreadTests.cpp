// Two threads making display strings from one table at once, as the render thread
// maps through a table while property calls format from it.
#include "PV_ParamSpecMap.h"

#include <CoreFoundation/CFRef.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

struct Job {
    UInt32 index;
    float mapped;
    const char* expected;
};

// Each thread formats rows whose fraction digits and suffixes differ from the other's,
// so that any shared formatter setting or piece shows up in the text.
int RunJobs(const TaVo_StdParamMap& table, const Job (&jobs)[3], std::atomic<int>& ready, int rounds)
{
    ready.fetch_add(1);
    while (ready.load() < 2) std::this_thread::yield();
    int wrong = 0;
    for (int round = 0; round < rounds; ++round) {
        const Job& job = jobs[round % 3];
        CFStringRef created = nullptr;
        table.UnMapValueCreatingDisplayString(job.index, job.mapped, &created);
        CFRef<CFStringRef> text(created);
        char buffer[64] = {};
        if (!created || !CFStringGetCString(created, buffer, sizeof buffer, kCFStringEncodingUTF8) ||
            std::strcmp(buffer, job.expected) != 0)
            ++wrong;
        if (!std::isfinite(table.Map(job.index, 0.5f))) ++wrong;
    }
    return wrong;
}

TEST(DisplayStringThreads, TwoThreadsFormatFromOneTable)
{
    const TaVo_StdParamMap table;
    const Job first[3] = {{41, 12.34f, "12.34Hz"}, {17, 2.35f, "2.35sec"}, {4, 6.0f, "+50%"}};
    const Job second[3] = {{68, 12345.0f, "12.3kHz"}, {17, 12.36f, "12.4sec"}, {5, -0.5f, "-50%"}};
    constexpr int kRounds = 3000;
    std::atomic<int> ready{0};
    int wrongFirst = -1, wrongSecond = -1;
    std::thread a([&] { wrongFirst = RunJobs(table, first, ready, kRounds); });
    std::thread b([&] { wrongSecond = RunJobs(table, second, ready, kRounds); });
    a.join();
    b.join();
    EXPECT_EQ(wrongFirst, 0);
    EXPECT_EQ(wrongSecond, 0);
}

} // namespace
