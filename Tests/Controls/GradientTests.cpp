// The gradients drawn into bitmaps, checked against the colours their stops give by
// the gradient formulas: a two-stop gradient is s + (e - s) t, a three-stop one reaches
// its middle colour at half the extent, t is the position of each pixel's centre; the
// stops are gamma-corrected (c ^ (1 / 1.19), alpha too) only on 10.6 and later with
// the preference on.
#include "TaVo_GUIStyle.h"
#include "TaVo_Gradient.h"

#include "support/PixelCanvas.h"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

// The component order is red, green, blue, alpha, the same as in Corrected and in the shading
// table further down.
NSColor* Colour(const RGBA& c) { return NSColor::colorWithCalibratedRed(c[0], c[1], c[2], c[3]); }

// The colour of a stop list at t, by the formulas.
RGBA AtPosition(const std::vector<RGBA>& stops, double t)
{
    // Stop lists hold two or three colours; any size other than two is read as three, so a shorter
    // list would be indexed past its end.
    if (stops.size() == 2) return Mix(stops[0], stops[1], t);
    // At t = 0.5 the second branch gives Mix(stops[1], stops[2], 0), exactly the middle colour; at
    // t = 0.75 it gives 2 * 0.75 - 1 = 0.5, halfway between the middle and the last.
    return t < 0.5 ? Mix(stops[0], stops[1], 2 * t) : Mix(stops[1], stops[2], 2 * t - 1);
}

RGBA Corrected(const RGBA& c)
{
    // The exponent is below 1, so values between 0 and 1 rise while 0 and 1 themselves stay as
    // they are.
    const double k = 1.0 / 1.19;
    return {std::pow(c[0], k), std::pow(c[1], k), std::pow(c[2], k), std::pow(c[3], k)};
}

// Sets the process-wide flags for a test and puts them back afterwards.
class GammaFlags {
public:
    // The initialiser list reads both globals before the body overwrites them, so the destructor
    // has the earlier values to put back. A gradient takes its correction when it is made, so this
    // object has to exist before the factory call.
    GammaFlags(BOOL system, BOOL preference) : mSystem(snowLeopard), mPreference(gammaCorrection)
    {
        snowLeopard = system;
        gammaCorrection = preference;
    }
    // Running as a destructor, this also restores the flags when a test leaves its scope early, so
    // later tests don't inherit them.
    ~GammaFlags()
    {
        snowLeopard = mSystem;
        gammaCorrection = mPreference;
    }

private:
    BOOL mSystem, mPreference;
};

class Gradients : public ::testing::Test {
protected:
    // As a fixture member the scope is built before each test body and destroyed after it.
    // Gradients from gradientWithStartColor are still released by the tests themselves.
    NSAutoreleaseScope pool;
};

struct StyleGradient {
    const char* name;
    // The noexcept is part of the pointer's type, so an accessor declared without it can't be
    // listed here.
    TaVo_Gradient* (TaVo_GUIStyle::*gradient)() const noexcept;
    // Uncorrected colours, two or three of them, the bottom one first.
    std::vector<RGBA> stops;
};

// The style's axial gradients with their stops as the editor's look lists them; all
// run from bottom (start) to top (end) of an unflipped rectangle.
const std::vector<StyleGradient>& AxialGradients()
{
    // Built once on the first call and handed out by reference, so the test of the style's own
    // gradients and the one that makes them anew use the same stops.
    static const std::vector<StyleGradient> gradients{
        {"toolbar", &TaVo_GUIStyle::toolbarGradient, {{0.082, 0.067, 0.072, 1}, {0.18, 0.18, 0.18, 1}}},
        {"rectFill", &TaVo_GUIStyle::rectFillGradient, {{0.088, 0.086, 0.089, 1}, {0.121, 0.12, 0.124, 1}}},
        {"graphicView", &TaVo_GUIStyle::graphicViewGradient, {{0.125, 0.169, 0.275, 1}, {0.051, 0.075, 0.153, 1}}},
        {"pad", &TaVo_GUIStyle::padGradient, {{0, 0, 0, 0.1}, {0.1, 0.1, 0.1, 0.25}}},
        {"button", &TaVo_GUIStyle::buttonGradient, {{0.25, 0.25, 0.25, 0}, {0, 0, 0, 0.25}}},
        {"highlight", &TaVo_GUIStyle::highlightGradient, {{0, 0, 0, 0}, {0, 0, 0, 0.25}}},
        {"slider", &TaVo_GUIStyle::sliderGradient, {{0.164, 0.188, 0.329, 1}, {0.094, 0.094, 0.155, 1}}},
        {"splitSlider", &TaVo_GUIStyle::splitSliderGradient,
         {{0.164, 0.188, 0.329, 1}, {0.094, 0.094, 0.155, 1}, {0.164, 0.188, 0.329, 1}}},
        {"sliderKnob", &TaVo_GUIStyle::sliderKnobGradient, {{0.131, 0.131, 0.135, 1}, {0.3, 0.31, 0.32, 1}}},
        {"bubbleSlider", &TaVo_GUIStyle::bubbleSliderGradient, {{0, 0, 0, 0.125}, {0, 0, 0, 0}}},
        {"meter", &TaVo_GUIStyle::meterGradient, {{0.273, 0.273, 0.276, 0.75}, {0.473, 0.473, 0.3476, 1}}},
    };
    return gradients;
}

TEST_F(Gradients, EachStyleGradientHasItsStopsAtTheEndsAndTheFormulaBetween)
{
    constexpr int kHeight = 64;
    // The expected colours are uncorrected, so the shared style must have been made without gamma
    // correction in force.
    TaVo_GUIStyle* style = TaVo_GUIStyle::sharedStyle();
    for (const StyleGradient& g : AxialGradients()) {
        SCOPED_TRACE(g.name);
        // The fills name no target: they draw into the canvas made last. A new one for each
        // gradient keeps the translucent ones from blending with the drawing before.
        PixelCanvas canvas(8, kHeight);
        (style->*g.gradient)()->fillRect(NSMakeRect(0, 0, 8, kHeight));
        // Rows 31 and 32 give t = 0.492 and 0.508, one on each side of the point where a
        // three-stop gradient changes segments.
        for (int y : {0, 15, 31, 32, 48, kHeight - 1}) {
            const double t = (y + 0.5) / kHeight;
            EXPECT_TRUE(PixelNear(canvas.at(4, y), PixelOf(AtPosition(g.stops, t)))) << "row " << y;
        }
    }
}

TEST_F(Gradients, AVerticalGradientIsBlackAtTheBottomAndWhiteAtTheTopOfItsRectangle)
{
    TaVo_Gradient* gradient =
        TaVo_Gradient::gradientWithStartColor(NSColor::blackColor(), NSColor::whiteColor(), YES);
    PixelCanvas canvas(10, 100);
    gradient->fillRect(NSMakeRect(0, 0, 10, 100));
    // Row 0 has t = 0.5 / 100, and 0.005 * 255 = 1.3 rounds to 0x01; row 50 gives 0.505 * 255 =
    // 128.8, so 0x81; row 99 gives 253.7, so 0xFE.
    EXPECT_TRUE(PixelNear(canvas.at(5, 0), 0xFF010101u));
    EXPECT_TRUE(PixelNear(canvas.at(5, 50), 0xFF818181u));
    EXPECT_TRUE(PixelNear(canvas.at(5, 99), 0xFFFEFEFEu));
    gradient->release();
}

TEST_F(Gradients, AThreeStopGradientReachesItsMiddleColourAtHalfTheExtent)
{
    // The table starts with the number of stops, followed by four components for each: 1 + 3 * 4 =
    // 13 entries. It holds no positions, so the stops are evenly spaced.
    const CGFloat table[13] = {3, 0, 0, 0, 1, 1, 0.5, 0.25, 1, 0, 0, 1, 1};
    CGFloat out[4];
    const CGFloat half = 0.5;
    // The cast only fits the parameter's type; the table is a const object, so the function must
    // not write to it. Calling it directly avoids pixel rounding and allows exact comparisons.
    CalculateShading(const_cast<CGFloat*>(table), &half, out);
    EXPECT_DOUBLE_EQ(out[0], 1);
    EXPECT_DOUBLE_EQ(out[1], 0.5);
    EXPECT_DOUBLE_EQ(out[2], 0.25);
    EXPECT_DOUBLE_EQ(out[3], 1);
}

TEST_F(Gradients, TheDefaultDirectionRunsFromLeftToRight)
{
    // The direction argument is left out here, so the colour has to vary with x and the row
    // sampled makes no difference.
    TaVo_Gradient* gradient = TaVo_Gradient::gradientWithStartColor(NSColor::blackColor(), NSColor::whiteColor());
    PixelCanvas canvas(100, 4);
    gradient->fillRect(NSMakeRect(0, 0, 100, 4));
    EXPECT_TRUE(PixelNear(canvas.at(0, 2), 0xFF010101u));
    EXPECT_TRUE(PixelNear(canvas.at(99, 2), 0xFFFEFEFEu));
    gradient->release();
}

struct GammaCase {
    BOOL system;
    BOOL preference;
    bool corrected;
};

TEST_F(Gradients, StopsAreGammaCorrectedOnlyOnTheNewerSystemWithThePreferenceOn)
{
    const RGBA start{0.2, 0.4, 0.9, 0.5}, end{1, 0.25, 0, 1};
    for (const GammaCase& c : {GammaCase{YES, YES, true}, GammaCase{YES, NO, false}, GammaCase{NO, YES, false},
                               GammaCase{NO, NO, false}}) {
        SCOPED_TRACE(::testing::Message() << "system " << c.system << ", preference " << c.preference);
        // Set before the gradient is made and restored at the end of each pass, so the four cases
        // don't affect one another.
        GammaFlags flags(c.system, c.preference);
        TaVo_Gradient* gradient = TaVo_Gradient::gradientWithStartColor(Colour(start), Colour(end), YES);
        // The stops are corrected first and mixed afterwards, which differs from correcting the
        // mixture: for red at row 31 the first gives about 0.62, the second about 0.65.
        const RGBA s = c.corrected ? Corrected(start) : start, e = c.corrected ? Corrected(end) : end;
        PixelCanvas canvas(4, 64);
        gradient->fillRect(NSMakeRect(0, 0, 4, 64));
        for (int y : {0, 31, 63}) EXPECT_TRUE(PixelNear(canvas.at(2, y), PixelOf(Mix(s, e, (y + 0.5) / 64))));
        gradient->release();
    }
    // An alpha of 0.5 becomes 0.5 ^ (1 / 1.19), about 0.56.
    EXPECT_NEAR(Corrected(start)[3], 0.5585, 1e-4);
}

// The shared style's gradients can't serve here, as they keep the stops they were made with; each
// is made anew from its listed stops while the flags are on.
TEST_F(Gradients, EachStyleGradientsStopsMadeWithGammaCorrectionInForce)
{
    GammaFlags flags(YES, YES);
    constexpr int kHeight = 64;
    for (const StyleGradient& g : AxialGradients()) {
        SCOPED_TRACE(g.name);
        std::vector<RGBA> corrected;
        for (const RGBA& stop : g.stops) corrected.push_back(Corrected(stop));
        // The factory gets the raw stops and corrects them itself; the corrected list serves only
        // for the expectation, as passing it in would apply the correction twice.
        TaVo_Gradient* gradient =
            g.stops.size() == 2
                ? TaVo_Gradient::gradientWithStartColor(Colour(g.stops[0]), Colour(g.stops[1]), YES)
                : TaVo_Gradient::gradientWithStartColor(Colour(g.stops[0]), Colour(g.stops[1]), Colour(g.stops[2]), YES);
        PixelCanvas canvas(4, kHeight);
        gradient->fillRect(NSMakeRect(0, 0, 4, kHeight));
        for (int y : {0, 31, 32, kHeight - 1})
            EXPECT_TRUE(PixelNear(canvas.at(2, y), PixelOf(AtPosition(corrected, (y + 0.5) / kHeight)))) << "row " << y;
        gradient->release();
    }
}

TEST_F(Gradients, TheStylesGradientsKeepTheGammaOfTheirMaking)
{
    // Fetched before the flags change, so that making the style can't pick up the correction.
    TaVo_GUIStyle* style = TaVo_GUIStyle::sharedStyle(); // made with the flags as they start
    GammaFlags flags(YES, YES);
    TaVo_Gradient* slider = style->sliderGradient();
    slider->setVertical(YES); // rebuilding the shading keeps the stops
    PixelCanvas canvas(4, 64);
    slider->fillRect(NSMakeRect(0, 0, 4, 64));
    // The uncorrected red here is about 42 of 255; had the rebuild corrected the stops it would be
    // about 56.
    EXPECT_TRUE(PixelNear(canvas.at(2, 0), PixelOf(Mix({0.164, 0.188, 0.329, 1}, {0.094, 0.094, 0.155, 1}, 0.5 / 64))));
}

// Radial gradients: the start colour inside the start radius, the interpolation out to
// the end radius, nothing beyond; radii in units of the rectangle, so a wide rectangle
// gives ellipses.
TEST_F(Gradients, ARadialGradientExtendsItsStartAndLeavesBeyondItsEndUnpainted)
{
    TaVo_GUIStyle* style = TaVo_GUIStyle::sharedStyle();
    struct Radial {
        const char* name;
        TaVo_Gradient* gradient;
        RGBA start, end;
        double r0, r1;
    };
    for (const Radial& g : {Radial{"blueLightOn", style->blueLightOnGradient(), {0.32, 0.55, 0.84, 1}, {0, 0, 0, 0}, 0.18, 0.35},
                            Radial{"blueLightOff", style->blueLightOffGradient(), {0, 0.05, 0.1, 0.5}, {0, 0, 0, 0.2}, 0.23, 0.32}}) {
        for (const NSSize size : {NSMakeSize(100, 100), NSMakeSize(200, 100)}) {
            SCOPED_TRACE(::testing::Message() << g.name << " " << size.width << " x " << size.height);
            PixelCanvas canvas(static_cast<std::size_t>(size.width), static_cast<std::size_t>(size.height));
            g.gradient->fillRect(NSMakeRect(0, 0, size.width, size.height));
            int checked = 0;
            for (int x = 0; x < static_cast<int>(size.width); x += 3) {
                // The row just below the middle, where v = 49.5 / 100 - 0.5 = -0.005, so the
                // distance is almost entirely horizontal.
                const int y = static_cast<int>(size.height) / 2 - 1;
                // Each axis is divided by its own size, which turns the ellipse of the wide
                // rectangle back into a circle: at width 200, x = 150 gives u = 0.2525.
                const double u = (x + 0.5) / size.width - 0.5, v = (y + 0.5) / size.height - 0.5;
                const double d = std::hypot(u, v);
                if (std::fabs(d - g.r1) < 0.01) continue; // the edge pixel is partly covered
                // The max holds the start colour inside r0. For blueLightOn a distance of 0.265
                // gives (0.265 - 0.18) / 0.17 = 0.5, halfway between the colours.
                const std::uint32_t expected =
                    d > g.r1 ? 0x00000000u : PixelOf(Mix(g.start, g.end, std::max(0.0, (d - g.r0) / (g.r1 - g.r0))));
                EXPECT_TRUE(PixelNear(canvas.at(x, y), expected, 3)) << "x " << x << ", distance " << d;
                ++checked;
            }
            // Guards against the skip above emptying the loop: 34 columns are visited at width 100
            // and 67 at width 200.
            EXPECT_GT(checked, 20);
            EXPECT_EQ(Alpha(canvas.at(0, 0)), 0);                                    // a corner
            EXPECT_EQ(Alpha(canvas.at(static_cast<int>(size.width) / 2, 2)), 0);      // beyond the end radius
        }
    }
}

TEST_F(Gradients, APathFillStaysInsideThePath)
{
    TaVo_Gradient* gradient =
        TaVo_Gradient::gradientWithStartColor(NSColor::blackColor(), NSColor::whiteColor(), YES);
    PixelCanvas canvas(40, 40);
    // The second argument sets the gradient's extent and the path only clips: row 28 has t = 28.5
    // / 40 = 0.71, where measuring from the oval's own bounds would give 0.93.
    gradient->fillPath(NSBezierPath::bezierPathWithOvalInRect(NSMakeRect(10, 10, 20, 20)), NSMakeRect(0, 0, 40, 40));
    EXPECT_EQ(Alpha(canvas.at(2, 2)), 0);
    // The pixel's centre lies 8.5 * sqrt(2) = 12 from the oval's centre, beyond its radius of 10.
    EXPECT_EQ(Alpha(canvas.at(11, 11)), 0); // inside the square, outside the circle
    EXPECT_TRUE(PixelNear(canvas.at(20, 20), PixelOf(Mix({0, 0, 0, 1}, {1, 1, 1, 1}, 20.5 / 40))));
    EXPECT_TRUE(PixelNear(canvas.at(20, 28), PixelOf(Mix({0, 0, 0, 1}, {1, 1, 1, 1}, 28.5 / 40))));
    // A radial gradient is clipped to the path as well.
    PixelCanvas radial(40, 40);
    TaVo_GUIStyle::sharedStyle()->blueLightOnGradient()->fillPath(
        NSBezierPath::bezierPathWithRect(NSMakeRect(0, 0, 20, 40)), NSMakeRect(0, 0, 40, 40));
    // Column 19 is next to the gradient's centre, inside the start radius, where the colour is
    // opaque; column 21 would be as well but for the path's edge at x = 20.
    EXPECT_GT(Alpha(radial.at(19, 20)), 200);
    EXPECT_EQ(Alpha(radial.at(21, 20)), 0);
    gradient->release();
}

TEST_F(Gradients, TheRectangleGivesTheExtentNotThePosition)
{
    TaVo_Gradient* gradient =
        TaVo_Gradient::gradientWithStartColor(NSColor::blackColor(), NSColor::whiteColor(), YES);
    PixelCanvas canvas(10, 100);
    // The unit square covers y 0 to 50; the rectangle from 50 up lies beyond its end.
    gradient->fillRect(NSMakeRect(0, 50, 10, 50));
    // Row 75 is inside the rectangle but past the gradient's end; row 25 is within the gradient's
    // extent but outside the rectangle.
    EXPECT_EQ(Alpha(canvas.at(5, 75)), 0);
    EXPECT_EQ(Alpha(canvas.at(5, 25)), 0); // and below the rectangle nothing is drawn
    gradient->release();
}

TEST_F(Gradients, SwitchingToHorizontalAndBackLeavesTheSameVerticalGradient)
{
    TaVo_Gradient* slider = TaVo_GUIStyle::sharedStyle()->sliderGradient();
    PixelCanvas before(16, 16);
    slider->fillRect(NSMakeRect(0, 0, 16, 16));
    PixelCanvas sideways(16, 16);
    slider->setVertical(NO);
    slider->fillRect(NSMakeRect(0, 0, 16, 16));
    // The slider gradient belongs to the shared style, so the test also has to leave it vertical
    // for the others that draw it.
    slider->setVertical(YES);
    PixelCanvas after(16, 16);
    slider->fillRect(NSMakeRect(0, 0, 16, 16));
    // The top left pixel is near the end colour when vertical and near the start colour when
    // horizontal, so a direction change that did nothing would show here.
    EXPECT_FALSE(PixelNear(sideways.at(0, 15), before.at(0, 15), 0)); // it did turn
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_TRUE(PixelNear(after.at(x, y), before.at(x, y), 0)) << x << ", " << y;
}

// A zero-size or non-finite rectangle draws nothing and leaves the context drawing
// normally: a gradient over a frame gone wrong must not blank the editor.
TEST_F(Gradients, ARectangleOfNoSizeDrawsNothingAndSpoilsNothing)
{
    TaVo_Gradient* gradient = TaVo_GUIStyle::sharedStyle()->buttonGradient();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    PixelCanvas canvas(20, 20);
    // NaN compares false with everything, so a plain test for a size of zero or less would let it
    // through; it is tried as a width and as an origin.
    for (const NSRect r : {NSMakeRect(0, 0, 0, 20), NSMakeRect(0, 0, 20, 0), NSMakeRect(0, 0, -5, 20),
                           NSMakeRect(0, 0, nan, 20), NSMakeRect(nan, 0, 20, 20),
                           NSMakeRect(0, 0, std::numeric_limits<double>::infinity(), 20)}) {
        gradient->fillRect(r);
        // The path itself is sound and covers the canvas, so only the bad rectangle can keep this
        // fill from drawing.
        gradient->fillPath(NSBezierPath::bezierPathWithRect(NSMakeRect(0, 0, 20, 20)), r);
    }
    gradient->fillPath(nil, NSMakeRect(0, 0, 20, 20));
    // A fill over the whole canvas would leave an alpha of about 33 here, so zero shows that none
    // of the calls painted.
    EXPECT_EQ(Alpha(canvas.at(10, 10)), 0);
    // An ordinary opaque fill afterwards shows that no clip or transform was left behind in the
    // context.
    NSColor::redColor()->setFill();
    NSRectFill(NSMakeRect(0, 0, 20, 20));
    EXPECT_TRUE(PixelNear(canvas.at(10, 10), 0xFFFF0000u, 0));
}

TEST_F(Gradients, WithoutACurrentContextAFillDoesNothing)
{
    // Saved before the current context is cleared, so the restore at the end brings it back for
    // later tests. There is no expectation: the test passes if both fills return.
    NSGraphicsContext::saveGraphicsState();
    NSGraphicsContext::setCurrentContext(nil);
    TaVo_GUIStyle::sharedStyle()->padGradient()->fillRect(NSMakeRect(0, 0, 10, 10));
    TaVo_GUIStyle::sharedStyle()->padGradient()->fillPath(NSBezierPath::bezierPathWithRect(NSMakeRect(0, 0, 5, 5)),
                                                          NSMakeRect(0, 0, 10, 10));
    NSGraphicsContext::restoreGraphicsState();
}

} // namespace
