// The grid and framed selectors through synthetic events on a headless window: the
// cell a click takes (and the clicks that take none), the delegate's messages and the
// exceptions for a delegate that lacks them, the hover reports, the flash steps, the
// grid checks, and the looks of the cells and of the frame.
#include "TaVo_FramedSelector.h"
#include "TaVo_GUIStyle.h"
#include "TaVo_GridSelector.h"

#include "support/ButtonWindow.h"

#include <string>

namespace {

TaVo_GUIStyle* Style() { return TaVo_GUIStyle::sharedStyle(); }

using Messages = std::vector<std::string>;

class GridSelector : public ButtonWindowTest {
protected:
    void SetUp() override
    {
        ButtonWindowTest::SetUp();
        log->note = [](id sender) { return std::to_string(static_cast<TaVo_GridSelector*>(sender)->activeCell()); };
        grid = make<TaVo_GridSelector>(NSMakeRect(20, 20, 100, 30));
        grid->setDelegate(delegate);
    }
    // The middle of a cell of the 1 × 3 grid (33 points wide), in the window.
    NSPoint cell(int c) { return in(grid, c * 33 + 16, 15); }
    NSPoint outside() const { return NSMakePoint(180, 180); }

    TaVo_GridSelector* grid = nil;
};

TEST_F(GridSelector, AClickMakesACellActiveAndSendsTheAction)
{
    EXPECT_EQ(grid->numRows(), 1);
    EXPECT_EQ(grid->numColumns(), 3);
    EXPECT_EQ(grid->activeCell(), 0);
    TkEventDriver user(window);
    user.click(cell(1));
    user.click(cell(2));
    user.click(cell(2)); // the active cell again: sent again
    EXPECT_EQ(log->notes, (Messages{"1", "2", "2"}));
    EXPECT_EQ(log->codes, (std::vector<AutomationGesture>{0, 0, 0}));
    EXPECT_EQ(grid->highlightCell(), -1);
    EXPECT_EQ(window->firstResponder(), grid);
}

TEST_F(GridSelector, AClickBeyondTheLastColumnTakesNoCell)
{
    // 100 / 3 gives 33-point cells: x 99.5 is in column 3, which the grid has not.
    TkEventDriver user(window);
    user.click(in(grid, 99.5, 15));
    user.rightMouseDown(in(grid, 99.5, 15));
    user.rightMouseUp(in(grid, 99.5, 15));
    user.click(in(grid, 99.5, 15), NSControlKeyMask);
    EXPECT_TRUE(log->codes.empty());
    // In a grid of two rows the same column must not read as the next row's first cell.
    grid->setNumRows(2, 3);
    user.click(in(grid, 99.5, 5));
    EXPECT_TRUE(log->codes.empty());
    user.click(in(grid, 5, 20));
    EXPECT_EQ(log->notes, (Messages{"3"}));
    EXPECT_TRUE(delegate->messages.empty() ||
                std::all_of(delegate->messages.begin(), delegate->messages.end(),
                            [](const std::string& m) { return m.starts_with("currentHighlightCell:"); }));
}

TEST_F(GridSelector, AControlClickOrARightClickAsksTheDelegateToAuditionTheCellUntilTheButtonComesUp)
{
    grid->setActiveCell(1);
    TkEventDriver user(window);
    user.click(cell(2), NSControlKeyMask);
    user.rightMouseDown(cell(0));
    user.rightMouseUp(cell(0));
    // Released over another cell or outside: the audition's own cell ends.
    user.rightMouseDown(cell(1));
    user.rightMouseUp(outside());
    // A plain click after an audition is a plain click.
    user.click(cell(1));
    Messages clicks;
    for (const std::string& m : delegate->messages)
        if (m.starts_with("rightClickCell")) clicks.push_back(m);
    EXPECT_EQ(clicks, (Messages{"rightClickCell: 2", "rightClickCellReleased: 2", "rightClickCell: 0",
                                "rightClickCellReleased: 0", "rightClickCell: 1", "rightClickCellReleased: 1"}));
    EXPECT_EQ(log->notes, (Messages{"1"})) << "only the plain click's action";
    EXPECT_EQ(grid->activeCell(), 1);
}

TEST_F(GridSelector, ThePointerOverTheCellsIsReported)
{
    TkEventDriver user(window);
    user.moveTo(cell(0));
    EXPECT_EQ(grid->highlightCell(), 0);
    user.moveTo(cell(1));
    EXPECT_EQ(grid->highlightCell(), 1);
    user.moveTo(outside());
    EXPECT_EQ(grid->highlightCell(), -1);
    EXPECT_EQ(delegate->messages, (Messages{"currentHighlightCell: 0", "currentHighlightCell: -1",
                                            "currentHighlightCell: 1", "currentHighlightCell: -1"}));
    // A click clears the highlight.
    user.moveTo(cell(2));
    user.click(cell(2));
    EXPECT_EQ(grid->highlightCell(), -1);
}

TEST_F(GridSelector, ADelegateThatLacksAMessageRaisesBeforeTheGridChanges)
{
    for (id lacking : {static_cast<id>(nil), static_cast<id>(NSObject::allocInit())}) {
        SCOPED_TRACE(lacking ? "a plain object" : "no delegate");
        grid->setDelegate(lacking);
        grid->setActiveCell(1);
        TkEventDriver user(window);
        user.moveTo(outside());
        ContainedExceptions();
        user.moveTo(cell(0));
        EXPECT_EQ(grid->highlightCell(), -1) << "the entry changed nothing";
        user.click(cell(2), NSControlKeyMask);
        user.rightMouseDown(cell(2));
        user.rightMouseUp(cell(2));
        user.moveTo(outside());
        // Entering cell 0, leaving it and entering cell 2 on the way to the click, the
        // two audition clicks, leaving cell 2.
        const std::string highlight = "Delegate doesn't respond to currentHighlightCell";
        const std::string audition = "Delegate doesn't respond to rightClickCell";
        EXPECT_EQ(ContainedExceptions(), (Messages{highlight, highlight, highlight, audition, audition, highlight}));
        EXPECT_EQ(grid->highlightCell(), -1);
        EXPECT_EQ(grid->activeCell(), 1);
        EXPECT_TRUE(log->codes.empty());
        // A plain click needs no delegate.
        user.click(cell(0));
        EXPECT_EQ(log->notes.back(), "0");
        log->codes.clear();
        ContainedExceptions();
        NSRelease(lacking);
    }
}

TEST_F(GridSelector, AGridOfNoRowsOrColumnsDrawsNothingAndTakesNoClicks)
{
    for (const auto& [rows, columns] : {std::pair{0, 3}, std::pair{2, 0}, std::pair{-1, -4}}) {
        grid->setNumRows(rows, columns);
        TkEventDriver user(window);
        user.click(in(grid, 10, 10));
        user.click(in(grid, 10, 10), NSControlKeyMask);
        user.moveTo(in(grid, 50, 10));
        user.moveTo(outside());
        grid->setTriggerState(YES, 0);
        grid->setActiveCell(0);
        for (double x : {5.5, 50.5, 95.5})
            EXPECT_TRUE(PixelNear(pixel(grid, x, 15), kWindowGrey, 0)) << rows << " " << columns;
    }
    EXPECT_TRUE(log->codes.empty());
    EXPECT_TRUE(delegate->messages.empty());
    grid->setNumRows(1, 2);
    TkEventDriver(window).click(in(grid, 75, 15));
    EXPECT_EQ(log->notes, (Messages{"1"}));
}

TEST_F(GridSelector, AGridOfMoreCellsThanItCanHoldIsRefused)
{
    grid->setActiveCell(2);
    grid->setNumRows(16, 17);
    EXPECT_EQ(grid->numRows(), 1);
    EXPECT_EQ(grid->numColumns(), 3);
    EXPECT_EQ(grid->activeCell(), 2) << "the grid stays as it was";
    grid->setNumRows(1, 257);
    EXPECT_EQ(grid->numColumns(), 3);
    grid->setNumRows(16, 16);
    EXPECT_EQ(grid->numRows(), 16);
    EXPECT_EQ(grid->activeCell(), 0);
}

TEST_F(GridSelector, ShrinkingTheGridTakesAwayTheRectanglesOfTheCellsThatWent)
{
    TkEventDriver user(window);
    user.moveTo(outside());
    grid->setNumRows(1, 1);
    delegate->messages.clear();
    // One cell over the whole width now: moving across it crosses nothing more.
    user.moveTo(in(grid, 10, 15));
    user.moveTo(in(grid, 80, 15));
    user.moveTo(in(grid, 45, 15));
    EXPECT_EQ(delegate->messages, (Messages{"currentHighlightCell: 0"}));
}

TEST_F(GridSelector, CellsAndTriggersOutsideTheGridAreIgnored)
{
    window->display();
    for (NSInteger bad : {-1, 3, 300}) {
        grid->setActiveCell(bad);
        grid->setTriggerState(YES, bad);
    }
    EXPECT_EQ(grid->activeCell(), 0);
    grid->updateDisplay();
    EXPECT_FALSE(grid->needsDisplay());
    grid->setActiveCell(2);
    EXPECT_EQ(grid->activeCell(), 2);
    EXPECT_TRUE(grid->needsDisplay());
    EXPECT_TRUE(log->codes.empty());
}

// Where each cell's picture shows, in the grid's flipped coordinates: the body away
// from the number, and a leg of the top left corner bracket.
struct CellSpots {
    double bodyX, ringX;
};
CellSpots Spots(int c) { return {c * 33 + 6.5, c * 33 + 2.5}; }
constexpr double kBodyY = 15.5, kRingY = 5.5;

TEST_F(GridSelector, ATriggerLightsACellForTwoPollsAndThenRests)
{
    const RGBA flash = Over({1, 1, 1, 0.2});
    const RGBA normal = ColourOf(Style()->controlFillColor());
    auto body = [&](int c) { return pixel(grid, Spots(c).bodyX, kBodyY); };
    std::vector<bool> lit;
    auto poll = [&](BOOL state) {
        grid->setTriggerState(state, 1);
        grid->updateDisplay();
        const bool asked = grid->needsDisplay();
        const std::uint32_t p = body(1);
        EXPECT_TRUE(PixelNear(p, flash) || PixelNear(p, normal));
        lit.push_back(PixelNear(p, flash));
        return asked;
    };
    EXPECT_TRUE(poll(YES));
    EXPECT_FALSE(poll(NO)) << "still lit: nothing new to draw";
    EXPECT_TRUE(poll(NO));
    EXPECT_FALSE(poll(NO)) << "resting: no redraw asked";
    EXPECT_EQ(lit, (std::vector<bool>{true, true, false, false}));
    // A trigger during a flash starts it again.
    lit.clear();
    poll(YES);
    poll(NO);
    poll(YES);
    poll(NO);
    poll(NO);
    EXPECT_EQ(lit, (std::vector<bool>{true, true, true, true, false}));
    EXPECT_TRUE(PixelNear(body(2), normal)) << "the other cells stay dark";
}

// A view behind the grid that counts its draws.
class DrawCounter : public NSSubclass<DrawCounter, NSView> {
public:
    void drawRect(NSRect) override { ++draws; }
    int draws = 0;
};

// A flash redraws its own cell only: of two views behind the grid, under cells 0 and
// 2, only the one under the flashing cell is drawn again, and the window then shows
// what a redraw of the whole grid shows.
TEST_F(GridSelector, AFlashRedrawsOnlyItsCell)
{
    grid->retain(); // taken out and put back above the views behind it
    grid->removeFromSuperview();
    const NSRect frame = grid->frame();
    auto* under0 = static_cast<DrawCounter*>(DrawCounter::alloc()->initWithFrame(
        NSMakeRect(frame.origin.x + 4, frame.origin.y + 4, 20, 20)));
    auto* under2 = static_cast<DrawCounter*>(DrawCounter::alloc()->initWithFrame(
        NSMakeRect(frame.origin.x + 70, frame.origin.y + 4, 20, 20)));
    for (DrawCounter* view : {under0, under2}) {
        window->contentView()->addSubview(view);
        view->release();
    }
    window->contentView()->addSubview(grid);
    grid->release();
    window->display();
    // Lit, still lit (nothing to draw), dark.
    const std::pair<BOOL, int> steps[] = {{YES, 1}, {NO, 0}, {NO, 1}};
    for (const auto& [state, draws] : steps) {
        under0->draws = under2->draws = 0;
        grid->setTriggerState(state, 2);
        grid->updateDisplay();
        window->displayIfNeeded();
        EXPECT_EQ(under0->draws, 0) << int(state);
        EXPECT_EQ(under2->draws, draws) << int(state);
        std::vector<std::uint32_t> drawn;
        for (double x = 0.5; x < 100; x += 1) drawn.push_back(PixelCovering(grid, x, kBodyY));
        window->display();
        for (std::size_t i = 0; i < drawn.size(); ++i)
            EXPECT_EQ(drawn[i], PixelCovering(grid, static_cast<double>(i) + 0.5, kBodyY)) << i;
    }
}

TEST_F(GridSelector, EachCellShowsItsLook)
{
    const RGBA grey = kWindowGrey;
    const RGBA fill = ColourOf(Style()->controlFillColor());
    const RGBA activeBody = Over(ColourOf(Style()->targetOffColor()));
    const RGBA activeRing = ColourOf(Style()->targetOnColor());
    const RGBA hoverRing = ColourOf(Style()->labelColor());
    grid->setActiveCell(0);
    TkEventDriver(window).moveTo(cell(1));
    auto at = [&](int c, bool ring) { return ring ? pixel(grid, Spots(c).ringX, kRingY) : pixel(grid, Spots(c).bodyX, kBodyY); };
    EXPECT_TRUE(PixelNear(at(0, false), activeBody));
    EXPECT_TRUE(PixelNear(at(0, true), activeRing));
    EXPECT_TRUE(PixelNear(at(1, false), fill));
    EXPECT_TRUE(PixelNear(at(1, true), hoverRing));
    EXPECT_TRUE(PixelNear(at(2, false), fill));
    EXPECT_TRUE(PixelNear(at(2, true), grey)) << "a normal cell has no bracket";
    // Flashing: the active cell keeps a white bracket, the others a white frame.
    for (int c = 0; c < 3; ++c) grid->setTriggerState(YES, c);
    grid->updateDisplay();
    EXPECT_TRUE(PixelNear(at(0, false), Over({1, 1, 1, 0.2})));
    EXPECT_TRUE(PixelNear(at(0, true), Over({1, 1, 1, 0.75})));
    EXPECT_TRUE(PixelNear(at(2, false), Over({1, 1, 1, 0.2})));
    EXPECT_TRUE(PixelNear(pixel(grid, 2 * 33 + 3.5, kBodyY), Over({1, 1, 1, 0.6}, Over({1, 1, 1, 0.2}))))
        << "the body framed inside in white";
}

TEST_F(GridSelector, TheCellsAreNumberedFromOne)
{
    // Somewhere in each cell's middle the label colour's number is drawn.
    window->display();
    for (int c = 0; c < 3; ++c) {
        int brightest = 0;
        for (int y = 5; y < 25; ++y)
            for (int x = c * 33 + 10; x < c * 33 + 26; ++x)
                brightest = std::max<int>(brightest, window->pixelAtPoint(in(grid, x + 0.5, y + 0.5)) & 0xFF);
        EXPECT_GT(brightest, 0x60) << c;
    }
}

// ---- framed selector -------------------------------------------------------------

class FramedSelector : public ButtonWindowTest {
protected:
    void SetUp() override
    {
        ButtonWindowTest::SetUp();
        log->note = [](id sender) {
            auto* s = static_cast<TaVo_FramedSelector*>(sender);
            return std::to_string(s->currentCell()) + (s->commandClick() ? " command" : "");
        };
        // 40 × 100: the frame 99 high, a column of 4 × 12 × 1.5 = 72 and a border of 13;
        // the cells drawn from the top at y 70, 52, 34 and 16.
        selector = make<TaVo_FramedSelector>(NSMakeRect(20, 20, 40, 100));
    }
    void clickAt(double y, NSUInteger modifiers = 0) { TkEventDriver(window).click(in(selector, 6, y), modifiers); }

    TaVo_FramedSelector* selector = nil;
};

TEST_F(FramedSelector, AClickInTheColumnMakesACellCurrentFromTheTop)
{
    EXPECT_EQ(selector->numCells(), 4);
    EXPECT_EQ(selector->currentCell(), 0);
    clickAt(20);
    clickAt(40);
    clickAt(60, NSCommandKeyMask);
    clickAt(76);
    EXPECT_EQ(log->notes, (Messages{"3", "2", "1 command", "0"}));
    EXPECT_EQ(log->codes, (std::vector<AutomationGesture>{0, 0, 0, 0}));
}

TEST_F(FramedSelector, ClicksOutsideTheCellsDoNothing)
{
    TkEventDriver user(window);
    user.click(in(selector, 25, 40)); // right of the column
    clickAt(10);                       // below it
    clickAt(86);                       // in its rectangle, above the top cell
    EXPECT_TRUE(log->codes.empty());
    EXPECT_EQ(selector->currentCell(), 0);
}

TEST_F(FramedSelector, LeavingTheControlTellsTheDelegate)
{
    TkEventDriver user(window);
    auto across = [&] {
        user.moveTo(in(selector, 20, 50));
        user.moveTo(NSMakePoint(180, 180));
    };
    across(); // no delegate: nothing, and nothing raised
    EXPECT_TRUE(ContainedExceptions().empty());
    selector->setDelegate(delegate);
    across();
    EXPECT_EQ(delegate->messages, (Messages{"mouseLeavingFrame"}));
    NSObject* lacking = NSObject::allocInit();
    selector->setDelegate(lacking);
    across();
    EXPECT_EQ(ContainedExceptions(), (Messages{"Delegate doesn't respond to mouseLeavingFrame"}));
    lacking->release();
}

TEST_F(FramedSelector, TheSettersKeepTheColumnSound)
{
    selector->setCurrentCell(3);
    for (NSInteger bad : {-1, 4, 100}) selector->setCurrentCell(bad);
    EXPECT_EQ(selector->currentCell(), 3);
    selector->setNumCells(0);
    EXPECT_EQ(selector->numCells(), 1);
    selector->setCellSize(0);
    selector->setNumCells(2);
    selector->setCellSize(10);
    // Two cells of 10: a column of 30 and a border of 34; cells from y 51 and 36.
    window->display();
    clickAt(40);
    clickAt(55);
    EXPECT_EQ(log->notes, (Messages{"1", "0"}));
    EXPECT_TRUE(ContainedExceptions().empty());
}

TEST_F(FramedSelector, TheCurrentCellIsLitAndTheOthersFaint)
{
    const RGBA lit = ColourOf(Style()->tabOnColor());
    RGBA faint = ColourOf(Style()->tabOffColor());
    faint[3] = 0.5;
    selector->setCurrentCell(1);
    // Cell centres, from the top: 70 + 6, 52 + 6, 34 + 6, 16 + 6.
    const double centres[] = {76.5, 58.5, 40.5, 22.5};
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(PixelNear(pixel(selector, 6.5, centres[k]), k == 1 ? lit : Over(faint))) << k;
    // Each cell is framed inside in black (its outline 1 point in).
    EXPECT_TRUE(PixelNear(pixel(selector, 1.5, 58.5), {0, 0, 0, 1}, 3));
    EXPECT_TRUE(PixelNear(pixel(selector, 6.5, 52.5 + 1), {0, 0, 0, 1}, 3));
}

TEST_F(FramedSelector, TheFrameHasRoundOrSquareCornersAndAGapForTheCells)
{
    RGBA line = ColourOf(Style()->tabOffColor());
    line[3] = 0.25;
    // The frame from x 6.5 to 39.5 and y 0.5 to 99.5, stroked one point wide.
    auto corner = [&] { return pixel(selector, 39.5, 99.5); };
    EXPECT_TRUE(PixelNear(pixel(selector, 39.5, 50.5), Over(line)));
    EXPECT_TRUE(PixelNear(pixel(selector, 20.5, 99.5), Over(line)));
    EXPECT_TRUE(PixelNear(pixel(selector, 6.5, 4.5), Over(line))) << "the left side below the gap";
    EXPECT_TRUE(PixelNear(pixel(selector, 6.5, 49.5), kWindowGrey)) << "the gap, where the cells sit (between two)";
    EXPECT_TRUE(PixelNear(corner(), kWindowGrey)) << "radius 3";
    selector->setCurveRadius(0);
    EXPECT_TRUE(PixelNear(corner(), Over(line)));
    // The menu-bar line 15 points below the top.
    EXPECT_TRUE(PixelNear(pixel(selector, 20.5, 84.5), kWindowGrey));
    selector->setMenubarMode(YES);
    EXPECT_TRUE(PixelNear(pixel(selector, 20.5, 84.5), Over(line)));
}

} // namespace
