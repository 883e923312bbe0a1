/*
 * Checks axial and radial gradients whose colours come from a callback asked for positions between
 * 0 and 1. A Stops value holds the colours, Evaluate interpolates between them, and the fixture
 * wraps the two in a function and a shading that it releases in TearDown. The tests draw the
 * shading into a bitmap and compare pixels with colours worked out at the pixel centres. The
 * function keeps a bare pointer to the Stops, so these must stay alive while a shading is being
 * made from it. Two tests count calls instead, one for the release of the function's info and one
 * for evaluations.
 */
#include "BitmapFixture.h"

#include <array>
#include <vector>

namespace {

// Stops in the form the editor's gradients use: count, then RGBA per stop.
struct Stops {
    // Needs two or three entries: Evaluate treats every size other than two as three. The colours
    // are not premultiplied.
    std::vector<std::array<double, 4>> colors;
};

void Evaluate(void* info, const CGFloat* in, CGFloat* out)
{
    const auto& stops = static_cast<const Stops*>(info)->colors;
    const double t = in[0];
    if (stops.size() == 2) {
        for (int k = 0; k < 4; ++k) out[k] = stops[0][k] + (stops[1][k] - stops[0][k]) * t;
    } else {
        // The middle stop sits at 0.5 and each half is stretched to 0 to 1: t = 0.25 gives u = 0.5
        // between the first two stops, t = 0.75 gives u = 0.5 between the last two. At exactly 0.5
        // the second half starts with u = 0, which is the middle colour itself.
        const auto& a = t < 0.5 ? stops[0] : stops[1];
        const auto& b = t < 0.5 ? stops[1] : stops[2];
        const double u = t < 0.5 ? 2 * t : 2 * t - 1;
        for (int k = 0; k < 4; ++k) out[k] = a[k] + (b[k] - a[k]) * u;
    }
}

class ShadingTest : public BitmapFixture {
protected:
    CGFunctionRef makeFunction(Stops& stops)
    {
        const CGFloat domain[2] = {0, 1};
        // One pair of limits for each of the four outputs, red, green, blue and alpha.
        const CGFloat range[8] = {0, 1, 0, 1, 0, 1, 0, 1};
        // There is no release callback, because the Stops belong to the test that passes them in.
        const CGFunctionCallbacks callbacks{0, &Evaluate, nullptr};
        CGFunctionRef f = CGFunctionCreate(&stops, 1, domain, 4, range, &callbacks);
        // Kept for TearDown, so callers can pass the result straight on without releasing it.
        mFunctions.push_back(f);
        return f;
    }
    CGShadingRef axial(Stops& stops, CGPoint a, CGPoint b, bool extendStart, bool extendEnd)
    {
        CGShadingRef s = CGShadingCreateAxial(mSpace, a, b, makeFunction(stops), extendStart, extendEnd);
        mShadings.push_back(s);
        return s;
    }
    // The first circle is where the function is asked for 0 and the second where it is asked for
    // 1. The two flags say whether the colours go on beyond each of them.
    CGShadingRef radial(Stops& stops, CGPoint c0, double r0, CGPoint c1, double r1, bool extendStart,
                        bool extendEnd)
    {
        CGShadingRef s = CGShadingCreateRadial(mSpace, c0, r0, c1, r1, makeFunction(stops), extendStart, extendEnd);
        mShadings.push_back(s);
        return s;
    }
    void TearDown() override
    {
        // The test's local Stops are already gone here, which does no harm because releasing these
        // functions calls nothing that reads them. The base class comes last, since the shadings
        // were made with its colour space.
        for (CGShadingRef s : mShadings) CGShadingRelease(s);
        for (CGFunctionRef f : mFunctions) CGFunctionRelease(f);
        BitmapFixture::TearDown();
    }
    std::vector<CGFunctionRef> mFunctions;
    std::vector<CGShadingRef> mShadings;
};

TEST_F(ShadingTest, AxialBlackToWhiteFollowsThePositionOfEachPixelCentre)
{
    Stops grey{{{0, 0, 0, 1}, {1, 1, 1, 1}}};
    CGContextRef c = makeBitmap(100, 4);
    CGContextDrawShading(c, axial(grey, {0, 0}, {100, 0}, false, false));
    for (std::size_t x = 0; x < 100; ++x) {
        // A pixel takes the colour at its centre, so the first is not quite black and the last not
        // quite white: 0.005 * 255 is about 1 and 0.995 * 255 about 254.
        const double level = (x + 0.5) / 100.0;
        EXPECT_TRUE(near(pixel(c, x, 1), opaque(level, level, level))) << "x " << x;
    }
    EXPECT_LE(pixel(c, 0, 0).red, 1);
    EXPECT_GE(pixel(c, 99, 0).red, 254);
    // The centres of the two middle pixels lie at 0.495 and 0.505, evenly around the half.
    EXPECT_NEAR((pixel(c, 49, 0).red + pixel(c, 50, 0).red) / 2.0, 127.5, 1.0);
}

TEST_F(ShadingTest, UnitSquareShadingScaledToARectangleIsBlackAtTheBottomAndWhiteAtTheTop)
{
    // The gradients draw a unit-square shading under a scale by the rectangle's size.
    Stops grey{{{0, 0, 0, 1}, {1, 1, 1, 1}}};
    CGContextRef c = makeBitmap(10, 100);
    CGContextSaveGState(c);
    CGContextConcatCTM(c, CGAffineTransformMakeScale(10, 100));
    // Added after the scale, so the unit square covers the whole 10 by 100 bitmap.
    CGContextAddRect(c, CGRectMake(0, 0, 1, 1));
    CGContextClip(c);
    CGContextDrawShading(c, axial(grey, {0, 0}, {0, 1}, false, false));
    CGContextRestoreGState(c);
    EXPECT_LE(pixel(c, 5, 0).red, 1);
    EXPECT_GE(pixel(c, 5, 99).red, 254);
    EXPECT_NEAR(pixel(c, 5, 49).red, 0.495 * 255, 1.0);
}

TEST_F(ShadingTest, ThreeStopsReachTheMiddleColourAtHalfTheExtent)
{
    Stops rgb{{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}}};
    CGContextRef c = makeBitmap(101, 2);
    // 101 pixels: the centre of pixel 50 lies at exactly half the axis.
    CGContextDrawShading(c, axial(rgb, {0, 0}, {101, 0}, false, false));
    EXPECT_TRUE(near(pixel(c, 50, 0), opaque(0, 1, 0)));
    const double quarter = 25.5 / 101.0; // the centre of pixel 25
    // The position 0.2525 is doubled within the first half to 0.505, so green is slightly ahead of
    // red.
    EXPECT_TRUE(near(pixel(c, 25, 0), opaque(1 - 2 * quarter, 2 * quarter, 0)));
    const double threeQuarters = 75.5 / 101.0;
    // Here 0.7475 gives 2 * 0.7475 - 1 = 0.495 of the way from green to blue.
    EXPECT_TRUE(near(pixel(c, 75, 0), opaque(0, 2 - 2 * threeQuarters, 2 * threeQuarters - 1)));
}

TEST_F(ShadingTest, ColoursAreInterpolatedBeforePremultiplication)
{
    // Opaque red to transparent blue: half-way the colour is (0.5, 0, 0.5) at alpha 0.5,
    // stored premultiplied as (0.25, 0, 0.25, 0.5). Premultiplied interpolation would
    // give no blue at all.
    Stops fade{{{1, 0, 0, 1}, {0, 0, 1, 0}}};
    CGContextRef c = makeBitmap(101, 1);
    CGContextDrawShading(c, axial(fade, {0, 0}, {101, 0}, false, false));
    EXPECT_TRUE(near(pixel(c, 50, 0), CGPixel{64, 0, 64, 128}));
}

TEST_F(ShadingTest, AxialEndsExtendOnlyWhereAsked)
{
    Stops grey{{{0, 0, 0, 1}, {1, 1, 1, 1}}};
    struct Case {
        bool extendStart, extendEnd;
        bool paintedBefore, paintedAfter;
    };
    for (Case k : {Case{false, false, false, false}, Case{true, false, true, false}, Case{false, true, false, true},
                   Case{true, true, true, true}}) {
        CGContextRef c = makeBitmap(100, 1);
        // The fill gives the unpainted case a colour of its own, so black from an extended start
        // cannot be mistaken for an empty bitmap.
        fill(c, CGRectMake(0, 0, 100, 1), 0, 0, 1); // blue: untouched pixels stay blue
        // The axis covers only x 25 to 75, which leaves pixels 10 and 90 to the extensions.
        CGContextDrawShading(c, axial(grey, {25, 0}, {75, 0}, k.extendStart, k.extendEnd));
        EXPECT_TRUE(near(pixel(c, 10, 0), k.paintedBefore ? opaque(0, 0, 0) : opaque(0, 0, 1)))
            << k.extendStart << k.extendEnd;
        EXPECT_TRUE(near(pixel(c, 90, 0), k.paintedAfter ? opaque(1, 1, 1) : opaque(0, 0, 1)))
            << k.extendStart << k.extendEnd;
        // The flags must not change the colours between the ends: the centre of pixel 50 is 25.5
        // along an axis of 50 in all four cases.
        EXPECT_TRUE(near(pixel(c, 50, 0), opaque(25.5 / 50, 25.5 / 50, 25.5 / 50)));
    }
}

TEST_F(ShadingTest, RadialExtendedAtTheStartOnlyLeavesEverythingBeyondTheEndRadiusUntouched)
{
    Stops redToBlue{{{1, 0, 0, 1}, {0, 0, 1, 1}}};
    CGContextRef c = makeBitmap(100, 100);
    fill(c, CGRectMake(0, 0, 100, 100), 0, 1, 0);
    // The circles share a centre, so the position is simply (distance - 10) / 20: 0 at radius 10
    // and 1 at radius 30.
    CGContextDrawShading(c, radial(redToBlue, {50, 50}, 10, {50, 50}, 30, true, false));
    // Pixel centres at (50.5 + dx, 50.5): the distance from the centre is dx + 0.5.
    auto at = [&](int dx) { return pixel(c, static_cast<std::size_t>(50 + dx), 50); };
    EXPECT_TRUE(near(at(0), opaque(1, 0, 0)));  // inside the start radius: the start colour
    EXPECT_TRUE(near(at(-8), opaque(1, 0, 0))); // distance 7.5
    // The centre of that pixel is 19.5 across and 0.5 up from the middle, about 19.51 away, which
    // gives t of about 0.475.
    const double t = (std::hypot(19.5, 0.5) - 10) / 20; // pixel 69, between the circles
    EXPECT_TRUE(near(at(19), opaque(1 - t, 0, t)));
    for (int dx : {31, 35, 45, -35}) EXPECT_TRUE(near(at(dx), opaque(0, 1, 0))) << dx;
    EXPECT_TRUE(near(pixel(c, 2, 2), opaque(0, 1, 0)));
    EXPECT_TRUE(near(pixel(c, 97, 97), opaque(0, 1, 0)));
}

TEST_F(ShadingTest, RadialExtendedAtTheEndOnlyLeavesTheInsideOfTheStartCircleUntouched)
{
    Stops redToBlue{{{1, 0, 0, 1}, {0, 0, 1, 1}}};
    CGContextRef c = makeBitmap(100, 100);
    fill(c, CGRectMake(0, 0, 100, 100), 0, 1, 0);
    CGContextDrawShading(c, radial(redToBlue, {50, 50}, 10, {50, 50}, 30, false, true));
    // The pixel is less than 1 from the centre, deep inside the start circle, and keeps the green.
    // The two below are beyond radius 30 and take the end colour.
    EXPECT_TRUE(near(pixel(c, 50, 50), opaque(0, 1, 0)));
    EXPECT_TRUE(near(pixel(c, 95, 50), opaque(0, 0, 1)));
    EXPECT_TRUE(near(pixel(c, 2, 2), opaque(0, 0, 1)));
}

TEST_F(ShadingTest, RadialUnitShadingScaledToARectangleBecomesAnEllipse)
{
    // The style's radial gradients: centre (0.5, 0.5) of a unit square scaled to the
    // rectangle, so the end radius 0.35 reaches 35 of 100 across and 7 of 20 up.
    Stops light{{{1, 1, 1, 1}, {1, 1, 1, 1}}};
    CGContextRef c = makeBitmap(100, 20);
    CGContextSaveGState(c);
    CGContextConcatCTM(c, CGAffineTransformMakeScale(100, 20));
    CGContextClipToRect(c, CGRectMake(0, 0, 1, 1));
    CGContextDrawShading(c, radial(light, {0.5, 0.5}, 0.18, {0.5, 0.5}, 0.35, true, false));
    CGContextRestoreGState(c);
    // Its centre is 33.5 / 100 = 0.335 from the middle, inside 0.35, while the next sample at
    // 0.365 is outside.
    EXPECT_EQ(pixel(c, 50 + 33, 10).alpha, 255);
    EXPECT_EQ(pixel(c, 50 + 36, 10).alpha, 0);
    // Upwards the divisor is 20: 6.5 / 20 = 0.325 is inside and 8.5 / 20 = 0.425 outside. Without
    // the ellipse's flattening both would be painted.
    EXPECT_EQ(pixel(c, 50, 10 + 6).alpha, 255);
    EXPECT_EQ(pixel(c, 50, 10 + 8).alpha, 0);
}

TEST_F(ShadingTest, ShadingStaysInsideTheClipAndHonoursTheContextAlpha)
{
    Stops white{{{1, 1, 1, 1}, {1, 1, 1, 1}}};
    CGContextRef c = makeBitmap(40, 40);
    CGContextSaveGState(c);
    CGContextClipToRect(c, CGRectMake(10, 10, 20, 20));
    CGContextSetAlpha(c, 0.5);
    // The axis spans the whole bitmap and both ends extend, so nothing but the clip can keep the
    // outer pixels empty.
    CGContextDrawShading(c, axial(white, {0, 0}, {40, 0}, true, true));
    CGContextRestoreGState(c);
    EXPECT_TRUE(near(pixel(c, 20, 20), CGPixel{128, 128, 128, 128}));
    EXPECT_EQ(pixel(c, 5, 20).alpha, 0);
    EXPECT_EQ(pixel(c, 20, 35).alpha, 0);
}

TEST_F(ShadingTest, APathAddedBeforeTheScaleClipsTheScaledShadingWhereItLies)
{
    // The gradients' fill of a path: the path goes in unscaled, the clip comes after
    // the scale to the rectangle, and the shading spans the rectangle.
    Stops grey{{{0, 0, 0, 1}, {1, 1, 1, 1}}};
    CGContextRef c = makeBitmap(100, 20);
    CGMutablePathRef path = CGPathCreateMutable();
    CGPathAddRect(path, nullptr, CGRectMake(50, 0, 50, 20));
    // The points are fixed by the transform in force as they are added, so the later scale does
    // not move them. The current path is not part of the saved state and is still there for the
    // clip after the save.
    CGContextAddPath(c, path);
    CGContextSaveGState(c);
    CGContextConcatCTM(c, CGAffineTransformMakeScale(100, 20));
    CGContextClip(c);
    CGContextDrawShading(c, axial(grey, {0, 0}, {1, 0}, false, false));
    CGContextRestoreGState(c);
    CGPathRelease(path);
    EXPECT_EQ(pixel(c, 40, 10).alpha, 0);
    // The colour depends on the position in the whole rectangle, not in the path: pixel 60 is at
    // 0.605, although the path only starts at 50.
    EXPECT_TRUE(near(pixel(c, 60, 10), opaque(60.5 / 100, 60.5 / 100, 60.5 / 100)));
    EXPECT_TRUE(near(pixel(c, 99, 10), opaque(99.5 / 100, 99.5 / 100, 99.5 / 100)));
}

TEST_F(ShadingTest, ADegenerateAxisPaintsNothing)
{
    Stops grey{{{0, 0, 0, 1}, {1, 1, 1, 1}}};
    CGContextRef c = makeBitmap(10, 10);
    // With both ends at one point there is no direction to measure a position along, and even the
    // extensions must not fill the area with an end colour.
    CGContextDrawShading(c, axial(grey, {5, 5}, {5, 5}, true, true));
    EXPECT_EQ(pixel(c, 5, 5).alpha, 0);
}

TEST_F(ShadingTest, CreationNeedsAFunctionAndASpace)
{
    Stops grey{{{0, 0, 0, 1}, {1, 1, 1, 1}}};
    EXPECT_EQ(CGShadingCreateAxial(mSpace, {0, 0}, {1, 0}, nullptr, false, false), nullptr);
    EXPECT_EQ(CGShadingCreateAxial(nullptr, {0, 0}, {1, 0}, makeFunction(grey), false, false), nullptr);
    // A function without an evaluate callback could never answer, so creating one has to fail.
    const CGFunctionCallbacks none{0, nullptr, nullptr};
    EXPECT_EQ(CGFunctionCreate(nullptr, 1, nullptr, 4, nullptr, &none), nullptr);
}

// A global, because the release callback gets only the info pointer, which here leads to the
// stops. The test sets it back to zero before it counts.
int gReleased = 0;
void CountRelease(void*) { ++gReleased; }

TEST_F(ShadingTest, TheFunctionInfoIsReleasedWithTheLastReference)
{
    Stops grey{{{0, 0, 0, 1}, {1, 1, 1, 1}}};
    const CGFunctionCallbacks callbacks{0, &Evaluate, &CountRelease};
    gReleased = 0;
    // Null domain and range are accepted and mean that there are no limits to apply.
    CGFunctionRef f = CGFunctionCreate(&grey, 1, nullptr, 4, nullptr, &callbacks);
    CGShadingRef s = CGShadingCreateAxial(mSpace, {0, 0}, {1, 0}, f, false, false);
    // Drops the creator's reference. The shading took one of its own, so the info may be released
    // only when the shading goes too.
    CGFunctionRelease(f);
    EXPECT_EQ(gReleased, 0); // the shading still holds it
    CGShadingRelease(s);
    EXPECT_EQ(gReleased, 1);
}

} // namespace

namespace {

// The function's answers, counted.
int gEvaluations = 0;
// Passes the request on unchanged, so a counted function gives the same colours as an uncounted
// one.
void CountedEvaluate(void* info, const CGFloat* in, CGFloat* out)
{
    ++gEvaluations;
    Evaluate(info, in, out);
}

} // namespace

// A shading asks its function once, when it is made: drawing it again and again (a
// meter tick's flash) asks nothing more and gives the same pixels, and colours given
// to the function afterwards show only in a new shading.
TEST_F(ShadingTest, TheFunctionIsAskedWhenTheShadingIsMadeAndNotAtEachDraw)
{
    Stops colours{{{1, 0, 0, 1}, {0, 0, 1, 1}}};
    const CGFloat domain[2] = {0, 1};
    const CGFloat range[8] = {0, 1, 0, 1, 0, 1, 0, 1};
    const CGFunctionCallbacks callbacks{0, &CountedEvaluate, nullptr};
    CGFunctionRef function = CGFunctionCreate(&colours, 1, domain, 4, range, &callbacks);
    mFunctions.push_back(function);
    gEvaluations = 0;
    CGShadingRef shading = CGShadingCreateAxial(mSpace, {0, 0}, {10, 0}, function, false, false);
    mShadings.push_back(shading);
    // How many samples a shading takes is left open. The test needs only that there were some and
    // that the number stays the same while drawing.
    const int asked = gEvaluations;
    EXPECT_GT(asked, 0);
    CGContextRef c = makeBitmap(10, 2);
    CGContextDrawShading(c, shading);
    const auto first = pixel(c, 2, 0);
    // The centre of pixel 2 is at 2.5 / 10 = 0.25, hence three quarters red and one quarter blue.
    EXPECT_TRUE(near(first, opaque(0.75, 0, 0.25)));
    // The stops change in place behind the same pointer, so a shading that asked again while
    // drawing would turn green.
    colours.colors = {{0, 1, 0, 1}, {0, 1, 0, 1}};
    for (int draw = 0; draw < 3; ++draw) CGContextDrawShading(c, shading);
    EXPECT_EQ(gEvaluations, asked);
    EXPECT_EQ(pixel(c, 2, 0).red, first.red);
    EXPECT_EQ(pixel(c, 2, 0).green, first.green);
    // Made from the same function object: only the new sampling accounts for the green that
    // follows.
    CGShadingRef remade = CGShadingCreateAxial(mSpace, {0, 0}, {10, 0}, function, false, false);
    mShadings.push_back(remade);
    CGContextDrawShading(c, remade);
    EXPECT_TRUE(near(pixel(c, 2, 0), opaque(0, 1, 0)));
}
