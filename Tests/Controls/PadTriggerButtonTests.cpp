// The pad trigger button through synthetic events on a headless window: presses and
// releases in pairs with the velocity of the click's height, the modifier clicks and
// the delegate's messages (and the exceptions for a missing one), the flash steps, the
// help text, and the pad drag from one button to another through the editor's own
// pasteboard type.
#include "TaVo_GUIStyle.h"
#include "TaVo_PadTriggerButton.h"

#include "support/ButtonWindow.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

TaVo_GUIStyle* Style() { return TaVo_GUIStyle::sharedStyle(); }

using Messages = std::vector<std::string>;

// What the receiver reads: a press with its velocity, or a release.
std::string Report(id sender)
{
    auto* pad = static_cast<TaVo_PadTriggerButton*>(sender);
    if (!pad->noteOnAction()) return "release";
    char text[32];
    std::snprintf(text, sizeof text, "press %.4f", pad->velocity());
    return text;
}

std::string Press(double velocity)
{
    char text[32];
    std::snprintf(text, sizeof text, "press %.4f", velocity);
    return text;
}

class PadTriggerButton : public ButtonWindowTest {
protected:
    void SetUp() override
    {
        ButtonWindowTest::SetUp();
        NSApp->discardEventsMatchingMask(NSAnyEventMask, nil);
        log->note = Report;
        pad = make<TaVo_PadTriggerButton>(NSMakeRect(10, 10, 60, 60));
        pad->setDelegate(delegate);
        pad->setPadID(1);
        other = make<TaVo_PadTriggerButton>(NSMakeRect(110, 10, 60, 60));
        otherDelegate = DelegateLog::allocInit();
        other->setDelegate(otherDelegate);
        other->setPadID(2);
    }
    void TearDown() override
    {
        ButtonWindowTest::TearDown();
        otherDelegate->release();
        EXPECT_EQ(NSCursor::hideCount(), 0) << "the pointer shows again";
    }
    // What the user does once a drag has begun: the drag reads it.
    void queue(NSEventType type, NSPoint point, NSUInteger modifiers = 0)
    {
        NSApp->postEvent(NSEvent::mouseEventWithType(type, point, modifiers, 5.0, window->windowNumber(), nil, 0, 1, 1),
                         NO);
    }
    // Drags from the pad's middle to the other pad's and lets go there.
    void dragOntoOther(NSUInteger modifiers = 0)
    {
        queue(NSLeftMouseDragged, in(other, 20, 30), modifiers);
        queue(NSLeftMouseDragged, in(other, 30, 30), modifiers);
        queue(NSLeftMouseUp, in(other, 30, 30), modifiers);
        TkEventDriver user(window);
        user.mouseDown(in(pad, 30, 30), modifiers);
        user.dragTo(in(pad, 30, 0), modifiers); // 30 points up: the drag starts
    }

    TaVo_PadTriggerButton* pad = nil;
    TaVo_PadTriggerButton* other = nil;
    DelegateLog* otherDelegate = nil;
};

TEST_F(PadTriggerButton, AClickSendsAPressWithTheVelocityOfItsHeightAndThenARelease)
{
    // The view is flipped: y 0 is the top edge.
    const std::pair<double, double> clicks[] = {{0, 1.0}, {15, std::sqrt(0.75)}, {30, std::sqrt(0.5)},
                                                {59.5, std::sqrt(0.5 / 60)}};
    Messages expected;
    for (const auto& [y, velocity] : clicks) {
        TkEventDriver user(window);
        user.mouseDown(in(pad, 20, y));
        EXPECT_EQ(pad->integerValue(), 1) << "one press not yet released";
        user.mouseUp(in(pad, 20, y));
        EXPECT_EQ(pad->integerValue(), 0);
        expected.push_back(Press(velocity));
        expected.push_back("release");
    }
    EXPECT_EQ(log->notes, expected);
    EXPECT_EQ(log->codes, std::vector<AutomationGesture>(expected.size(), 0));
    EXPECT_EQ(window->firstResponder(), pad);
    EXPECT_TRUE(delegate->messages.empty());
    // A control-click is a plain click.
    TkEventDriver(window).click(in(pad, 20, 0), NSControlKeyMask);
    EXPECT_EQ(log->notes.size(), expected.size() + 2);
}

TEST_F(PadTriggerButton, TheVelocityIsHeldToThePadWhateverItsFrameBecame)
{
    // The height is the one the pad was made with; a pad grown since, clicked below
    // that height, reports the bottom edge's 0 instead of the root of a negative.
    pad->setFrameSize(NSMakeSize(60, 120));
    TkEventDriver(window).click(in(pad, 20, 100));
    EXPECT_EQ(log->notes.front(), Press(0));
    auto* flat = make<TaVo_PadTriggerButton>(NSMakeRect(10, 150, 60, 0));
    flat->setFrameSize(NSMakeSize(60, 20));
    log->notes.clear();
    TkEventDriver(window).click(in(flat, 20, 10));
    EXPECT_EQ(log->notes.front(), Press(1)) << "a pad made without height: full velocity";
}

TEST_F(PadTriggerButton, TheNoteVelocityOfAPressIsAlwaysAPlayableMIDIVelocity)
{
    struct Case {
        float velocity;
        SInt32 maximum;
        SInt32 note;
    };
    const Case cases[] = {{1.0f, 127, 127},  {0.0f, 127, 1},   {0.5f, 127, 63}, {1.0f, 200, 127},
                          {0.5f, 0, 1},      {0.75f, 100, 75}, {1.0f, -5, 1},   {0.008f, 127, 1},
                          {std::numeric_limits<float>::quiet_NaN(), 127, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(TaVo_PadTriggerButton::noteVelocity(c.velocity, c.maximum), c.note) << c.velocity << " " << c.maximum;
}

TEST_F(PadTriggerButton, ModifierClicksGoToTheDelegateAndSendNoPressNorRelease)
{
    struct Case {
        NSUInteger modifiers;
        const char* message;
    };
    const Case cases[] = {{NSShiftKeyMask, "padTriggerShiftClick"},
                          {NSShiftKeyMask | NSAlternateKeyMask, "padTriggerShiftAlternateClick"},
                          {NSCommandKeyMask, "padTriggerCommandClick"},
                          {NSCommandKeyMask | NSShiftKeyMask, "padTriggerShiftClick"}};
    Messages expected;
    for (const Case& c : cases) {
        TkEventDriver(window).click(in(pad, 20, 20), c.modifiers);
        expected.push_back(c.message);
    }
    EXPECT_EQ(delegate->messages, expected);
    EXPECT_TRUE(log->notes.empty()) << "no stray release for a press that never went out";
    EXPECT_EQ(pad->integerValue(), 0);
}

TEST_F(PadTriggerButton, WithoutTheDelegatesMessageAModifierClickRaisesAndChangesNothing)
{
    auto* mainPad = make<TaVo_PadTriggerButton>(NSMakeRect(10, 100, 60, 60)); // the main view's: no delegate
    NSObject* lacking = NSObject::allocInit();
    pad->setDelegate(lacking);
    TkEventDriver user(window);
    for (TaVo_PadTriggerButton* button : {mainPad, pad}) {
        user.click(in(button, 20, 20), NSShiftKeyMask);
        user.click(in(button, 20, 20), NSShiftKeyMask | NSAlternateKeyMask);
        user.click(in(button, 20, 20), NSCommandKeyMask);
        EXPECT_EQ(window->firstResponder(), button);
    }
    const Messages reasons = {"Delegate doesn't respond to padTriggerShiftClick",
                              "Delegate doesn't respond to padTriggerShiftAlternateClick",
                              "Delegate doesn't respond to padTriggerCommandClick"};
    Messages twice = reasons;
    twice.insert(twice.end(), reasons.begin(), reasons.end());
    EXPECT_EQ(ContainedExceptions(), twice);
    EXPECT_TRUE(log->notes.empty());
    // A plain click needs no delegate.
    user.click(in(mainPad, 20, 0));
    EXPECT_EQ(log->notes, (Messages{Press(1), "release"}));
    lacking->release();
}

TEST_F(PadTriggerButton, ACountedPressNeverGoesBelowNothing)
{
    pad->decrementIntegerValue();
    EXPECT_EQ(pad->integerValue(), 0);
    pad->incrementIntegerValue();
    pad->incrementIntegerValue();
    pad->decrementIntegerValue();
    EXPECT_EQ(pad->integerValue(), 1);
}

// The pad's middle: the flash colour (or the pad colour) under the pad gradient, which
// runs from its start at the top of the flipped pad to its end at the bottom.
RGBA PadPixel(double level, double y)
{
    const RGBA fill = level > 0 ? RGBA{0.75, 0.75, 0.77, 0.32 * level} : ColourOf(Style()->padColor());
    const RGBA start = {0, 0, 0, 0.1}, end = {0.1, 0.1, 0.1, 0.25};
    const double t = y / 60;
    RGBA g{};
    for (int i = 0; i < 4; ++i) g[i] = start[i] + (end[i] - start[i]) * t;
    return Over(g, Over(fill));
}

TEST_F(PadTriggerButton, ATriggerFlashesAtOneThenSixTenthsThenALittleAndThenRests)
{
    const double y = 30.5;
    auto poll = [&](NSInteger flag, double level) {
        window->display();
        pad->setIntegerValue(flag);
        const bool asked = pad->needsDisplay();
        EXPECT_TRUE(PixelNear(pixel(pad, 8.5, y), PadPixel(level, y))) << flag << " " << level;
        return asked;
    };
    EXPECT_TRUE(poll(1, 1.0));
    EXPECT_EQ(pad->integerValue(), 1);
    EXPECT_TRUE(poll(0, 0.6));
    EXPECT_EQ(pad->integerValue(), 0);
    EXPECT_TRUE(poll(0, 0.36));
    EXPECT_TRUE(poll(0, 0));
    EXPECT_FALSE(poll(0, 0)) << "dark: no more redraws";
    EXPECT_TRUE(poll(1, 1.0));
    EXPECT_TRUE(poll(0, 0.6));
    EXPECT_TRUE(poll(1, 1.0)) << "a trigger during the flash starts it again";
    EXPECT_FALSE(poll(1, 1.0)) << "a trigger while fully lit: nothing new to draw";
    EXPECT_TRUE(poll(0, 0.6));
    EXPECT_TRUE(log->notes.empty());
}

// The rows of the pad where text shows: pixels lighter than the same pad without it.
class HelpText : public PadTriggerButton {
protected:
    void SetUp() override
    {
        PadTriggerButton::SetUp();
        window->display();
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) plain.push_back(at(x, y));
    }
    std::uint32_t at(int x, int y) { return window->pixelAtPoint(in(pad, x + 0.5, y + 0.5)); }
    std::vector<int> textRows()
    {
        window->display();
        std::vector<int> rows;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                if ((at(x, y) & 0xFF) > (plain[static_cast<std::size_t>(y * 60 + x)] & 0xFF) + 8) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    }
    double middle()
    {
        const std::vector<int> rows = textRows();
        return rows.empty() ? -1 : (rows.front() + rows.back()) / 2.0;
    }
    std::vector<std::uint32_t> plain;
};

TEST_F(HelpText, ShowsANameAboveAValue)
{
    // Centred a quarter plus a ninth of the height below the top (15 + 6), and half
    // plus a ninth (30 + 6).
    pad->setHelpLabel("tuning"_ns, nil);
    EXPECT_NEAR(middle(), 21, 3);
    pad->setHelpLabel(""_ns, "+3.00 st"_ns);
    EXPECT_NEAR(middle(), 36, 3);
    pad->setHelpLabel("volume"_ns, "-6.0 dB"_ns);
    EXPECT_FALSE(textRows().empty());
    pad->clearHelpLabel();
    EXPECT_TRUE(textRows().empty());
    // A click clears nothing itself: the receivers do.
    pad->setHelpLabel("pan"_ns, nil);
    TkEventDriver(window).click(in(pad, 30, 30));
    EXPECT_FALSE(textRows().empty());
}

TEST_F(PadTriggerButton, SmallMovementsKeepThePress)
{
    TkEventDriver user(window);
    user.mouseDown(in(pad, 10, 10));
    user.dragTo(in(pad, 10 + 20.9, 10 + 21.9)); // 20 and 21 whole points: 29
    user.dragTo(in(pad, 10, 10 + 29.9));
    user.mouseUp(in(pad, 10, 39));
    EXPECT_EQ(log->notes.size(), 2u);
    EXPECT_EQ(log->notes.back(), "release");
    EXPECT_TRUE(delegate->messages.empty());
    EXPECT_TRUE(otherDelegate->messages.empty());
}

TEST_F(PadTriggerButton, DraggingAPadOntoAnotherMovesItOrWithOptionCopiesIt)
{
    dragOntoOther();
    EXPECT_EQ(log->notes, (Messages{Press(0.7071), "release"})) << "the press ends as a release before the drag";
    EXPECT_EQ(otherDelegate->messages, (Messages{"padTriggerMovePad: 1"}));
    dragOntoOther(NSAlternateKeyMask);
    EXPECT_EQ(otherDelegate->messages, (Messages{"padTriggerMovePad: 1", "padTriggerCopyPad: 1"}));
    EXPECT_TRUE(delegate->messages.empty());
    EXPECT_EQ(log->notes.size(), 4u) << "the drag took the mouse-up: no second release";
    EXPECT_EQ(pad->integerValue(), 0);
    // After a drag a click is a plain click again.
    TkEventDriver(window).click(in(pad, 30, 30));
    EXPECT_EQ(log->notes.size(), 6u);
}

TEST_F(PadTriggerButton, ADragAfterAModifierClickSendsNoRelease)
{
    queue(NSLeftMouseDragged, in(other, 30, 30));
    queue(NSLeftMouseUp, in(other, 30, 30));
    TkEventDriver user(window);
    user.mouseDown(in(pad, 30, 30), NSShiftKeyMask);
    user.dragTo(in(pad, 30, 0), NSShiftKeyMask);
    EXPECT_TRUE(log->notes.empty());
    EXPECT_EQ(delegate->messages, (Messages{"padTriggerShiftClick"}));
    EXPECT_EQ(otherDelegate->messages, (Messages{"padTriggerMovePad: 1"}));
}

TEST_F(PadTriggerButton, ADragTheToolkitRefusesToStartShowsThePointerAgain)
{
    // Outside a window no drag can run: the pointer hidden for it shows again.
    auto* loose = static_cast<TaVo_PadTriggerButton*>(TaVo_PadTriggerButton::alloc()->initWithFrame(NSMakeRect(0, 0, 60, 60)));
    log->listenTo(loose);
    auto event = [](NSEventType type, double y) {
        return NSEvent::mouseEventWithType(type, NSMakePoint(30, y), 0, 1, 0, nil, 0, 1, 1);
    };
    loose->mouseDown(event(NSLeftMouseDown, 50));
    loose->mouseDragged(event(NSLeftMouseDragged, 10));
    EXPECT_EQ(NSCursor::hideCount(), 0);
    loose->mouseUp(event(NSLeftMouseUp, 10));
    EXPECT_EQ(log->notes.size(), 2u) << "the press and its release, once";
    loose->release();
}

TEST_F(PadTriggerButton, AHoveringDropIsFramedInGreyAndTheSourceRefusesItself)
{
    // Inside the drop, the destination still shows the drag over it.
    std::uint32_t duringDrop = 0;
    otherDelegate->onMessage = [&] { duringDrop = pixel(other, 30.5, 1.5); }; // the top edge: 1 point in, 1 wide
    dragOntoOther();
    EXPECT_TRUE(PixelNear(duringDrop, RGBA{0.5, 0.5, 0.5, 1}, 3)) << "framed in grey";
    EXPECT_TRUE(PixelNear(pixel(other, 30.5, 1.5), RGBA{0, 0, 0, 1}, 3)) << "black again after the drop";
    // Dropped back onto the source: refused, no message anywhere.
    queue(NSLeftMouseDragged, in(pad, 40, 40));
    queue(NSLeftMouseUp, in(pad, 40, 40));
    TkEventDriver user(window);
    user.mouseDown(in(pad, 30, 30));
    user.dragTo(in(pad, 30, 0));
    EXPECT_TRUE(delegate->messages.empty());
    EXPECT_EQ(otherDelegate->messages.size(), 1u);
    EXPECT_TRUE(PixelNear(pixel(pad, 30.5, 1.5), RGBA{0, 0, 0, 1}, 3));
}

TEST_F(PadTriggerButton, ADropWithoutTheDelegatesMessageRaisesAndLeavesNoHighlight)
{
    NSObject* lacking = NSObject::allocInit();
    other->setDelegate(lacking);
    dragOntoOther();
    dragOntoOther(NSAlternateKeyMask);
    EXPECT_EQ(ContainedExceptions(), (Messages{"Delegate doesn't respond to padTriggerMovePad",
                                               "Delegate doesn't respond to padTriggerCopyPad"}));
    EXPECT_TRUE(PixelNear(pixel(other, 30.5, 1.5), RGBA{0, 0, 0, 1}, 3));
    lacking->release();
}

TEST_F(PadTriggerButton, OnlyPadNumbersOfTheEditorsOwnTypeArePassedOn)
{
    NSPasteboard* board = NSPasteboard::generalPasteboard();
    NSString* type = TaVo_PadTriggerButton::padPasteboardType();
    const std::pair<const char*, const char*> drops[] = {
        {"0", "padTriggerMovePad: 0"},  {"2", "padTriggerMovePad: 2"},    {"1000", "padTriggerCopyPad: 0"},
        {"1002", "padTriggerCopyPad: 2"}, {"3", nullptr},                {"999", nullptr},
        {"-1", nullptr},                {"1003", nullptr},               {"2147483647", nullptr},
        {"abc", "padTriggerMovePad: 0"}};
    for (const auto& [text, message] : drops) {
        delegate->messages.clear();
        board->declareTypes(NSArray::arrayWithObject(type), nil);
        board->setString(NSString::stringWithStdString(text), type);
        EXPECT_EQ(pad->readStringFromPasteboard(board), message != nullptr) << text;
        EXPECT_EQ(delegate->messages, message ? Messages{message} : Messages{}) << text;
    }
    // Any other application's string is no pad.
    board->declareTypes(NSArray::arrayWithObject(NSStringPboardType), nil);
    board->setString("1"_ns, NSStringPboardType);
    delegate->messages.clear();
    EXPECT_FALSE(pad->readStringFromPasteboard(board));
    EXPECT_FALSE(pad->readStringFromPasteboard(nil));
    EXPECT_TRUE(delegate->messages.empty());
    // A drag writes its pad that way.
    pad->writeStringToPasteboard(board);
    EXPECT_TRUE(board->stringForType(type)->isEqualToString("1"_ns));
    EXPECT_EQ(board->stringForType(NSStringPboardType), nil);
}

} // namespace
