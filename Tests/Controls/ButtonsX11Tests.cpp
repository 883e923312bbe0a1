// A window holding a check button, a switch, a push button, a part selector, a pad
// and an up-down button in a real X server (the program's private Xvfb), clicked,
// hovered and modifier-clicked with real pointer and key events from xdotool, as a
// user would.
#include "TaVo_CheckButton.h"
#include "TaVo_GridSelector.h"
#include "TaVo_PadTriggerButton.h"
#include "TaVo_PushButton.h"
#include "TaVo_Switch.h"
#include "TaVo_UpDownButton.h"

#include "support/DelegateLog.h"
#include "support/Pixels.h"
#include "support/XWindowTest.h" // last: it brings Xlib

#include <algorithm>
#include <string>
#include <vector>

namespace {

::testing::Environment* const gServer = ::testing::AddGlobalTestEnvironment(new PrivateXServer(800, 600));

// Reads the modifier a click recorded.
class ProbedCheckButton : public NSSubclass<ProbedCheckButton, TaVo_CheckButton> {
public:
    NSInteger recordedModifier() const noexcept { return modifierKey; }
};

class ButtonsInXWindow : public XWindowTest {
protected:
    void SetUp() override
    {
        XWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        makeWindow(NSMakeRect(40, 40, 300, 200));
        delegate = DelegateLog::allocInit();
        log->note = [](id sender) { return sender->className()->stdString(); };
        check = add<ProbedCheckButton>(NSMakeRect(20, 170, 100, 14));
        tabs = add<TaVo_Switch>(NSMakeRect(20, 130, 200, 20));
        tabs->newLabel("Distortion"_ns, 0);
        tabs->newLabel("Filter"_ns, 1);
        tabs->setHasToggle(YES);
        push = add<TaVo_PushButton>(NSMakeRect(20, 90, 60, 20));
        push->setTitle("Close"_ns);
        parts = add<TaVo_GridSelector>(NSMakeRect(120, 80, 99, 30));
        parts->setDelegate(delegate);
        pad = add<TaVo_PadTriggerButton>(NSMakeRect(20, 10, 60, 60));
        pad->setDelegate(delegate);
        stepper = add<TaVo_UpDownButton>(NSMakeRect(240, 130, 40, 20));
        showWindow();
        NSPlatform::TakeLogMessages();
    }
    void TearDown() override
    {
        if (window) RunProgram({"xdotool", "keyup", "shift", "alt"});
        XWindowTest::TearDown();
        if (delegate) delegate->release();
    }
    // Clicks with the keys held (xdotool key names: shift, alt for option).
    void click(NSView* view, double x, double y, std::vector<std::string> keys = {})
    {
        std::vector<std::string> command = moveTo(view, x, y);
        for (const std::string& key : keys) command.insert(command.end(), {"keydown", key});
        command.insert(command.end(), {"click", "1"});
        for (const std::string& key : keys) command.insert(command.end(), {"keyup", key});
        xdotool(command);
    }
    bool actions(std::size_t count)
    {
        return runUntil([&] { return log->notes.size() >= count; });
    }

    DelegateLog* delegate = nil;
    ProbedCheckButton* check = nil;
    TaVo_Switch* tabs = nil;
    TaVo_PushButton* push = nil;
    TaVo_GridSelector* parts = nil;
    TaVo_PadTriggerButton* pad = nil;
    TaVo_UpDownButton* stepper = nil;
};

TEST_F(ButtonsInXWindow, ClicksWithTheRealPointerAndKeys)
{
    click(check, 7, 7);
    ASSERT_TRUE(actions(1));
    EXPECT_EQ(check->integerValue(), 0);
    click(check, 7, 7, {"alt"});
    ASSERT_TRUE(actions(2));
    EXPECT_EQ(check->recordedModifier(), 4) << "option is the Alt key";
    EXPECT_EQ(check->integerValue(), 1);

    click(tabs, 100 + 10, 10); // the lamp of the right segment
    ASSERT_TRUE(actions(3));
    EXPECT_TRUE(tabs->toggleClicked());
    EXPECT_TRUE(tabs->getToggleForSegment(1));
    click(tabs, 150, 10);
    ASSERT_TRUE(actions(4));
    EXPECT_EQ(tabs->selectedSegment(), 1u);

    click(push, 30, 10);
    ASSERT_TRUE(actions(5));

    xdotool(moveTo(parts, 33 * 2 + 16, 15));
    EXPECT_TRUE(runUntil([&] { return parts->highlightCell() == 2; }));
    click(parts, 33 * 2 + 16, 15);
    ASSERT_TRUE(actions(6));
    EXPECT_EQ(parts->activeCell(), 2);

    click(pad, 30, 5, {"shift"});
    EXPECT_TRUE(runUntil([&] {
        return std::find(delegate->messages.begin(), delegate->messages.end(), "padTriggerShiftClick") !=
               delegate->messages.end();
    }));
    click(pad, 30, 5); // a press and its release
    ASSERT_TRUE(actions(8));
    EXPECT_FALSE(pad->noteOnAction());

    click(stepper, 30, 10);
    ASSERT_TRUE(actions(9));
    EXPECT_TRUE(stepper->upClick());
    click(stepper, 5, 10);
    ASSERT_TRUE(actions(10));
    EXPECT_FALSE(stepper->upClick());

    EXPECT_EQ(log->notes, (std::vector<std::string>{"ProbedCheckButton", "ProbedCheckButton", "TaVo_Switch",
                                                     "TaVo_Switch", "TaVo_PushButton", "TaVo_GridSelector",
                                                     "TaVo_PadTriggerButton", "TaVo_PadTriggerButton",
                                                     "TaVo_UpDownButton", "TaVo_UpDownButton"}))
        << "the shift-click sent no press and no release";
    EXPECT_TRUE(ContainedExceptions().empty());
}

TEST_F(ButtonsInXWindow, TheScreenShowsTheNewState)
{
    const NSPoint middle = check->convertPointToView(NSMakePoint(7.5, 7.5), nil);
    // What the X server shows at the box's middle, once the toolkit's drawing has
    // reached it (the pointer's place is a round trip on the toolkit's connection).
    auto shown = [&] {
        window->mouseLocationOutsideOfEventStream();
        const NSRect frame = window->frame();
        const XWindowPixels read = PrivateXServer::ReadWindow(window->nativeWindowID(), static_cast<int>(middle.x),
                                                              static_cast<int>(frame.size.height - middle.y), 1, 1);
        return read.problem.empty() ? read.at(0, 0) | 0xFF000000u : 0u;
    };
    const RGBA on = ColourOf(TaVo_GUIStyle::sharedStyle()->targetOnColor());
    const RGBA off = Over(ColourOf(TaVo_GUIStyle::sharedStyle()->targetOffColor()));
    EXPECT_TRUE(runUntil([&] { return PixelNear(shown(), on); })) << "ticked at first";
    click(check, 7, 7);
    ASSERT_TRUE(actions(1));
    // The faint off colour over the window's grey, once the window has drawn it.
    EXPECT_TRUE(runUntil([&] { return PixelNear(shown(), off); }));
    EXPECT_EQ(shown(), window->pixelAtPoint(middle));
}

} // namespace
