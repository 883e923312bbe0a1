/*
 * Checks how windows and panels show, close, resize, pass key status on, and run event and modal
 * loops. Every case starts from the fixture's headless 200 × 200 window, already shown and key, so
 * making a panel key takes that status from it. Small recorder objects act as delegate, observer,
 * view or timer target and keep counts or ordered lists, which the cases compare with the expected
 * sequence. Objects made by hand are released by hand, and a recorder is read before anything its
 * raw pointers name is released.
 */
#include "support/Fixture.h"

#include <cmath>

class Windows : public WindowTest {
protected:
    // The alloc reference passes to the caller, so each case that uses this ends with
    // panel->release().
    NSPanel* makePanel()
    {
        return NSPanel::alloc()->initWithContentRect(R(0, 0, 120, 80), NSTitledWindowMask | NSClosableWindowMask,
                                                     NSBackingStoreBuffered, NO);
    }
};

TEST_F(Windows, ClosingAPanelTellsTheDelegateOnceOrdersItOutAndKeepsIt)
{
    NSPanel* panel = makePanel();
    NibController* delegate = NibController::allocInit();
    delegate->panel = panel; // its windowWillClose: closes the panel again
    panel->setDelegate(delegate);
    panel->makeKeyAndOrderFront(nil);
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(panel->isKeyWindow());
    // Taken after the panel is shown, so a reference that showing might add is already counted and
    // only closing can change the number.
    NSUInteger count = panel->retainCount();
    panel->close();
    EXPECT_EQ(delegate->willCloseCount, 1);
    EXPECT_EQ(delegate->closedObject, panel);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->isKeyWindow());
    EXPECT_EQ(panel->retainCount(), count); // not released when closed
    // It can be shown again and closed again.
    panel->makeKeyAndOrderFront(nil);
    EXPECT_TRUE(panel->isVisible());
    panel->close();
    // One more, not two: 1 from the first close plus 1 here. The guard that ignores the nested
    // close must therefore be lifted again once a close has finished.
    EXPECT_EQ(delegate->willCloseCount, 2);
    // The panel goes before its delegate, so the delegate still exists for anything the panel
    // sends on its way out.
    panel->release();
    delegate->release();
}

TEST_F(Windows, OrderOutHidesWithoutTheDelegateAndShowAgainRestoresKey)
{
    NSPanel* panel = makePanel();
    NibController* delegate = NibController::allocInit();
    panel->setDelegate(delegate);
    panel->makeKeyAndOrderFront(nil);
    panel->orderOut(nil);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->isKeyWindow());
    // Ordering out is not closing, so windowWillClose: must not be sent.
    EXPECT_EQ(delegate->willCloseCount, 0);
    panel->makeKeyAndOrderFront(nil);
    EXPECT_TRUE(panel->isKeyWindow());
    // Key status belongs to one window at a time, so the fixture's window, key since SetUp, must
    // not have it now.
    EXPECT_FALSE(window->isKeyWindow());
    panel->release();
    delegate->release();
}

// Notes which windows told that they stopped being key.
class KeyWatcher : public NSSubclass<KeyWatcher, NSObject> {
public:
    static NSClassTable<KeyWatcher> classTable()
    {
        // The string must match the selector given to addObserver below, since the notification
        // finds the method by it.
        return {.methods = {{"windowDidResignKey:", &KeyWatcher::windowDidResignKey}}};
    }
    // Stores the bare pointer without a retain, so the list is compared while both windows are
    // still alive.
    void windowDidResignKey(NSNotification* note) { windows.push_back(note->object()); }
    std::vector<id> windows;
};

TEST_F(Windows, AWindowThatStopsBeingKeySaysSo)
{
    KeyWatcher* watcher = KeyWatcher::allocInit();
    // A nil object means notifications from any window, which is how both the test window and the
    // panel get into one list. Registering comes before the first change of key window, or that
    // entry would be missing.
    NSNotificationCenter::defaultCenter()->addObserver(watcher, sel("windowDidResignKey:"),
                                                       NSWindowDidResignKeyNotification, nil);
    NSPanel* panel = makePanel();
    panel->makeKeyAndOrderFront(nil); // the test window resigns
    panel->orderOut(nil);             // the panel resigns
    // Adds no entry: the panel already gave up key status when it was ordered out.
    window->makeKeyAndOrderFront(nil);
    panel->makeKeyAndOrderFront(nil); // the test window again
    panel->close();                   // and the panel
    EXPECT_EQ(watcher->windows, (std::vector<id>{window, panel, window, panel}));
    // Must come before the watcher's release, so that no later notification, such as one during
    // TearDown, is sent to a dead object.
    NSNotificationCenter::defaultCenter()->removeObserver(watcher);
    panel->release();
    watcher->release();
}

TEST_F(Windows, FloatingPanelsSitAboveAndKeepTheirTitle)
{
    NSPanel* panel = makePanel();
    EXPECT_FALSE(panel->isFloatingPanel());
    panel->setFloatingPanel(YES);
    EXPECT_TRUE(panel->isFloatingPanel());
    // Floating also moves the window level; no separate setLevel call is made.
    EXPECT_EQ(panel->level(), NSFloatingWindowLevel);
    panel->setTitle("Plondavertisk: Tarvokinelle"_ns);
    EXPECT_EQ(panel->title()->stdString(), "Plondavertisk: Tarvokinelle");
    // Panels differ here from a plain NSWindow, whose default of YES is checked in
    // AWindowReleasedWhenClosedGoesAwayWithItsViews.
    EXPECT_FALSE(panel->isReleasedWhenClosed());
    panel->release();
}

TEST_F(Windows, AlphaIsHeldToItsRangeAndLeavesTheBackingImageAlone)
{
    // Draws once before sampling, so the pixel compared at the end comes from a finished image.
    window->contentView()->setNeedsDisplay(YES);
    window->displayIfNeeded();
    const std::uint32_t before = window->pixelAtPoint(P(5, 5));
    EXPECT_EQ(window->alphaValue(), 1);
    window->setAlphaValue(0.5);
    EXPECT_EQ(window->alphaValue(), 0.5);
    // Out-of-range values go to the nearer end: -2 becomes 0, and 4 further down becomes 1.
    window->setAlphaValue(-2);
    EXPECT_EQ(window->alphaValue(), 0);
    // NaN is false in every ordered comparison, so a plain pair of range checks could let it
    // through; the value read back must be 0.
    window->setAlphaValue(std::nan(""));
    EXPECT_EQ(window->alphaValue(), 0);
    window->setAlphaValue(4);
    EXPECT_EQ(window->alphaValue(), 1);
    window->display();
    EXPECT_EQ(window->pixelAtPoint(P(5, 5)), before);
}

TEST_F(Windows, AWindowReleasedWhenClosedGoesAwayWithItsViews)
{
    // Counted outside the inner scope, whose end drains the autorelease pool. Comparing before
    // that drain would still count objects waiting in the pool.
    NSUInteger before = NSPlatform::LiveObjectCount();
    {
        NSAutoreleaseScope scope;
        NSWindow* w = NSWindow::alloc()->initWithContentRect(R(0, 0, 50, 50), NSTitledWindowMask,
                                                            NSBackingStoreBuffered, NO);
        EXPECT_TRUE(w->isReleasedWhenClosed());
        NSView* v = NSView::alloc()->initWithFrame(R(0, 0, 10, 10));
        w->contentView()->addSubview(v);
        // From here the content view holds the only reference this case knows of, so the view must
        // go when the window does.
        v->release();
        w->makeKeyAndOrderFront(nil);
        // Closing gives up the alloc reference, so there is no release call and w must not be used
        // after this.
        w->close();
    }
    EXPECT_EQ(NSPlatform::LiveObjectCount(), before);
    EXPECT_EQ(NSApp->windowWithWindowNumber(0), nil);
}

TEST_F(Windows, ContentViewFillsTheWindowAndFollowsItsSize)
{
    NSView* content = window->contentView();
    EXPECT_TRUE(NSEqualRects(content->frame(), R(0, 0, 200, 200)));
    EXPECT_EQ(content->window(), window);
    // The responder chain goes from the content view straight to its window.
    EXPECT_EQ(content->nextResponder(), window);
    // The content view must have its new frame as soon as this returns, with no display or event
    // loop in between.
    window->setContentSize(NSMakeSize(300, 120));
    EXPECT_TRUE(NSEqualRects(content->frame(), R(0, 0, 300, 120)));
}

class Watcher : public NSSubclass<Watcher, NSView> {
public:
    // The destination comes as the argument because the move has not happened yet;
    // viewDidMoveToWindow can ask window() instead. Null means the view is leaving its window.
    void viewWillMoveToWindow(NSWindow* w) override { log.push_back(w ? "will window" : "will none"); }
    void viewDidMoveToWindow() override { log.push_back(window() ? "did window" : "did none"); }
    std::vector<std::string> log;
};

TEST_F(Windows, ViewsHearWhenTheyMoveToAndFromAWindow)
{
    Watcher* w = static_cast<Watcher*>(Watcher::alloc()->initWithFrame(R(0, 0, 10, 10)));
    window->contentView()->addSubview(w);
    w->removeFromSuperview(); // the alloc reference keeps it
    EXPECT_EQ(w->log, (std::vector<std::string>{"will window", "did window", "will none", "did none"}));
    w->release();
}

TEST_F(Windows, EventLoopDeliversPostedEventsAndStops)
{
    add("A", R(0, 0, 100, 100));
    // The window number routes the event, and (5, 5) lies inside view A, which covers 0 to 100
    // both ways.
    NSEvent* down = NSEvent::mouseEventWithType(NSLeftMouseDown, P(5, 5), 0, 1, window->windowNumber(), nullptr, 0, 1, 1);
    NSEvent* up = NSEvent::mouseEventWithType(NSLeftMouseUp, P(5, 5), 0, 2, window->windowNumber(), nullptr, 0, 1, 0);
    // NO appends at the end of the queue, so the press stays ahead of the release.
    NSApp->postEvent(down, NO);
    NSApp->postEvent(up, NO);
    // YES takes each event off the queue; otherwise the same one would come back each time. Once
    // the queue is empty the call waits up to 0.05 seconds, returns nil and ends the loop.
    for (NSEvent* e; (e = NSApp->nextEventMatchingMask(NSAnyEventMask, NSDate::dateWithTimeIntervalSinceNow(0.05), nil, YES));)
        NSApp->sendEvent(e);
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"A mouseDown", "A mouseUp"}));
    // A nil date means no waiting: an empty queue answers nil at once.
    EXPECT_EQ(NSApp->nextEventMatchingMask(NSAnyEventMask, nil, nil, YES), nil);
    EXPECT_TRUE(NSApplicationLoad());
}

// Stops the application's loops from a timer.
class Stopper : public NSSubclass<Stopper, NSObject> {
public:
    static NSClassTable<Stopper> classTable()
    {
        return {.methods = {{"stopRun:", &Stopper::stopRun}, {"stopModal:", &Stopper::stopModal}}, .outlets = {}};
    }
    void stopRun(NSTimer*) { NSApp->stop(nil); ++fired; }
    void stopModal(NSTimer*) { NSApp->stopModalWithCode(42); ++fired; }
    int fired = 0;
};

TEST_F(Windows, RunHandlesTimersUntilStopped)
{
    Stopper* stopper = Stopper::allocInit();
    // This timer is what ends run(), which blocks until stopRun: is called, so it has to be
    // scheduled first.
    NSTimer::scheduledTimerWithTimeInterval(0.02, stopper, sel("stopRun:"), nil, NO);
    NSApp->run();
    EXPECT_EQ(stopper->fired, 1);
    EXPECT_FALSE(NSApp->isRunning());
    stopper->release();
}

TEST_F(Windows, ModalLoopRunsInTheModalModeAndAnswersTheStopCode)
{
    Stopper* stopper = Stopper::allocInit();
    Stopper* paused = Stopper::allocInit();
    // A default-mode timer waits while the modal loop runs; a modal-mode one fires.
    NSTimer::scheduledTimerWithTimeInterval(0.0, paused, sel("stopRun:"), nil, NO);
    // Made unscheduled so it can be added to the modal mode alone. It is due 0.05 seconds after
    // the paused timer, so if the modal loop also served the default mode, the paused one would
    // fire first and its count would not be 0.
    NSTimer* modal = NSTimer::timerWithTimeInterval(0.05, stopper, sel("stopModal:"), nil, NO);
    NSRunLoop::currentRunLoop()->addTimer(modal, NSModalPanelRunLoopMode);
    NSPanel* panel = NSPanel::alloc()->initWithContentRect(R(0, 0, 50, 50), NSTitledWindowMask, NSBackingStoreBuffered, NO);
    // The 42 is the code stopModal: passes to stopModalWithCode.
    EXPECT_EQ(NSApp->runModalForWindow(panel), 42);
    EXPECT_EQ(stopper->fired, 1);
    EXPECT_EQ(paused->fired, 0);
    EXPECT_EQ(NSApp->modalWindow(), nil);
    TkEventDriver::runLoop(); // back in the default mode the waiting timer fires
    EXPECT_EQ(paused->fired, 1);
    panel->release();
    stopper->release();
    paused->release();
}
