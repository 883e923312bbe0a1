/*
 * Drives buttons, plain controls, boxes and cells inside a real window and checks what they send
 * and store. Most tests put a control into the window's content view, simulate mouse or key input
 * through TkEventDriver, and then read the control's state or the list of senders that its target
 * recorded. The rest call the control directly. Objects are reference counted by hand, so a view
 * is released once its superview holds it.
 */
#include "support/Fixture.h"

// A plain responder-chain member with one action.
class ActionView : public NSSubclass<ActionView, NSView> {
public:
    // Ties the selector name to the method; without this entry a lookup of "act:" would pass this
    // view by.
    static NSClassTable<ActionView> classTable() { return {.methods = {{"act:", &ActionView::act}}, .outlets = {}}; }
    void act(id sender) { senders.push_back(sender); }
    BOOL acceptsFirstResponder() override { return YES; }
    std::vector<id> senders;
};

class Controls : public WindowTest {
protected:
    // The superview keeps the button alive after the release, so the returned pointer is borrowed
    // and good for as long as the button stays in the window.
    NSButton* button(NSRect frame)
    {
        NSButton* b = NSButton::alloc()->initWithFrame(frame);
        window->contentView()->addSubview(b);
        b->release();
        return b;
    }
};

TEST_F(Controls, ButtonSendsItsActionWhenReleasedInsideOnly)
{
    NibController* target = NibController::allocInit();
    NSButton* b = button(R(10, 10, 80, 24));
    b->setTarget(target);
    b->setAction(sel("buttonPressed:"));
    TkEventDriver user(window);
    user.click(P(20, 20));
    ASSERT_EQ(target->senders.size(), 1u);
    EXPECT_EQ(target->senders[0], b);
    // The press starts inside, but the release at (150, 150) is outside the frame, which ends at
    // (90, 34), so no second action is sent.
    user.mouseDown(P(20, 20));
    user.dragTo(P(150, 150));
    user.mouseUp(P(150, 150));
    EXPECT_EQ(target->senders.size(), 1u);
    // Leaving and coming back before the release still clicks.
    user.mouseDown(P(20, 20));
    user.dragTo(P(150, 150));
    user.dragTo(P(21, 21));
    user.mouseUp(P(21, 21));
    EXPECT_EQ(target->senders.size(), 2u);
    // A disabled button ignores the whole click, so the count stays at 2.
    b->setEnabled(NO);
    user.click(P(20, 20));
    EXPECT_EQ(target->senders.size(), 2u);
    target->release();
}

TEST_F(Controls, SwitchButtonsFlipTheirStateOnEachClick)
{
    NSButton* b = button(R(10, 10, 80, 24));
    b->setButtonType(NSSwitchButton);
    EXPECT_EQ(b->state(), NSOffState);
    TkEventDriver user(window);
    user.click(P(20, 20));
    EXPECT_EQ(b->state(), NSOnState);
    user.click(P(20, 20));
    EXPECT_EQ(b->state(), NSOffState);
    // A button left at its default type sends its action but keeps no state, so it reads off after
    // the click.
    NSButton* push = button(R(100, 10, 80, 24));
    user.click(P(110, 20));
    EXPECT_EQ(push->state(), NSOffState);
}

TEST_F(Controls, AButtonsIntegerValueIsItsStateAndLeavesItsTitle)
{
    NSButton* b = button(R(10, 10, 80, 24));
    b->setButtonType(NSSwitchButton);
    // Set so the test can show that the integer value goes to the state and does not overwrite the
    // text.
    b->setTitle("Pitch mode"_ns);
    b->setIntegerValue(1);
    EXPECT_EQ(b->state(), NSOnState);
    EXPECT_EQ(b->integerValue(), 1);
    EXPECT_EQ(b->title()->stdString(), "Pitch mode");
    TkEventDriver user(window);
    user.click(P(20, 20));
    EXPECT_EQ(b->integerValue(), 0) << "a click flips what the value reads";
    EXPECT_EQ(b->title()->stdString(), "Pitch mode");
}

TEST_F(Controls, KeyEquivalentClicksTheButton)
{
    NibController* target = NibController::allocInit();
    NSButton* b = button(R(10, 10, 80, 24));
    b->setTarget(target);
    b->setAction(sel("buttonPressed:"));
    b->setKeyEquivalent("\r"_ns);
    TkEventDriver user(window);
    user.typeKey(36, "\r", NSCommandKeyMask); // modifiers must match
    EXPECT_TRUE(target->senders.empty());
    user.typeKey(36, "\r");
    EXPECT_EQ(target->senders.size(), 1u);
    target->release();
}

TEST_F(Controls, NilTargetActionsTravelTheResponderChainThenTheWindowDelegate)
{
    auto* holder = static_cast<ActionView*>(ActionView::alloc()->initWithFrame(R(0, 0, 200, 200)));
    window->contentView()->addSubview(holder);
    holder->release();
    // Placed inside the holder, so the chain from the button upwards meets the holder before the
    // content view and the window.
    NSButton* b = NSButton::alloc()->initWithFrame(R(10, 10, 50, 20));
    holder->addSubview(b);
    b->release();
    b->setAction(sel("act:"));
    // The search for a nil target starts at the first responder, so the button has to be that one.
    ASSERT_TRUE(window->makeFirstResponder(b));
    EXPECT_TRUE(b->sendAction(b->action(), nil));
    ASSERT_EQ(holder->senders.size(), 1u);
    EXPECT_EQ(holder->senders[0], b);

    NibController* delegate = NibController::allocInit();
    window->setDelegate(delegate);
    // The holder has no such method, so the search runs past it and past the window to the
    // delegate.
    EXPECT_TRUE(b->sendAction(sel("otherAction:"), nil));
    EXPECT_EQ(delegate->senders.size(), 1u);
    EXPECT_FALSE(b->sendAction(sel("nobodyHasThis:"), nil));
    // With no action there is nothing to send, even though a target is named.
    EXPECT_FALSE(b->sendAction(nullptr, delegate));
    // A window does not retain its delegate, so it has to be detached before the release.
    window->setDelegate(nil);
    delegate->release();
}

TEST_F(Controls, ValuesConvertBetweenNumbersAndText)
{
    NSControl* c = NSControl::alloc()->initWithFrame(R(0, 0, 10, 10));
    c->setFloatValue(0.25f);
    EXPECT_EQ(c->stringValue()->stdString(), "0.25");
    // The number at the front is read and the rest ignored; as an integer, 42.5 is cut to 42.
    c->setStringValue("42.5 dB"_ns);
    EXPECT_DOUBLE_EQ(c->doubleValue(), 42.5);
    EXPECT_EQ(c->integerValue(), 42);
    c->setIntegerValue(-3);
    EXPECT_EQ(c->intValue(), -3);
    EXPECT_EQ(c->stringValue()->stdString(), "-3");
    c->setTag(7);
    EXPECT_EQ(c->tag(), 7);
    EXPECT_TRUE(c->isEnabled());
    EXPECT_TRUE(c->cell()->isKindOf<NSActionCell>());
    c->release();
}

TEST_F(Controls, BoxSizesItsContentViewAndReleasesTheOldOne)
{
    NSBox* box = NSBox::alloc()->initWithFrame(R(0, 0, 100, 80));
    // Border, title and margins are all removed, so the content view should fill the box exactly.
    box->setBorderType(NSNoBorder);
    box->setTitlePosition(NSNoTitle);
    box->setContentViewMargins(NSMakeSize(0, 0));
    window->contentView()->addSubview(box);
    box->release();
    // Counted with the box's initial content view in place. Each replacement adds one view and has
    // to free one, so the number is the same at the end.
    NSUInteger before = NSPlatform::LiveObjectCount();
    NSView* page = NSView::alloc()->initWithFrame(R(0, 0, 10, 10));
    box->setContentView(page);
    page->release();
    EXPECT_EQ(box->contentView(), page);
    EXPECT_TRUE(NSEqualRects(page->frame(), R(0, 0, 100, 80)));
    NSView* other = NSView::alloc()->initWithFrame(R(0, 0, 10, 10));
    box->setContentView(other);
    other->release();
    EXPECT_EQ(NSPlatform::LiveObjectCount(), before); // the first page is gone, the second replaced it
    box->setBorderType(NSLineBorder);
    // The line takes one unit on each side: the origin moves to (1, 1), and 100 × 80 shrinks to 98
    // × 78.
    EXPECT_TRUE(NSEqualRects(other->frame(), R(1, 1, 98, 78)));
}

TEST_F(Controls, ACellKnowsItsControlViewBeforeItsOwnInitialiserRuns)
{
    auto* control = static_cast<GeometryControl*>(GeometryControl::alloc()->initWithFrame(R(5, 5, 70, 30)));
    auto* cell = dynamic_cast<GeometryCell*>(control->cell());
    ASSERT_NE(cell, nil);
    EXPECT_FALSE(cell->fromFile);
    // These are the control's bounds, not its frame: the origin is 0 although the control sits at
    // (5, 5). The cell could read them during its initialiser only if it was already tied to the
    // control.
    EXPECT_TRUE(NSEqualRects(cell->boundsAtInit, R(0, 0, 70, 30)));
    EXPECT_EQ(cell->controlView(), control);
    control->release();
}

TEST_F(Controls, TheToolkitsTrackingHighlightsTheCellThroughItsOwnSetter)
{
    auto* control = static_cast<GeometryControl*>(GeometryControl::alloc()->initWithFrame(R(10, 10, 50, 20)));
    window->contentView()->addSubview(control);
    control->release();
    auto* cell = static_cast<GeometryCell*>(control->cell());
    TkEventDriver user(window);
    user.mouseDown(P(20, 20));
    user.dragTo(P(150, 150)); // out: no longer highlighted
    user.dragTo(P(21, 21));
    user.mouseUp(P(21, 21));
    // One entry per change: on at the press, off when the drag leaves, on when it returns to (21,
    // 21), and off at the release.
    EXPECT_EQ(cell->highlights, (std::vector<bool>{true, false, true, false}));
}
