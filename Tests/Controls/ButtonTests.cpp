// The on-off, power, solo, push and target buttons through synthetic events on a
// headless window: what a click changes and sends (and when), the hover look of the
// momentary buttons, and their looks in each state against the style's colours.
#include "TaVo_GUIStyle.h"
#include "TaVo_ImageManager.h"
#include "TaVo_OnOffButton.h"
#include "TaVo_PowerButton.h"
#include "TaVo_PushButton.h"
#include "TaVo_SoloButton.h"
#include "TaVo_TargetButton.h"

#include "support/ButtonWindow.h"

#include <cairo.h>

#include <string>

namespace {

TaVo_GUIStyle* Style() { return TaVo_GUIStyle::sharedStyle(); }

// Reads the state at the moment the action arrives, so the noted text also shows that the state
// had changed before the action was sent. The cast requires the sender to be a control.
std::string StateOf(id sender) { return std::to_string(static_cast<NSControl*>(sender)->integerValue()); }

class Buttons : public ButtonWindowTest {
protected:
    // The base set-up comes first, because log is used straight after it.
    void SetUp() override
    {
        ButtonWindowTest::SetUp();
        log->note = StateOf;
    }
    // In window coordinates, clear of the buttons that the tests using it create: those reach no
    // further than x 120 and y 30.
    NSPoint outside() const { return NSMakePoint(190, 190); }
};

// ---- two-state buttons -----------------------------------------------------------

TEST_F(Buttons, TwoStateButtonsFlipOnMouseDownAndSendAtOnce)
{
    // The expected states also show where each button starts: the on-off button at 0, so its first
    // click gives 1, and the power and solo buttons at 1, so theirs gives 0.
    struct Case {
        const char* name;
        NSControl* button;
        std::vector<std::string> states; // after three clicks, as the receiver reads them
    };
    // The three buttons exist together in one window, so their frames are kept apart: x 10 to 30,
    // 40 to 60 and 70 to 90.
    const Case cases[] = {
        {"on-off", make<TaVo_OnOffButton>(NSMakeRect(10, 10, 20, 12)), {"1", "0", "1"}},
        {"power", make<TaVo_PowerButton>(NSMakeRect(40, 10, 20, 20)), {"0", "1", "0"}},
        {"solo", make<TaVo_SoloButton>(NSMakeRect(70, 10, 20, 20)), {"0", "1", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The buttons share one log, so each case starts by emptying it.
        log->notes.clear();
        log->codes.clear();
        TkEventDriver user(window);
        for (int i = 0; i < 3; ++i) {
            user.mouseDown(in(c.button, 5, 5));
            // The count is checked after the press and again after the release. For the first
            // click it must be 1 both times, which pins the action to the press.
            EXPECT_EQ(log->notes.size(), static_cast<std::size_t>(i + 1)) << "sent on mouse-down";
            user.mouseUp(in(c.button, 5, 5));
            EXPECT_EQ(log->notes.size(), static_cast<std::size_t>(i + 1)) << "nothing on mouse-up";
        }
        EXPECT_EQ(log->notes, c.states);
        EXPECT_EQ(log->codes, (std::vector<AutomationGesture>{0, 0, 0})); // buttons leave the code alone
        EXPECT_EQ(window->firstResponder(), c.button);
    }
}

TEST_F(Buttons, AStateOtherThanOnOrOffFlipsToOn)
{
    auto* onOff = make<TaVo_OnOffButton>(NSMakeRect(10, 10, 20, 12));
    auto* power = make<TaVo_PowerButton>(NSMakeRect(40, 10, 20, 20));
    auto* solo = make<TaVo_SoloButton>(NSMakeRect(70, 10, 20, 20));
    // The casts give the list a single element type, which the loop needs to deduce it.
    for (NSControl* button : {static_cast<NSControl*>(onOff), static_cast<NSControl*>(power),
                              static_cast<NSControl*>(solo)}) {
        // A toggle that turned any non-zero state to 0 would fail here. The rule is that 0 becomes
        // 1, 1 becomes 0, and any other value becomes 1: 7 is stored as 7, and a click makes it 1.
        for (NSInteger odd : {2, -1, 7}) {
            button->setIntegerValue(odd);
            EXPECT_EQ(button->integerValue(), odd) << "stored unclamped";
            TkEventDriver(window).click(in(button, 5, 5));
            EXPECT_EQ(button->integerValue(), 1);
        }
    }
}

TEST_F(Buttons, AnInactiveOnOffButtonTakesTheFocusAndNothingElse)
{
    auto* other = make<TaVo_SoloButton>(NSMakeRect(70, 10, 20, 20));
    auto* lamp = make<TaVo_OnOffButton>(NSMakeRect(10, 10, 20, 12));
    // The focus is put on another button first, so that finding it on the lamp afterwards proves
    // that the click moved it.
    window->makeFirstResponder(other);
    lamp->setIsInactive(YES);
    TkEventDriver(window).click(in(lamp, 5, 5));
    EXPECT_EQ(lamp->integerValue(), 0);
    EXPECT_TRUE(log->codes.empty());
    EXPECT_EQ(window->firstResponder(), lamp);
}

TEST_F(Buttons, SettingTheStateRedrawsAndSendsNothing)
{
    auto* lamp = make<TaVo_OnOffButton>(NSMakeRect(10, 10, 20, 12));
    // Drawing first clears the redraw mark, so the mark found below can only come from setting the
    // state.
    window->display();
    lamp->setIntegerValue(1);
    EXPECT_TRUE(lamp->needsDisplay());
    EXPECT_TRUE(log->codes.empty());
}

TEST_F(Buttons, TheOnOffLampIsLitFaintOrGrey)
{
    auto* lamp = make<TaVo_OnOffButton>(NSMakeRect(10, 10, 30, 12));
    struct Case {
        NSInteger state;
        BOOL inactive;
        NSColor* colour;
    };
    // Only 1 counts as lit: 2 is drawn like 0. Being inactive outranks the state, so a lamp at 1
    // turns grey.
    const Case cases[] = {{1, NO, Style()->targetOnColor()},
                          {0, NO, Style()->targetOffColor()},
                          {2, NO, Style()->targetOffColor()},
                          {1, YES, Style()->genericInactiveColor()}};
    for (const Case& c : cases) {
        lamp->setIntegerValue(c.state);
        lamp->setIsInactive(c.inactive);
        // The point is the centre of the 30 by 12 lamp. The expected colour is blended over the
        // window's grey, because a style colour may be translucent.
        EXPECT_TRUE(PixelNear(pixel(lamp, 15, 6), Over(ColourOf(c.colour)))) << c.state << " " << c.inactive;
        // Framed inside its outline in black, one point wide; the corners are rounded.
        EXPECT_TRUE(PixelNear(pixel(lamp, 15, 0.5), {0, 0, 0, 1})) << c.state;
        EXPECT_TRUE(PixelNear(pixel(lamp, 0.5, 6), {0, 0, 0, 1})) << c.state;
        // The wide tolerance leaves room for the blended edge of the rounded corner.
        EXPECT_TRUE(PixelNear(pixel(lamp, 0.2, 0.2), kWindowGrey, 40)) << c.state;
    }
}

// The image's pixel (column, row from the top) drawn over the window's grey.
RGBA ImagePixel(NSImage* image, int column, int row)
{
    cairo_surface_t* surface = image->cairoSurface();
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Reads the pixel as one native 32-bit word with alpha in the top byte. Rows are a stride
    // apart in bytes, which may be more than the width times 4.
    const std::uint32_t argb =
        *reinterpret_cast<const std::uint32_t*>(data + row * cairo_image_surface_get_stride(surface) + column * 4);
    const double a = (argb >> 24 & 0xFF) / 255.0;
    // Cairo stores colour already multiplied by alpha, so only the grey has to be scaled, by what
    // the alpha leaves open. With alpha 0 the result is the plain grey, with alpha 1 the image's
    // own colour. One channel of the grey serves for all three.
    auto channel = [&](int shift) { return (argb >> shift & 0xFF) / 255.0 + kWindowGrey[0] * (1 - a); };
    return {channel(16), channel(8), channel(0), 1};
}

TEST_F(Buttons, ThePowerButtonShowsItsImageCentredAndOrangeForAnyOtherState)
{
    auto* power = make<TaVo_PowerButton>(NSMakeRect(10, 10, 20, 20));
    TaVo_ImageManager* images = TaVo_ImageManager::sharedImageManager();
    for (NSInteger state : {0, 1}) {
        power->setIntegerValue(state);
        NSImage* image = state ? images->powerButtonOnImage() : images->powerButtonOffImage();
        // The offsets below depend on this size: 14 points centred in 20 leave a margin of 3 on
        // each side.
        ASSERT_EQ(image->size().width, 14);
        window->display();
        // The 14-point image at (3, 3) of the 20-point button: its rows count from the top.
        for (const auto& [column, row] : {std::pair{7, 7}, std::pair{2, 6}, std::pair{10, 3}}) {
            // View coordinates run upwards and image rows downwards, hence 13 - row. Column 2, row
            // 6 is read at x 3 + 2 + 0.5 = 5.5 and y 3 + 7 + 0.5 = 10.5, where the halves aim at
            // pixel centres.
            EXPECT_TRUE(PixelNear(pixel(power, 3 + column + 0.5, 3 + (13 - row) + 0.5), ImagePixel(image, column, row)))
                << state << " " << column << "," << row;
        }
        EXPECT_TRUE(PixelNear(pixel(power, 1, 1), kWindowGrey)) << "nothing drawn around the image";
    }
    // The loop ended with state 1, so this is a pixel of the on image.
    const std::uint32_t on = pixel(power, 10.5, 10.5);
    power->setIntegerValue(0);
    EXPECT_NE(pixel(power, 10.5, 10.5), on) << "the two images differ";
    // The points are two opposite corners and the middle, so the orange must reach the corners,
    // where the images leave the window's grey.
    power->setIntegerValue(2);
    for (const auto& [x, y] : {std::pair{0.5, 0.5}, std::pair{10.0, 10.0}, std::pair{19.5, 19.5}})
        EXPECT_TRUE(PixelNear(pixel(power, x, y), {1, 0.5, 0, 1})) << x << "," << y;
}

TEST_F(Buttons, TheSoloButtonIsAmberWhenOnAndGreyWhenOff)
{
    auto* solo = make<TaVo_SoloButton>(NSMakeRect(10, 10, 20, 20));
    struct Case {
        NSInteger state;
        RGBA colour;
    };
    // Here 2 looks like on, whereas the on-off lamp draws the same value as off.
    const Case cases[] = {{0, ColourOf(Style()->genericInactiveColor())},
                          {1, {0.91, 0.7, 0.0, 1}},
                          {2, {0.91, 0.7, 0.0, 1}}};
    for (const Case& c : cases) {
        solo->setIntegerValue(c.state);
        // The outline 2 points in, stroked half a point wide inside it: half the pixel.
        RGBA half = c.colour;
        // Half coverage is expressed as half alpha. For amber, whose blue is 0, over a grey of
        // 0xEE, the expected blue is half of 238, or 119.
        half[3] = 0.5;
        EXPECT_TRUE(PixelNear(pixel(solo, 2.5, 10.5), Over(half), 4)) << c.state;
        EXPECT_TRUE(PixelNear(pixel(solo, 3.5, 10.5), kWindowGrey)) << c.state;
        // The "S" is drawn in the same colour: the most coloured pixel of the middle.
        window->display();
        // Searches the 9 by 9 points around the middle for the one farthest from the grey, summing
        // the differences of the three channels. If nothing were drawn there, strongest would stay
        // 0, a black that does not match the amber.
        std::uint32_t strongest = 0;
        int best = 0;
        for (int y = 6; y < 15; ++y)
            for (int x = 6; x < 15; ++x) {
                const std::uint32_t p = window->pixelAtPoint(in(solo, x, y));
                const int grey = 0xEE, off = std::abs(int(p >> 16 & 0xFF) - grey) + std::abs(int(p >> 8 & 0xFF) - grey) +
                                           std::abs(int(p & 0xFF) - grey);
                if (off > best) best = off, strongest = p;
            }
        // The strokes of a small letter may not cover a whole pixel, so the match is loose.
        EXPECT_TRUE(PixelNear(strongest, c.colour, 40)) << c.state;
    }
}

// ---- momentary buttons -----------------------------------------------------------

TEST_F(Buttons, MomentaryButtonsActOnAReleaseInside)
{
    auto* push = make<TaVo_PushButton>(NSMakeRect(10, 10, 60, 20));
    auto* target = make<TaVo_TargetButton>(NSMakeRect(100, 10, 20, 20));
    for (NSControl* button : {static_cast<NSControl*>(push), static_cast<NSControl*>(target)}) {
        log->codes.clear();
        TkEventDriver user(window);
        // The pointer is moved onto the button before the press, as a real one would be, so that
        // the button has seen it enter.
        user.moveTo(in(button, 5, 5));
        user.mouseDown(in(button, 5, 5));
        EXPECT_TRUE(log->codes.empty()) << "nothing at the press";
        EXPECT_EQ(window->firstResponder(), button);
        // The release is a point away from the press: it only has to be inside, not on the same
        // spot.
        user.mouseUp(in(button, 6, 6));
        EXPECT_EQ(log->codes, (std::vector<AutomationGesture>{0}));
        // Released outside: cancelled.
        user.mouseDown(in(button, 5, 5));
        user.dragTo(outside());
        user.mouseUp(outside());
        // Still the one action from the first click, so the cancelled click added none.
        EXPECT_EQ(log->codes.size(), 1u);
        // Leaving and coming back before the release: the click stands.
        user.moveTo(in(button, 5, 5));
        user.mouseDown(in(button, 5, 5));
        user.dragTo(outside());
        user.dragTo(in(button, 4, 4));
        user.mouseUp(in(button, 4, 4));
        EXPECT_EQ(log->codes.size(), 2u);
    }
}

TEST_F(Buttons, ThePushButtonIsLighterUnderThePointerAndKeepsItWhileHeldOutside)
{
    auto* push = make<TaVo_PushButton>(NSMakeRect(10, 10, 60, 20));
    push->setTitle("Close"_ns);
    const RGBA highlight = ColourOf(Style()->buttonHighlightColor());
    // Away from the title and the outline.
    auto look = [&] { return pixel(push, 4.5, 10.5); };
    // Kept as a raw pixel, so that the later checks can demand exactly the same look and not just
    // a similar one.
    const std::uint32_t idle = look();
    EXPECT_FALSE(PixelNear(idle, highlight));
    TkEventDriver user(window);
    user.moveTo(in(push, 30, 10));
    EXPECT_TRUE(PixelNear(look(), highlight));
    user.mouseDown(in(push, 30, 10));
    // While the button is held, leaving it does not clear the highlight. The release outside does,
    // and so does leaving without a press, as the last lines show.
    user.dragTo(outside());
    EXPECT_TRUE(PixelNear(look(), highlight)) << "held outside";
    user.mouseUp(outside());
    EXPECT_EQ(look(), idle) << "released outside: the hover look goes";
    user.moveTo(in(push, 30, 10));
    user.moveTo(outside());
    EXPECT_EQ(look(), idle);
}

TEST_F(Buttons, ThePushButtonIsTheMenuColourUnderTheButtonGradient)
{
    auto* push = make<TaVo_PushButton>(NSMakeRect(10, 10, 60, 20));
    // With no title, the column at x 30.5, the middle of the button, shows only the background.
    push->setTitle(""_ns);
    // The gradient runs from its start at the bottom (y 0) to its end at the top.
    const RGBA menu = ColourOf(Style()->menuColor());
    // Red, green, blue and alpha: the gradient begins as a fully transparent grey and ends as a
    // black of quarter strength.
    const RGBA start = {0.25, 0.25, 0.25, 0}, end = {0, 0, 0, 0.25};
    for (double y : {2.5, 10.5, 17.5}) {
        // The fraction is the height within the 20-point button. At y 10.5 it is 0.525, giving a
        // grey of 0.119 with alpha 0.131, which is then laid over the menu colour.
        const double t = y / 20;
        RGBA g{};
        for (int i = 0; i < 4; ++i) g[i] = start[i] + (end[i] - start[i]) * t;
        EXPECT_TRUE(PixelNear(pixel(push, 30.5, y), Over(g, menu), 3)) << y;
    }
}

TEST_F(Buttons, ThePointerAlreadyOverAButtonWhenItsRectangleIsMadeCounts)
{
    // The pointer rests where the button will be; the button comes after, so no
    // entry reaches it before its rectangle is made.
    TkEventDriver(window).moveTo(NSMakePoint(40, 20));
    auto* push = make<TaVo_PushButton>(NSMakeRect(10, 10, 60, 20));
    const std::uint32_t idle = pixel(push, 4.5, 10.5);
    // Called directly, this must find by itself that the pointer, at (40, 20), lies within the
    // frame from (10, 10) to (70, 30).
    push->resetCursorRects();
    EXPECT_TRUE(PixelNear(pixel(push, 4.5, 10.5), ColourOf(Style()->buttonHighlightColor())));
    // With no event there is no location to read, so the release can only count as inside through
    // what the button recorded when its rectangle was made.
    push->mouseDown(nil);
    push->mouseUp(nil);
    EXPECT_EQ(log->codes.size(), 1u) << "released inside";
    // And away from it, the same reset clears the look.
    TkEventDriver(window).moveTo(NSMakePoint(150, 150));
    push->resetCursorRects();
    EXPECT_EQ(pixel(push, 4.5, 10.5), idle);
}

TEST_F(Buttons, TheTitleAndLabelShowOnlyAtTheNextRedraw)
{
    auto* push = make<TaVo_PushButton>(NSMakeRect(10, 10, 60, 20));
    auto* target = make<TaVo_TargetButton>(NSMakeRect(100, 10, 20, 20));
    EXPECT_TRUE(push->title()->isEqualToString("Title"_ns));
    EXPECT_EQ(target->label()->length(), 0u);
    // Clears the redraw mark left from creation, so the checks below see only what the setters do.
    window->display();
    // Both setters store the text without marking the button for redrawing, so a caller who wants
    // it on screen at once has to ask for that. Setting the target on does mark it.
    push->setTitle("Close"_ns);
    target->setLabel("2"_ns);
    EXPECT_FALSE(push->needsDisplay());
    EXPECT_FALSE(target->needsDisplay());
    EXPECT_TRUE(target->label()->isEqualToString("2"_ns));
    target->setTargetOn(YES);
    EXPECT_TRUE(target->needsDisplay());
}

TEST_F(Buttons, TheTargetButtonIsLitByItsOwnerOrWhilePressed)
{
    auto* target = make<TaVo_TargetButton>(NSMakeRect(100, 10, 20, 20));
    const RGBA grey = kWindowGrey;
    // The lit button is filled with the style's target-off colour over the grey, while its corner
    // brackets take the target-on colour.
    const RGBA lit = Over(ColourOf(Style()->targetOffColor()));
    const RGBA ring = ColourOf(Style()->targetOnColor());
    const RGBA fill = ColourOf(Style()->controlFillColor());
    const RGBA hover = ColourOf(Style()->labelColor());
    // The inner rectangle, and a leg of the top left corner bracket on the left edge.
    auto inner = [&] { return pixel(target, 3.5, 10.5); };
    // Tells the looks apart by the left edge: the body's fill when normal, the ring colour when
    // lit or pressed, and the label colour under the pointer.
    auto bracket = [&] { return pixel(target, 0.5, 16.5); };
    EXPECT_TRUE(PixelNear(inner(), fill)) << "normal";
    EXPECT_TRUE(PixelNear(bracket(), fill)) << "normal: the body, no bracket";
    target->setTargetOn(YES);
    EXPECT_TRUE(PixelNear(inner(), lit));
    EXPECT_TRUE(PixelNear(bracket(), ring));
    // Halfway up the edge the window shows through, so the lit look has no body there, unlike the
    // normal one, whose fill reaches the edge.
    EXPECT_TRUE(PixelNear(pixel(target, 0.5, 10.5), grey)) << "the bracket legs are 3 points long";
    target->setTargetOn(NO);
    TkEventDriver user(window);
    user.moveTo(in(target, 10, 10));
    EXPECT_TRUE(PixelNear(inner(), fill)) << "hover";
    EXPECT_TRUE(PixelNear(bracket(), hover)) << "hover";
    user.mouseDown(in(target, 10, 10));
    EXPECT_TRUE(PixelNear(bracket(), ring)) << "pressed";
    user.mouseUp(in(target, 10, 10));
    // The click sends its action and returns to the hover look. It does not touch targetOn, so a
    // button that is to stay lit has to be set by whoever receives the action.
    EXPECT_TRUE(PixelNear(bracket(), hover)) << "released: the owner decides what is lit";
    EXPECT_FALSE(target->targetOn());
    EXPECT_EQ(log->codes.size(), 1u);
}

} // namespace
