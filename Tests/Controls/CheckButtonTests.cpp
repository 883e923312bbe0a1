// The check button in its three looks and the up-down button through synthetic
// events on a headless window: what a click changes and sends, the inactive state,
// the option key's record, the check box that accessibility clients see, and the
// looks against the style's colours.
#include "TaVo_CheckButton.h"
#include "TaVo_CheckButtonCell.h"
#include "TaVo_GUIStyle.h"
#include "TaVo_ImageManager.h"
#include "TaVo_UpDownButton.h"

#include "support/ButtonWindow.h"

#include <string>

namespace {

TaVo_GUIStyle* Style() { return TaVo_GUIStyle::sharedStyle(); }

using Messages = std::vector<std::string>;

// Reads the modifier the last click recorded, which nothing in the editor reads.
class ProbedCheckButton : public NSSubclass<ProbedCheckButton, TaVo_CheckButton> {
public:
    // The member is read from inside a subclass, which lets the tests see it without an accessor
    // on the check button itself.
    NSInteger recordedModifier() const noexcept { return modifierKey; }
};

class CheckButton : public ButtonWindowTest {
protected:
    void SetUp() override
    {
        ButtonWindowTest::SetUp();
        // Notes the state as the receiver finds it when the action arrives, not as it was at the
        // press.
        log->note = [](id sender) { return std::to_string(static_cast<NSControl*>(sender)->integerValue()); };
        check = make<ProbedCheckButton>(NSMakeRect(20, 20, 80, 14));
    }
    // The point is the middle of the 14-point box at the left end. The modifiers default to none.
    void click(NSUInteger modifiers = 0) { TkEventDriver(window).click(in(check, 7, 7), modifiers); }

    ProbedCheckButton* check = nil;
};

TEST_F(CheckButton, ANewButtonIsATickedCheckBoxLabelledLabel)
{
    // A new button is at 1, so the first click in the tests below turns it to 0.
    EXPECT_EQ(check->integerValue(), 1);
    EXPECT_TRUE(check->buttonLabel()->isEqualToString("Label"_ns));
    EXPECT_EQ(check->buttonStyle(), 0);
    EXPECT_TRUE(check->cell()->isKindOf<TaVo_CheckButtonCell>());
}

TEST_F(CheckButton, AClickFlipsTheStateAndSends)
{
    click();
    click();
    // From 1 the two clicks give 0 and 1. Setting 2 notes nothing, and the click after it gives 1,
    // not 0, so the notes read 0, 1, 1.
    check->setIntegerValue(2);
    click();
    EXPECT_EQ(log->notes, (Messages{"0", "1", "1"}));
    EXPECT_EQ(log->codes, (std::vector<AutomationGesture>{0, 0, 0}));
    EXPECT_EQ(window->firstResponder(), check);
    // Setting the state sends nothing.
    check->setIntegerValue(0);
    EXPECT_EQ(log->notes.size(), 3u);
}

TEST_F(CheckButton, TheOptionKeyIsRecordedAndTogglesLikeAPlainClick)
{
    click(NSAlternateKeyMask);
    EXPECT_EQ(check->recordedModifier(), 4);
    EXPECT_EQ(check->integerValue(), 0);
    // A second click with another modifier shows that the record is rewritten by each click: the 4
    // left by the option key goes back to 0.
    click(NSCommandKeyMask);
    EXPECT_EQ(check->recordedModifier(), 0);
    EXPECT_EQ(check->integerValue(), 1);
}

TEST_F(CheckButton, AnInactiveButtonChangesNothingAndSendsNothing)
{
    // Look 2 is left out because it draws nothing and has a test of its own. The button starts at
    // 1 with no modifier recorded, so both checks show that the click left no trace, not even of
    // the option key.
    for (NSInteger buttonStyle : {0, 1, 3}) {
        check->setButtonStyle(buttonStyle);
        check->setIsInactive(YES);
        click(NSAlternateKeyMask);
        EXPECT_EQ(check->integerValue(), 1);
        EXPECT_EQ(check->recordedModifier(), 0);
        EXPECT_TRUE(log->codes.empty());
    }
}

TEST_F(CheckButton, TheCheckBoxShowsItsStateBesideItsLabel)
{
    // The box is the 14-point square at the left; the label 5 points right of it.
    struct Case {
        NSInteger state;
        BOOL inactive;
        RGBA box;
    };
    // Only 1 is drawn as ticked, and 2 looks like 0. Being inactive wins over the state, so the
    // last case is grey although it holds 1.
    const Case cases[] = {{1, NO, ColourOf(Style()->targetOnColor())},
                          {0, NO, Over(ColourOf(Style()->targetOffColor()))},
                          {2, NO, Over(ColourOf(Style()->targetOffColor()))},
                          {1, YES, ColourOf(Style()->genericInactiveColor())}};
    for (const Case& c : cases) {
        check->setIntegerValue(c.state);
        check->setIsInactive(c.inactive);
        EXPECT_TRUE(PixelNear(pixel(check, 7.5, 7.5), c.box)) << c.state << " " << c.inactive;
        EXPECT_TRUE(PixelNear(pixel(check, 0.5, 7.5), {0, 0, 0, 1})) << "framed inside in black";
        // The box ends at x 14 and the label begins at 19, so 16.5 falls in the gap.
        EXPECT_TRUE(PixelNear(pixel(check, 16.5, 7.5), kWindowGrey)) << "nothing between box and label";
    }
    // The label: the darkest pixel right of the box in the label colour or the grey.
    auto darkest = [&] {
        window->display();
        // Starts at white, so anything drawn replaces it. Where there is no text, the result is
        // the window's grey.
        std::uint32_t best = 0xFFFFFFFF;
        // Scans the button's full height from x 19, where the label begins. Forcing the alpha bits
        // on makes the comparison depend on colour alone.
        for (int y = 0; y < 14; ++y)
            for (int x = 19; x < 60; ++x)
                best = std::min(best, window->pixelAtPoint(in(check, x + 0.5, y + 0.5)) | 0xFF000000u);
        return best;
    };
    check->setIsInactive(NO);
    // Thin strokes are blended with the background, so even the darkest pixel may fall short of
    // the pure colour, hence the tolerance of 24.
    EXPECT_TRUE(PixelNear(darkest(), ColourOf(Style()->labelColor()), 24));
    check->setIsInactive(YES);
    EXPECT_TRUE(PixelNear(darkest(), ColourOf(Style()->genericInactiveColor()), 24));
    check->setLabel(""_ns);
    // Setting the label marks this button for redrawing.
    EXPECT_TRUE(check->needsDisplay());
    // With no label the match must be exact, as not a single pixel may be drawn there.
    EXPECT_TRUE(PixelNear(darkest(), kWindowGrey, 0));
}

TEST_F(CheckButton, ThePowerLookShowsTheImagesAndOrangeForAnyOtherState)
{
    // Placed at y 60, above the fixture's own button, which ends at y 34, so the two do not
    // overlap.
    auto* mute = make<TaVo_CheckButton>(NSMakeRect(20, 60, 20, 20));
    mute->setButtonStyle(TaVo_CheckButton::kPowerStyle);
    auto centre = [&] { return pixel(mute, 10.5, 10.5); };
    // Read before any state is set, so this is the look of the initial 1.
    const std::uint32_t on = centre();
    mute->setIntegerValue(0);
    const std::uint32_t off = centre();
    EXPECT_NE(on, off);
    mute->setIntegerValue(1);
    mute->setIsInactive(YES);
    // The state is 1 again here, yet the pixel must equal the off image exactly: inactive hides an
    // on state.
    EXPECT_EQ(centre(), off) << "inactive shows off";
    mute->setIsInactive(NO);
    mute->setIntegerValue(2);
    EXPECT_TRUE(PixelNear(centre(), {1, 0.5, 0, 1}));
    // The orange fills the button out to its corner.
    EXPECT_TRUE(PixelNear(pixel(mute, 0.5, 0.5), {1, 0.5, 0, 1}));
    // In the check box look the same state is a faint box, and a click makes it 1.
    mute->setButtonStyle(TaVo_CheckButton::kCheckBoxStyle);
    EXPECT_TRUE(PixelNear(pixel(mute, 10.5, 10.5), Over(ColourOf(Style()->targetOffColor()))));
    // The value 2 has outlived both changes of look, and the click turns it to 1, as in the check
    // box look from the start.
    TkEventDriver(window).click(in(mute, 10, 10));
    EXPECT_EQ(mute->integerValue(), 1);
}

TEST_F(CheckButton, TheSoloLookIsAmberOnlyWhenOnAndActive)
{
    auto* solo = make<TaVo_CheckButton>(NSMakeRect(20, 60, 20, 20));
    solo->setButtonStyle(TaVo_CheckButton::kSoloStyle);
    const RGBA amber = {0.91, 0.7, 0.0, 1}, grey = ColourOf(Style()->genericInactiveColor());
    struct Case {
        NSInteger state;
        BOOL inactive;
        RGBA colour;
    };
    // Any state but 0 counts as on here, so 2 is amber, while the check box look draws the same
    // value as off. Inactive gives grey even at 1.
    for (const Case& c : {Case{1, NO, amber}, Case{2, NO, amber}, Case{0, NO, grey}, Case{1, YES, grey}}) {
        solo->setIntegerValue(c.state);
        solo->setIsInactive(c.inactive);
        // The outline 2 points in, stroked inside it 1 point wide.
        EXPECT_TRUE(PixelNear(pixel(solo, 2.5, 10.5), c.colour)) << c.state << " " << c.inactive;
        EXPECT_TRUE(PixelNear(pixel(solo, 1.5, 10.5), kWindowGrey)) << c.state;
    }
}

TEST_F(CheckButton, ALookThatDoesNotExistLeavesTheButtonBlank)
{
    // The value is accepted as given, and with it neither box, image, outline nor label is drawn.
    check->setButtonStyle(2);
    window->display();
    // Visits the full 80 by 14 points with no tolerance. The assertion ends the test at the first
    // wrong pixel instead of reporting up to 1120 of them.
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_TRUE(PixelNear(window->pixelAtPoint(in(check, x + 0.5, y + 0.5)), kWindowGrey, 0)) << x << "," << y;
    click();
    EXPECT_EQ(check->integerValue(), 0) << "it still toggles";
}

TEST_F(CheckButton, AccessibilityClientsSeeACheckBox)
{
    check->setLabel("Polyphonic"_ns);
    // Asks through the toolkit's accessibility function and not the button's own getters, so the
    // answers are those a client would get.
    auto value = [&](NSString* attribute) { return NSAccessibilityAttributeValueOfElement(check, attribute); };
    // The cast yields a null pointer if the attribute is absent or of another type, so the
    // assertion has to come before the pointer is used.
    auto* role = dynamic_cast<NSString*>(value(NSAccessibilityRoleAttribute));
    ASSERT_NE(role, nil);
    EXPECT_TRUE(role->isEqualToString(NSAccessibilityCheckBoxRole));
    auto* description = dynamic_cast<NSString*>(value(NSAccessibilityRoleDescriptionAttribute));
    ASSERT_NE(description, nil);
    EXPECT_TRUE(description->isEqualToString(NSAccessibilityRoleDescription(NSAccessibilityCheckBoxRole, nil)));
    auto* title = dynamic_cast<NSString*>(value(NSAccessibilityTitleAttribute));
    ASSERT_NE(title, nil);
    EXPECT_TRUE(title->isEqualToString("Polyphonic"_ns));
    // The value must follow the state in both directions and arrive as a number object, not as
    // text.
    for (NSInteger state : {0, 1}) {
        check->setIntegerValue(state);
        auto* number = dynamic_cast<NSNumber*>(value(NSAccessibilityValueAttribute));
        ASSERT_NE(number, nil);
        EXPECT_EQ(number->integerValue(), state);
    }
    NSArray* names = NSAccessibilityAttributeNamesOfElement(check);
    EXPECT_TRUE(names->containsObject(NSAccessibilityValueAttribute));
    EXPECT_TRUE(names->containsObject(NSAccessibilityValueDescriptionAttribute));
    EXPECT_TRUE(names->containsObject(NSAccessibilityRoleAttribute));
    // An ignored element is passed over in the hierarchy that clients see, so the attributes above
    // would be of no use to them.
    EXPECT_FALSE(NSAccessibilityIsIgnoredElement(check));
}

// ---- up-down button --------------------------------------------------------------

class UpDownButton : public ButtonWindowTest {
protected:
    void SetUp() override
    {
        ButtonWindowTest::SetUp();
        // Asks the button for its half while the action is being delivered, so the half must have
        // been recorded before the action is sent.
        log->note = [](id sender) { return std::string(static_cast<TaVo_UpDownButton*>(sender)->upClick() ? "up" : "down"); };
        stepper = make<TaVo_UpDownButton>(NSMakeRect(20, 20, 40, 20));
    }
    // Takes x in the button's own coordinates and clicks at half its height. The pointer moves
    // there first, so the button sees it arrive before the press.
    void clickAt(double x)
    {
        TkEventDriver user(window);
        user.moveTo(in(stepper, x, 10));
        user.click(in(stepper, x, 10));
    }

    TaVo_UpDownButton* stepper = nil;
};

TEST_F(UpDownButton, AClickInAHalfTellsWhichHalf)
{
    // A new button already answers up, so the first click is made in the down half, where the
    // answer has to change.
    EXPECT_TRUE(stepper->upClick());
    clickAt(19);
    // The button is 40 points wide and splits at 20. That point belongs to the right half, so 19
    // gives down and 20 gives up.
    clickAt(20);
    clickAt(2);
    clickAt(39.5);
    EXPECT_EQ(log->notes, (Messages{"down", "up", "down", "up"}));
    EXPECT_EQ(log->codes, (std::vector<AutomationGesture>{0, 0, 0, 0}));
    EXPECT_EQ(window->firstResponder(), stepper);
}

TEST_F(UpDownButton, NothingIsSentAtThePressNorForAReleaseOutside)
{
    TkEventDriver user(window);
    user.moveTo(in(stepper, 30, 10));
    user.mouseDown(in(stepper, 30, 10));
    EXPECT_TRUE(log->notes.empty());
    // The button spans x 20 to 60 and y 20 to 40 in the window, so this point is well outside it.
    user.dragTo(NSMakePoint(180, 180));
    user.mouseUp(NSMakePoint(180, 180));
    EXPECT_TRUE(log->notes.empty());
}

TEST_F(UpDownButton, AnInactiveButtonRedrawsButSendsNothing)
{
    stepper->setIsInactive(YES);
    TkEventDriver user(window);
    user.moveTo(in(stepper, 30, 10));
    // The window is drawn before the press and again before the release, so each mark for
    // redrawing is due to the one event that precedes the check.
    window->display();
    user.mouseDown(in(stepper, 30, 10));
    EXPECT_TRUE(stepper->needsDisplay());
    window->display();
    user.mouseUp(in(stepper, 30, 10));
    EXPECT_TRUE(stepper->needsDisplay());
    EXPECT_TRUE(log->notes.empty());
}

TEST_F(UpDownButton, TheArrowUnderThePointerDims)
{
    // Inside the left arrow (4, 10)-(16, 16)-(16, 4) and the right one (36, 10)-(24, 16)-(24, 4).
    const RGBA label = ColourOf(Style()->labelColor()), dim = ColourOf(Style()->genericInactiveColor());
    // One point in each arrow, mirrored about the middle: 40 - 12.5 = 27.5. Both are read each
    // time, so a change that spilled over to the other arrow would show.
    auto arrows = [&] { return std::pair{pixel(stepper, 12.5, 10.5), pixel(stepper, 27.5, 10.5)}; };
    auto expect = [&](const RGBA& left, const RGBA& right, const char* what) {
        const auto [l, r] = arrows();
        EXPECT_TRUE(PixelNear(l, left)) << what;
        EXPECT_TRUE(PixelNear(r, right)) << what;
    };
    expect(label, label, "no pointer");
    TkEventDriver user(window);
    user.moveTo(in(stepper, 8, 10));
    expect(dim, label, "over the left half");
    // The pointer crosses from one half to the other without leaving the button, so the dimming
    // has to follow movement inside it and not just entering and leaving.
    user.moveTo(in(stepper, 32, 10));
    expect(label, dim, "over the right half");
    user.moveTo(NSMakePoint(180, 180));
    expect(label, label, "gone");
    stepper->setIsInactive(YES);
    // Both arrows are dim with the pointer elsewhere, so inactive does not depend on hovering.
    expect(dim, dim, "inactive");
    // The arrows end at x 16 and begin again at 24, so 20.5 lies in the gap, where nothing is
    // drawn.
    EXPECT_TRUE(PixelNear(pixel(stepper, 20.5, 10.5), kWindowGrey)) << "between the arrows";
}

} // namespace
