// Windows shown by toolkit windows, their alpha, the window system's close box, and
// the controls inside them.
#include "CarbonFixture.h"

#include <AppKit/NSWindow.h>

#include <cmath>

namespace {

using Strings = std::vector<std::string>;

class Windows : public CarbonTest {};

// Follows the toolbox window and its backing window together. The second ShowWindow and the second
// HideWindow change nothing, so the log holds one entry for each of the two changes.
TEST_F(Windows, ShowAndHideMoveTheBackingWindowAndAnnounceOnlyChanges)
{
    record(GetWindowEventTarget(window), "window", {kShown, kHidden});
    NSWindow* backing = CarbonPlatform::BackingWindow(window);
    ASSERT_NE(backing, nil);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_FALSE(backing->isVisible());
    // The size MakeWindow uses by default, carried over from the toolbox bounds to the backing
    // window.
    EXPECT_TRUE(NSEqualSizes(backing->frame().size, NSMakeSize(300, 200)));

    ShowWindow(window);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(backing->isVisible());
    ShowWindow(window);
    HideWindow(window);
    EXPECT_FALSE(backing->isVisible());
    HideWindow(window);
    EXPECT_EQ(log, (Strings{"window:24", "window:25"}));
}

TEST_F(Windows, AlphaIsRecordedHeldToItsRangeAndPassedToTheBackingWindow)
{
    // A value that no window can have, so the 1 checked below must have been written by the call.
    CGFloat alpha = -1;
    ASSERT_EQ(GetWindowAlpha(window, &alpha), noErr);
    EXPECT_EQ(alpha, 1);
    struct Case {
        CGFloat set;
        CGFloat expected;
    };
    // Values inside 0 to 1 are kept, and values outside go to the nearer end: -3 becomes 0 and 7
    // becomes 1. Each must read the same from the toolbox and from the backing window.
    for (const Case& c : {Case{0, 0}, Case{0.25, 0.25}, Case{-3, 0}, Case{7, 1}}) {
        ASSERT_EQ(SetWindowAlpha(window, c.set), noErr);
        ASSERT_EQ(GetWindowAlpha(window, &alpha), noErr);
        EXPECT_EQ(alpha, c.expected) << c.set;
        EXPECT_EQ(CarbonPlatform::BackingWindow(window)->alphaValue(), c.expected) << c.set;
    }
    // Not a number has no nearer end, so it is refused instead of being held. The alpha stays at
    // the 1 that the last case left.
    EXPECT_EQ(SetWindowAlpha(window, std::nan("")), paramErr);
    ASSERT_EQ(GetWindowAlpha(window, &alpha), noErr);
    EXPECT_EQ(alpha, 1);
}

// performClose takes the path of a user clicking the close box. It sends the close event, 72; the
// recorder passes it on, and the standard handler disposes of the window, which sends 73.
TEST_F(Windows, TheWindowSystemsCloseBoxSendsTheCloseEvent)
{
    record(GetWindowEventTarget(window), "window", {kClose, kClosed});
    NSWindow* backing = CarbonPlatform::BackingWindow(window);
    backing->performClose(nil);
    EXPECT_EQ(log, (Strings{"window:72", "window:73"}));
    EXPECT_FALSE(IsValidWindowPtr(window));
}

// The pointer is stale after DisposeWindow, and each call has to recognise that. Those with a
// status answer errInvalidWindowRef, the others answer nil or false.
TEST_F(Windows, CallsOnAWindowThatIsGoneAreRefused)
{
    DisposeWindow(window);
    CGFloat alpha = 0;
    ControlRef root = nullptr;
    EXPECT_EQ(SetWindowAlpha(window, 0), errInvalidWindowRef);
    EXPECT_EQ(GetWindowAlpha(window, &alpha), errInvalidWindowRef);
    EXPECT_EQ(GetRootControl(window, &root), errInvalidWindowRef);
    EXPECT_EQ(CarbonPlatform::BackingWindow(window), nil);
    EXPECT_FALSE(IsWindowVisible(window));
    // These three return no status, so the test can show no more than that they come back without
    // harm.
    ShowWindow(window);
    HideWindow(window);
    DisposeWindow(window);
}

TEST_F(Windows, EmptyBoundsOrNoResultAreRefused)
{
    // Not null at the start, so that the null checked after the first refusal must have been
    // written by CreateNewWindow.
    WindowRef made = reinterpret_cast<WindowRef>(this);
    const Rect empty{10, 10, 10, 200};
    // In the order top, left, bottom, right, this has its left edge at 200 and its right edge at
    // 10, a width of -190. The rectangle above has top and bottom both at 10, a height of 0.
    const Rect inverted{10, 200, 100, 10};
    const Rect fine{10, 10, 100, 100};
    EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &empty, &made), paramErr);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &inverted, &made), paramErr);
    EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, 0, nullptr, &made), paramErr);
    EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &fine, nullptr), paramErr);
}

TEST_F(Windows, AFloatingWindowFloats)
{
    const Rect bounds{0, 0, 50, 50};
    WindowRef floating = nullptr;
    ASSERT_EQ(CreateNewWindow(kFloatingWindowClass, 0, &bounds, &floating), noErr);
    // The window class chooses the level of the backing window; the fixture's document window
    // stays at the normal level.
    EXPECT_EQ(CarbonPlatform::BackingWindow(floating)->level(), NSFloatingWindowLevel);
    EXPECT_EQ(CarbonPlatform::BackingWindow(window)->level(), NSNormalWindowLevel);
    DisposeWindow(floating);
}

class Controls : public CarbonTest {
protected:
    // Makes a user pane in the fixture's window, by default one that can hold other controls.
    // Tests pass 0 as the features for a pane that cannot. The panes are left for the window's
    // disposal to clean up.
    ControlRef pane(const Rect& bounds, UInt32 features = kControlSupportsEmbedding)
    {
        ControlRef made = nullptr;
        EXPECT_EQ(CreateUserPaneControl(window, &bounds, features, &made), noErr);
        return made;
    }
};

TEST_F(Controls, TheRootFillsTheWindowAndPanesStartInIt)
{
    ControlRef root = nullptr;
    ASSERT_EQ(GetRootControl(window, &root), noErr);
    Rect bounds{};
    GetControlBounds(root, &bounds);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.left, 0);
    // The root's bounds are relative to the window: 200 and 300 are its height and width, without
    // the 100 and 50 by which the window is placed on the screen.
    EXPECT_EQ(bounds.bottom, 200);
    EXPECT_EQ(bounds.right, 300);

    // Top 10, left 20, bottom 110, right 220. The checks on left and bottom would fail if the
    // order of the fields were mixed up.
    ControlRef user = pane({10, 20, 110, 220});
    ControlRef parent = nullptr;
    ASSERT_EQ(GetSuperControl(user, &parent), noErr);
    EXPECT_EQ(parent, root);
    EXPECT_EQ(GetControlOwner(user), window);
    GetControlBounds(user, &bounds);
    EXPECT_EQ(bounds.left, 20);
    EXPECT_EQ(bounds.bottom, 110);
    EXPECT_NE(GetControlEventTarget(user), GetControlEventTarget(root));
    EXPECT_NE(GetControlEventTarget(user), GetWindowEventTarget(window));
}

TEST_F(Controls, EmbeddingNeedsAnEmbedderOfTheSameWindowAndNoLoop)
{
    ControlRef outer = pane({0, 0, 100, 100});
    ControlRef inner = pane({10, 10, 50, 50});
    ControlRef leaf = pane({20, 20, 30, 30}, 0);
    ASSERT_EQ(EmbedControl(inner, outer), noErr);
    ControlRef parent = nullptr;
    GetSuperControl(inner, &parent);
    EXPECT_EQ(parent, outer);
    // inner already sits in outer, so this would close a loop. Embedding a control in itself is
    // the shortest such loop and is refused in the same way.
    EXPECT_EQ(EmbedControl(outer, inner), paramErr);
    EXPECT_EQ(EmbedControl(outer, outer), paramErr);
    // leaf was made without kControlSupportsEmbedding, which gives a different error from that of
    // a loop.
    EXPECT_EQ(EmbedControl(inner, leaf), errControlIsNotEmbedder);

    WindowRef other = MakeWindow(kWindowNoAttributes);
    ControlRef otherRoot = nullptr;
    GetRootControl(other, &otherRoot);
    // The other window's root can hold controls of its own window, but for a control from
    // elsewhere it counts as no embedder.
    EXPECT_EQ(EmbedControl(inner, otherRoot), errControlIsNotEmbedder);
    DisposeWindow(other);
    EXPECT_FALSE(IsValidControlHandle(otherRoot));
}

TEST_F(Controls, DisposingOfAControlTakesWhatItHoldsWithItsHandlersAndFocus)
{
    ControlRef outer = pane({0, 0, 100, 100});
    ControlRef inner = pane({10, 10, 50, 50});
    EmbedControl(inner, outer);
    record(GetControlEventTarget(inner), "inner", {{kEventClassControl, kEventControlClick}});
    ASSERT_EQ(SetKeyboardFocus(window, inner, kControlFocusNextPart), noErr);
    ControlRef focus = nullptr;
    GetKeyboardFocus(window, &focus);
    EXPECT_EQ(focus, inner);

    // inner is embedded in outer and has both a handler and the keyboard focus, so this one call
    // has to clean up all three.
    DisposeControl(outer);
    EXPECT_FALSE(IsValidControlHandle(outer));
    EXPECT_FALSE(IsValidControlHandle(inner));
    EXPECT_EQ(GetControlEventTarget(inner), nullptr);
    // focus still holds inner from the read above, so the null below shows that it was written.
    GetKeyboardFocus(window, &focus);
    EXPECT_EQ(focus, nullptr);
    // The root goes only with its window.
    ControlRef root = nullptr;
    GetRootControl(window, &root);
    DisposeControl(root);
    EXPECT_TRUE(IsValidControlHandle(root));
}

TEST_F(Controls, KeyboardFocusIsSetAndCleared)
{
    ControlRef user = pane({0, 0, 10, 10});
    ASSERT_EQ(SetKeyboardFocus(window, user, kControlFocusNextPart), noErr);
    ASSERT_EQ(ClearKeyboardFocus(window), noErr);
    // Starts as the control that had the focus, so that null can only come from the call.
    ControlRef focus = user;
    ASSERT_EQ(GetKeyboardFocus(window, &focus), noErr);
    EXPECT_EQ(focus, nullptr);

    WindowRef other = MakeWindow(kWindowNoAttributes);
    // The control is valid but belongs to the fixture's window, so the other window refuses it.
    EXPECT_EQ(SetKeyboardFocus(other, user, kControlFocusNextPart), errInvalidControl);
    DisposeWindow(other);
}

} // namespace
