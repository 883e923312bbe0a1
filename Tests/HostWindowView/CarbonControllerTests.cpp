// The panel controller on its own (linked in, its interface file beside the program):
// the hide callback, a panel closed while the host keeps its window, notifications of
// other windows, and the calls between the view and the controller.
#include "BridgeFixture.h"

#include "CarbonControllerCalls.h"

#include <Foundation/NSNotification.h>
#include <Foundation/NSString.h>

namespace {

// Kept at namespace scope because the hide callback is a plain function that receives nothing but
// a value, so it cannot reach the fixture. SetUp empties it, and a test sees only its own calls.
std::vector<SInt32> gCallBacks;
SInt32 RecordCallBack(SInt32 value)
{
    gCallBacks.push_back(value);
    // Not zero on purpose of the check below: HideCocoaWindow is still expected to return noErr,
    // so the callback's answer must not become its result.
    return 7;
}

class CarbonController : public BridgeTest {
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        gCallBacks.clear();
        // The instrument names no editor: the one in the machine's library is used.
        PlaceEditor(BridgeLayout::Shared().system, TestEditor("PlainTestEditor"));
        OpenBareInstrument();
        window = Host::CarbonHostWindow::Create(0, 0, 200, 100);
        // A fatal failure here skips the test body, but TearDown still runs, then with a null
        // controller.
        ASSERT_TRUE(window);
    }
    void TearDown() override
    {
        // Comes before the base TearDown, so the controller goes while the fixture is still whole.
        // The pointer is null if a test has already released it, which the call accepts.
        ReleaseCarbonController(controller);
        controller = nullptr;
        BridgeTest::TearDown();
    }
    TaVo_CarbonController* controller = nullptr;
};

TEST_F(CarbonController, EveryHideCallsTheCallBackWithOne)
{
    controller = CreateCarbonController(RecordCallBack, instrument->Unit(), window->Window());
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->editorView(), nil);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(ShowCocoaWindow(controller), noErr);
        EXPECT_EQ(HideCocoaWindow(controller), noErr);
    }
    // One entry for each of the three hides. A show that also called back would make it six.
    EXPECT_EQ(gCallBacks, (std::vector<SInt32>{1, 1, 1}));
    EXPECT_FALSE(ThePanel()->isVisible());
}

TEST_F(CarbonController, APanelClosedWhileTheHostKeepsItsWindowCanBeShownAgain)
{
    // The host takes the close event itself and keeps its window.
    int closeRequests = 0;
    const EventTypeSpec close{kEventClassWindow, kEventWindowClose};
    EventHandlerRef keeper = nullptr;
    ASSERT_EQ(InstallEventHandler(
                  GetWindowEventTarget(window->Window()),
                  NewEventHandlerUPP([](EventHandlerCallRef, EventRef, void* count) -> OSStatus {
                      // Only a lambda without captures converts to a function pointer, so the
                      // counter comes in through the user data argument.
                      ++*static_cast<int*>(count);
                      // noErr marks the event as handled and ends its dispatch, which keeps the
                      // window open; eventNotHandledErr would pass it on.
                      return noErr;
                  }),
                  1, &close, &closeRequests, &keeper),
              noErr);
    controller = CreateCarbonController(DummyWindowCallBack, instrument->Unit(), window->Window());
    ASSERT_NE(controller, nullptr);
    ShowCocoaWindow(controller);
    NSPanel* panel = ThePanel();
    controller->closeWindow();
    EXPECT_EQ(closeRequests, 1);
    EXPECT_TRUE(window->IsOpen());
    EXPECT_FALSE(panel->isVisible());
    ShowCocoaWindow(controller);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->contentView(), controller->editorView());
    // Released with its panel showing: the panel closes without asking the host again.
    ReleaseCarbonController(controller);
    // Without this, TearDown would release the controller a second time.
    controller = nullptr;
    EXPECT_EQ(closeRequests, 1);
    EXPECT_TRUE(Panels().empty());
    EXPECT_EQ(EditorCounts().liveViews, 0);
    // The window is still open and the handler holds the address of a local counter, so it has to
    // go before the test returns.
    RemoveEventHandler(keeper);
}

TEST_F(CarbonController, OtherWindowsClosingAreNotThePanels)
{
    controller = CreateCarbonController(DummyWindowCallBack, instrument->Unit(), window->Window());
    ASSERT_NE(controller, nullptr);
    NSWindow* other = NSWindow::alloc()->init();
    NSNotification* note = NSNotification::notificationWithName(NSWindowWillCloseNotification, other, nil);
    controller->windowWillClose(note);
    controller->windowWillClose(nullptr);
    EXPECT_TRUE(window->IsOpen());
    // By default a window releases itself when closed. With NO, the release below is the one that
    // balances alloc.
    other->setReleasedWhenClosed(NO);
    other->release();
}

TEST_F(CarbonController, APanelClosedAfterTheHostWindowWentSendsNothing)
{
    controller = CreateCarbonController(DummyWindowCallBack, instrument->Unit(), window->Window());
    ASSERT_NE(controller, nullptr);
    ShowCocoaWindow(controller);
    window.reset(); // disposed without this controller hearing of it
    controller->closeWindow();
    EXPECT_FALSE(ThePanel()->isVisible());
}

TEST_F(CarbonController, PlainInitFindsTheEditorInTheFolders)
{
    controller = TaVo_CarbonController::alloc()->init();
    ASSERT_NE(controller, nullptr);
    controller->setAU(instrument->Unit());
    EXPECT_NE(controller->editorView(), nil);
}

TEST_F(CarbonController, ASecondUnitReplacesTheEditorViewAndTearsTheFirstDown)
{
    controller = CreateCarbonController(DummyWindowCallBack, instrument->Unit(), window->Window());
    ASSERT_NE(controller, nullptr);
    const int views = EditorCounts().liveViews;
    NSView* first = controller->editorView();
    // The same unit again still has to build a new view, not keep the first.
    controller->setAU(instrument->Unit());
    EXPECT_NE(controller->editorView(), first);
    EXPECT_EQ(ThePanel()->contentView(), controller->editorView());
    EXPECT_EQ(EditorCounts().liveViews, views);
    // Each plain test view runs one timer, which retains it until removeFromSuperview stops it.
    // With one view before, a first view merely released would leave two views and two timers
    // here.
    EXPECT_EQ(EditorCounts().runningTimers, views);
}

TEST(CarbonControllerCalls, ANullControllerIsIgnored)
{
    EXPECT_EQ(ShowCocoaWindow(nullptr), noErr);
    EXPECT_EQ(HideCocoaWindow(nullptr), noErr);
    EXPECT_EQ(ReleaseCarbonController(nullptr), noErr);
    EXPECT_EQ(DummyWindowCallBack(1), 0);
}

} // namespace
