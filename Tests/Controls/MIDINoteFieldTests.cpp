// The MIDI note field through synthetic events on a headless window: note names,
// drags (linked with the command key), the arrow and piano keys, learn mode and how
// it ends, the wheel, the pointer, and its drawing.
#include "TaVo_MIDINoteField.h"

#include "TaVo_KeyCodes.h"

#include "support/ControlNib.h"
#include "support/ControlWindow.h"
#include "support/Pixels.h"

#include <cmath>

namespace {

// What the main view reads inside the field's action.
struct NoteAction {
    // The note after the change, since the action is sent once the new value is in place.
    NSInteger note;
    BOOL linked;
    // Old note minus new, so a rise from 60 to 65 is -5. addLinkDeltaToNoteValue subtracts it,
    // which moves a linked field the same way.
    NSInteger delta;
};

// Stands in as the field's target and copies its state during the action. Reading later would not
// do: the link flag and delta are back at NO and 0 after a wheel step or the end of a drag.
class NoteRecorder : public NSSubclass<NoteRecorder, NSObject> {
public:
    // The name here must match the selector that is set as the field's action, or the action finds
    // no method.
    static NSClassTable<NoteRecorder> classTable() { return {.methods = {{"noteChanged:", &NoteRecorder::noteChanged}}}; }
    void noteChanged(id sender)
    {
        auto* field = dynamic_cast<TaVo_MIDINoteField*>(sender);
        actions.push_back({field->noteValue(), field->linkRanges(), field->linkDelta()});
        gestures.push_back(field->getAutomationGesture());
    }
    std::vector<NoteAction> actions;
    // Filled together with actions, but tests that clear actions leave this one alone, so the
    // indexes agree only until the first clear.
    std::vector<AutomationGesture> gestures;
};

// Notes the keys that the field hands on to the next responder.
class KeyCatcher : public NSSubclass<KeyCatcher, NSView> {
public:
    // Does not call the base class, so a key that gets this far ends here and is only recorded.
    void keyDown(NSEvent* event) override { keys.push_back(event->keyCode()); }
    std::vector<unsigned short> keys;
};

// Puts the field inside a KeyCatcher that serves as the window's content view. A key the field
// declines goes up the responder chain to the catcher, and an action goes to the recorder, so a
// test can tell which of the two happened.
class MIDINoteField : public ControlWindowTest {
protected:
    void SetUp() override
    {
        ControlWindowTest::SetUp();
        catcher = static_cast<KeyCatcher*>(KeyCatcher::alloc()->initWithFrame(NSMakeRect(0, 0, 200, 200)));
        window->setContentView(catcher);
        // The window holds its content view, so the reference from alloc is given up here and the
        // plain pointer stays usable while the window keeps the view.
        catcher->release();
        field = place(static_cast<TaVo_MIDINoteField*>(TaVo_MIDINoteField::alloc()->initWithFrame(kFrame)));
        notes = NoteRecorder::allocInit();
        field->setTarget(notes);
        field->setAction(sel("noteChanged:"));
        TkEventDriver::runLoop();
    }
    void TearDown() override
    {
        notes->release();
        ControlWindowTest::TearDown();
    }
    // A window point 8 points in from the field's left edge and y points above its bottom edge.
    // The field is 14 high, so at(5) is inside, at (48, 85), while at(300) and at(-15) are drag
    // positions beyond it.
    static NSPoint at(double y) { return NSMakePoint(kFrame.origin.x + 8, kFrame.origin.y + y); }
    static NSPoint outside() { return NSMakePoint(170, 20); }
    std::vector<NSInteger> sentNotes() const
    {
        std::vector<NSInteger> sent;
        for (const NoteAction& a : notes->actions) sent.push_back(a.note);
        return sent;
    }
    // Code and characters are given separately because the field tells arrows by their code and
    // piano keys by their character.
    void press(unsigned short code, const char* characters = "")
    {
        TkEventDriver(window).typeKey(code, characters);
    }

    static constexpr NSRect kFrame{{40, 80}, {36, 14}};
    KeyCatcher* catcher = nullptr;
    TaVo_MIDINoteField* field = nullptr;
    NoteRecorder* notes = nullptr;
};

TEST_F(MIDINoteField, StartsOnNote36WithNoTextUntilItsOwnerSetsANote)
{
    EXPECT_EQ(field->noteValue(), 36);
    EXPECT_FLOAT_EQ(field->linearValue(), 36.0f / 127);
    // The value is already 36, but the text is made only when a note is set. Setting 36 again
    // below must therefore build the text even though the number does not change.
    EXPECT_EQ(field->displayString()->length(), 0u);
    EXPECT_FALSE(field->learnMode());
    EXPECT_FALSE(field->isFlipped());
    EXPECT_TRUE(field->acceptsFirstResponder());
    field->setNoteValue(36);
    EXPECT_EQ(field->displayString()->stdString(), "C:1");
}

TEST_F(MIDINoteField, ShowsANoteAsItsNameAndOctaveOrAsThePlainNumber)
{
    // The octave is the note divided by 12, less 2, and the remainder picks the name: 61 is 5 × 12
    // + 1, so C# in octave 3. The last two entries are out of range and are held to 0 and 127.
    const std::pair<NSInteger, const char*> names[] = {{0, "C:-2"},  {11, "B:-2"}, {12, "C:-1"}, {36, "C:1"},
                                                       {61, "C#:3"}, {63, "Eb:3"}, {70, "A#:3"}, {127, "G:8"},
                                                       {-5, "C:-2"}, {200, "G:8"}};
    for (const auto& [note, name] : names) {
        field->setNoteValue(note);
        EXPECT_EQ(field->displayString()->stdString(), name) << note;
    }
    field->setNoteValue(36);
    // The text has to change at once, without a new note being set.
    field->setDisplayAbsoluteValue(YES);
    EXPECT_EQ(field->displayString()->stdString(), "36");
    field->setNoteValue(127);
    EXPECT_EQ(field->displayString()->stdString(), "127");
    field->setDisplayAbsoluteValue(NO);
    EXPECT_EQ(field->displayString()->stdString(), "G:8");
    // A linked change moves the note by the other field's change, within the bounds.
    field->setNoteValue(60);
    field->addLinkDeltaToNoteValue(-5);
    EXPECT_EQ(field->noteValue(), 65);
    // 65 - 100 is -35, which is held at 0.
    field->addLinkDeltaToNoteValue(100);
    EXPECT_EQ(field->noteValue(), 0);
}

TEST_F(MIDINoteField, TheArrowKeysMoveByANoteOrAnOctaveAndAlwaysSend)
{
    struct Case {
        NSInteger from;
        unsigned short key;
        NSInteger to;
    };
    // An octave up is taken from notes below 120 and then held to 127, so 119 lands on 127 while
    // 120 stays. An octave down needs at least 12: 12 goes to 0 and 5 stays.
    const Case cases[] = {
        {60, kKeyCodeLeftArrow, 59}, {60, kKeyCodeRightArrow, 61}, {0, kKeyCodeLeftArrow, 0},
        {127, kKeyCodeRightArrow, 127}, {127, kKeyCodeUpArrow, 127}, {119, kKeyCodeUpArrow, 127},
        {108, kKeyCodeUpArrow, 120}, {120, kKeyCodeUpArrow, 120}, {5, kKeyCodeDownArrow, 5},
        {12, kKeyCodeDownArrow, 0}, {50, kKeyCodeDownArrow, 38},
    };
    // Keys go to the first responder, so the field needs a click before any are typed.
    TkEventDriver(window).click(at(5));
    ASSERT_EQ(window->firstResponder(), field);
    for (const Case& c : cases) {
        field->setNoteValue(c.from);
        notes->actions.clear();
        press(c.key);
        EXPECT_EQ(field->noteValue(), c.to) << c.from << " key " << c.key;
        // One action for each key even where the note can't move, such as the left arrow on 0.
        ASSERT_EQ(notes->actions.size(), 1u) << c.from << " key " << c.key;
        EXPECT_EQ(notes->actions[0].note, c.to);
    }
    EXPECT_TRUE(catcher->keys.empty());
    // Keyboard edits set no gesture code.
    for (AutomationGesture code : notes->gestures) EXPECT_EQ(code, kGestureValueChange);
}

TEST_F(MIDINoteField, ThePianoKeysSendWithTheNoteUnchangedAndOtherKeysPassOn)
{
    TkEventDriver(window).click(at(5));
    field->setNoteValue(48);
    // All fourteen are sent with key code 12, so only the character can make the field accept
    // them; capitals count too.
    for (const char* key : {"q", "2", "w", "3", "e", "r", "5", "t", "6", "y", "7", "u", "Q", "U"}) press(12, key);
    // Round brackets make fourteen copies of 48; braces would make a list of the two numbers.
    EXPECT_EQ(sentNotes(), std::vector<NSInteger>(14, 48));
    EXPECT_TRUE(catcher->keys.empty());
    press(0, "a");
    press(18, "1");
    press(49, " ");
    EXPECT_EQ(notes->actions.size(), 14u);
    EXPECT_EQ(catcher->keys, (std::vector<unsigned short>{0, 18, 49}));
}

TEST_F(MIDINoteField, ADragOf256PointsSweepsTheWholeRange)
{
    field->setNoteValue(0);
    TkEventDriver user(window);
    user.mouseDown(at(2));
    EXPECT_TRUE(notes->actions.empty()); // a press sends nothing
    // 32 steps of 8 points. Each is worth 127 × 8 / 256, or 3.97 notes; cutting every step to 3
    // would end at 96, so the fractions must not be lost on the way.
    for (int dy = 8; dy <= 256; dy += 8) user.dragTo(at(2 + dy));
    EXPECT_EQ(field->noteValue(), 127);
    EXPECT_EQ(notes->actions.size(), 32u);
    // The note is already at the top, yet this drag event sends too, which is the 33rd action.
    user.dragTo(at(300));
    EXPECT_EQ(field->noteValue(), 127);
    user.mouseUp(at(300));
    EXPECT_EQ(notes->actions.size(), 33u); // and the release sends nothing either
    // Two points a note, down as well: 20 points take it down by 9 or 10 notes.
    user.mouseDown(at(5));
    user.dragTo(at(-15));
    user.mouseUp(at(-15));
    // 20 points are 9.92 notes. 127 - 9.92 is 117.08, and dropping the fraction gives 117, so the
    // fall is rounded up to 10.
    EXPECT_EQ(field->noteValue(), 127 - static_cast<NSInteger>(std::ceil(127.0 * 20 / 256)));
}

TEST_F(MIDINoteField, ACommandDragIsLinkedAndReportsEachStepsChange)
{
    field->setNoteValue(60);
    TkEventDriver user(window);
    user.mouseDown(at(5));
    // The command key on this first step makes the whole drag linked. By the sum of the plain
    // drags, the notes go 60, 69, 64, 45, with deltas of -9, 5 and 19.
    user.dragTo(at(5 + 20), NSCommandKeyMask);
    user.dragTo(at(5 + 10));             // the key let go: still the linked drag
    user.dragTo(at(5 - 30), NSCommandKeyMask);
    ASSERT_EQ(notes->actions.size(), 3u);
    NSInteger previous = 60;
    for (const NoteAction& step : notes->actions) {
        EXPECT_TRUE(step.linked);
        EXPECT_EQ(step.delta, previous - step.note);
        previous = step.note;
    }
    EXPECT_GT(notes->actions[0].note, 60);
    EXPECT_LT(notes->actions[2].note, 60);
    user.mouseUp(at(5 - 30));
    // The release clears the link state, so the plain drag that follows starts without it.
    EXPECT_FALSE(field->linkRanges());
    EXPECT_EQ(field->linkDelta(), 0);
    // A plain drag is not linked.
    notes->actions.clear();
    user.mouseDown(at(5));
    user.dragTo(at(15));
    user.mouseUp(at(15));
    ASSERT_EQ(notes->actions.size(), 1u);
    EXPECT_FALSE(notes->actions[0].linked);
}

TEST_F(MIDINoteField, ADoubleClickEntersLearnModeUntilReturnEscapeEnterAClickOrTheFocusGoes)
{
    field->setNoteValue(40);
    TkEventDriver user(window);
    // A failed ASSERT inside the lambda leaves only the lambda, not the test. The second click
    // carries a click count of 2, which is what starts learn mode.
    auto learn = [&] {
        user.click(at(5));
        user.click(at(5), 0, 2);
        ASSERT_TRUE(field->learnMode());
        ASSERT_EQ(window->firstResponder(), field);
    };
    for (unsigned short key : {kKeyCodeReturn, kKeyCodeEscape, kKeyCodeEnter}) {
        learn();
        press(key, key == kKeyCodeEscape ? "\x1b" : "\r");
        EXPECT_FALSE(field->learnMode()) << key;
        // The key gives up the focus as well as the mode, so learn() has to click the field again
        // each time.
        EXPECT_NE(window->firstResponder(), field) << key;
    }
    learn();
    user.click(at(5));
    EXPECT_FALSE(field->learnMode());
    learn();
    window->makeFirstResponder(nil);
    EXPECT_FALSE(field->learnMode());
    // None of it sent anything or changed the note.
    EXPECT_TRUE(notes->actions.empty());
    EXPECT_EQ(field->noteValue(), 40);
    EXPECT_TRUE(catcher->keys.empty());
}

// Every press records where a drag starts, a double-click's second press too.
TEST_F(MIDINoteField, ADragFromTheSecondPressOfADoubleClickDoesNotJump)
{
    field->setNoteValue(60);
    TkEventDriver user(window);
    user.click(at(1));
    // Twelve points above the first press. Measured from that first press, the drag would cover 22
    // points and reach 70 instead of 64.
    user.mouseDown(at(13), 0, 2);
    user.dragTo(at(13 + 10));
    user.mouseUp(at(13 + 10));
    ASSERT_EQ(notes->actions.size(), 1u);
    EXPECT_EQ(field->noteValue(), 60 + static_cast<NSInteger>(127.0 * 10 / 256));
}

TEST_F(MIDINoteField, AWheelStepMovesANoteAndIsLinkedOnlyForItsOwnAction)
{
    field->setNoteValue(60);
    TkEventDriver user(window);
    user.moveTo(at(5));
    user.scroll(at(5), 0, 1);
    user.scroll(at(5), 0, 2);
    user.scroll(at(5), 0, -1, NSCommandKeyMask);
    ASSERT_EQ(notes->actions.size(), 3u);
    // The step is added as whole notes: 60 + 1, then + 2, then - 1.
    EXPECT_EQ(sentNotes(), (std::vector<NSInteger>{61, 63, 62}));
    EXPECT_FALSE(notes->actions[0].linked);
    EXPECT_TRUE(notes->actions[2].linked);
    EXPECT_EQ(notes->actions[2].delta, 1); // old minus new, as a drag step reports it
    // The next action (a key) is not linked by the wheel step before it.
    EXPECT_FALSE(field->linkRanges());
    EXPECT_EQ(field->linkDelta(), 0);
    user.click(at(5));
    press(kKeyCodeRightArrow);
    EXPECT_FALSE(notes->actions.back().linked);
    EXPECT_EQ(notes->actions.back().delta, 0);
    // Clamped at the ends; leaving the field sends nothing.
    field->setNoteValue(127);
    notes->actions.clear();
    user.scroll(at(5), 0, 3);
    EXPECT_EQ(field->noteValue(), 127);
    user.moveTo(outside());
    // The one action is the wheel step at 127, sent although the note could not rise; moving out
    // adds none.
    EXPECT_EQ(notes->actions.size(), 1u);
}

TEST_F(MIDINoteField, ThePointerIsShownAgainOnlyByTheFieldThatHidIt)
{
    TkEventDriver user(window);
    user.mouseDown(at(5));
    // Hides are counted, so each one needs its own unhide before the pointer shows again.
    EXPECT_EQ(NSCursor::hideCount(), 1);
    user.mouseUp(at(5));
    EXPECT_EQ(NSCursor::hideCount(), 0);
    // Someone else hid it: the field losing the focus leaves it hidden.
    user.click(at(5));
    NSCursor::hide();
    window->makeFirstResponder(nil);
    EXPECT_EQ(NSCursor::hideCount(), 1);
    NSCursor::unhide();
    // Losing the focus during a press shows it once, and the release not again.
    NSCursor::hide();
    user.mouseDown(at(5));
    // One hide from the test and one from the field's press; losing the focus may take back only
    // the field's own.
    EXPECT_EQ(NSCursor::hideCount(), 2);
    window->makeFirstResponder(nil);
    EXPECT_EQ(NSCursor::hideCount(), 1);
    user.mouseUp(at(5));
    EXPECT_EQ(NSCursor::hideCount(), 1);
    NSCursor::unhide();
    // Taken out of the window during a press.
    user.mouseDown(at(5));
    // Removal drops the superview's reference, so this one keeps the field alive until it is added
    // again.
    field->retain();
    field->removeFromSuperview();
    // The field has to show the pointer on removal, without waiting for the release of the button.
    EXPECT_EQ(NSCursor::hideCount(), 0);
    window->contentView()->addSubview(field);
    field->release();
}

TEST_F(MIDINoteField, HoverHighlightsAsTheNumberFieldDoes)
{
    TkEventDriver user(window);
    user.moveTo(at(5));
    EXPECT_TRUE(field->isHighlighted());
    user.mouseDown(at(5));
    user.dragTo(outside());
    // While the button is down the highlight stays, even with the pointer outside; the release out
    // there ends it.
    EXPECT_TRUE(field->isHighlighted());
    user.mouseUp(outside());
    EXPECT_FALSE(field->isHighlighted());
}

TEST_F(MIDINoteField, FromAnInterfaceFileItIsSetUpFromItsFrame)
{
    auto* loaded = ControlFromInterfaceFile<TaVo_MIDINoteField>("TaVo_MIDINoteField", FrameSetting(100, 150, 30, 14));
    ASSERT_NE(loaded, nil);
    EXPECT_EQ(loaded->noteValue(), 36);
    loaded->setTarget(notes);
    loaded->setAction(sel("noteChanged:"));
    // Added beside the fixture's field, with the same recorder as target. The click at (110, 155)
    // falls within its frame, and the up arrow takes 36 to 48.
    window->contentView()->addSubview(loaded);
    loaded->release();
    TkEventDriver user(window);
    user.click(NSMakePoint(110, 155));
    press(kKeyCodeUpArrow);
    EXPECT_EQ(loaded->noteValue(), 48);
    EXPECT_EQ(sentNotes(), (std::vector<NSInteger>{48}));
}

TEST_F(MIDINoteField, DrawsItsFrameRingAndTextInTheColourOfItsMode)
{
    TaVo_GUIStyle* style = TaVo_GUIStyle::sharedStyle();
    field->setNoteValue(61);
    window->displayIfNeeded();
    // Takes points relative to the field's corner and draws pending changes first, so a sample is
    // never out of date.
    auto pixel = [&](double x, double y) {
        window->displayIfNeeded();
        return window->pixelAtPoint(NSMakePoint(kFrame.origin.x + x, kFrame.origin.y + y));
    };
    const std::uint32_t fill = PixelOf(Opaque(style->controlFillColor()));
    const std::uint32_t background = window->pixelAtPoint(NSMakePoint(5, 5));
    EXPECT_TRUE(PixelNear(pixel(1, 7), fill));
    EXPECT_TRUE(PixelNear(pixel(0, 7), background));
    EXPECT_TRUE(PixelNear(pixel(1, 1), background, 12)); // the rounded corner, barely touched
    // The text centred, in the number box colour.
    const NSRect inner = NSMakeRect(kFrame.origin.x + 2, kFrame.origin.y + 2, 32, 10);
    NSDictionary* attributes = NSDictionary::dictionaryWithObjectForKey(style->noteFieldFont(), NSFontAttributeName);
    const NSSize text = NSStringDrawing::sizeWithAttributes("C#:3"_ns, attributes);
    auto ink = InkBox(window, inner, fill);
    ASSERT_TRUE(ink.has_value());
    // The text starts at a whole point, hence the trunc; half its width is added to get the
    // centre.
    EXPECT_NEAR(ink->origin.x + ink->size.width / 2, kFrame.origin.x + std::trunc((36 - text.width) / 2) + text.width / 2,
                1.5);
    EXPECT_GE(ink->origin.y, kFrame.origin.y + std::trunc((14 - text.height) / 2) - 1);
    // Smoothed letter edges mix with the fill, so the strongest pixel is compared, and with a wide
    // tolerance.
    const std::uint32_t grey = StrongestInk(window, *ink, fill);
    EXPECT_TRUE(PixelNear(grey, PixelOf(Opaque(style->numberBoxColor())), 40));
    // In learn mode the text takes the highlight colour.
    TkEventDriver user(window);
    user.click(at(5));
    user.click(at(5), 0, 2);
    window->displayIfNeeded();
    ink = InkBox(window, inner, fill);
    ASSERT_TRUE(ink.has_value());
    const std::uint32_t blue = StrongestInk(window, *ink, fill);
    EXPECT_TRUE(PixelNear(blue, PixelOf(Opaque(style->targetOnColor())), 40));
    // Blue is the low byte and red is bits 16 to 23. The highlight has about 242 against 80, while
    // the grey number box colour has the two equal and would fail.
    EXPECT_GT(blue & 0xFF, (blue >> 16 & 0xFF) + 60);
    // Under the pointer the ring shows inside the outline.
    user.moveTo(at(5));
    EXPECT_TRUE(PixelNear(pixel(1, 7), PixelOf(Opaque(0.401, 0.406, 0.406))));
    // One point further in the fill is unchanged, so the ring is a single point wide.
    EXPECT_TRUE(PixelNear(pixel(2, 7), fill));
}

} // namespace
