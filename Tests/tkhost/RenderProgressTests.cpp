// The progress line of a long render: shown on a terminal only, from 10 s of wall
// time on, at most four times a second, cleared at the end. The clock is the test's.
#include "RenderProgress.h"

#include <gtest/gtest.h>

#include <sstream>

using tkhost::RenderEnd;
using tkhost::RenderProgress;

namespace {

constexpr const char* kRewrite = "\r\033[K";

class RenderProgressTest : public ::testing::Test {
protected:
    RenderProgress Progress(const RenderEnd& end, bool terminal = true)
    {
        return RenderProgress(out, terminal, end, 1000, [this] { return now; });
    }

    double now = 100.0; // the wall clock, in seconds
    std::ostringstream out;
};

} // namespace

TEST_F(RenderProgressTest, ALongRenderOnATerminalShowsHowFarItHasCome)
{
    const RenderEnd end = RenderEnd::Fixed(20000, 10000); // 30 s at 1 kHz
    RenderProgress progress = Progress(end);
    now += 9.9;
    progress.Update(5000);
    EXPECT_EQ(out.str(), "") << "nothing in the first 10 s";
    now += 0.2;
    progress.Update(12000);
    EXPECT_EQ(out.str(), std::string(kRewrite) + "tkhost: rendered 12.0 s of 30.0 s (40%)");
    now += 0.1;
    progress.Update(13000);
    EXPECT_EQ(out.str(), std::string(kRewrite) + "tkhost: rendered 12.0 s of 30.0 s (40%)") << "too soon again";
    now += 0.2;
    progress.Update(15000);
    progress.Finish();
    EXPECT_EQ(out.str(), std::string(kRewrite) + "tkhost: rendered 12.0 s of 30.0 s (40%)" + kRewrite +
                             "tkhost: rendered 15.0 s of 30.0 s (50%)" + kRewrite);
}

TEST_F(RenderProgressTest, TheAutomaticTailIsShownAfterTheEvents)
{
    const RenderEnd end = RenderEnd::Automatic(8000, 1000);
    RenderProgress progress = Progress(end);
    now += 11;
    progress.Update(2000);
    now += 1;
    progress.Update(9000);
    EXPECT_EQ(out.str(), std::string(kRewrite) + "tkhost: rendered 2.0 s of 8.0 s of events (25%), then the tail" +
                             kRewrite + "tkhost: rendered 9.0 s: the tail after 8.0 s of events");
}

TEST_F(RenderProgressTest, NothingIsShownWhenTheStreamIsNoTerminal)
{
    const RenderEnd end = RenderEnd::Fixed(20000, 10000);
    RenderProgress progress = Progress(end, false);
    now += 60;
    progress.Update(12000);
    progress.Finish();
    EXPECT_EQ(out.str(), "");
}
