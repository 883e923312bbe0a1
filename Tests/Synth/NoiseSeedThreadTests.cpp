// Generators are seeded on any thread, including the render thread where
// voices build their LFOs: seeding from several threads at once must give
// every generator its own valid state, without data races.

#include "LfoOscillator.h"
#include "TauswortheGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <thread>
#include <tuple>
#include <vector>

namespace {

TEST(NoiseSeedThreads, ConcurrentSeedsAreDistinctAndValid)
{
    constexpr int kThreads = 4;
    constexpr int kSeedsPerThread = 2000;
    std::array<std::vector<TauswortheGenerator>, kThreads> seeded;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&seeded, t] {
            seeded[t].resize(kSeedsPerThread);
            for (TauswortheGenerator& g : seeded[t])
                g.Seed();
            LfoOscillator lfo(44100.0);  // seeds its random steps
            std::vector<double> out(64);
            const uint32_t n = 64;
            lfo.Render(out.data(), 5, 100.0, -1, &n);
        });
    }
    for (std::thread& th : threads)
        th.join();

    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> states;
    for (const auto& list : seeded) {
        for (const TauswortheGenerator& g : list) {
            ASSERT_GT(g.s1, 1u);
            ASSERT_GT(g.s2, 7u);
            ASSERT_GT(g.s3, 15u);
            states.emplace_back(g.s1, g.s2, g.s3);
        }
    }
    std::sort(states.begin(), states.end());
    EXPECT_EQ(std::adjacent_find(states.begin(), states.end()), states.end());
}

}  // namespace
