/*
 * Checks text editing in NSTextField through the window's shared field editor, an NSTextView that
 * is lent to the field with the keyboard focus. Tests start an edit by a click or by making the
 * field first responder, type through TkEventDriver, and end it by Return, Tab, a change of focus
 * or an abort. NameController is both delegate and target, and counts what it is asked and told,
 * so a test can tell these endings apart. The closing tests look at the editor itself: its
 * colours, its selection and when it asks to be redrawn.
 */
#include <AppKit/NSApplication.h>
#include <AppKit/NSColor.h>
#include <AppKit/NSFont.h>
#include <AppKit/NSStringDrawing.h>
#include <AppKit/NSTextField.h>
#include <AppKit/NSTextView.h>
#include <AppKit/NSWindow.h>
#include <AppKit/TkEventDriver.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSMutableDictionary.h>
#include <Foundation/NSNotification.h>
#include <Foundation/NSNumber.h>
#include <Foundation/NSString.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// These are key codes, not characters. typeKey takes the code and the typed text separately, and
// the tests pass 0 as the code where only the text matters.
constexpr unsigned short kReturn = 36;
constexpr unsigned short kTab = 48;
constexpr unsigned short kBackspace = 51;
constexpr unsigned short kForwardDelete = 117;
constexpr unsigned short kLeft = 123;
constexpr unsigned short kRight = 124;

// A controller as the pad strip and the main view are: the name field's delegate
// and target.
class NameController : public NSSubclass<NameController, NSObject> {
public:
    static NSClassTable<NameController> classTable()
    {
        // The action and the delegate calls arrive by selector, and this table leads each one to
        // its member function.
        return {.methods = {{"name:", &NameController::name},
                            {"control:textShouldEndEditing:", &NameController::textShouldEndEditing},
                            {"controlTextDidBeginEditing:", &NameController::controlTextDidBeginEditing},
                            {"controlTextDidChange:", &NameController::controlTextDidChange},
                            {"controlTextDidEndEditing:", &NameController::controlTextDidEndEditing}}};
    }
    // Reads the field while the action runs, so the recorded name shows that the typed text had
    // reached the field by then.
    void name(id sender) { names.push_back(static_cast<NSTextField*>(sender)->stringValue()->stdString()); }
    BOOL textShouldEndEditing(id control, id editor)
    {
        // Counted on refused attempts too, so the number is how often the field asked, not how
        // often editing ended.
        ++shouldEnd;
        // The editor must still be attached to the field while the question is asked, because the
        // answer may be to go on editing.
        EXPECT_EQ(editor, static_cast<NSTextField*>(control)->currentEditor());
        return allowEnd;
    }
    void controlTextDidBeginEditing(id) { ++began; }
    void controlTextDidChange(id) { ++changed; }
    void controlTextDidEndEditing(id notification)
    {
        auto* note = static_cast<NSNotification*>(notification);
        ended.push_back(static_cast<NSTextField*>(note->object())->stringValue()->stdString());
        // As the editor's controllers do: give up the keyboard focus (again).
        if (window) window->makeFirstResponder(window->contentView());
    }

    NSWindow* window = nil;
    bool allowEnd = true;
    int shouldEnd = 0;
    int began = 0;
    int changed = 0;
    std::vector<std::string> ended;
    std::vector<std::string> names;
};

// A field that refuses edits as a filtering field does: digits only, three at most.
class DigitsField : public NSSubclass<DigitsField, NSTextField> {
public:
    static NSClassTable<DigitsField> classTable()
    {
        return {.methods = {{"textView:shouldChangeTextInRange:replacementString:", &DigitsField::shouldChange}}};
    }
    BOOL becomeFirstResponder() override
    {
        // The editor is attached during the base class's call, so its delegate can be replaced
        // only afterwards. If the base class starts no edit, currentEditor() is nil and nothing is
        // set.
        const BOOL answer = super::becomeFirstResponder();
        if (currentEditor()) currentEditor()->setDelegate(this);
        return answer;
    }
    // Asked before the text changes, with the range to be replaced and the text to put there. NO
    // leaves the field as it was.
    BOOL shouldChange(id, NSRange range, id replacement)
    {
        const std::string text = static_cast<NSString*>(replacement)->stdString();
        // An empty replacement, as in a deletion, passes this loop without a test.
        for (char c : text)
            if (c < '0' || c > '9') return NO;
        // The length after the edit: the present text, less what is replaced, plus what comes in.
        // With "12", typing 7 gives 2 - 0 + 1 = 3 and is allowed; typing 8 after that gives 4 and
        // is refused. The lengths are unsigned, so the range must lie within the present text.
        return stringValue()->length() - range.length + static_cast<NSString*>(replacement)->length() <= 3;
    }
};

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSApplicationLoad();
        window = static_cast<NSWindow*>(NSWindow::alloc()->initWithContentRect(
            NSMakeRect(0, 0, 300, 100), NSTitledWindowMask, NSBackingStoreBuffered, NO));
        NSView* content = NSView::alloc()->initWithFrame(NSMakeRect(0, 0, 300, 100));
        window->setContentView(content);
        // The window now holds the content view, and the view will hold the field, so the creating
        // references are given up. Both live as long as the window keeps them.
        content->release();
        field = static_cast<NSTextField*>(NSTextField::alloc()->initWithFrame(NSMakeRect(10, 10, 150, 22)));
        content->addSubview(field);
        field->release();
        field->setStringValue("default"_ns);
        // The fixture owns the controller, since a control does not retain its delegate or its
        // target.
        controller = NameController::alloc();
        controller->init();
        controller->window = window;
        field->setDelegate(controller);
        field->setTarget(controller);
        field->setAction(sel("name:"));
        window->makeKeyAndOrderFront(nil);
    }
    void TearDown() override
    {
        window->close();
        // Released after the window is closed, so the field's delegate and target still exist if
        // closing sends them something.
        controller->release();
    }
    TkEventDriver user() { return TkEventDriver(window); }
    void clickField(NSTextField* f) { user().click(user().pointIn(f, NSMakePoint(4, 5))); }
    // As tabbing into a field: first responder with all its text selected.
    void edit(NSTextField* f) { window->makeFirstResponder(f); }
    // Sends one byte per key press, so the text must be ASCII. A character of several bytes has to
    // go to typeKey whole, as the UTF-16 test does.
    void type(const std::string& text)
    {
        for (char c : text) user().typeKey(0, std::string(1, c));
    }

    NSAutoreleaseScope pool;
    NSWindow* window = nil;
    NSTextField* field = nil;
    NameController* controller = nil;
};

TEST_F(TextFieldTest, AClickEditsWithTheInsertionPointWhereItHit)
{
    clickField(field);
    ASSERT_NE(field->currentEditor(), nil);
    EXPECT_EQ(window->firstResponder(), field);
    // The click is at x 4, only a point into the text, so the insertion point goes before the
    // first letter.
    EXPECT_EQ(field->currentEditor()->selectedRange(), NSMakeRange(0, 0));
    type("x");
    EXPECT_EQ(field->stringValue()->stdString(), "xdefault");

    // Further along the text the insertion point follows the measured glyphs.
    field->abortEditing();
    // The abort brought back "default", so "def" is the start of the text now in the field,
    // measured in the system font.
    NSDictionary* attributes = NSDictionary::dictionaryWithObjectForKey(NSFont::systemFontOfSize(0), NSFontAttributeName);
    const double threeLetters = NSStringDrawing::sizeWithAttributes("def"_ns, attributes).width;
    // The text starts 3 points into the field. The extra 0.4 puts the click just past the third
    // letter, nearer to that boundary than to the next one, which gives position 3.
    user().click(user().pointIn(field, NSMakePoint(1 + 2 + threeLetters + 0.4, 5)));
    ASSERT_NE(field->currentEditor(), nil);
    EXPECT_EQ(field->currentEditor()->selectedRange(), NSMakeRange(3, 0));
}

TEST_F(TextFieldTest, TypingThenReturnSendsTheActionAndEndsEditing)
{
    edit(field);
    ASSERT_NE(field->currentEditor(), nil);
    EXPECT_EQ(window->firstResponder(), field);
    EXPECT_EQ(field->currentEditor()->selectedRange(), NSMakeRange(0, 7)) << "the old name is selected";

    // The first letter replaces the selected old name and the other five are added to it, so six
    // keys make six change notifications but a single begin.
    type("Groove");
    EXPECT_EQ(field->stringValue()->stdString(), "Groove") << "the string being typed";
    // Return asks the delegate once, ends the edit and sends the action, which a change of focus
    // does not do by default.
    user().typeKey(kReturn, "\r");

    EXPECT_EQ(field->currentEditor(), nil);
    EXPECT_EQ(controller->names, (std::vector<std::string>{"Groove"}));
    EXPECT_EQ(controller->began, 1);
    EXPECT_EQ(controller->changed, 6);
    EXPECT_EQ(controller->shouldEnd, 1);
    EXPECT_EQ(controller->ended, (std::vector<std::string>{"Groove"}));
    EXPECT_NE(window->firstResponder(), field);
}

TEST_F(TextFieldTest, MakingTheContentViewFirstResponderEndsEditingOnce)
{
    edit(field);
    type("Kick");
    // The controller moves the focus again from its end notification, so this one call also covers
    // the nested one.
    window->makeFirstResponder(window->contentView());

    EXPECT_NE(window->firstResponder(), field);
    EXPECT_EQ(field->currentEditor(), nil);
    EXPECT_EQ(field->stringValue()->stdString(), "Kick");
    EXPECT_EQ(controller->shouldEnd, 1);
    EXPECT_EQ(controller->ended, (std::vector<std::string>{"Kick"})) << "once, though the delegate asked again";
    EXPECT_TRUE(controller->names.empty()) << "no action when editing ends another way than Return";

    // With this setting on the cell, a change of focus sends the action as Return does, so Snare
    // arrives although Kick did not.
    field->textFieldCell()->setSendsActionOnEndEditing(YES);
    edit(field);
    type("Snare");
    window->makeFirstResponder(window->contentView());
    EXPECT_EQ(controller->names, (std::vector<std::string>{"Snare"}));
}

TEST_F(TextFieldTest, TabEndsEditingWithoutTheAction)
{
    edit(field);
    type("Hat");
    user().typeKey(kTab, "\t");
    EXPECT_EQ(field->currentEditor(), nil);
    EXPECT_EQ(field->stringValue()->stdString(), "Hat");
    EXPECT_EQ(controller->ended.size(), 1u);
    EXPECT_TRUE(controller->names.empty());
}

TEST_F(TextFieldTest, ARefusedEndKeepsTheFieldEditing)
{
    // Refusing has to stop the change of focus as a whole: makeFirstResponder answers NO, the
    // field keeps its editor and no end is announced.
    controller->allowEnd = false;
    edit(field);
    type("x");
    EXPECT_FALSE(window->makeFirstResponder(window->contentView()));
    EXPECT_EQ(window->firstResponder(), field);
    ASSERT_NE(field->currentEditor(), nil);
    EXPECT_TRUE(controller->ended.empty());

    controller->allowEnd = true;
    // The same edit goes on after the refusal, with its text kept, and ends once the delegate
    // agrees.
    user().typeKey(kReturn, "\r");
    EXPECT_EQ(controller->ended, (std::vector<std::string>{"x"}));
}

TEST_F(TextFieldTest, EditingKeysMoveSelectAndDelete)
{
    edit(field);
    type("abc");
    // Two steps left take the insertion point from 3 to 1, and Shift with the right arrow then
    // selects the b, the range (1, 1).
    user().typeKey(kLeft, "");
    user().typeKey(kLeft, "");
    user().typeKey(kRight, "", NSShiftKeyMask);
    EXPECT_EQ(field->currentEditor()->selectedRange(), NSMakeRange(1, 1));
    type("X");
    EXPECT_EQ(field->stringValue()->stdString(), "aXc");
    // The X replaced the b and left the insertion point at 2, so Backspace removes the X before
    // it. Forward Delete then removes the c after it.
    user().typeKey(kBackspace, "\x7f");
    EXPECT_EQ(field->stringValue()->stdString(), "ac");
    user().typeKey(kForwardDelete, "");
    EXPECT_EQ(field->stringValue()->stdString(), "a");
    user().typeKey(kForwardDelete, "");
    EXPECT_EQ(field->stringValue()->stdString(), "a") << "nothing after the insertion point";
    // Command-A selects the whole text instead of typing an a, so the next letter replaces
    // everything.
    user().typeKey(0, "a", NSCommandKeyMask);
    EXPECT_EQ(field->currentEditor()->selectedRange(), NSMakeRange(0, 1));
    type("zz");
    EXPECT_EQ(field->stringValue()->stdString(), "zz");
}

TEST_F(TextFieldTest, TextCountsUTF16UnitsAndDeletesWholeCharacters)
{
    edit(field);
    user().typeKey(0, "\xC3\xA9");          // é, one unit
    user().typeKey(0, "\xF0\x9F\xA5\x81"); // a drum, two units
    NSText* editor = field->currentEditor();
    // Lengths and ranges count UTF-16 units, not bytes or characters: 1 for the é and a surrogate
    // pair for the drum make 3.
    EXPECT_EQ(editor->length(), 3u);
    EXPECT_EQ(editor->selectedRange(), NSMakeRange(3, 0));
    // One Backspace has to remove both units of the drum, as half a surrogate pair is not valid
    // text.
    user().typeKey(kBackspace, "\x7f");
    EXPECT_EQ(field->stringValue()->stdString(), "\xC3\xA9");
}

TEST_F(TextFieldTest, TheEditorsDelegateCanRefuseEdits)
{
    DigitsField* digits = static_cast<DigitsField*>(DigitsField::alloc()->initWithFrame(NSMakeRect(10, 50, 60, 22)));
    window->contentView()->addSubview(digits);
    digits->release();
    digits->setStringValue(""_ns);
    // Taking the focus runs the field's own becomeFirstResponder, which makes the field the
    // editor's delegate.
    window->makeFirstResponder(digits);
    ASSERT_NE(digits->currentEditor(), nil);
    EXPECT_EQ(digits->currentEditor()->delegate(), digits);

    // The keys arrive as separate edits, so refusing the a does not affect the 1 and the 2 around
    // it.
    type("1a2");
    EXPECT_EQ(digits->stringValue()->stdString(), "12");
    type("78");
    EXPECT_EQ(digits->stringValue()->stdString(), "127");
    // The edit replaces one character with nothing: 3 - 1 + 0 = 2, within the limit.
    user().typeKey(kBackspace, "\x7f");
    EXPECT_EQ(digits->stringValue()->stdString(), "12") << "deleting is always allowed";
}

TEST_F(TextFieldTest, ClickingAnotherFieldMovesTheEditor)
{
    NSTextField* other = static_cast<NSTextField*>(NSTextField::alloc()->initWithFrame(NSMakeRect(10, 50, 150, 22)));
    window->contentView()->addSubview(other);
    other->release();
    edit(field);
    type("One");
    // Kept for comparison: the same editor object should turn up in the other field after the
    // click.
    NSText* editor = field->currentEditor();
    // The first field's edit must end, with its text stored and its delegate told, before the
    // editor can serve the second field.
    clickField(other);
    EXPECT_EQ(field->currentEditor(), nil);
    EXPECT_EQ(other->currentEditor(), editor) << "one field editor per window";
    EXPECT_EQ(field->stringValue()->stdString(), "One");
    EXPECT_EQ(controller->ended, (std::vector<std::string>{"One"}));
}

TEST_F(TextFieldTest, AbortEditingDropsTheTypingSilently)
{
    edit(field);
    type("zzz");
    // YES says that there was an edit to drop. The delegate is neither asked nor told, and the
    // second call below answers NO because no editor is left.
    EXPECT_TRUE(field->abortEditing());
    EXPECT_EQ(field->stringValue()->stdString(), "default");
    EXPECT_EQ(controller->shouldEnd, 0);
    EXPECT_TRUE(controller->ended.empty());
    EXPECT_FALSE(field->abortEditing());
}

TEST_F(TextFieldTest, FieldsThatCannotBeEditedOrSelectedDoNotEdit)
{
    field->setEditable(NO);
    field->setSelectable(NO);
    // Tries both ways into an edit, the click and the request for focus; neither may attach an
    // editor.
    clickField(field);
    edit(field);
    EXPECT_EQ(field->currentEditor(), nil);
    EXPECT_NE(window->firstResponder(), field);
}

TEST_F(TextFieldTest, FieldEditorKeepsItsInsertionPointAndSelectionLooks)
{
    // YES makes the window's editor if there is none yet, while NO only asks for an existing one,
    // so both calls must give the same object.
    NSTextView* editor = NSTextView::fieldEditorForWindow(window, YES);
    EXPECT_EQ(NSTextView::fieldEditorForWindow(window, NO), editor);
    EXPECT_TRUE(editor->isFieldEditor());

    editor->setInsertionPointColor(NSColor::blueColor());
    EXPECT_EQ(editor->insertionPointColor(), NSColor::blueColor());
    NSMutableDictionary* attributes = NSMutableDictionary::dictionaryWithDictionary(editor->selectedTextAttributes());
    attributes->setObject(NSColor::blueColor(), NSBackgroundColorAttributeName);
    editor->setSelectedTextAttributes(attributes);
    // Changes the test's own dictionary after handing it over, which must not reach the editor.
    attributes->setObject(NSColor::redColor(), NSBackgroundColorAttributeName);
    EXPECT_EQ(editor->selectedTextAttributes()->objectForKey(NSBackgroundColorAttributeName), NSColor::blueColor())
        << "the attributes were copied";
}

TEST_F(TextFieldTest, SettingTheSameLooksAgainDoesNotRedraw)
{
    // A cell sets the editor's looks at every draw: that must not ask for another.
    edit(field);
    NSTextView* editor = NSTextView::fieldEditorForWindow(window, NO);
    editor->setInsertionPointColor(NSColor::blueColor());
    editor->setTextColor(NSColor::redColor(), NSMakeRange(0, 3));
    NSMutableDictionary* attributes = NSMutableDictionary::dictionaryWithDictionary(editor->selectedTextAttributes());
    attributes->setObject(NSColor::blueColor(), NSBackgroundColorAttributeName);
    editor->setSelectedTextAttributes(attributes);
    // Drawing clears the request left by the settings above, so a request seen later comes from
    // the calls below.
    window->display();
    ASSERT_FALSE(editor->needsDisplay());

    // The same blue, built anew from its components: the editor has to compare colours by value,
    // not by object.
    editor->setInsertionPointColor(NSColor::colorWithCalibratedRed(0, 0, 1, 1));
    editor->setTextColor(NSColor::redColor(), NSMakeRange(0, 3));
    // Again an equal copy and not the same dictionary, so the contents have to be compared.
    editor->setSelectedTextAttributes(NSDictionary::dictionaryWithDictionary(attributes));
    editor->setSelectedRange(editor->selectedRange());
    EXPECT_FALSE(editor->needsDisplay());

    // A real change, green over red on the first letter, shows that the editor does ask for a
    // redraw when there is a reason.
    editor->setTextColor(NSColor::greenColor(), NSMakeRange(0, 1));
    EXPECT_TRUE(editor->needsDisplay());
}

TEST_F(TextFieldTest, RangeColoursFollowEditsBeforeThem)
{
    edit(field);
    type("abcd");
    NSTextView* editor = NSTextView::fieldEditorForWindow(window, NO);
    // The range covers b and c; the letters outside it go on answering with the editor's general
    // text colour.
    editor->setTextColor(NSColor::redColor(), NSMakeRange(1, 2));
    EXPECT_EQ(editor->textColorAtIndex(0), editor->textColor());
    EXPECT_EQ(editor->textColorAtIndex(1), NSColor::redColor());
    editor->setSelectedRange(NSMakeRange(0, 0));
    // Two letters put in at the front make "XYabcd", so the red range moves from 1 and 2 to 3 and
    // 4, and the d at 5 stays uncoloured.
    type("XY");
    EXPECT_EQ(editor->textColorAtIndex(3), NSColor::redColor());
    EXPECT_EQ(editor->textColorAtIndex(4), NSColor::redColor());
    EXPECT_NE(editor->textColorAtIndex(5), NSColor::redColor());
    // nil takes the range's colour away again. The range reaches past the six letters of the text
    // and must be accepted all the same.
    editor->setTextColor(nil, NSMakeRange(0, 10));
    EXPECT_EQ(editor->textColorAtIndex(3), editor->textColor());
}

} // namespace
