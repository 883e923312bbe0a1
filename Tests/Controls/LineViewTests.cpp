// The segment editor through synthetic events on a headless window: which point a press
// grabs, how each preset's codes let it move, the times and levels a drag gives by the
// drag formulas, the gesture codes, the greyed state; its writers and readers against
// their ranges and counts; and the curve's pixels where its layout puts it.
//
// A view of 160 × 100: the curve's area (pathRect) is (4, 4, 152, 92). For hit-testing
// the points are spread by time alone from (0, 0): point j ≥ 1 at
// x = trunc(x + 152 × times[j − 1] / segments), y = trunc(92 × level); a drag of point h
// gives segment h − 1 the time (x + grab offset − 152 × S / 100) / (152 × share / 100),
// S the sum of time × share of the segments before, and the point the level
// (y + grab offset) / 92.
#include "TaVo_LineView.h"

#include "support/Pixels.h"
#include "support/ControlWindow.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kW = 152, kH = 92;
constexpr float kShare = 33.3f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class LineView : public ControlWindowTest {
protected:
    void SetUp() override
    {
        ControlWindowTest::SetUp();
        view = place(static_cast<TaVo_LineView*>(TaVo_LineView::alloc()->initWithFrame(NSMakeRect(20, 50, 160, 100))));
        TkEventDriver::runLoop();
    }
    NSPoint at(double x, double y) const { return view->convertPointToView(NSMakePoint(x, y), nil); }
    NSPoint outside() const { return NSMakePoint(195, 10); }
    std::vector<AutomationGesture>& codes() { return log->codes; }
    // The time a drag of point h to x (with the grab offset) gives segment h − 1.
    float draggedTime(UInt32 h, double x) const
    {
        float before = 0;
        for (UInt32 k = 0; k + 1 < h; ++k) before += view->timeForSegment(k) * view->proportionForSegment(k);
        const auto Wf = static_cast<float>(kW);
        const float t = (static_cast<float>(x) - Wf * before / 100) / (Wf * view->proportionForSegment(h - 1) / 100);
        return std::clamp(t, 0.0f, 1.0f);
    }

    TaVo_LineView* view = nullptr;
};

TEST_F(LineView, StartsInTheEnvelopeLayout)
{
    EXPECT_EQ(view->mode(), 1u);
    EXPECT_EQ(view->numSegments(), 3u);
    const float levels[] = {0, 1, 1, 0}, times[] = {0.1f, 0.2f, 1.0f}, codes[] = {3, 2, 0, 2};
    for (UInt32 i = 0; i < 4; ++i) {
        EXPECT_EQ(view->valueForPoint(i), levels[i]);
        EXPECT_EQ(view->axisForPoint(i), codes[i]);
    }
    for (UInt32 i = 0; i < 3; ++i) {
        EXPECT_EQ(view->timeForSegment(i), times[i]);
        EXPECT_EQ(view->proportionForSegment(i), kShare);
        EXPECT_EQ(view->curveForSegment(i), 0);
    }
}

// Mode 1: point 1 at (5, 92), point 2 at (15, 92), point 3 at (65, 0).
TEST_F(LineView, InTheEnvelopeEachPointMovesAsItsCodeAllows)
{
    const struct {
        const char* what;
        NSPoint press;
        NSPoint point; // the grabbed point's place
        UInt32 handle;
        NSPoint dragTo;
        bool time, level;
    } cases[] = {
        {"attack: time only", {6, 90}, {5, 92}, 1, {20, 50}, true, false},
        {"decay: time and level", {15, 88}, {15, 92}, 2, {25, 60}, true, true},
        {"release: time only", {66, 3}, {65, 0}, 3, {120, 40}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        view->setMode(1);
        view->newTime(0.1f, 0); // the preset's values again, and its curve rebuilt
        codes().clear();
        const float timeBefore = view->timeForSegment(c.handle - 1), levelBefore = view->valueForPoint(c.handle);
        TkEventDriver user(window);
        user.mouseDown(at(c.press.x, c.press.y));
        EXPECT_EQ(NSCursor::hideCount(), 1) << "a grabbed point hides the pointer";
        user.dragTo(at(c.dragTo.x, c.dragTo.y));
        const double offsetX = c.point.x - c.press.x, offsetY = c.point.y - c.press.y;
        EXPECT_FLOAT_EQ(view->timeForSegment(c.handle - 1),
                        c.time ? draggedTime(c.handle, c.dragTo.x + offsetX) : timeBefore);
        EXPECT_FLOAT_EQ(view->valueForPoint(c.handle),
                        c.level ? static_cast<float>((c.dragTo.y + offsetY) / kH) : levelBefore);
        EXPECT_EQ(view->lastEditHandle(), c.handle);
        EXPECT_EQ(view->lastEditSegment(), c.handle - 1);
        user.mouseUp(at(c.dragTo.x, c.dragTo.y));
        EXPECT_EQ(NSCursor::hideCount(), 0);
        EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 0, 2}));
    }
}

// Notes the segment the view names at each action, as the envelope's owner reads it.
class SegmentLog : public NSSubclass<SegmentLog, NSObject> {
public:
    static NSClassTable<SegmentLog> classTable() { return {.methods = {{"edited:", &SegmentLog::edited}}}; }
    void edited(id sender) { segments.push_back(static_cast<TaVo_LineView*>(sender)->lastEditSegment()); }
    std::vector<UInt32> segments;
};

// An owner opens a gesture at the press on the parameters of the segment it reads then
// and closes it at the release on those it reads then: both must be the grabbed one's.
TEST_F(LineView, FromThePressOnTheViewNamesTheGrabbedPointsSegment)
{
    SegmentLog* log = SegmentLog::allocInit();
    view->setTarget(log);
    view->setAction(sel("edited:"));
    TkEventDriver user(window);
    user.mouseDown(at(6, 90)); // point 1, the attack's end
    user.dragTo(at(10, 90));
    user.mouseUp(at(10, 90));
    log->segments.clear();
    user.mouseDown(at(66, 3)); // point 3, the release's end
    user.dragTo(at(90, 3));
    user.mouseUp(at(90, 3));
    EXPECT_EQ(log->segments, (std::vector<UInt32>{2, 2, 2}));
    EXPECT_EQ(view->lastEditHandle(), 3u);
    log->segments.clear();
    user.mouseDown(at(120, 80)); // nothing in reach: the last edit stays named
    user.mouseUp(at(120, 80));
    EXPECT_EQ(log->segments, (std::vector<UInt32>{2, 2}));
    view->setTarget(nil);
    log->release();
}

// Mode 2: points 1 to 3 at (50, 46), (100, 46) and (152, 46), the last one at the
// right edge whatever its time.
TEST_F(LineView, InThePitchEnvelopeTheCodesDiffer)
{
    view->setMode(2);
    view->newTime(1, 0);
    const struct {
        NSPoint press, point;
        UInt32 handle;
        NSPoint dragTo;
        bool time, level;
    } cases[] = {
        {{52, 44}, {50, 46}, 1, {60, 60}, true, true},    // ratio: free
        {{101, 46}, {100, 46}, 2, {90, 70}, true, false}, // decay: time only
        {{150, 40}, {152, 46}, 3, {100, 70}, false, true}, // bend: level only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handle);
        const float timeBefore = view->timeForSegment(c.handle - 1), levelBefore = view->valueForPoint(c.handle);
        TkEventDriver user(window);
        user.mouseDown(at(c.press.x, c.press.y));
        user.dragTo(at(c.dragTo.x, c.dragTo.y));
        EXPECT_FLOAT_EQ(view->timeForSegment(c.handle - 1),
                        c.time ? draggedTime(c.handle, c.dragTo.x + c.point.x - c.press.x) : timeBefore);
        EXPECT_FLOAT_EQ(view->valueForPoint(c.handle),
                        c.level ? static_cast<float>((c.dragTo.y + c.point.y - c.press.y) / kH) : levelBefore);
        user.mouseUp(at(c.dragTo.x, c.dragTo.y));
        // Put the point back for the next case's layout.
        view->setMode(2);
        view->newTime(1, 0);
    }
}

TEST_F(LineView, DragsPastTheSegmentsShareOrTheViewGiveItsLimits)
{
    TkEventDriver user(window);
    user.mouseDown(at(15, 88)); // point 2: time and level
    user.dragTo(at(150, 150));
    EXPECT_EQ(view->timeForSegment(1), 1);
    EXPECT_EQ(view->valueForPoint(2), 1);
    user.dragTo(at(-30, -40));
    EXPECT_EQ(view->timeForSegment(1), 0);
    EXPECT_EQ(view->valueForPoint(2), 0);
    user.mouseUp(at(-30, -40));
}

TEST_F(LineView, APressOutOfReachGrabsNothingButStillOpensAndClosesTheGesture)
{
    TkEventDriver user(window);
    user.mouseDown(at(120, 80)); // more than 15 points from every point
    EXPECT_EQ(NSCursor::hideCount(), 0);
    user.dragTo(at(20, 20));
    user.mouseUp(at(20, 20));
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 2}));
    EXPECT_EQ(view->timeForSegment(0), 0.1f);
}

// Point 0 never moves: nearest to the pointer it hides a point within reach, and
// freeing its code does not make it grabbable (its segment would be number −1).
TEST_F(LineView, PointZeroIsNeverGrabbed)
{
    view->newTime(0, 0);
    view->newPoint(0.1f, 1); // point 1 at (0, 9)
    TkEventDriver user(window);
    user.mouseDown(at(0, 3)); // point 0 at 3 points, point 1 at 6
    user.dragTo(at(30, 60));
    user.mouseUp(at(30, 60));
    EXPECT_FLOAT_EQ(view->valueForPoint(1), 0.1f);
    EXPECT_EQ(view->timeForSegment(0), 0);

    view->newAxis(0, 0); // time and level for point 0
    codes().clear();
    user.mouseDown(at(1, 1));
    user.dragTo(at(40, 40));
    user.mouseUp(at(40, 40));
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 2}));
    EXPECT_EQ(view->valueForPoint(0), 0);
    EXPECT_EQ(view->lastEditSegment(), 0u);
}

TEST_F(LineView, ASegmentWithoutShareKeepsItsTimeWhenDragged)
{
    view->newProportion(0, 0);
    TkEventDriver user(window);
    user.mouseDown(at(6, 90));
    user.dragTo(at(40, 90));
    user.mouseUp(at(40, 90));
    EXPECT_FLOAT_EQ(view->timeForSegment(0), 0.1f);
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 0, 2}));
}

TEST_F(LineView, AGreyedViewIgnoresPressesAndDropsAPointItHolds)
{
    view->setIsInactive(YES);
    TkEventDriver user(window);
    user.mouseDown(at(6, 90));
    user.dragTo(at(40, 90));
    user.mouseUp(at(40, 90));
    EXPECT_TRUE(codes().empty());
    EXPECT_FLOAT_EQ(view->timeForSegment(0), 0.1f);
    EXPECT_EQ(window->firstResponder(), view);

    // Greyed during a drag: the point is let go and the pointer shows at once; the
    // release still closes the gesture the press opened.
    view->setIsInactive(NO);
    user.mouseDown(at(6, 90));
    user.dragTo(at(20, 90));
    const float time = view->timeForSegment(0);
    view->setIsInactive(YES);
    EXPECT_EQ(NSCursor::hideCount(), 0);
    user.dragTo(at(40, 90));
    EXPECT_EQ(view->timeForSegment(0), time);
    user.mouseUp(at(40, 90));
    EXPECT_FALSE(view->mouseButtonDown());
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{1, 0, 2}));
}

TEST_F(LineView, HandlesShowWhileHoveredAndGoWithAReleaseOutside)
{
    TkEventDriver user(window);
    user.moveTo(at(80, 50));
    EXPECT_TRUE(view->isHighlighted());
    user.mouseDown(at(80, 50));
    user.dragTo(outside());
    EXPECT_TRUE(view->isHighlighted()) << "kept while pressed";
    user.mouseUp(outside());
    EXPECT_FALSE(view->isHighlighted()) << "released outside";
    view->window()->invalidateCursorRectsForView(view);
    user.moveTo(at(80, 60)); // the tracking rectangle is set again from where the pointer is
    EXPECT_TRUE(view->isHighlighted());
}

TEST_F(LineView, WritersHoldTheirRangesAndIgnoreIndicesBeyondTheCounts)
{
    view->newPoint(kNaN, 1);
    EXPECT_EQ(view->valueForPoint(1), 0);
    view->newPoint(1.7f, 2);
    EXPECT_EQ(view->valueForPoint(2), 1);
    view->newTime(-3, 0);
    EXPECT_EQ(view->timeForSegment(0), 0);
    view->newTime(kNaN, 1);
    EXPECT_EQ(view->timeForSegment(1), 0);
    view->newProportion(150, 2);
    EXPECT_EQ(view->proportionForSegment(2), 100);
    view->newCurve(std::numeric_limits<float>::infinity(), 0);
    EXPECT_EQ(view->curveForSegment(0), 0);
    view->newCurve(-2.5f, 1);
    EXPECT_EQ(view->curveForSegment(1), -2.5f);
    view->newAxis(7.9f, 1);
    EXPECT_EQ(view->axisForPoint(1), 3);
    view->newAxis(1.9f, 2);
    EXPECT_EQ(view->axisForPoint(2), 1);
    view->newAxis(kNaN, 3);
    EXPECT_EQ(view->axisForPoint(3), 0);

    // Beyond the counts (3 segments, 4 points): ignored, and read as 0.
    view->newPoint(0.5f, 4);
    view->newTime(0.5f, 3);
    view->newCurve(1, 3);
    view->newProportion(10, 3);
    for (UInt32 index : {4u, 32u, 33u, 1000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(view->valueForPoint(index), 0) << index;
        EXPECT_EQ(view->axisForPoint(index), 0) << index;
    }
    for (UInt32 index : {3u, 31u, 32u, 0xFFFFFFFFu}) {
        EXPECT_EQ(view->timeForSegment(index), 0) << index;
        EXPECT_EQ(view->curveForSegment(index), 0) << index;
        EXPECT_EQ(view->proportionForSegment(index), 0) << index;
    }
}

TEST_F(LineView, LevelsAreStoredOnTheScaleAndAnEmptyScaleCountsAsOne)
{
    view->setScaleWithMinY(-1, 1);
    view->newPoint(0.5f, 1);
    EXPECT_FLOAT_EQ(view->valueForPoint(1), 0.75f);
    view->setScaleWithMinY(0.2f, 0.2f);
    view->newPoint(0.5f, 1);
    EXPECT_FLOAT_EQ(view->valueForPoint(1), 0.3f);
}

TEST_F(LineView, SetModeAloneChangesNothingOnScreen)
{
    window->display();
    const std::uint32_t before = PixelIn(view, 40, 30); // under the envelope's release
    view->setMode(3);
    TkEventDriver::runLoop();
    EXPECT_FALSE(view->needsDisplay());
    EXPECT_EQ(PixelIn(view, 40, 30), before);
    view->newCurve(0, 0);
    window->display();
    EXPECT_NE(PixelIn(view, 40, 30), before) << "the value update rebuilds the curve";
}

// Pixels: the panel (control fill, 0.056) shows the curve's area in the graphic fill
// (0.25, 0.5, 1 at alpha 0.23) over it; the grid (step trunc(100 / 9) = 11) is avoided.
RGBA Over(const RGBA& top, const RGBA& under)
{
    const double a = top[3];
    return {top[0] * a + under[0] * (1 - a), top[1] * a + under[1] * (1 - a), top[2] * a + under[2] * (1 - a), 1};
}
const RGBA kPanel = Grey(0.056);
const RGBA kFilled = Over({0.25, 0.5, 1.0, 0.23}, kPanel);

// In mode 3 the curve runs from (4, 4) to (156, 96), and the fill closes it along the
// diagonal: a straight curve fills nothing, a bent one the lens between it and the
// diagonal. With curvature 4 both control points lie at (156, 4), so
// x = 156 − 152 (1 − t)³ and y = 4 + 92 t³: at x = 80, y = 4.8 (under the diagonal's
// 50); with −4 they lie at (4, 96): at x = 80, y = 95.2.
TEST_F(LineView, TheVelocityLayoutSpansTheAreaAndBendsByItsCurvature)
{
    view->setMode(3);
    const struct {
        float curve;
        bool filledLow, filledHigh; // at (80, 20) and (80, 80)
    } cases[] = {{0, false, false}, {4, true, false}, {-4, false, true}, {0.0005f, false, false}};
    for (const auto& c : cases) {
        view->newCurve(c.curve, 0);
        window->display();
        SCOPED_TRACE(c.curve);
        EXPECT_TRUE(PixelNear(PixelIn(view, 80, 20), PixelOf(c.filledLow ? kFilled : kPanel)));
        EXPECT_TRUE(PixelNear(PixelIn(view, 80, 80), PixelOf(c.filledHigh ? kFilled : kPanel)));
        EXPECT_TRUE(PixelNear(PixelIn(view, 80, 2), PixelOf(kPanel))) << "below the curve's area";
    }
    // No handles in mode 3, hovered or not.
    view->newCurve(4, 0);
    TkEventDriver user(window);
    user.moveTo(at(80, 50));
    window->display();
    EXPECT_TRUE(PixelNear(PixelIn(view, 80, 20), PixelOf(kFilled)));
    EXPECT_TRUE(PixelNear(PixelIn(view, 150, 8), PixelOf(kPanel))) << "under the curve, right";
}

// Mode 1: from (4, 0) up to (9.06, 92), along to (20.19, 92), down to (68.30, 3.5) and
// straight down to the bottom edge; the handles at (5, 88), (16, 88) and (64, 0).
TEST_F(LineView, TheEnvelopeStartsAndEndsOnTheBottomEdgeWithTheReleaseHandleOnIt)
{
    window->display();
    EXPECT_TRUE(PixelNear(PixelIn(view, 40, 10), PixelOf(kFilled)));
    EXPECT_TRUE(PixelNear(PixelIn(view, 65, 1), PixelOf(kFilled))) << "under the release's last 3.5 points";
    EXPECT_TRUE(PixelNear(PixelIn(view, 70, 1), PixelOf(kPanel))) << "beyond the vertical drop";
    EXPECT_TRUE(PixelNear(PixelIn(view, 14, 95), PixelOf(kPanel))) << "above the sustain";
    const RGBA handle = Opaque(0.25, 0.5, 1.0);
    EXPECT_FALSE(PixelNear(PixelIn(view, 64, 0), PixelOf(handle), 20)) << "handles hidden without hover";
    TkEventDriver user(window);
    user.moveTo(at(100, 50));
    window->display();
    for (NSPoint corner : {NSMakePoint(5, 88), NSMakePoint(16, 88), NSMakePoint(64, 0), NSMakePoint(71, 7)})
        EXPECT_TRUE(PixelNear(PixelIn(view, corner.x, corner.y), PixelOf(handle))) << corner.x << ", " << corner.y;
}

TEST_F(LineView, AGreyedViewDrawsItsCurveInTheInactiveColourWithoutHandles)
{
    TkEventDriver user(window);
    user.moveTo(at(100, 50));
    view->setIsInactive(YES);
    window->display();
    EXPECT_TRUE(PixelNear(PixelIn(view, 40, 10), PixelOf(Over({0.27, 0.27, 0.27, 0.25}, kPanel))));
    EXPECT_FALSE(PixelNear(PixelIn(view, 64, 0), PixelOf(Opaque(0.25, 0.5, 1.0)), 20));
}

// A view lower than 9 points has a grid step of 0: it draws, with no vertical lines.
TEST_F(LineView, AViewTooLowForTheGridStillDraws)
{
    auto* low = place(static_cast<TaVo_LineView*>(TaVo_LineView::alloc()->initWithFrame(NSMakeRect(20, 10, 100, 8))));
    low->setMode(3);
    low->newCurve(1, 0);
    window->display();
    EXPECT_NE(PixelIn(low, 50, 4), PixelIn(view, -10, 10)) << "drawn over the window";
}

} // namespace
