// The two-segment switch through synthetic events on a headless window: which segment
// or lamp a click takes, what the receiver reads, the caption mode, the index and
// split checks, and its look (the segments, the highlight gradient laid over the whole
// switch once per segment, the divider, the lamps).
#include "TaVo_GUIStyle.h"
#include "TaVo_Switch.h"

#include "support/ButtonWindow.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

TaVo_GUIStyle* Style() { return TaVo_GUIStyle::sharedStyle(); }

// What the receiver reads: a lamp click and its segment, or the selection.
std::string Report(id sender)
{
    auto* tabs = static_cast<TaVo_Switch*>(sender);
    if (tabs->toggleClicked())
        return "lamp " + std::to_string(tabs->toggleClickedSegment()) + " " +
               (tabs->getToggleForSegment(static_cast<NSUInteger>(tabs->toggleClickedSegment())) ? "on" : "off");
    return "segment " + std::to_string(tabs->selectedSegment());
}

class Switch : public ButtonWindowTest {
protected:
    void SetUp() override
    {
        ButtonWindowTest::SetUp();
        log->note = Report;
        tabs = make<TaVo_Switch>(NSMakeRect(20, 20, 100, 20));
    }
    void clickAt(double x, NSUInteger modifiers = 0) { TkEventDriver(window).click(in(tabs, x, 10), modifiers); }

    TaVo_Switch* tabs = nil;
};

TEST_F(Switch, AClickSelectsTheSegmentUnderThePointerTheSplitPointIncluded)
{
    for (const auto& [x, report] : {std::pair{1.0, "segment 0"}, std::pair{49.9, "segment 0"},
                                    std::pair{50.0, "segment 1"}, std::pair{99.5, "segment 1"},
                                    std::pair{2.0, "segment 0"}}) {
        log->notes.clear();
        clickAt(x);
        EXPECT_EQ(log->notes, (std::vector<std::string>{report})) << x;
    }
    EXPECT_EQ(log->codes, (std::vector<AutomationGesture>(5, 0)));
    EXPECT_EQ(window->firstResponder(), tabs);
}

TEST_F(Switch, ClickingTheSelectedSegmentSendsAgain)
{
    clickAt(70);
    clickAt(70);
    EXPECT_EQ(log->notes, (std::vector<std::string>{"segment 1", "segment 1"}));
}

TEST_F(Switch, WithLampsAClickAtTheLeftEndOfASegmentFlipsItsLamp)
{
    tabs->setHasToggle(YES);
    tabs->setSelectedSegment(0);
    // Lamp side 12 and border 4 on a 20-point switch: lamp clicks up to 16 points in.
    clickAt(10);
    clickAt(60);
    clickAt(50 + 16.9);
    clickAt(17);
    clickAt(50 + 17);
    EXPECT_EQ(log->notes,
              (std::vector<std::string>{"lamp 0 on", "lamp 1 on", "lamp 1 off", "segment 0", "segment 1"}));
    EXPECT_TRUE(tabs->getToggleForSegment(0));
    EXPECT_FALSE(tabs->getToggleForSegment(1));
    // Without lamps the left end selects.
    tabs->setHasToggle(NO);
    clickAt(2);
    EXPECT_EQ(log->notes.back(), "segment 0");
    EXPECT_TRUE(tabs->getToggleForSegment(0)) << "and leaves the lamp";
}

TEST_F(Switch, TheOwnersSettersSendNothing)
{
    tabs->setSelectedSegment(1);
    tabs->setToggle(YES, 1);
    tabs->toggleToggleForSegment(0);
    EXPECT_EQ(tabs->selectedSegment(), 1u);
    EXPECT_TRUE(tabs->getToggleForSegment(0));
    EXPECT_TRUE(tabs->getToggleForSegment(1));
    EXPECT_TRUE(log->codes.empty());
}

TEST_F(Switch, SegmentsThatDoNotExistAreIgnored)
{
    tabs->setSelectedSegment(1);
    tabs->setToggle(YES, 0);
    for (NSUInteger bad : {NSUInteger{2}, NSUInteger{5}, std::numeric_limits<NSUInteger>::max()}) {
        tabs->setSelectedSegment(bad);
        tabs->setToggle(YES, bad);
        tabs->toggleToggleForSegment(bad);
        EXPECT_FALSE(tabs->getToggleForSegment(bad));
        EXPECT_EQ(tabs->labelForSegment(bad)->length(), 0u);
    }
    EXPECT_EQ(tabs->selectedSegment(), 1u);
    EXPECT_TRUE(tabs->getToggleForSegment(0));
    EXPECT_FALSE(tabs->getToggleForSegment(1));
    // A label for a segment that does not exist changes nothing, but redraws.
    tabs->newLabel("Filter"_ns, 1);
    window->display();
    tabs->newLabel("Nothing"_ns, 2);
    EXPECT_TRUE(tabs->needsDisplay());
    EXPECT_TRUE(tabs->labelForSegment(1)->isEqualToString("Filter"_ns));
    EXPECT_EQ(tabs->labelForSegment(0)->length(), 0u);
}

TEST_F(Switch, TheSplitPointMovesTheDividerAndTheHitTest)
{
    // 0.21 in single precision times 100 is just below 21: the half-point divider
    // there is rounded out to the two whole points 20 and 21.
    tabs->setDivisionPoint(0.21f);
    for (double x : {20.5, 21.5}) EXPECT_TRUE(PixelNear(pixel(tabs, x, 10), {0, 0, 0, 1})) << x;
    for (double x : {19.5, 22.5}) EXPECT_FALSE(PixelNear(pixel(tabs, x, 10), {0, 0, 0, 1}, 20)) << x;
    clickAt(20.9);
    clickAt(21.1);
    EXPECT_EQ(log->notes, (std::vector<std::string>{"segment 0", "segment 1"}));
}

TEST_F(Switch, TheSplitPointIsHeldToTheSwitch)
{
    tabs->setDivisionPoint(-0.5f);
    EXPECT_EQ(tabs->divisionPoint(), 0.0f);
    clickAt(1);
    tabs->setDivisionPoint(1.5f);
    EXPECT_EQ(tabs->divisionPoint(), 1.0f);
    clickAt(99.5);
    tabs->setDivisionPoint(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(tabs->divisionPoint(), 1.0f);
    EXPECT_EQ(log->notes, (std::vector<std::string>{"segment 1", "segment 0"}));
    // The whole switch is one segment and draws: the divider sits at the right edge.
    EXPECT_TRUE(PixelNear(pixel(tabs, 99.5, 10), {0, 0, 0, 1}));
}

TEST_F(Switch, AsACaptionAClickDoesNothing)
{
    tabs->newLabel("Model"_ns, 0);
    tabs->setDivisionPoint(0.21f);
    tabs->setRespondToMouse(NO);
    tabs->setHasToggle(YES);
    for (double x : {5.0, 10.0, 50.0, 90.0}) clickAt(x);
    EXPECT_TRUE(log->codes.empty()) << "neither at the press nor at the release";
    EXPECT_EQ(tabs->selectedSegment(), 0u);
    EXPECT_FALSE(tabs->getToggleForSegment(0));
    EXPECT_FALSE(tabs->getToggleForSegment(1));
    tabs->setRespondToMouse(YES);
    clickAt(90);
    EXPECT_EQ(log->notes, (std::vector<std::string>{"segment 1"}));
}

TEST_F(Switch, AwakingFromAnInterfaceFileSelectsTheFirstSegment)
{
    tabs->setSelectedSegment(1);
    tabs->awakeFromNib();
    EXPECT_EQ(tabs->selectedSegment(), 0u);
    EXPECT_TRUE(log->codes.empty());
}

// The highlight gradient (clear to black at alpha 0.25, bottom to top) covers the
// whole switch once per segment: the left segment lies under both passes, the right
// one, filled again before the second, under one.
RGBA Shaded(const RGBA& c, double y, int passes)
{
    const double a = 0.25 * y / 20;
    RGBA out = c;
    for (int i = 0; i < 3; ++i) out[i] *= std::pow(1 - a, passes);
    return out;
}

TEST_F(Switch, TheSelectedSegmentIsTheTabOnColourUnderTheHighlight)
{
    tabs->setDrawLabels(NO);
    const RGBA on = ColourOf(Style()->tabOnColor()), off = ColourOf(Style()->tabOffColor());
    for (NSUInteger selected : {0u, 1u}) {
        tabs->setSelectedSegment(selected);
        for (double y : {3.5, 10.5, 16.5}) {
            EXPECT_TRUE(PixelNear(pixel(tabs, 25.5, y), Shaded(selected == 0 ? on : off, y, 2), 3)) << selected << y;
            EXPECT_TRUE(PixelNear(pixel(tabs, 75.5, y), Shaded(selected == 1 ? on : off, y, 1), 3)) << selected << y;
        }
    }
    // The divider and the outline in black; the corners rounded off.
    EXPECT_TRUE(PixelNear(pixel(tabs, 50.5, 10.5), {0, 0, 0, 1}));
    EXPECT_TRUE(PixelNear(pixel(tabs, 0.5, 10.5), {0, 0, 0, 1}));
    EXPECT_TRUE(PixelNear(pixel(tabs, 30.5, 19.5), {0, 0, 0, 1}));
    EXPECT_TRUE(PixelNear(pixel(tabs, 0.2, 19.8), kWindowGrey, 40));
}

TEST_F(Switch, TheLampsShowTheirStateAtTheLeftOfEachSegment)
{
    tabs->setDrawLabels(NO);
    tabs->setSelectedSegment(0);
    tabs->setHasToggle(YES);
    tabs->setToggle(YES, 0);
    const RGBA on = ColourOf(Style()->targetOnColor()), off = ColourOf(Style()->targetOffColor());
    const RGBA tab = ColourOf(Style()->tabOffColor());
    const double y = 10.5;
    // The lamp of segment 0 lies under the second gradient pass; that of segment 1 is
    // drawn last. Both are framed inside in black (the frame 4 points in).
    EXPECT_TRUE(PixelNear(pixel(tabs, 10.5, y), Shaded(on, y, 1), 3));
    EXPECT_TRUE(PixelNear(pixel(tabs, 50 + 10.5, y), Over(off, Shaded(tab, y, 1)), 3));
    EXPECT_TRUE(PixelNear(pixel(tabs, 50 + 4.5, y), {0, 0, 0, 1}, 3));
    EXPECT_TRUE(PixelNear(pixel(tabs, 50 + 15.5, y), {0, 0, 0, 1}, 3));
    EXPECT_TRUE(PixelNear(pixel(tabs, 50 + 17.5, y), Shaded(tab, y, 1), 3)) << "beyond the lamp";
}

TEST_F(Switch, LabelsAreDrawnOnlyWhenAsked)
{
    tabs->newLabel("Distortion"_ns, 0);
    tabs->newLabel("Filter"_ns, 1);
    tabs->setSelectedSegment(1);
    // The darkest pixel in the label area of the left segment.
    auto darkest = [&] {
        window->display();
        int best = 255;
        for (int y = 3; y < 17; ++y)
            for (int x = 6; x < 45; ++x) best = std::min<int>(best, window->pixelAtPoint(in(tabs, x, y)) & 0xFF);
        return best;
    };
    EXPECT_LT(darkest(), 30) << "black text on the tab colour";
    tabs->setDrawLabels(NO);
    // The darkest of the shaded tab: its top row, under both passes.
    const double shaded = Shaded(ColourOf(Style()->tabOffColor()), 16.5, 2)[2] * 255;
    EXPECT_GE(darkest(), shaded - 3) << "nothing but the shaded segment";
}

} // namespace
