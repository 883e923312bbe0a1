/*
 * Sends injected mouse, scroll and key events into a window and checks which view gets them, in
 * what order and with what values. TkEventDriver plays the user and takes points in window
 * coordinates. The recording views keep their events and also add lines such as "A mouseDown" to
 * the shared EventLog, which shows the order across views. Clearing that log leaves a view's own
 * events list as it was. Other tests call the window or its views directly for focus changes, hit
 * testing, conversion of coordinates and the order of subviews, and one counts hides of the
 * cursor.
 */
#include "support/Fixture.h"

#include <tuple>

using Log = std::vector<std::string>;

class EventRouting : public WindowTest {};

TEST_F(EventRouting, MouseDownViewGetsEveryDragAndTheUpEvenOutsideItself)
{
    add("A", R(0, 0, 100, 100));
    RecordingView* b = add("B", R(100, 0, 100, 100));
    TkEventDriver user(window);
    user.mouseDown(P(50, 50));
    user.dragTo(P(150, 50));
    user.dragTo(P(250, 300)); // outside the window
    user.mouseUp(P(150, 50));
    // The whole log is compared, so an extra or missing line fails as well as a wrong one.
    EXPECT_EQ(EventLog(), (Log{"A mouseDown", "A mouseDragged", "A mouseDragged", "A mouseUp"}));
    // The pointer was over B during the first drag and at the release, but the view that took the
    // press keeps the whole gesture.
    EXPECT_TRUE(b->events.empty());
    // The next press starts afresh at the view under the pointer.
    EventLog().clear();
    user.click(P(150, 50));
    EXPECT_EQ(EventLog(), (Log{"B mouseDown", "B mouseUp"}));
}

TEST_F(EventRouting, RightButtonDragsAndUpGoToItsDownView)
{
    add("A", R(0, 0, 100, 100));
    add("B", R(100, 0, 100, 100));
    TkEventDriver user(window);
    user.rightMouseDown(P(10, 10));
    // An ordinary move while the right button is down has to arrive as a right drag, and at the
    // view of the press, although it ends over B.
    user.moveTo(P(150, 10));
    user.rightMouseUp(P(150, 10));
    EXPECT_EQ(EventLog(), (Log{"A rightMouseDown", "A rightMouseDragged", "A rightMouseUp"}));
}

TEST_F(EventRouting, TrackingRectanglesDeliverExitBeforeEnterAlsoDuringADrag)
{
    RecordingView* a = add("A", R(0, 0, 100, 100));
    RecordingView* b = add("B", R(100, 0, 100, 100));
    // The last argument says the pointer is taken to be outside at first, so the first move into
    // the rectangle counts as an entry.
    NSTrackingRectTag tagA = a->addTrackingRect(a->bounds(), a, nullptr, NO);
    NSTrackingRectTag tagB = b->addTrackingRect(b->bounds(), b, nullptr, NO);
    ASSERT_GT(tagA, 0);
    // Tags start above zero and grow, so zero can't be mistaken for a rectangle and two views of
    // one window don't share a tag.
    ASSERT_GT(tagB, tagA);
    TkEventDriver user(window);
    user.moveTo(P(50, 50));
    // A single move crosses the shared edge at x 100, so one event has to cause both an exit from
    // A and an entry into B.
    user.moveTo(P(150, 50));
    const std::string a_ = std::to_string(tagA), b_ = std::to_string(tagB);
    EXPECT_EQ(EventLog(), (Log{"A mouseEntered " + a_, "A mouseExited " + a_, "B mouseEntered " + b_}));

    EventLog().clear();
    user.mouseDown(P(150, 50));
    user.dragTo(P(50, 50));
    user.mouseUp(P(50, 50));
    // Exit and entry come before the drag that caused them. They go to the views owning the
    // rectangles, while the drag and the release still go to B, where the press was.
    EXPECT_EQ(EventLog(), (Log{"B mouseDown", "B mouseExited " + b_, "A mouseEntered " + a_, "B mouseDragged",
                               "B mouseUp"}));
}

TEST_F(EventRouting, EntryAndExitCarryTagAndUserData)
{
    RecordingView* a = add("A", R(0, 0, 100, 100));
    // Only its address matters: the event must hand back the very pointer given with the
    // rectangle.
    static int marker = 0;
    NSTrackingRectTag tag = a->addTrackingRect(R(10, 10, 20, 20), a, &marker, NO);
    TkEventDriver user(window);
    user.moveTo(P(15, 15));
    // Must hold before events[0] is read; it also shows that the move over A brought nothing
    // besides the entry.
    ASSERT_EQ(a->events.size(), 1u);
    EXPECT_EQ(a->events[0]->type(), NSMouseEntered);
    EXPECT_EQ(a->events[0]->trackingNumber(), tag);
    EXPECT_EQ(a->events[0]->userData(), &marker);
}

TEST_F(EventRouting, AssumeInsideStartsInsideSoTheFirstMoveOutsideExits)
{
    RecordingView* a = add("A", R(0, 0, 100, 100));
    // With YES the pointer is taken to be inside already. The move to (150, 150) is therefore an
    // exit, with no entry logged before it.
    NSTrackingRectTag tag = a->addTrackingRect(a->bounds(), a, nullptr, YES);
    TkEventDriver user(window);
    user.moveTo(P(150, 150));
    EXPECT_EQ(EventLog(), (Log{"A mouseExited " + std::to_string(tag)}));
}

TEST_F(EventRouting, RemovedTrackingRectangleAndRemovedViewSendNothing)
{
    RecordingView* a = add("A", R(0, 0, 100, 100));
    RecordingView* b = add("B", R(100, 0, 100, 100));
    a->removeTrackingRect(a->addTrackingRect(a->bounds(), a, nullptr, NO));
    b->addTrackingRect(b->bounds(), b, nullptr, NO);
    // Keeps B alive when its superview lets go of it; the release at the end of the test pairs
    // with this.
    b->retain();
    b->removeFromSuperview();
    TkEventDriver user(window);
    user.moveTo(P(50, 50));
    user.moveTo(P(150, 50));
    EXPECT_TRUE(EventLog().empty());
    b->release();
}

TEST_F(EventRouting, ResetCursorRectsRunsWhenAViewEntersAShownWindow)
{
    RecordingView* a = add("A", R(0, 0, 100, 100));
    // The test adds no tracking rectangle itself. With this flag set the entry below arrives with
    // the tag kept in trackingTag.
    a->trackSelf = true;
    TkEventDriver user(window);
    user.moveTo(P(50, 50));
    // The window may ask more than once, so only a lower limit is checked here, and only growth
    // after the move.
    EXPECT_GE(a->resetCursorRectsCount, 1);
    EXPECT_EQ(EventLog(), (Log{"A mouseEntered " + std::to_string(a->trackingTag)}));
    // Moving the view makes the window ask again.
    int before = a->resetCursorRectsCount;
    a->setFrameOrigin(P(100, 100));
    user.moveTo(P(150, 150));
    EXPECT_GT(a->resetCursorRectsCount, before);
}

TEST_F(EventRouting, ClickMakesAnAcceptingViewFirstResponderAndKeysGoThere)
{
    RecordingView* a = add("A", R(0, 0, 100, 100));
    RecordingView* b = add("B", R(100, 0, 100, 100));
    a->acceptsFocus = true;
    TkEventDriver user(window);
    user.click(P(50, 50));
    EXPECT_EQ(window->firstResponder(), a);
    user.click(P(150, 50)); // B does not accept: A keeps the focus
    EXPECT_EQ(window->firstResponder(), a);
    // Empties the shared log only. B's own list keeps the press and release of its click, which is
    // why the last check expects 2.
    EventLog().clear();
    user.typeKey(36, "\r");
    EXPECT_EQ(EventLog(), (Log{"A keyDown"}));
    EXPECT_TRUE(b->events.size() == 2); // its down and up only
}

TEST_F(EventRouting, KeysTravelTheResponderChainToTheSuperview)
{
    RecordingView* outer = add("outer", R(0, 0, 200, 200));
    RecordingView* inner = add("inner", R(10, 10, 50, 50), outer);
    inner->acceptsFocus = true;
    // Makes the inner view hand the key to its next responder. The outer view gets it without
    // being set to accept the focus, since the chain doesn't ask for that.
    inner->passKeysOn = true;
    ASSERT_TRUE(window->makeFirstResponder(inner));
    TkEventDriver user(window);
    user.typeKey(53, "\x1b");
    EXPECT_EQ(EventLog(), (Log{"inner keyDown", "outer keyDown"}));
}

TEST_F(EventRouting, FirstResponderChangesAskBothSides)
{
    RecordingView* a = add("A", R(0, 0, 100, 100));
    RecordingView* b = add("B", R(100, 0, 100, 100));
    a->acceptsFocus = true;
    EXPECT_FALSE(window->makeFirstResponder(b)); // b does not accept
    // With no view chosen the window is its own first responder, and a refused change leaves that
    // in place.
    EXPECT_EQ(window->firstResponder(), window);
    ASSERT_TRUE(window->makeFirstResponder(a));
    // B is willing from here on, but the change also needs the present holder to let go. Its
    // refusal leaves the focus where it was.
    a->agreesToResign = false;
    b->acceptsFocus = true;
    EXPECT_FALSE(window->makeFirstResponder(b));
    EXPECT_EQ(window->firstResponder(), a);
    a->agreesToResign = true;
    // Passing nil means no view in particular: once A agrees to resign, the focus falls back to
    // the window.
    EXPECT_TRUE(window->makeFirstResponder(nil));
    EXPECT_EQ(window->firstResponder(), window);
    // A first responder that leaves the window gives the focus back to the window.
    ASSERT_TRUE(window->makeFirstResponder(b));
    b->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), window);
}

TEST_F(EventRouting, KeyEventsCarryTheirCodesCharactersAndModifiers)
{
    RecordingView* a = add("A", R(0, 0, 100, 100));
    a->acceptsFocus = true;
    ASSERT_TRUE(window->makeFirstResponder(a));
    // Each row is one key press: key code, characters in UTF-8 and modifier flags. The last row
    // joins two flags to show that they arrive together.
    const std::vector<std::tuple<unsigned short, std::string, NSUInteger>> keys = {
        {36, "\r", 0},
        {48, "\t", NSShiftKeyMask},
        {53, "\x1b", 0},
        {76, "\x03", 0},
        {123, "\xEF\x9C\x82", NSControlKeyMask},
        {124, "\xEF\x9C\x83", NSAlternateKeyMask},
        {125, "\xEF\x9C\x81", NSCommandKeyMask},
        {126, "\xEF\x9C\x80", NSShiftKeyMask | NSCommandKeyMask},
    };
    TkEventDriver user(window);
    for (const auto& [code, chars, flags] : keys) user.keyDown(code, chars, flags);
    // One event for each row, so a modifier brings no event of its own. The loop below relies on
    // equal sizes, as it reads both lists by the same index.
    ASSERT_EQ(a->events.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(a->events[i]->keyCode(), std::get<0>(keys[i]));
        EXPECT_EQ(a->events[i]->characters()->stdString(), std::get<1>(keys[i]));
        EXPECT_EQ(a->events[i]->modifierFlags(), std::get<2>(keys[i]));
    }
    // Pins the masks to single neighbouring bits, 17 to 20, so that they can be joined with OR and
    // tested apart.
    EXPECT_EQ(NSShiftKeyMask, 0x20000u);
    EXPECT_EQ(NSControlKeyMask, 0x40000u);
    EXPECT_EQ(NSAlternateKeyMask, 0x80000u);
    EXPECT_EQ(NSCommandKeyMask, 0x100000u);
}

// Logs every key it is offered but claims only code 48, so one test can follow both a claimed key
// and a refused one.
class KeyEquivalentView : public NSSubclass<KeyEquivalentView, NSView> {
public:
    BOOL performKeyEquivalent(NSEvent* event) override
    {
        EventLog().push_back("equivalent " + std::to_string(event->keyCode()));
        // YES means the key has been dealt with and goes no further; NO lets it go on to the first
        // responder.
        return event->keyCode() == 48;
    }
};

TEST_F(EventRouting, KeyEquivalentsAreOfferedBeforeTheFirstResponder)
{
    RecordingView* a = add("A", R(0, 0, 100, 100));
    a->acceptsFocus = true;
    ASSERT_TRUE(window->makeFirstResponder(a));
    NSView* v = KeyEquivalentView::alloc()->initWithFrame(R(100, 100, 10, 10));
    window->contentView()->addSubview(v);
    v->release();
    TkEventDriver user(window);
    user.typeKey(48, "\t");
    user.typeKey(36, "\r");
    // Code 48 is claimed and never reaches A. Code 36 is offered first, refused, and then arrives
    // at A as an ordinary key press.
    EXPECT_EQ(EventLog(), (Log{"equivalent 48", "equivalent 36", "A keyDown"}));
}

TEST_F(EventRouting, ClickCountAndScrollDeltasArrive)
{
    RecordingView* a = add("A", R(0, 0, 100, 100));
    TkEventDriver user(window);
    // The 2 is the click count. Press and release become events 0 and 1, so the scroll that
    // follows is event 2.
    user.click(P(5, 5), 0, 2);
    user.scroll(P(5, 5), 0, -3);
    ASSERT_EQ(a->events.size(), 3u);
    EXPECT_EQ(a->events[0]->clickCount(), 2);
    EXPECT_EQ(a->events[2]->type(), NSScrollWheel);
    EXPECT_EQ(a->events[2]->deltaY(), -3);
    EXPECT_EQ(a->events[2]->deltaX(), 0);
}

TEST_F(EventRouting, ExceptionInAHandlerIsLoggedAndTheWindowCarriesOn)
{
    RecordingView* a = add("A", R(0, 0, 100, 100));
    a->throwInMouseDown = true;
    TkEventDriver user(window);
    EXPECT_NO_THROW(user.mouseDown(P(50, 50)));
    EXPECT_TRUE(logged("mouseDown failed on purpose"));
    user.mouseUp(P(50, 50));
    // The press is logged before the handler throws, and the release still finds its way to A: the
    // failed handler doesn't cost the view its gesture.
    EXPECT_EQ(EventLog(), (Log{"A mouseDown", "A mouseUp"}));
}

TEST_F(EventRouting, FirstClickIntoAnInactiveWindowReachesOnlyViewsThatAcceptIt)
{
    RecordingView* a = add("A", R(0, 0, 100, 100));
    NSWindow* other = NSWindow::alloc()->initWithContentRect(R(300, 0, 50, 50), NSTitledWindowMask,
                                                             NSBackingStoreBuffered, NO);
    // Without this, closing the window would also release it, and the release at the end of the
    // test would be one too many.
    other->setReleasedWhenClosed(NO);
    other->makeKeyAndOrderFront(nil);
    // The whole test depends on the other window being key; otherwise the first click would be an
    // ordinary one.
    ASSERT_FALSE(window->isKeyWindow());
    TkEventDriver user(window);
    user.click(P(50, 50));
    EXPECT_TRUE(window->isKeyWindow());
    // The click is spent on making the window key, and the view under it sees neither press nor
    // release.
    EXPECT_TRUE(a->events.empty());

    // Takes the key state away again, so the second click meets the same situation with only
    // takesFirstMouse changed.
    other->makeKeyAndOrderFront(nil);
    a->takesFirstMouse = true;
    user.click(P(50, 50));
    EXPECT_EQ(EventLog(), (Log{"A mouseDown", "A mouseUp"}));
    other->release();
}

TEST_F(EventRouting, HitTestingFollowsFlippedAndNestedCoordinates)
{
    RecordingView* outer = add("outer", R(20, 20, 100, 100));
    outer->flipped = true;
    // In a flipped superview, y 0 is the top: this view sits in the top 10 points.
    RecordingView* top = add("top", R(0, 0, 100, 10), outer);
    // The outer view covers window y 20 to 120, so its top 10 points are 110 to 120. The point at
    // 115 falls in there, the one at 105 just below.
    EXPECT_EQ(window->contentView()->hitTest(P(50, 115)), top);
    EXPECT_EQ(window->contentView()->hitTest(P(50, 105)), outer);
    // A point outside the outer view but inside the content view gives the content view itself,
    // not nil.
    EXPECT_EQ(window->contentView()->hitTest(P(10, 10)), window->contentView());
    // Passing nil as the view means window coordinates. In x this gives 25 - 20 = 5, in y 119 -
    // 110 = 9.
    NSPoint local = top->convertPointFromView(P(25, 119), nil);
    EXPECT_DOUBLE_EQ(local.x, 5);
    EXPECT_DOUBLE_EQ(local.y, 9); // top is not flipped: its bottom edge lies at window y 110
    NSPoint back = top->convertPointToView(local, nil);
    EXPECT_DOUBLE_EQ(back.x, 25);
    EXPECT_DOUBLE_EQ(back.y, 119);
    top->setHidden(YES);
    // A hidden view is skipped, so the same point now finds the view behind it.
    EXPECT_EQ(window->contentView()->hitTest(P(50, 115)), outer);
}

TEST_F(EventRouting, PointerLocationOutsideTheEventStreamIsTheLastInjectedOne)
{
    TkEventDriver user(window);
    user.moveTo(P(33, 44));
    NSPoint p = window->mouseLocationOutsideOfEventStream();
    EXPECT_DOUBLE_EQ(p.x, 33);
    EXPECT_DOUBLE_EQ(p.y, 44);
}

// Needs no window. The count belongs to the whole process, so the test expects zero at the start
// and has to leave zero behind.
TEST(Cursor, HideAndUnhideCount)
{
    EXPECT_EQ(NSCursor::hideCount(), 0);
    NSCursor::hide();
    NSCursor::hide();
    NSCursor::unhide();
    EXPECT_EQ(NSCursor::hideCount(), 1);
    NSCursor::unhide();
    NSCursor::unhide(); // more unhides than hides do not go below zero
    EXPECT_EQ(NSCursor::hideCount(), 0);
    NSCursor::hide();
    // The extra unhide isn't kept as a debt: a single hide counts at once.
    EXPECT_EQ(NSCursor::hideCount(), 1);
    NSCursor::unhide();
}

TEST_F(EventRouting, BoundsOriginAndScaleEnterEveryConversion)
{
    RecordingView* v = add("scaled", R(10, 10, 100, 50));
    v->setBounds(R(0, 0, 200, 100)); // two units per point
    // The far corner of the bounds: 200 / 2 + 10 = 110 and 100 / 2 + 10 = 60, which is the far
    // corner of the frame.
    NSPoint far = v->convertPointToView(P(200, 100), nil);
    EXPECT_DOUBLE_EQ(far.x, 110);
    EXPECT_DOUBLE_EQ(far.y, 60);
    // Moving the bounds origin changes the numbers inside the view, not its place in the window:
    // (-20, 40) now names the corner at (10, 10).
    v->setBoundsOrigin(P(-20, 40));
    NSPoint origin = v->convertPointToView(P(-20, 40), nil);
    EXPECT_DOUBLE_EQ(origin.x, 10);
    EXPECT_DOUBLE_EQ(origin.y, 10);
    // The window rectangle is exactly the view's frame, so it must come back as the bounds: 50 ×
    // 25 points in area become 100 × 50 units when doubled.
    NSRect r = v->convertRectFromView(R(10, 10, 50, 25), nil);
    EXPECT_TRUE(NSEqualRects(r, R(-20, 40, 100, 50)));
    // A view in a flipped, scaled superview still hits where it shows.
    v->flipped = true;
    RecordingView* child = add("child", R(-20, 40, 20, 20), v); // the top left 10 × 10 points
    // The superview covers window y 10 to 60, so the child shows at x 10 to 20 and y 50 to 60. The
    // second point, at y 45, is below it.
    EXPECT_EQ(window->contentView()->hitTest(P(15, 55)), child);
    EXPECT_EQ(window->contentView()->hitTest(P(15, 45)), v);
    // Frame changes keep the bounds scale.
    v->setFrameSize(NSMakeSize(50, 25));
    // Two units per point still hold after the resize, so 50 × 25 points give 100 × 50 units.
    EXPECT_DOUBLE_EQ(v->bounds().size.width, 100);
    EXPECT_DOUBLE_EQ(v->bounds().size.height, 50);
}

TEST_F(EventRouting, ReplaceSubviewKeepsThePlaceInTheOrder)
{
    RecordingView* a = add("A", R(0, 0, 50, 50));
    RecordingView* b = add("B", R(0, 0, 50, 50));
    RecordingView* c = RecordingView::make("C", R(0, 0, 50, 50));
    // The content view drops its reference when A is replaced, but the checks below still ask A
    // for its superview and window.
    a->retain();
    window->contentView()->replaceSubview(a, c);
    c->release();
    const auto& list = window->contentView()->subviewList();
    ASSERT_EQ(list.size(), 2u);
    // The newcomer takes index 0, where A was, instead of going to the end. The frames are all
    // equal, so only the list can show this.
    EXPECT_EQ(list[0], c);
    EXPECT_EQ(list[1], b);
    EXPECT_EQ(a->superview(), nil);
    EXPECT_EQ(a->window(), nil);
    a->release();
}
