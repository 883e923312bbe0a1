// The filter, oscillator and wave-shape pictures: the drags through synthetic events
// (positions and gesture codes read inside each action, fine mode with shift, the
// pins at the ends, a graph area of no size), the values they are given held to
// their range, the pointer hidden for an oscillator drag and shown again when the
// release is lost; and what they draw, pixel by pixel, against regions rasterised
// here from the curves' defining points (not from the pictures' own paths).
#include "TaVo_BundleClasses.h"
#include "TaVo_FilterView.h"
#include "TaVo_OscillatorView.h"
#include "TaVo_WaveShapeView.h"

#include "support/ControlWindow.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Notes the gesture code and the picture's positions inside each action.
class PictureActions : public NSSubclass<PictureActions, NSObject> {
public:
    static NSClassTable<PictureActions> classTable()
    {
        return {.methods = {{"pictureChanged:", &PictureActions::pictureChanged}}};
    }
    struct Seen {
        AutomationGesture code;
        float a, b; // frequency and res, or shape
    };
    void pictureChanged(id sender)
    {
        if (auto* filter = dynamic_cast<TaVo_FilterView*>(sender))
            seen.push_back({filter->getAutomationGesture(), filter->frequency(), filter->res()});
        else if (auto* osc = dynamic_cast<TaVo_OscillatorView*>(sender))
            seen.push_back({osc->getAutomationGesture(), osc->shape(), 0});
        else
            seen.push_back({99, 0, 0});
    }
    std::vector<Seen> seen;
};

// A filled region as a path describes it: subpaths of lines and cubic curves, each
// closed by a straight line back to its start, filled by the non-zero winding rule.
class Region {
public:
    struct Pt {
        double x, y;
    };
    void move(Pt p) { mPaths.push_back({p}); }
    void line(Pt p) { mPaths.back().push_back(p); }
    void curve(Pt end, Pt c1, Pt c2)
    {
        const Pt s = mPaths.back().back();
        for (int i = 1; i <= 64; ++i) {
            const double t = i / 64.0, u = 1 - t;
            mPaths.back().push_back({u * u * u * s.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * end.x,
                                     u * u * u * s.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * end.y});
        }
    }
    bool inside(Pt p) const
    {
        int winding = 0;
        forEachEdge([&](Pt a, Pt b) {
            if (a.y <= p.y && b.y > p.y && Cross(a, b, p) > 0) ++winding;
            else if (a.y > p.y && b.y <= p.y && Cross(a, b, p) < 0) --winding;
        });
        return winding != 0;
    }
    double distance(Pt p) const
    {
        double best = 1e9;
        forEachEdge([&](Pt a, Pt b) {
            const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
            const double t = len > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len, 0.0, 1.0) : 0;
            best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
        });
        return best;
    }

private:
    static double Cross(Pt a, Pt b, Pt p) { return (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y); }
    template <class F> void forEachEdge(F&& f) const
    {
        for (const auto& path : mPaths)
            for (std::size_t i = 0; i < path.size(); ++i) f(path[i], path[(i + 1) % path.size()]);
    }
    std::vector<std::vector<Pt>> mPaths;
};

class Pictures : public ControlWindowTest {
protected:
    void SetUp() override
    {
        ControlWindowTest::SetUp();
        actions = PictureActions::allocInit();
    }
    void TearDown() override
    {
        actions->release();
        ControlWindowTest::TearDown();
    }
    template <class View> View* make(NSRect frame)
    {
        View* view = place(static_cast<View*>(View::alloc()->initWithFrame(frame)));
        view->setTarget(actions);
        view->setAction(sel("pictureChanged:"));
        return view;
    }
    NSPoint at(NSView* view, double x, double y) { return TkEventDriver(window).pointIn(view, NSMakePoint(x, y)); }

    // Pixels of the view between x0 and x1, y0 and y1 whose centres lie clear of the
    // region's outline (of its 1-point stroke and the edge's smoothing) and that show the curve's fill (a blue far
    // above the panel's) where the region is not, or the other way round.
    std::vector<std::string> mismatches(NSView* view, const Region& region, int x0, int x1, int y0, int y1)
    {
        std::vector<std::string> wrong;
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) {
                const Region::Pt centre{x + 0.5, y + 0.5};
                if (region.distance(centre) < 1.25) continue;
                const bool filled = Blue(PixelIn(view, x, y)) > 45;
                if (filled == region.inside(centre)) continue;
                char where[48];
                std::snprintf(where, sizeof where, "(%d, %d) %s", x, y, filled ? "filled" : "empty");
                wrong.emplace_back(where);
            }
        return wrong;
    }

    PictureActions* actions = nil;
};

// 102 × 58 points: a graph area of 100 × 50 from (1, 4).
constexpr NSRect kGraphFrame{{40, 60}, {102, 58}};

TEST_F(Pictures, InterfaceFilesCanNameTheClasses)
{
    TaVo_BundleClasses::registerAll();
    for (const char* name : {"TaVo_FilterView", "TaVo_OscillatorView", "TaVo_WaveShapeView"}) EXPECT_NE(NSClassFromString(NSString::stringWithUTF8String(name)), Nil) << name;
}

TEST_F(Pictures, AFilterDragMovesCutoffAcrossAndResonanceUpWithFineShift)
{
    auto* filter = make<TaVo_FilterView>(kGraphFrame);
    TkEventDriver user(window);
    struct Step {
        const char* what;
        NSPoint to;
        NSUInteger flags;
        float frequency, res;
    };
    const Step steps[] = {
        {"10 right and 10 up", {30, 30}, 0, 0.1f, 0.2f},
        {"10 right with shift", {40, 30}, NSShiftKeyMask, 0.115f, 0.2f},
        {"10 down with shift", {40, 20}, NSShiftKeyMask, 0.115f, 0.17f},
        {"far past the top right", {900, 900}, 0, 1, 1},
        {"far past the bottom left", {-900, -900}, 0, 0, 0},
        {"back 50 right", {-850, -900}, 0, 0.5f, 0},
    };
    user.mouseDown(at(filter, 20, 20));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        user.dragTo(at(filter, step.to.x, step.to.y), step.flags);
        ASSERT_FALSE(actions->seen.empty());
        EXPECT_EQ(actions->seen.back().code, kGestureValueChange);
        EXPECT_NEAR(actions->seen.back().a, step.frequency, 1e-5);
        EXPECT_NEAR(actions->seen.back().b, step.res, 1e-5);
    }
    user.mouseUp(at(filter, -850, -900));
    ASSERT_EQ(actions->seen.size(), std::size(steps) + 2);
    EXPECT_EQ(actions->seen.front().code, kGestureBegin);
    EXPECT_EQ(actions->seen.back().code, kGestureEnd);
    EXPECT_EQ(window->firstResponder(), filter);
}

TEST_F(Pictures, APictureWithoutAGraphAreaIgnoresDrags)
{
    // 8 points high: the graph area, inset 4 at the top and bottom, has no height.
    auto* filter = make<TaVo_FilterView>(NSMakeRect(40, 60, 60, 8));
    auto* osc = make<TaVo_OscillatorView>(NSMakeRect(40, 100, 60, 8));
    filter->setFrequency(0.4f);
    osc->setShape(0.4f);
    TkEventDriver user(window);
    for (NSView* view : {static_cast<NSView*>(filter), static_cast<NSView*>(osc)}) {
        user.mouseDown(at(view, 10, 2));
        user.dragTo(at(view, 40, 6));
        user.mouseUp(at(view, 40, 6));
    }
    ASSERT_EQ(actions->seen.size(), 4u); // press and release of each, no drag step
    EXPECT_EQ(actions->seen[1].code, kGestureEnd);
    EXPECT_FLOAT_EQ(filter->frequency(), 0.4f);
    EXPECT_FLOAT_EQ(filter->res(), 0);
    EXPECT_FLOAT_EQ(osc->shape(), 0.4f);
}

TEST_F(Pictures, GivenPositionsAreHeldToTheirRange)
{
    auto* filter = make<TaVo_FilterView>(kGraphFrame);
    auto* osc = make<TaVo_OscillatorView>(NSMakeRect(40, 130, 102, 58));
    const std::pair<float, float> cases[] = {{1.5f, 1}, {-0.5f, 0}, {kNaN, 0}, {0.3f, 0.3f}, {1, 1}};
    for (const auto& [given, held] : cases) {
        SCOPED_TRACE(given);
        filter->setFrequency(given);
        filter->setRes(given);
        osc->setShape(given);
        EXPECT_EQ(filter->frequency(), held);
        EXPECT_EQ(filter->res(), held);
        EXPECT_EQ(osc->shape(), held);
    }
}

TEST_F(Pictures, AnOscillatorDragMovesTheToneVerticallyWithThePointerHidden)
{
    auto* osc = make<TaVo_OscillatorView>(kGraphFrame);
    const NSInteger hidden = NSCursor::hideCount();
    TkEventDriver user(window);
    user.mouseDown(at(osc, 50, 20));
    EXPECT_EQ(NSCursor::hideCount(), hidden + 1);
    user.dragTo(at(osc, 80, 30)); // 10 of 50 up; the 30 across do nothing
    user.dragTo(at(osc, 80, 40), NSShiftKeyMask);
    user.dragTo(at(osc, 0, 900));
    user.dragTo(at(osc, 0, 890));
    user.dragTo(at(osc, 0, -900));
    user.mouseUp(at(osc, 0, -900));
    EXPECT_EQ(NSCursor::hideCount(), hidden);
    const std::vector<std::pair<AutomationGesture, float>> expected = {
        {1, 0}, {0, 0.2f}, {0, 0.23f}, {0, 1}, {0, 0.8f}, {0, 0}, {2, 0}};
    ASSERT_EQ(actions->seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actions->seen[i].code, expected[i].first);
        EXPECT_NEAR(actions->seen[i].a, expected[i].second, 1e-5);
    }
}

TEST_F(Pictures, ALostReleaseLeavesThePointerShowing)
{
    auto* osc = make<TaVo_OscillatorView>(kGraphFrame);
    const NSInteger hidden = NSCursor::hideCount();
    NSEvent* press = NSEvent::mouseEventWithType(NSLeftMouseDown, at(osc, 50, 20), 0, 1.0, window->windowNumber(),
                                                 nullptr, 0, 1, 1);
    osc->mouseDown(press);
    osc->mouseDown(press); // the release of the first never came
    EXPECT_EQ(NSCursor::hideCount(), hidden + 1);
    osc->mouseUp(press);
    EXPECT_EQ(NSCursor::hideCount(), hidden);

    osc->mouseDown(press);
    osc->retain();
    osc->removeFromSuperview(); // its window goes away during the press
    EXPECT_EQ(NSCursor::hideCount(), hidden);
    osc->mouseUp(press); // a late release shows nothing twice
    EXPECT_EQ(NSCursor::hideCount(), hidden);
    osc->release();
}

TEST_F(Pictures, TheWaveShapePictureTakesNoInputAndEveryPictureTakesTheFirstClick)
{
    auto* wave = make<TaVo_WaveShapeView>(NSMakeRect(40, 60, 60, 40));
    TkEventDriver user(window);
    user.click(at(wave, 30, 20));
    EXPECT_TRUE(actions->seen.empty());
    auto* filter = make<TaVo_FilterView>(NSMakeRect(110, 60, 60, 40));
    auto* osc = make<TaVo_OscillatorView>(NSMakeRect(110, 110, 60, 40));
    for (NSView* view : {static_cast<NSView*>(wave), static_cast<NSView*>(filter), static_cast<NSView*>(osc)})
        EXPECT_TRUE(view->acceptsFirstMouse(nil));
}

// The filter curves from their defining points, in the graph area of a picture of
// 182 × 108 points: 180 × 100 from (1, 4).
constexpr NSRect kCurveFrame{{10, 40}, {182, 108}};

Region FilterRegion(UInt32 mode, double f, double r)
{
    const double gx = 1, gy = 4, W = 180, H = 100, xPadding = 1, yPadding = 4;
    const double xF = gx + W * f, base = gy + 0.66 * H, peak = base + 0.33 * H * r;
    const double bottom = gy - 2 * yPadding, left = gx - 2 * xPadding, right = gx + W + 2 * xPadding;
    Region g;
    if (mode == 0) {
        const double d = f > 0.8 ? (1 - f) * W : 0.2 * W, q = d / 4;
        g.move({left, base});
        g.line({xF - 2 * d, base});
        g.curve({xF, peak}, {xF - d, base}, {xF - q, peak});
        g.curve({xF + d, bottom}, {xF + q, peak}, {xF + d - q, bottom});
        g.line({left, bottom});
        g.line({left, base});
    } else if (mode == 1) {
        const double d = std::min(f, 0.2) * W, q = d / 4;
        g.move({xF - d, bottom});
        g.curve({xF, peak}, {xF - d + q, bottom}, {xF - q, peak});
        g.curve({xF + 2 * d, base}, {xF + q, peak}, {xF + d, base});
        g.line({right, base});
        g.line({right, bottom});
    } else if (mode == 2) {
        const double b = 0.2 * W * (1.5 - r), q = b / 4, skirt = gy + 0.05 * H;
        g.move({left, skirt});
        g.curve({xF - b, gy}, {xF - b - 2 * q, skirt}, {xF - b - q, gy});
        g.curve({xF, peak}, {xF - b + q, gy}, {xF - q, peak});
        g.curve({xF + b, gy}, {xF + q, peak}, {xF + b - q, gy});
        g.curve({right, skirt}, {xF + b + q, gy}, {xF + b + 2 * q, skirt});
        g.line({right, bottom});
        g.line({left, bottom});
    } else if (mode == 3) {
        const double t = 0.13 * W * (1.5 - r), q = t / 4, shoulder = gy + 0.75 * H, hump = shoulder + 0.15 * H * r;
        g.move({left, shoulder});
        g.curve({xF - t, hump}, {xF - t - 2 * q, shoulder}, {xF - t - q, hump});
        g.curve({xF, gy}, {xF - t + q, hump}, {xF - q, gy});
        g.curve({xF + t, hump}, {xF + q, gy}, {xF + t - q, hump});
        g.curve({right, shoulder}, {xF + t + q, hump}, {xF + t + 2 * q, shoulder});
        g.line({right, bottom});
        g.line({left, bottom});
        g.line({left, shoulder});
    }
    return g;
}

struct FilterCase {
    const char* what;
    UInt32 mode;
    float f, r;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.what; }

class FilterCurves : public Pictures, public ::testing::WithParamInterface<FilterCase> {};

// Inside the frame (1 to 181 by 1 to 107, corners of radius 5 left out).
TEST_P(FilterCurves, TheFilledCurveMatchesItsDefiningPoints)
{
    const FilterCase& c = GetParam();
    auto* filter = make<TaVo_FilterView>(kCurveFrame);
    filter->setMode(c.mode);
    filter->setFrequency(c.f);
    filter->setRes(c.r);
    window->display();
    const auto wrong = mismatches(filter, FilterRegion(c.mode, c.f, c.r), 6, 175, 1, 106);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " pixels differ, first " << wrong.front();
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FilterCurves,
    ::testing::Values(FilterCase{"LowPassResonant", 0, 0.5f, 1}, FilterCase{"LowPassFlat", 0, 0.5f, 0},
                      FilterCase{"LowPassNarrowKnee", 0, 0.9f, 0.5f}, FilterCase{"LowPassAtTheTop", 0, 1, 0.5f},
                      FilterCase{"HighPassNarrowKnee", 1, 0.1f, 0.5f}, FilterCase{"HighPassAtTheBottom", 1, 0, 1},
                      FilterCase{"HighPassWide", 1, 0.6f, 1}, FilterCase{"BandPassWide", 2, 0.5f, 0},
                      FilterCase{"BandPassNarrow", 2, 0.4f, 1}, FilterCase{"BandStop", 3, 0.5f, 0.5f},
                      FilterCase{"BandStopResonant", 3, 0.3f, 1}, FilterCase{"NoCurveBeyondTheModes", 4, 0.5f, 0.5f}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.what); });

// A filter 102 × 58 with no curve: the grid's step is trunc(58 / 7) = 8, with six
// rows at 8 to 48 and twelve columns at 8 to 96, each line half a point thick.
TEST_F(Pictures, TheFilterGridLiesAtItsStep)
{
    auto* filter = make<TaVo_FilterView>(kGraphFrame);
    filter->setMode(4);
    window->display();
    TaVo_GUIStyle* style = TaVo_GUIStyle::sharedStyle();
    const std::uint32_t panel = PixelOf(ColourOf(style->controlFillColor()));
    const std::uint32_t line = Over(ColourOf(style->graphicGuideColor()), 0.5, panel);
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(PixelNear(PixelIn(filter, 12, 8 * k), k <= 6 ? line : panel, 1));
        if (k <= 6) {
            EXPECT_TRUE(PixelNear(PixelIn(filter, 12, 8 * k + 1), panel, 1));
        }
    }
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(PixelNear(PixelIn(filter, 8 * k, 12), line, 1));
        EXPECT_TRUE(PixelNear(PixelIn(filter, 8 * k + 1, 12), panel, 1));
    }
}

// 102 × 58: the oscillator's graph is 100 × 50 from (1, 4), its middle at y 29.
TEST_F(Pictures, TheOscillatorCurvesFollowTheTonePosition)
{
    auto* osc = make<TaVo_OscillatorView>(kGraphFrame);
    osc->setShape(0.5f);
    window->display();
    auto curveAt = [](NSBezierPath* path, NSInteger index) {
        NSPoint p[3];
        EXPECT_EQ(path->elementAtIndex(index, p), NSCurveToBezierPathElement);
        return std::array<NSPoint, 3>{p[0], p[1], p[2]};
    };
    // The fundamental over the whole width with half its full swing of 1.5 × 50.
    ASSERT_EQ(osc->fundamental()->elementCount(), 2);
    const auto one = curveAt(osc->fundamental(), 1);
    EXPECT_DOUBLE_EQ(one[0].x, 51);
    EXPECT_DOUBLE_EQ(one[0].y, 29 + 37.5);
    EXPECT_DOUBLE_EQ(one[1].y, 29 - 37.5);
    EXPECT_DOUBLE_EQ(one[2].x, 101);
    // Three cycles of 33 points ending one short of the right edge, five of 20 ending at it.
    ASSERT_EQ(osc->thirdHarmonic()->elementCount(), 4);
    ASSERT_EQ(osc->fifthHarmonic()->elementCount(), 6);
    for (int k = 0; k < 3; ++k) {
        const auto c = curveAt(osc->thirdHarmonic(), k + 1);
        EXPECT_DOUBLE_EQ(c[2].x, 1 + 33 * (k + 1));
        EXPECT_DOUBLE_EQ(c[0].x, 1 + 33 * k + 16.5);
        EXPECT_DOUBLE_EQ(c[0].y, 29 + 37.5);
    }
    for (int k = 0; k < 5; ++k) {
        const auto c = curveAt(osc->fifthHarmonic(), k + 1);
        EXPECT_DOUBLE_EQ(c[2].x, 1 + 20 * (k + 1));
        EXPECT_DOUBLE_EQ(c[1].y, 29 - 18.75);
    }
}

// Below the middle line early in the cycle only a flat curve's stroke would show:
// every curve rises first.
TEST_F(Pictures, AtTheEndsOfItsTravelTheOscillatorDrawsOnlyTheFundamentalOrOnlyTheHarmonics)
{
    auto* osc = make<TaVo_OscillatorView>(kGraphFrame);
    auto belowTheMiddle = [&](float shape, double x) {
        osc->setShape(shape);
        window->display();
        return Blue(PixelIn(osc, x, 28));
    };
    EXPECT_LT(belowTheMiddle(0, 26), 50);        // no flat harmonics
    EXPECT_GT(belowTheMiddle(1e-6f, 26), 70);    // what flat harmonics would show
    EXPECT_LT(belowTheMiddle(1, 6), 50);         // no flat fundamental
    EXPECT_GT(belowTheMiddle(1 - 1e-6f, 6), 70);  // what a flat fundamental would show
}

// A picture lower than 25 points has a grid step of 0: its lines lie along the
// bottom edge and there are no vertical lines.
TEST_F(Pictures, ALowPictureDrawsItsGridAlongTheBottomEdge)
{
    auto* osc = make<TaVo_OscillatorView>(NSMakeRect(40, 60, 60, 20));
    auto* wave = make<TaVo_WaveShapeView>(NSMakeRect(40, 100, 60, 20));
    window->display();
    TaVo_GUIStyle* style = TaVo_GUIStyle::sharedStyle();
    const std::uint32_t panel = PixelOf(ColourOf(style->controlFillColor()));
    for (NSView* view : {static_cast<NSView*>(osc), static_cast<NSView*>(wave)}) {
        EXPECT_TRUE(PixelNear(PixelIn(view, 30, 0), PixelOf(ColourOf(style->graphicGuideColor())), 2));
        for (int x = 6; x <= 54; ++x) EXPECT_TRUE(PixelNear(PixelIn(view, x, 1), panel, 1)) << x;
    }
}

// The wave shapes in a 60 × 40 picture: the drawing area is x0 2, y0 4, W 56, H 32,
// and "under" is 4 - 2 × 4 = -4.
Region WaveRegion(UInt32 shape)
{
    const double x0 = 2, y0 = 4, W = 56, H = 32, under = -4;
    Region g;
    switch (shape) {
    case 0:
        g.move({x0, y0 + H / 2});
        g.curve({x0 + W, y0 + H / 2}, {x0 + W / 2, y0 + 2 * H}, {x0 + W / 2, y0 - H});
        break;
    case 1:
        g.move({x0, y0 + H / 2});
        g.line({x0 + W / 4, y0 + H});
        g.line({x0 + 3 * W / 4, y0});
        g.line({x0 + W, y0 + H / 2});
        break;
    case 2:
        g.move({x0, y0 + H / 2});
        g.line({x0, y0 + H});
        g.line({x0 + W / 2, y0 + H});
        g.line({x0 + W / 2, y0});
        g.line({x0 + W, y0});
        g.line({x0 + W, y0 + H / 2});
        break;
    case 3:
        g.move({x0 - 2, under});
        g.line({x0 + W, y0 + H});
        g.line({x0 + W, under});
        break;
    case 4:
        g.move({x0, under});
        g.line({x0, y0 + H});
        g.line({x0 + W + 2, under});
        break;
    case 5:
        g.move({x0 - 2, y0 + 0.32 * H});
        for (Region::Pt p : {Region::Pt{x0 + 0.2 * W, y0 + 0.32 * H}, {x0 + 0.2 * W, y0 + 0.92 * H},
                             {x0 + 0.4 * W, y0 + 0.92 * H}, {x0 + 0.4 * W, y0 + 0.11 * H}, {x0 + 0.6 * W, y0 + 0.11 * H},
                             {x0 + 0.6 * W, y0 + 0.77 * H}, {x0 + 0.8 * W, y0 + 0.77 * H}, {x0 + 0.8 * W, y0 + 0.23 * H},
                             {x0 + W + 2, y0 + 0.23 * H}, {x0 + W + 2, under}, {x0 - 2, under}})
            g.line(p);
        break;
    default: break;
    }
    return g;
}

class WaveShapes : public Pictures, public ::testing::WithParamInterface<UInt32> {};

// Inside the frame (0 to 60 by 0 to 40, corners of radius 5 left out).
TEST_P(WaveShapes, TheFilledShapeMatchesItsDefiningPoints)
{
    auto* wave = make<TaVo_WaveShapeView>(NSMakeRect(40, 60, 60, 40));
    wave->setWaveShape(GetParam());
    window->display();
    const auto wrong = mismatches(wave, WaveRegion(GetParam()), 5, 54, 0, 39);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " pixels differ, first " << wrong.front();
    if (GetParam() > 5) {
        EXPECT_TRUE(wave->curve()->isEmpty());
    }
}

const char* const kShapeNames[] = {"Sine", "Triangle", "Square", "SawUp", "SawDown", "Random", "None"};

INSTANTIATE_TEST_SUITE_P(Shapes, WaveShapes, ::testing::Values(0u, 1u, 2u, 3u, 4u, 5u, 6u),
                         [](const ::testing::TestParamInfo<UInt32>& info) { return std::string(kShapeNames[info.param]); });

} // namespace
