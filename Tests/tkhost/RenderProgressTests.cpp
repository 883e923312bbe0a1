// The progress line of a long render: shown on a terminal only, from 10 s of wall
// time on, at most four times a second, cleared at the end. The clock is the test's.
#include "RenderProgress.h"

#include <gtest/gtest.h>

#include <sstream>

using tkhost::RenderEnd;
using tkhost::RenderProgress;

namespace {

struct FakeClock {
    double now = 100.0;
    RenderProgress::Clock Function()
    {
        return [this] { return now; };
    }
};

constexpr const char* kRewrite = "\r\033[K";

} // namespace

TEST(RenderProgress, ALongRenderOnATerminalShowsHowFarItHasCome)
{
    FakeClock clock;
    std::ostringstream out;
    const RenderEnd end = RenderEnd::Fixed(20000, 10000); // 30 s at 1 kHz
    RenderProgress progress(out, true, end, 1000, clock.Function());
    clock.now += 9.9;
    progress.Update(5000);
    EXPECT_EQ(out.str(), "") << "nothing in the first 10 s";
    clock.now += 0.2;
    progress.Update(12000);
    EXPECT_EQ(out.str(), std::string(kRewrite) + "tkhost: rendered 12.0 s of 30.0 s (40%)");
    clock.now += 0.1;
    progress.Update(13000);
    EXPECT_EQ(out.str(), std::string(kRewrite) + "tkhost: rendered 12.0 s of 30.0 s (40%)") << "too soon again";
    clock.now += 0.2;
    progress.Update(15000);
    progress.Finish();
    EXPECT_EQ(out.str(), std::string(kRewrite) + "tkhost: rendered 12.0 s of 30.0 s (40%)" + kRewrite +
                             "tkhost: rendered 15.0 s of 30.0 s (50%)" + kRewrite);
}

TEST(RenderProgress, TheAutomaticTailIsShownAfterTheEvents)
{
    FakeClock clock;
    std::ostringstream out;
    const RenderEnd end = RenderEnd::Automatic(8000, 1000);
    RenderProgress progress(out, true, end, 1000, clock.Function());
    clock.now += 11;
    progress.Update(2000);
    clock.now += 1;
    progress.Update(9000);
    EXPECT_EQ(out.str(), std::string(kRewrite) + "tkhost: rendered 2.0 s of 8.0 s of events (25%), then the tail" +
                             kRewrite + "tkhost: rendered 9.0 s: the tail after 8.0 s of events");
}

TEST(RenderProgress, NothingIsShownWhenTheStreamIsNoTerminal)
{
    FakeClock clock;
    std::ostringstream out;
    const RenderEnd end = RenderEnd::Fixed(20000, 10000);
    RenderProgress progress(out, false, end, 1000, clock.Function());
    clock.now += 60;
    progress.Update(12000);
    progress.Finish();
    EXPECT_EQ(out.str(), "");
}
