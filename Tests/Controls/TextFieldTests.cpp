// The text fields and labels through synthetic events on a headless window: the name
// field made from an interface file with its styled cell, the keys that end its edit
// and only its own, the cell's look and the shared field editor, the control label's
// inactive colour, and the filtering field's limits.
#include "PV_FilteringTextField.h"
#include "TaVo_ControlLabel.h"
#include "TaVo_KeyCodes.h"
#include "TaVo_MIDINoteField.h"
#include "TaVo_TextField.h"
#include "TaVo_TextFieldCell.h"

#include "support/ControlNib.h"
#include "support/ControlWindow.h"
#include "support/PixelCanvas.h"
#include "support/Pixels.h"

namespace {

// Virtual key codes needed besides those for Return, Enter and Tab. A key such as End is known by
// its code alone, so it can be sent without characters.
constexpr unsigned short kKeyCodeBackspace = 51;
constexpr unsigned short kKeyCodeEnd = 119;

// Notes the actions and the end-of-edit notifications of the fields.
class FieldRecorder : public NSSubclass<FieldRecorder, NSObject> {
public:
    // The fields reach the recorder by selector: setAction names "edited:", and the delegate
    // message arrives as "controlTextDidEndEditing:". The strings must keep these spellings,
    // colons included.
    static NSClassTable<FieldRecorder> classTable()
    {
        return {.methods = {{"edited:", &FieldRecorder::edited},
                            {"controlTextDidEndEditing:", &FieldRecorder::controlTextDidEndEditing}}};
    }
    // The sender must be an NSControl, since the cast is used unchecked. The text is copied at the
    // moment of the action, so later typing does not alter what was recorded.
    void edited(id sender) { actions.push_back(dynamic_cast<NSControl*>(sender)->stringValue()->stdString()); }
    // Counts only fields that have the recorder as their delegate; a field given just a target and
    // an action adds to actions alone.
    void controlTextDidEndEditing(id) { ++ended; }
    std::vector<std::string> actions;
    int ended = 0;
};

// Gives each test a window holding one styled name field, with a recorder as its target and its
// delegate.
class TextFields : public ControlWindowTest {
protected:
    // The order matters: the window must exist before a field can be added, and the recorder
    // before nameField hands it to the field.
    void SetUp() override
    {
        ControlWindowTest::SetUp();
        fields = FieldRecorder::allocInit();
        name = nameField(NSMakeRect(20, 150, 100, 18), "Kit 1");
        TkEventDriver::runLoop();
    }
    void TearDown() override
    {
        fields->release();
        ControlWindowTest::TearDown();
    }
    // A kit or pad name field as its interface file makes it, in the window.
    TaVo_TextField* nameField(NSRect frame, const char* text)
    {
        // The frame goes through int, so fractions are dropped, and the text is pasted into the
        // XML unescaped: it must not contain characters such as & or <. The cellClass entry asks
        // for the styled cell.
        auto* field = ControlFromInterfaceFile<TaVo_TextField>(
            "TaVo_TextField",
            FrameSetting(static_cast<int>(frame.origin.x), static_cast<int>(frame.origin.y),
                         static_cast<int>(frame.size.width), static_cast<int>(frame.size.height)) +
                "<key>cellClass</key><string>TaVo_TextFieldCell</string>"
                "<key>sendsActionOnEndEditing</key><true/><key>stringValue</key><string>" +
                text + "</string>");
        // An EXPECT, because an ASSERT can only be used in a function returning void.
        EXPECT_NE(field, nil);
        window->contentView()->addSubview(field);
        // The content view now holds the field, and the returned pointer is good only while the
        // field stays there.
        field->release();
        field->setTarget(fields);
        field->setAction(sel("edited:"));
        field->setDelegate(fields);
        return field;
    }
    // The frame is in the superview's coordinates, which serve as window coordinates only for
    // direct subviews of the content view. The name field at (20, 150), 100 by 18, gives (70,
    // 159).
    NSPoint centre(NSView* view) const
    {
        const NSRect frame = view->frame();
        return NSMakePoint(frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2);
    }
    // Sends one key event per char with key code 0, leaving the characters to carry the text. A
    // filter therefore judges each character separately, and only single-byte characters can be
    // typed.
    void type(const std::string& text)
    {
        TkEventDriver user(window);
        for (char c : text) user.typeKey(0, std::string(1, c));
    }
    void key(unsigned short code, const char* characters = "", NSUInteger flags = 0)
    {
        TkEventDriver(window).typeKey(code, characters, flags);
    }
    // NO asks for the editor without creating it, so this is nil until some field in the window
    // has been edited.
    NSTextView* editor() const { return dynamic_cast<NSTextView*>(window->fieldEditor(NO, nil)); }

    FieldRecorder* fields = nullptr;
    TaVo_TextField* name = nullptr;
};

TEST_F(TextFields, TheNameFieldTakesItsLookAndItsCellFromItsInterfaceFile)
{
    TaVo_GUIStyle* style = TaVo_GUIStyle::sharedStyle();
    EXPECT_NE(dynamic_cast<TaVo_TextFieldCell*>(name->cell()), nil);
    // Compared as pointers: the field must hold the shared style's own colour objects, not equal
    // copies.
    EXPECT_EQ(name->textColor(), style->labelColor());
    EXPECT_EQ(name->backgroundColor(), style->controlFillColor());
    EXPECT_EQ(name->stringValue()->stdString(), "Kit 1");
    EXPECT_FALSE(name->isFlipped());
}

TEST_F(TextFields, ReturnEnterAndTabEndTheEditOfTheFieldBeingEdited)
{
    // Return and Enter send the same character, so only the key code tells them apart.
    const std::pair<unsigned short, const char*> keys[] = {
        {kKeyCodeReturn, "\r"}, {kKeyCodeEnter, "\r"}, {kKeyCodeTab, "\t"}};
    int round = 0;
    for (const auto& [code, characters] : keys) {
        TkEventDriver(window).click(centre(name));
        ASSERT_NE(name->currentEditor(), nil) << code;
        // Command-A selects everything, so that the second round's "Snare 2" does not land inside
        // the "Snare 1" left by the first.
        key(0, "a", NSCommandKeyMask);
        type("Snare " + std::to_string(++round)); // replaces the selected text
        key(code, characters);
        EXPECT_EQ(name->currentEditor(), nil) << code;
        // The keyboard focus must leave the field too, not just its editor.
        EXPECT_NE(window->firstResponder(), name) << code;
        EXPECT_EQ(name->stringValue()->stdString(), "Snare " + std::to_string(round)) << code;
        // Exactly one action per round: a key that sent one for itself and another for the end of
        // the edit would give two. It is an ASSERT because back() needs an entry.
        ASSERT_EQ(fields->actions.size(), static_cast<std::size_t>(round));
        EXPECT_EQ(fields->actions.back(), "Snare " + std::to_string(round));
        EXPECT_EQ(fields->ended, round);
    }
}

// The window offers every key to each view first: a name field that is not being
// edited must leave Return to the view with the keyboard focus.
TEST_F(TextFields, AFieldNotBeingEditedLeavesReturnToTheFocus)
{
    auto* note = static_cast<TaVo_MIDINoteField*>(TaVo_MIDINoteField::alloc()->initWithFrame(NSMakeRect(20, 20, 36, 14)));
    window->contentView()->addSubview(note);
    note->release();
    TkEventDriver user(window);
    user.click(NSMakePoint(30, 25));
    // The second click carries a click count of 2, and the note field is in learn mode after the
    // pair.
    user.click(NSMakePoint(30, 25), 0, 2);
    ASSERT_TRUE(note->learnMode());
    key(kKeyCodeReturn, "\r");
    EXPECT_FALSE(note->learnMode()); // the note field had it
    EXPECT_EQ(name->currentEditor(), nil);
    EXPECT_TRUE(fields->actions.empty());

    // Nor may it end another field's edit its own way: a plain field ended with
    // Return sends its action as Return does.
    NSTextField* plain = NSTextField::alloc()->initWithFrame(NSMakeRect(20, 60, 100, 18));
    window->contentView()->addSubview(plain);
    plain->release();
    plain->setTarget(fields);
    plain->setAction(sel("edited:"));
    user.click(centre(plain));
    type("12");
    key(kKeyCodeReturn, "\r");
    EXPECT_EQ(plain->currentEditor(), nil);
    // The list was empty before this edit, so the one entry also shows that the name field sent
    // nothing and that the plain field did not send twice.
    EXPECT_EQ(fields->actions, (std::vector<std::string>{"12"}));
}

TEST_F(TextFields, OtherKeysTypeAsUsual)
{
    TkEventDriver(window).click(centre(name));
    // The click may put the insertion point anywhere in the name; End moves it behind the last
    // letter, so the typed text is appended. "Kit 1 (copy)" then loses its closing bracket to the
    // backspace.
    key(kKeyCodeEnd);
    type(" (copy)");
    key(kKeyCodeBackspace, "\x7f");
    EXPECT_EQ(name->stringValue()->stdString(), "Kit 1 (copy");
    EXPECT_NE(name->currentEditor(), nil);
    EXPECT_TRUE(fields->actions.empty());
}

class TextFieldDrawing : public TextFields {
protected:
    // Takes a point relative to the name field's lower left corner, (20, 150) in the window, and
    // draws whatever is pending before reading.
    std::uint32_t pixel(double x, double y)
    {
        window->displayIfNeeded();
        return window->pixelAtPoint(NSMakePoint(20 + x, 150 + y));
    }
    // Reads without drawing, so something must have displayed the window before. The point lies
    // left of and below the fields.
    std::uint32_t background() const { return window->pixelAtPoint(NSMakePoint(5, 5)); }
};

TEST_F(TextFieldDrawing, TheCellDrawsADarkRoundedFieldWithLabelColouredText)
{
    TaVo_GUIStyle* style = TaVo_GUIStyle::sharedStyle();
    const std::uint32_t fill = PixelOf(Opaque(style->controlFillColor()));
    EXPECT_TRUE(PixelNear(pixel(1, 9), fill));
    EXPECT_TRUE(PixelNear(pixel(98, 9), fill));
    EXPECT_TRUE(PixelNear(pixel(60, 1), fill));
    // Column 0 is still window and column 1 is filled: the cell draws its shape one point inside
    // the frame.
    EXPECT_TRUE(PixelNear(pixel(0, 9), background()));
    EXPECT_TRUE(PixelNear(pixel(1, 1), background(), 12)); // the rounded corner
    // The searched area is two points inside the field on each side, which keeps the edge and the
    // rounded corners from counting as ink.
    const auto ink = InkBox(window, NSMakeRect(22, 152, 96, 14), fill);
    ASSERT_TRUE(ink.has_value());
    EXPECT_LT(ink->origin.x, 30); // left aligned
    // The wide tolerance allows for thin letters whose smoothed strokes never reach the full
    // colour.
    EXPECT_TRUE(PixelNear(StrongestInk(window, *ink, fill), PixelOf(Opaque(style->labelColor())), 40));
}

TEST_F(TextFieldDrawing, WhileItsFieldEditsASelectionShowsOnBlueAndTheInsertionPointIsBlue)
{
    TaVo_GUIStyle* style = TaVo_GUIStyle::sharedStyle();
    TkEventDriver(window).click(centre(name));
    key(0, "a", NSCommandKeyMask); // the whole name selected
    window->displayIfNeeded();
    NSTextView* fieldEditor = editor();
    ASSERT_NE(fieldEditor, nil);
    // Five is the length of "Kit 1".
    EXPECT_EQ(fieldEditor->selectedRange().length, 5u);
    auto* selectedBackground =
        dynamic_cast<NSColor*>(fieldEditor->selectedTextAttributes()->objectForKey(NSBackgroundColorAttributeName));
    ASSERT_NE(selectedBackground, nil);
    EXPECT_TRUE(selectedBackground->isEqual(NSColor::blueColor()));
    EXPECT_TRUE(fieldEditor->textColorAtIndex(0)->isEqual(style->labelColor()));
    // On the screen: blue behind the selected name, the name in the label colour.
    const std::uint32_t blue = PixelOf(Opaque(NSColor::blueColor()));
    const auto ink = InkBox(window, NSMakeRect(22, 152, 96, 14), PixelOf(Opaque(style->controlFillColor())));
    ASSERT_TRUE(ink.has_value());
    // The ink box is in window coordinates and pixel wants field coordinates, hence the 20 taken
    // off. One more point steps inside the selection's left edge.
    EXPECT_TRUE(PixelNear(pixel(ink->origin.x - 20 + 1, 1), blue)); // below the letters
    // Searching again with blue as the ground separates the letters from the selection behind
    // them.
    const auto letters = InkBox(window, *ink, blue, 20);
    ASSERT_TRUE(letters.has_value());
    EXPECT_TRUE(PixelNear(StrongestInk(window, *letters, blue), PixelOf(Opaque(style->labelColor())), 40));
    // An empty selection: the insertion point in blue.
    key(kKeyCodeEnd);
    window->displayIfNeeded();
    ASSERT_NE(fieldEditor->insertionPointColor(), nil);
    EXPECT_TRUE(fieldEditor->insertionPointColor()->isEqual(NSColor::blueColor()));
    // The search starts at the right edge of the letters so that they are not taken for the
    // insertion point.
    const auto caret = InkBox(window, NSMakeRect(letters->origin.x + letters->size.width, 152, 20, 14),
                              PixelOf(Opaque(style->controlFillColor())));
    ASSERT_TRUE(caret.has_value());
    // One point wide at a fractional offset: blue spread over two pixels.
    const std::uint32_t caretInk = StrongestInk(window, *caret, PixelOf(Opaque(style->controlFillColor())));
    // Split evenly over two pixels, blue over a fill of about 14 (0.056 of 255) still gives about
    // 135 in each, so the stronger pixel passes 128. The low red excludes ink in the label colour.
    EXPECT_GT(caretInk & 0xFF, 128u);
    EXPECT_LT((caretInk >> 16) & 0xFF, 20u);
    EXPECT_LE(caret->size.width, 2);
    EXPECT_TRUE(fieldEditor->textColor()->isEqual(style->labelColor()));
    // Drawing the field leaves nothing to draw again.
    EXPECT_FALSE(fieldEditor->needsDisplay());
    EXPECT_FALSE(name->needsDisplay());
}

// A window has one field editor for all its fields: a styled cell restyles it only
// while it edits that cell's own field.
TEST_F(TextFieldDrawing, TheSharedEditorIsRestyledOnlyByTheCellOfTheFieldItEdits)
{
    NSTextField* plain = NSTextField::alloc()->initWithFrame(NSMakeRect(20, 60, 100, 18));
    window->contentView()->addSubview(plain);
    plain->release();
    // Red differs from the style's label colour, so a wrong restyling would be noticed.
    plain->setTextColor(NSColor::redColor());
    TkEventDriver(window).click(centre(plain));
    NSTextView* fieldEditor = editor();
    ASSERT_NE(fieldEditor, nil);
    key(kKeyCodeEnd);
    // Makes the styled cell draw while the shared editor is working for the plain field, the
    // moment at which it could restyle the wrong one.
    name->setNeedsDisplay(YES);
    window->displayIfNeeded();
    EXPECT_TRUE(fieldEditor->textColor()->isEqual(NSColor::redColor()));
    EXPECT_EQ(fieldEditor->insertionPointColor(), nil);
    // The ground colour is read from the plain field itself, near its right end.
    const std::uint32_t white = window->pixelAtPoint(NSMakePoint(110, 62));
    const auto ink = InkBox(window, NSMakeRect(22, 62, 96, 14), white);
    ASSERT_TRUE(ink.has_value());
    const std::uint32_t red = StrongestInk(window, *ink, white);
    // White, grey and black have equal red and blue, so a lead of more than 100 needs real red.
    EXPECT_GT((red >> 16) & 0xFF, (red & 0xFF) + 100); // still red text
}

TEST_F(TextFieldDrawing, AStyledCellDrawsBeforeAnyFieldHasEditedAndOutsideAWindow)
{
    ASSERT_EQ(editor(), nil); // no field has edited in this window yet
    EXPECT_TRUE(PixelNear(pixel(50, 9), PixelOf(Opaque(TaVo_GUIStyle::sharedStyle()->controlFillColor())), 40));
    // The content view holds the only reference, so removing the field would free it before it
    // could draw.
    name->retain();
    name->removeFromSuperview();
    PixelCanvas canvas(100, 18);
    name->drawRect(name->bounds());
    EXPECT_TRUE(PixelNear(canvas.at(50, 2), PixelOf({0.056, 0.056, 0.056, 1})));
    name->release();
}

TEST_F(TextFields, AControlLabelGreysOutAndBack)
{
    TaVo_GUIStyle* style = TaVo_GUIStyle::sharedStyle();
    auto* label = static_cast<TaVo_ControlLabel*>(TaVo_ControlLabel::alloc()->initWithFrame(NSMakeRect(20, 100, 80, 14)));
    window->contentView()->addSubview(label);
    label->release();
    label->setStringValue("Decay"_ns);
    EXPECT_EQ(label->font(), style->labelFont());
    EXPECT_EQ(label->textColor(), style->labelColor());
    EXPECT_FALSE(label->isInactive());
    // With bezel and background off, only the letters differ from the window's colour.
    label->setBezeled(NO);
    label->setDrawsBackground(NO);
    auto brightest = [&] {
        window->displayIfNeeded();
        const std::uint32_t background = window->pixelAtPoint(NSMakePoint(110, 105));
        const auto ink = InkBox(window, NSMakeRect(20, 100, 80, 14), background);
        // Without ink the result is 0, which then fails the colour comparisons below instead of
        // reading an empty optional.
        return ink ? StrongestInk(window, *ink, background) : 0u;
    };
    const std::uint32_t active = brightest();
    label->setIsInactive(YES);
    EXPECT_TRUE(label->isInactive());
    EXPECT_EQ(label->textColor(), style->genericInactiveColor());
    const std::uint32_t inactive = brightest();
    EXPECT_TRUE(PixelNear(active, PixelOf(Opaque(style->labelColor())), 30));
    EXPECT_TRUE(PixelNear(inactive, PixelOf(Opaque(style->genericInactiveColor())), 30));
    label->setIsInactive(NO);
    EXPECT_EQ(label->textColor(), style->labelColor());
    // Exact equality: going inactive and back must leave no trace in the drawn text.
    EXPECT_EQ(brightest(), active);
    // Made from an interface file, the same.
    auto* loaded = ControlFromInterfaceFile<TaVo_ControlLabel>("TaVo_ControlLabel", FrameSetting(0, 0, 60, 14));
    ASSERT_NE(loaded, nil);
    EXPECT_EQ(loaded->font(), style->labelFont());
    EXPECT_EQ(loaded->textColor(), style->labelColor());
    loaded->release();
}

class FilteringField : public TextFields {
protected:
    void SetUp() override
    {
        TextFields::SetUp();
        filtering = static_cast<PV_FilteringTextField*>(
            PV_FilteringTextField::alloc()->initWithFrame(NSMakeRect(20, 100, 60, 18)));
        window->contentView()->addSubview(filtering);
        filtering->release();
    }
    // A failed ASSERT leaves only this helper; the calling test goes on.
    void edit()
    {
        TkEventDriver(window).click(centre(filtering));
        ASSERT_NE(filtering->currentEditor(), nil);
        // The field must be its editor's delegate, as this is how it is asked about each change
        // before it happens.
        ASSERT_EQ(filtering->currentEditor()->delegate(), filtering);
    }
    std::string text() { return filtering->stringValue()->stdString(); }

    PV_FilteringTextField* filtering = nullptr;
};

TEST_F(FilteringField, DigitsUpToThreeAndAtMost127)
{
    filtering->setAcceptableCharacterSet(NSCharacterSet::decimalDigitCharacterSet());
    filtering->setMaximumLength(3);
    filtering->setMaximumValue(127);
    edit();
    type("a");
    EXPECT_EQ(text(), "");
    type("127");
    EXPECT_EQ(text(), "127");
    // Refused twice over: 1271 is too long and too large.
    type("1"); // a fourth digit
    EXPECT_EQ(text(), "127");
    key(kKeyCodeBackspace, "\x7f");
    EXPECT_EQ(text(), "12");
    // 128 has an acceptable length, so this step tests the maximum value alone.
    type("8"); // 128
    EXPECT_EQ(text(), "12");
    // The x is refused by itself and the 7 still goes in, giving 127, which equals the maximum and
    // is allowed.
    type("x7");
    EXPECT_EQ(text(), "127");
    key(kKeyCodeBackspace, "\x7f");
    key(kKeyCodeBackspace, "\x7f");
    EXPECT_EQ(text(), "1");
    key(kKeyCodeReturn, "\r");
    EXPECT_EQ(filtering->currentEditor(), nil);
    EXPECT_EQ(text(), "1");
}

TEST_F(FilteringField, WithoutLimitsEveryEditGoesThrough)
{
    edit();
    type("Any text 129!");
    EXPECT_EQ(text(), "Any text 129!");
}

TEST_F(FilteringField, ARangeOutsideTheTextIsRefused)
{
    filtering->setStringValue("12"_ns);
    // Location 2 is the end of "12", a valid place to insert. A nil replacement, next, stands for
    // a change of attributes only.
    EXPECT_TRUE(filtering->textViewShouldChangeTextInRange(nil, NSMakeRange(2, 0), "3"_ns));
    EXPECT_TRUE(filtering->textViewShouldChangeTextInRange(nil, NSMakeRange(0, 2), nil));
    EXPECT_FALSE(filtering->textViewShouldChangeTextInRange(nil, NSMakeRange(3, 0), "3"_ns));
    // Starts inside the text but would end at 6, beyond its length of 2.
    EXPECT_FALSE(filtering->textViewShouldChangeTextInRange(nil, NSMakeRange(1, 5), "3"_ns));
    filtering->setMaximumValue(50);
    EXPECT_FALSE(filtering->textViewShouldChangeTextInRange(nil, NSMakeRange(NSNotFound, 0), "3"_ns));
}

// Giving up the focus ends the edit first, so the editor may be gone by the time the
// field lets go of it as its delegate.
TEST_F(FilteringField, GivingUpTheFocusLeavesTheEditorToTheNextField)
{
    edit();
    type("7");
    TkEventDriver(window).click(centre(name));
    EXPECT_EQ(filtering->currentEditor(), nil);
    EXPECT_EQ(text(), "7");
    ASSERT_NE(name->currentEditor(), nil);
    // Both fields share one editor. If the filtering field cleared the delegate after the name
    // field had taken over, the name field would lose its editing messages.
    EXPECT_EQ(name->currentEditor()->delegate(), name);
    key(kKeyCodeReturn, "\r");
    // Focus given by code, without a click, must connect the delegate as well.
    window->makeFirstResponder(filtering);
    EXPECT_EQ(filtering->currentEditor()->delegate(), filtering);
    EXPECT_TRUE(window->makeFirstResponder(nil));
}

TEST(FieldClasses, AreFoundByNameOnceTheLibrarysClassesAreRegistered)
{
    // This test has no fixture, so it brings its own autorelease pool.
    NSAutoreleaseScope pool;
    TaVo_BundleClasses::registerAll();
    for (const char* name : {"TaVo_NumberField", "TaVo_MIDINoteField", "TaVo_TextField", "TaVo_TextFieldCell",
                             "TaVo_ControlLabel", "PV_FilteringTextField", "TaVo_FillRect", "TaVo_ImageView",
                             "TaVo_RoundRect", "TaVo_RoundRect2", "TaVo_URLLabel", "TaVo_NoTabHeader"})
        EXPECT_NE(NSClassFromString(NSString::stringWithUTF8String(name)), Nil) << name;
    auto* filtering = ControlFromInterfaceFile<PV_FilteringTextField>("PV_FilteringTextField", FrameSetting(0, 0, 60, 18));
    ASSERT_NE(filtering, nil);
    // Loaded this way the field starts without limits too, so text may be inserted at the start of
    // the empty string.
    EXPECT_TRUE(filtering->textViewShouldChangeTextInRange(nil, NSMakeRange(0, 0), "any"_ns));
    filtering->release();
}

} // namespace
