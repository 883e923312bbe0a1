// The level meter: the display law (square root, floor, instant rise and a fall of
// 0.82 per refresh), the idle meter that asks for no redisplay, levels below 0 and
// NaN shown as 0, the clip lamp that lights at full scale, lasts 181 draws and goes
// out at a click; and the lit segments drawn for given levels, measured in a
// headless window.
#include "TaVo_BundleClasses.h"
#include "TaVo_Meter.h"

#include "support/ControlWindow.h"

#include <cmath>
#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class Meter : public ControlWindowTest {
protected:
    TaVo_Meter* make(NSRect frame)
    {
        TaVo_Meter* meter = place(static_cast<TaVo_Meter*>(TaVo_Meter::alloc()->initWithFrame(frame)));
        window->display();
        return meter;
    }

    // A vertical meter 10 × 106: bars of 100 points and a lamp zone of 6 above them;
    // channel 2 in columns 0 to 3, channel 1 in columns 5 to 8.
    static constexpr NSRect kVertical{{50, 40}, {10, 106}};
};

TEST_F(Meter, InterfaceFilesCanNameTheClasses)
{
    TaVo_BundleClasses::registerAll();
    for (const char* name : {"TaVo_Meter"}) EXPECT_NE(NSClassFromString(NSString::stringWithUTF8String(name)), Nil) << name;
}

TEST_F(Meter, LevelsShowAsTheirSquareRoots)
{
    TaVo_Meter* meter = make(kVertical);
    meter->refreshChannel1(0.25f, 0.09f);
    EXPECT_FLOAT_EQ(meter->amp1(), 0.5f);
    EXPECT_FLOAT_EQ(meter->amp2(), 0.3f);
    EXPECT_EQ(meter->clipCounter1(), 0);
    meter->refreshChannel1(1.0f, 4.0f); // exactly full scale lights the lamp; beyond it shows full
    EXPECT_EQ(meter->clipCounter1(), 1);
    EXPECT_EQ(meter->clipCounter2(), 1);
    EXPECT_EQ(meter->amp1(), 1);
    EXPECT_EQ(meter->amp2(), 1);
    meter->setClipCounter1(0);
    meter->refreshChannel1(std::numeric_limits<float>::infinity(), 0); // an overload beyond any number
    EXPECT_EQ(meter->clipCounter1(), 1);
    EXPECT_EQ(meter->amp1(), 1);
}

TEST_F(Meter, AnIdleMeterAsksForNoRedisplay)
{
    TaVo_Meter* meter = make(kVertical);
    // Silence, anything below 10^-6 (a square root below 10^-3), below 0 and NaN.
    const std::pair<float, float> quiet[] = {{0, 0}, {9e-7f, 5e-7f}, {-1, -0.25f}, {kNaN, kNaN}, {kNaN, -1}};
    for (const auto& [a, b] : quiet) {
        SCOPED_TRACE(a);
        meter->refreshChannel1(a, b);
        EXPECT_FALSE(meter->needsDisplay());
        EXPECT_EQ(meter->amp1(), 0);
        EXPECT_EQ(meter->amp2(), 0);
    }
    meter->refreshChannel1(0, 0.25f);
    EXPECT_TRUE(meter->needsDisplay());
}

// After a peak of full scale, silence: the display falls as 0.82^n and is 0 once that
// is below 10^-3, from the 35th refresh on.
TEST_F(Meter, TheDisplayFallsGeometricallyToTheFloor)
{
    TaVo_Meter* meter = make(kVertical);
    meter->refreshChannel1(1, 1);
    for (int n = 1; n <= 36; ++n) {
        SCOPED_TRACE(n);
        meter->refreshChannel1(n % 2 ? 0.0f : kNaN, -1); // NaN and negative levels are silence
        const double expected = n < 35 ? std::pow(0.82, n) : 0.0;
        EXPECT_NEAR(meter->amp1(), expected, 1e-6 + 1e-5 * expected);
        EXPECT_NEAR(meter->amp2(), expected, 1e-6 + 1e-5 * expected);
    }
    EXPECT_GT(std::pow(0.82, 34), 1e-3); // the floor lies between the 34th and 35th step
    EXPECT_LT(std::pow(0.82, 35), 1e-3);
    meter->refreshChannel1(0.04f, 0.0f); // a new level rises at once
    EXPECT_FLOAT_EQ(meter->amp1(), 0.2f);
    meter->refreshChannel1(0.01f, 0.0f); // a lower one lets it fall
    EXPECT_FLOAT_EQ(meter->amp1(), 0.2f * 0.82f);
}

// Pixel rows of the vertical meter at p = 0, 3, ... 99: a lit segment in the meter
// colour where the whole segment lies within amp × 100 points, else the unlit line
// (white 0.2 over half the row, on black).
TEST_F(Meter, TheLitSegmentsReachTheLevel)
{
    struct Case {
        float level1, level2;
        int lit1, lit2; // points of bar lit: 100 × the square root
    };
    const Case cases[] = {{0.25f, 0.09f, 50, 30}, {1, 0.0036f, 100, 6}, {0.0625f, 0.5625f, 25, 75}};
    const std::uint32_t lit = PixelOf(ColourOf(TaVo_GUIStyle::sharedStyle()->masterMeterColor()));
    const std::uint32_t unlit = Over(ColourOf(NSColor::colorWithCalibratedWhite(0.2, 1)), 0.5, 0xFF000000u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lit1);
        TaVo_Meter* meter = make(kVertical);
        meter->refreshChannel1(c.level1, c.level2);
        window->display();
        for (int p = 0; p <= 99; p += 3) {
            SCOPED_TRACE(p);
            EXPECT_TRUE(PixelNear(PixelIn(meter, 7, p), p + 1 <= c.lit1 ? lit : unlit, 2));
            EXPECT_TRUE(PixelNear(PixelIn(meter, 2, p), p + 1 <= c.lit2 ? lit : unlit, 2));
            EXPECT_TRUE(PixelNear(PixelIn(meter, 7, p + 1), 0xFF000000u, 1)); // black between segments
        }
        // The gap between the channels and the column beyond channel 1 are not drawn.
        EXPECT_TRUE(PixelNear(PixelIn(meter, 4, 20), window->pixelAtPoint(NSMakePoint(150, 150)), 1));
        EXPECT_TRUE(PixelNear(PixelIn(meter, 9, 20), window->pixelAtPoint(NSMakePoint(150, 150)), 1));
        meter->removeFromSuperview();
    }
}

// A horizontal meter 106 × 10: channel 2 in rows 0 to 3, channel 1 in rows 5 to 8,
// segments along x.
TEST_F(Meter, AHorizontalMeterLightsAlongItsWidth)
{
    TaVo_Meter* meter = make(NSMakeRect(40, 20, 106, 10));
    EXPECT_FALSE(meter->isVertical());
    meter->refreshChannel1(0.36f, 0.16f); // 60 and 40 points
    window->display();
    const std::uint32_t lit = PixelOf(ColourOf(TaVo_GUIStyle::sharedStyle()->masterMeterColor()));
    for (int p = 0; p <= 99; p += 3) {
        SCOPED_TRACE(p);
        EXPECT_EQ(PixelNear(PixelIn(meter, p, 7), lit, 2), p + 1 <= 60);
        EXPECT_EQ(PixelNear(PixelIn(meter, p, 2), lit, 2), p + 1 <= 40);
    }
}

TEST_F(Meter, ASquareMeterIsHorizontal)
{
    for (const auto& [frame, vertical] : {std::pair{NSMakeRect(0, 0, 20, 20), false}, {NSMakeRect(0, 0, 20, 21), true}}) {
        auto* meter = static_cast<TaVo_Meter*>(TaVo_Meter::alloc()->initWithFrame(frame));
        EXPECT_EQ(meter->isVertical(), vertical);
        meter->release();
    }
}

// The lamp zone lies at p = 102 and 105, beyond the bar's 100 points.
TEST_F(Meter, TheLampLightsAtFullScaleAndLastsHundredAndEightyOneDraws)
{
    TaVo_Meter* meter = make(kVertical);
    const std::uint32_t black = 0xFF000000u;
    const std::uint32_t lamp = Over(ColourOf(TaVo_GUIStyle::sharedStyle()->clipLEDColor()), 0.5, black);
    const std::uint32_t unlit = Over(ColourOf(NSColor::colorWithCalibratedWhite(0.2, 1)), 0.5, black);
    EXPECT_TRUE(PixelNear(PixelIn(meter, 7, 102), unlit, 2));
    meter->refreshChannel1(1, 0);
    int litDraws = 0;
    for (int draw = 0; draw < 200; ++draw) {
        window->display();
        if (!PixelNear(PixelIn(meter, 7, 102), lamp, 2)) break;
        EXPECT_TRUE(PixelNear(PixelIn(meter, 7, 105), lamp, 2));
        EXPECT_TRUE(PixelNear(PixelIn(meter, 2, 102), unlit, 2)); // channel 2 did not clip
        ++litDraws;
    }
    EXPECT_EQ(litDraws, TaVo_Meter::kLampDraws);
    EXPECT_EQ(litDraws, 181);
    EXPECT_TRUE(PixelNear(PixelIn(meter, 7, 102), unlit, 2));
}

TEST_F(Meter, ALitLampKeepsAQuietMeterRedisplaying)
{
    TaVo_Meter* meter = make(kVertical);
    meter->setClipCounter2(1);
    window->display();
    meter->refreshChannel1(0, 0);
    EXPECT_TRUE(meter->needsDisplay());
    EXPECT_EQ(meter->amp1(), 0);
}

// The lamp goes out at the click, also on a meter whose refresh has nothing to show:
// only the marked views are drawn again.
TEST_F(Meter, AClickPutsTheLampsOutAtOnce)
{
    TaVo_Meter* meter = make(kVertical);
    const std::uint32_t black = 0xFF000000u;
    const std::uint32_t unlit = Over(ColourOf(NSColor::colorWithCalibratedWhite(0.2, 1)), 0.5, black);
    meter->refreshChannel1(1, 1);
    for (int i = 0; i < 40; ++i) meter->refreshChannel1(0, 0); // the levels are gone, the lamps still lit
    window->display();
    ASSERT_GT(meter->clipCounter1(), TaVo_Meter::kLampThreshold);
    ASSERT_FALSE(PixelNear(PixelIn(meter, 7, 102), unlit, 2));
    TkEventDriver user(window);
    user.click(user.pointIn(meter, NSMakePoint(5, 50)));
    EXPECT_EQ(meter->clipCounter1(), 0);
    EXPECT_EQ(meter->clipCounter2(), 0);
    window->displayIfNeeded();
    EXPECT_TRUE(PixelNear(PixelIn(meter, 7, 102), unlit, 2));
    EXPECT_TRUE(PixelNear(PixelIn(meter, 2, 105), unlit, 2));
    EXPECT_EQ(window->firstResponder(), meter);
    meter->refreshChannel1(0, 0);
    EXPECT_FALSE(meter->needsDisplay()); // idle again
}

TEST_F(Meter, ANewColourShowsAtTheNextDrawWithoutAskingForOne)
{
    TaVo_Meter* meter = make(kVertical);
    meter->setMeterColor(NSColor::redColor());
    EXPECT_FALSE(meter->needsDisplay());
    meter->refreshChannel1(0.25f, 0);
    window->displayIfNeeded();
    EXPECT_TRUE(PixelNear(PixelIn(meter, 7, 3), 0xFFFF0000u, 1));
    meter->setMeterColor(nil); // no colour: nothing lights
    meter->refreshChannel1(0.25f, 0);
    window->display();
    EXPECT_TRUE(PixelNear(PixelIn(meter, 7, 3), Over(Opaque(0.2, 0.2, 0.2), 0.5, 0xFF000000u), 2));
}

TEST_F(Meter, TheLampCountersAreHeldToTheirRange)
{
    TaVo_Meter* meter = make(kVertical);
    const std::pair<float, float> cases[] = {{kNaN, 0}, {5, 1}, {-1, 0}, {0.5f, 0.5f}};
    for (const auto& [given, held] : cases) {
        meter->setClipCounter1(given);
        meter->setClipCounter2(given);
        EXPECT_EQ(meter->clipCounter1(), held);
        EXPECT_EQ(meter->clipCounter2(), held);
    }
}

// One channel alone: its lamp lights only above full scale, the level is not floored,
// and the bar stays within its length.
TEST_F(Meter, OneChannelAloneLightsAboveFullScaleWithoutTheFloor)
{
    TaVo_Meter* meter = make(kVertical);
    meter->refreshChannel1(1.0f);
    EXPECT_EQ(meter->clipCounter1(), 0);
    EXPECT_EQ(meter->amp1(), 1);
    meter->refreshChannel1(1.21f);
    EXPECT_EQ(meter->clipCounter1(), 1);
    EXPECT_EQ(meter->amp1(), 1);
    meter->refreshChannel2(5e-7f);
    EXPECT_FLOAT_EQ(meter->amp2(), std::sqrt(5e-7f));
    EXPECT_EQ(meter->clipCounter2(), 0);
    meter->refreshChannel2(kNaN);
    EXPECT_FLOAT_EQ(meter->amp2(), 0); // the fall ends at the floor at once
}

} // namespace
