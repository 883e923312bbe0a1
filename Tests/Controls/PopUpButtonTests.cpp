// The editor's menus through synthetic presses and the toolkit's scripted menu: the
// toggle lamp and the tab's title send the action without opening the menu, the
// menu zone opens it and its choice sends the action, an inactive button does
// nothing; and what the cell draws, measured in a headless window against the
// geometry of the look (flipped: the arrow points down, the image shows upright and
// the shared image is left as it was).
#include "TaVo_BundleClasses.h"
#include "TaVo_PopUpButton.h"
#include "TaVo_PopUpButtonWithSwitch.h"

#include "support/ControlWindow.h"

#include <AppKit/NSScriptedMenuPresenter.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// What the receiver of a menu's action reads inside it.
class MenuActions : public NSSubclass<MenuActions, NSObject> {
public:
    static NSClassTable<MenuActions> classTable() { return {.methods = {{"menuChanged:", &MenuActions::menuChanged}}}; }
    struct Seen {
        BOOL toggleClicked;
        BOOL toggleState;
        NSInteger selected;
    };
    void menuChanged(id sender)
    {
        auto* button = dynamic_cast<TaVo_PopUpButton*>(sender);
        ASSERT_NE(button, nil);
        seen.push_back({button->toggleClicked(), button->toggleState(), button->indexOfSelectedItem()});
    }
    std::vector<Seen> seen;
};


class PopUps : public ControlWindowTest {
protected:
    void SetUp() override
    {
        ControlWindowTest::SetUp();
        actions = MenuActions::allocInit();
    }
    void TearDown() override
    {
        actions->release();
        ControlWindowTest::TearDown();
    }
    template <class Button = TaVo_PopUpButton>
    Button* makeButton(NSRect frame, std::initializer_list<const char*> titles, BOOL pullsDown = NO)
    {
        auto* button = place(static_cast<Button*>(Button::alloc()->initWithFrame(frame, pullsDown)));
        for (const char* title : titles) button->addItemWithTitle(NSString::stringWithUTF8String(title));
        button->setTarget(actions);
        button->setAction(sel("menuChanged:"));
        return button;
    }
    // The pixel at (x, y) of the button's own (flipped) coordinates, after a display.
    // The leftmost and rightmost columns of row y brighter than threshold (red), -1 for none.
    std::pair<int, int> ink(NSView* view, double y0, double y1, int threshold)
    {
        int first = -1, last = -1;
        for (int x = 0; x < static_cast<int>(view->bounds().size.width); ++x)
            for (double y = y0; y <= y1; ++y)
                if (Red(PixelIn(view, x, y)) > threshold) {
                    if (first < 0) first = x;
                    last = x;
                }
        return {first, last};
    }
    void press(NSView* view, double x)
    {
        TkEventDriver user(window);
        user.click(user.pointIn(view, NSMakePoint(x, 10)));
    }

    MenuActions* actions = nil;
};

// The LFO selector: a tab with a lamp. 100 × 20 points: the lamp's zone reaches
// trunc(0.8 × 20 + 10) = 26 points, the menu zone starts at 100 - 23 = 77.
TEST_F(PopUps, TheLampFlipsAndSendsWithoutTheMenuAndTheTabTitleActsAsATab)
{
    NSScriptedMenuPresenter presenter({NSScriptedMenuPresenter::item({"LFO 2"})});
    NSMenuPresenterScope scope(presenter);
    TaVo_PopUpButton* lfo = makeButton(NSMakeRect(20, 100, 100, 20), {"LFO 1", "LFO 2"});
    lfo->setDisplayAsTabWithToggle(YES, YES);

    press(lfo, 26); // the lamp's zone, at its edge
    ASSERT_EQ(actions->seen.size(), 1u);
    EXPECT_TRUE(actions->seen[0].toggleClicked);
    EXPECT_TRUE(actions->seen[0].toggleState); // flipped before the action
    EXPECT_EQ(actions->seen[0].selected, 0);
    EXPECT_TRUE(presenter.shown().empty());

    press(lfo, 27); // the tab's title
    ASSERT_EQ(actions->seen.size(), 2u);
    EXPECT_FALSE(actions->seen[1].toggleClicked);
    EXPECT_TRUE(actions->seen[1].toggleState);
    EXPECT_TRUE(presenter.shown().empty());

    press(lfo, 76);
    EXPECT_EQ(actions->seen.size(), 3u);
    EXPECT_TRUE(presenter.shown().empty());

    press(lfo, 77); // the menu zone
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].selectedIndex, 0);
    ASSERT_EQ(actions->seen.size(), 4u);
    EXPECT_FALSE(actions->seen[3].toggleClicked);
    EXPECT_EQ(actions->seen[3].selected, 1);
    EXPECT_TRUE(actions->seen[3].toggleState); // the menu leaves the lamp alone

    lfo->setIsToggleInactive(YES); // the lamp's zone now acts as the tab's title
    press(lfo, 5);
    ASSERT_EQ(actions->seen.size(), 5u);
    EXPECT_FALSE(actions->seen[4].toggleClicked);
    EXPECT_TRUE(actions->seen[4].toggleState);
    EXPECT_EQ(presenter.shown().size(), 1u);
}

TEST_F(PopUps, AMenuChoiceSendsTheActionAndADismissalSendsNothing)
{
    NSScriptedMenuPresenter presenter(
        {NSScriptedMenuPresenter::dismiss(), NSScriptedMenuPresenter::item({"High Pass"})});
    NSMenuPresenterScope scope(presenter);
    TaVo_PopUpButton* type = makeButton(NSMakeRect(20, 100, 80, 20), {"Low Pass", "High Pass"});
    press(type, 5); // anywhere: no lamp, no tab
    EXPECT_TRUE(actions->seen.empty());
    press(type, 5);
    ASSERT_EQ(actions->seen.size(), 1u);
    EXPECT_EQ(actions->seen[0].selected, 1);
    EXPECT_FALSE(actions->seen[0].toggleClicked);
    EXPECT_EQ(presenter.shown().size(), 2u);
}

TEST_F(PopUps, AButtonWithALampButNoTabOpensNoMenu)
{
    NSScriptedMenuPresenter presenter({NSScriptedMenuPresenter::item({"B"})});
    NSMenuPresenterScope scope(presenter);
    TaVo_PopUpButton* button = makeButton(NSMakeRect(20, 100, 100, 20), {"A", "B"});
    button->setHasToggle(YES);
    press(button, 10);
    ASSERT_EQ(actions->seen.size(), 1u);
    EXPECT_TRUE(actions->seen[0].toggleClicked);
    press(button, 60);
    EXPECT_EQ(actions->seen.size(), 1u);
    EXPECT_TRUE(presenter.shown().empty());
    EXPECT_EQ(button->indexOfSelectedItem(), 0);
}

TEST_F(PopUps, AnInactiveButtonNeitherOpensItsMenuNorSends)
{
    NSScriptedMenuPresenter presenter({NSScriptedMenuPresenter::item({"LFO 2"})});
    NSMenuPresenterScope scope(presenter);
    TaVo_PopUpButton* lfo = makeButton(NSMakeRect(20, 100, 100, 20), {"LFO 1", "LFO 2"});
    lfo->setDisplayAsTabWithToggle(YES, YES);
    lfo->setIsInactive(YES);
    for (double x : {5.0, 50.0, 90.0}) press(lfo, x);
    EXPECT_TRUE(actions->seen.empty());
    EXPECT_TRUE(presenter.shown().empty());
    EXPECT_FALSE(lfo->toggleState());
    EXPECT_EQ(window->firstResponder(), lfo); // the press still takes the focus
}

// The press is judged where it happened, not where the pointer went afterwards.
TEST_F(PopUps, ThePressIsJudgedAtTheEventsOwnLocation)
{
    NSScriptedMenuPresenter presenter({NSScriptedMenuPresenter::dismiss()});
    NSMenuPresenterScope scope(presenter);
    TaVo_PopUpButton* lfo = makeButton(NSMakeRect(20, 100, 100, 20), {"LFO 1", "LFO 2"});
    lfo->setDisplayAsTabWithToggle(YES, YES);
    TkEventDriver user(window);
    user.moveTo(user.pointIn(lfo, NSMakePoint(90, 10))); // the pointer is over the menu zone now
    NSEvent* press = NSEvent::mouseEventWithType(NSLeftMouseDown, user.pointIn(lfo, NSMakePoint(5, 10)), 0, 2.0,
                                                 window->windowNumber(), nullptr, 0, 1, 1);
    lfo->mouseDown(press);
    ASSERT_EQ(actions->seen.size(), 1u);
    EXPECT_TRUE(actions->seen[0].toggleClicked);
    EXPECT_TRUE(presenter.shown().empty());
}

TEST_F(PopUps, TheVariantWithASwitchFlipsOnTheLeftAndOpensTheMenuElsewhere)
{
    NSScriptedMenuPresenter presenter({NSScriptedMenuPresenter::item({"B"})});
    NSMenuPresenterScope scope(presenter);
    auto* button = makeButton<TaVo_PopUpButtonWithSwitch>(NSMakeRect(20, 100, 100, 20), {"A", "B"});
    press(button, 26);
    EXPECT_TRUE(button->switchWasClicked());
    EXPECT_TRUE(button->switchState());
    ASSERT_EQ(actions->seen.size(), 1u);
    press(button, 27);
    EXPECT_FALSE(button->switchWasClicked());
    EXPECT_TRUE(button->switchState());
    ASSERT_EQ(actions->seen.size(), 2u);
    EXPECT_EQ(actions->seen[1].selected, 1);
    button->setSwitchState(NO);
    EXPECT_FALSE(button->toggleState());
}

// Plain look, 100 × 20: the arrow's top edge runs from x 84 to 94 at y0 = trunc(15 ×
// 0.5) + 1 = 8 and its point lies 5 below at x 89; the divider is half a point wide
// at x 78, from y 5 to 15.
TEST_F(PopUps, TheArrowPointsDownInTheFlippedButton)
{
    TaVo_PopUpButton* button = makeButton(NSMakeRect(20, 100, 100, 20), {"Sine"});
    window->display();
    NSColor* label = TaVo_GUIStyle::sharedStyle()->labelColor();
    const std::uint32_t lit = PixelOf(ColourOf(label));
    EXPECT_TRUE(PixelNear(PixelIn(button, 86, 8), lit, 12)); // the wide top row
    EXPECT_TRUE(PixelNear(PixelIn(button, 92, 8), lit, 12));
    EXPECT_LT(Red(PixelIn(button, 86, 12)), 80); // narrow near the point: only its middle
    EXPECT_LT(Red(PixelIn(button, 92, 12)), 80);
    EXPECT_GT(Red(PixelIn(button, 89, 11)), 100);
    EXPECT_LT(Red(PixelIn(button, 89, 14)), 80); // nothing below the point
    EXPECT_GT(Red(PixelIn(button, 78, 10)), Red(PixelIn(button, 76, 10)) + 30); // the divider
    EXPECT_LT(Red(PixelIn(button, 78, 2)), 80);

    button->setSmallArrow(YES); // 6 wide, no divider: the top edge from 90 to 96
    window->display();
    EXPECT_TRUE(PixelNear(PixelIn(button, 93, 8), lit, 12));
    EXPECT_LT(Red(PixelIn(button, 86, 8)), 80);
    EXPECT_LT(Red(PixelIn(button, 78, 10)), 80);
}

TEST_F(PopUps, TitlesSitBySixPointsOrAfterTheLamp)
{
    TaVo_GUIStyle* style = TaVo_GUIStyle::sharedStyle();
    NSDictionary* attributes = NSDictionary::dictionaryWithEntries({{NSFontAttributeName, style->menuFont()}});
    const double w = NSStringDrawing::sizeWithAttributes("HHH"_ns, attributes).width;
    struct Case {
        const char* what;
        NSTextAlignment alignment;
        bool toggle;
        double start; // where the title's box starts
    };
    // 120 × 20; with the lamp: toggleWidth trunc(0.6 × 20) = 12 and border 4 each side.
    const Case cases[] = {
        {"left", NSLeftTextAlignment, false, 6},
        {"right", NSRightTextAlignment, false, std::trunc(120 - 6 - w)},
        {"centred", NSCenterTextAlignment, false, std::trunc(0.5 * (120 - w))},
        {"after the lamp", NSRightTextAlignment, true, 12 + 2 * 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TaVo_PopUpButton* button = makeButton(NSMakeRect(20, 100, 120, 20), {"HHH"});
        button->customCell()->setArrowPosition(NSPopUpNoArrow);
        button->customCell()->setAlignment(c.alignment);
        if (c.toggle) button->customCell()->setHasToggle(YES); // room for a lamp, in the plain look
        button->setTitleColor(NSColor::whiteColor());
        window->display();
        const auto [first, last] = ink(button, 6, 13, 120);
        EXPECT_GE(first, c.start);
        EXPECT_LE(first, c.start + 2);
        EXPECT_LE(last, c.start + w);
        EXPECT_GE(last, c.start + w - 3);
        button->removeFromSuperview();
    }
}

TEST_F(PopUps, TheLampShowsItsStateUnlessAnythingIsInactive)
{
    TaVo_GUIStyle* style = TaVo_GUIStyle::sharedStyle();
    TaVo_PopUpButton* lfo = makeButton(NSMakeRect(20, 100, 100, 20), {"LFO 1"});
    lfo->setDisplayAsTabWithToggle(YES, YES);
    // The lamp: x 3 to 15, y 4 to 16; its middle (9, 10), the panel beside it (17, 10),
    // before the title at 20.
    auto lamp = [&] {
        window->display();
        return PixelIn(lfo, 9, 10);
    };
    const std::uint32_t on = PixelOf(ColourOf(style->targetOnColor()));
    EXPECT_FALSE(PixelNear(lamp(), on, 3));
    const std::uint32_t offExpected =
        Over(ColourOf(style->targetOffColor()->colorWithAlphaComponent(1)), 0.12, PixelIn(lfo, 17, 10));
    EXPECT_TRUE(PixelNear(lamp(), offExpected, 3));
    lfo->setToggleState(YES);
    EXPECT_TRUE(PixelNear(lamp(), on, 3));
    lfo->setIsToggleInactive(YES);
    EXPECT_TRUE(PixelNear(lamp(), offExpected, 3));
    lfo->setIsToggleInactive(NO);
    lfo->setIsInactive(YES);
    EXPECT_TRUE(PixelNear(lamp(), offExpected, 3));
    EXPECT_TRUE(PixelNear(PixelIn(lfo, 3, 10), 0xFF000000u, 4)); // the black outline, inside it
}

TEST_F(PopUps, AnInactiveButtonDrawsTitleAndArrowInTheInactiveColour)
{
    TaVo_GUIStyle* style = TaVo_GUIStyle::sharedStyle();
    TaVo_PopUpButton* button = makeButton(NSMakeRect(20, 100, 100, 20), {"HHHH"});
    button->setTitleColor(NSColor::whiteColor());
    button->setIsInactive(YES);
    window->display();
    int brightest = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 4; y < 16; ++y) brightest = std::max(brightest, Red(PixelIn(button, x, y)));
    EXPECT_NEAR(brightest, Red(PixelOf(ColourOf(style->genericInactiveColor()))), 3);
    EXPECT_TRUE(PixelNear(PixelIn(button, 86, 8), PixelOf(ColourOf(style->genericInactiveColor())), 3));

    button->setIsInactive(NO);
    button->setDisplayAsTabWithToggle(NO, NO); // a tab: black title and arrow
    window->display();
    EXPECT_TRUE(PixelNear(PixelIn(button, 86, 8), 0xFF000000u, 3));
}

// A test image 12 × 10: red in its upper half, blue in its lower half.
NSImage* TwoColourImage()
{
    NSImage* image = NSImage::alloc()->initWithSize(NSMakeSize(12, 10));
    image->lockFocus();
    NSColor::redColor()->setFill();
    NSRectFill(NSMakeRect(0, 5, 12, 5));
    NSColor::blueColor()->setFill();
    NSRectFill(NSMakeRect(0, 0, 12, 5));
    image->unlockFocus();
    return image;
}

// 40 × 20: the image at (trunc(14), trunc(5)), rows 5 to 14 from the top.
TEST_F(PopUps, TheImageShowsUprightAtHalfOpacityAndTheSharedImageStaysUnflipped)
{
    NSImage* image = TwoColourImage();
    TaVo_PopUpButton* kit = makeButton(NSMakeRect(20, 100, 40, 20), {"File", "Load Kit"}, YES);
    kit->setMenuImage(image);
    window->display();
    const std::uint32_t under = PixelIn(kit, 2, 2); // nothing but the window below
    EXPECT_TRUE(PixelNear(PixelIn(kit, 20, 6), Over(Opaque(1, 0, 0), 0.5, under), 3));
    EXPECT_TRUE(PixelNear(PixelIn(kit, 20, 13), Over(Opaque(0, 0, 1), 0.5, under), 3));
    EXPECT_TRUE(PixelNear(PixelIn(kit, 20, 3), under, 3)); // no title, arrow or background
    EXPECT_TRUE(PixelNear(PixelIn(kit, 35, 8), under, 3));
    EXPECT_FALSE(image->isFlipped());

    kit->customCell()->setHighlighted(YES); // the menu is open
    kit->setNeedsDisplay(YES);
    window->display();
    EXPECT_TRUE(PixelNear(PixelIn(kit, 20, 6), Over(Opaque(1, 0, 0), 0.6, under), 3));
    image->release();
}

TEST_F(PopUps, AnEmptyPullDownDrawsNoTitle)
{
    TaVo_PopUpButton* menu = makeButton(NSMakeRect(20, 100, 100, 20), {"HHHH", "Load"}, YES);
    menu->setTitleColor(NSColor::whiteColor());
    menu->customCell()->setArrowPosition(NSPopUpNoArrow);
    window->display();
    EXPECT_GE(ink(menu, 4, 15, 120).first, 0);
    EXPECT_EQ(menu->customCell()->lastTitle()->stdString(), "HHHH");
    menu->removeAllItems();
    window->display();
    EXPECT_EQ(ink(menu, 4, 15, 120).first, -1);
    EXPECT_EQ(menu->customCell()->lastTitle()->stdString(), "");
}

TEST_F(PopUps, AMissingSelectionKeepsTheTitleLastDrawn)
{
    TaVo_PopUpButton* menu = makeButton(NSMakeRect(20, 100, 100, 20), {"Omni", "1"});
    menu->selectItemAtIndex(1);
    window->display();
    menu->selectItemAtIndex(-1);
    window->display();
    EXPECT_EQ(menu->customCell()->lastTitle()->stdString(), "1");
    menu->setStaticTitle("Fixed"_ns, NO);
    window->display();
    EXPECT_EQ(menu->customCell()->lastTitle()->stdString(), "Fixed");
    EXPECT_FALSE(menu->isBordered());
}

TEST_F(PopUps, MenuBarModesDrawDividerLinesAndNoPanel)
{
    const int grey = static_cast<int>(std::lround(0.18 * 255));
    struct Case {
        NSInteger mode;
        bool left, right;
    };
    for (const Case c : {Case{1, true, true}, Case{2, false, true}, Case{3, true, false}}) {
        SCOPED_TRACE(c.mode);
        TaVo_PopUpButton* button = makeButton(NSMakeRect(20, 100, 100, 20), {"Mode"});
        window->display();
        const std::uint32_t panel = PixelIn(button, 50, 3);
        button->setMenuBarMode(c.mode);
        window->display();
        const std::uint32_t under = PixelIn(button, 50, 3);
        EXPECT_FALSE(PixelNear(under, panel, 3)); // no fill
        EXPECT_EQ(Red(PixelIn(button, 0, 10)) == grey, c.left);
        EXPECT_EQ(Red(PixelIn(button, 99, 10)) == grey, c.right);
        button->removeFromSuperview();
    }
}

// A cell made before it had a control view has no geometry of its own: it takes the
// frame it is drawn in (its arrow at the right end, its panel over the whole frame).
TEST_F(PopUps, ACellMadeWithoutAViewDrawsOverTheFrameItIsGiven)
{
    TaVo_PopUpButton* button = makeButton(NSMakeRect(20, 100, 100, 20), {});
    auto* cell = static_cast<TaVo_PopUpButtonCell*>(TaVo_PopUpButtonCell::alloc()->initTextCell("Sine"_ns));
    button->setCell(cell);
    cell->release();
    window->display();
    EXPECT_TRUE(PixelNear(PixelIn(button, 86, 8), PixelOf(ColourOf(TaVo_GUIStyle::sharedStyle()->labelColor())), 12));
    const std::uint32_t panel = PixelIn(button, 50, 3);
    EXPECT_TRUE(PixelNear(panel, PixelIn(button, 20, 3), 2));
    EXPECT_EQ(cell->lastTitle()->stdString(), "Sine");
}

TEST_F(PopUps, AnInterfaceFileMakesTheLibrarysCellWithItsSettings)
{
    const auto folder = std::filesystem::path(TK_BINARY_DIR) / "controls-test-nibs" / std::to_string(getpid());
    std::filesystem::create_directories(folder);
    const auto file = folder / "PopUp.nib";
    std::ofstream(file) << R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>objects</key><array><dict>
  <key>id</key><string>models</string>
  <key>class</key><string>TaVo_PopUpButton</string>
  <key>frame</key><array><integer>0</integer><integer>0</integer><integer>120</integer><integer>20</integer></array>
  <key>transparent</key><true/>
  <key>alignment</key><integer>2</integer>
  <key>items</key><array><string>Bass Drum</string><string>Wood Drum</string></array>
  <key>selectedIndex</key><integer>1</integer>
</dict></array>
</dict></plist>
)";
    TaVo_BundleClasses::registerAll(); // the library's classes by name, as the editor bundle registers them
    NSNib* nib = NSNib::alloc()->initWithContentsOfFile(NSString::stringWithStdString(file.string()));
    ASSERT_NE(nib, nil);
    NSArray* top = nil;
    ASSERT_TRUE(nib->instantiateNibWithOwner(log, &top));
    auto* models = dynamic_cast<TaVo_PopUpButton*>(top->objectAtIndex(0));
    ASSERT_NE(models, nil);
    ASSERT_NE(models->customCell(), nil);
    EXPECT_TRUE(models->customCell()->isTransparent());
    EXPECT_EQ(models->customCell()->alignment(), NSCenterTextAlignment);
    EXPECT_EQ(models->titleOfSelectedItem()->stdString(), "Wood Drum");
    EXPECT_TRUE(models->isFlipped());
    window->contentView()->addSubview(models);
    models->release();
    window->display();
    const std::uint32_t under = PixelIn(models, 10, 3);
    EXPECT_TRUE(PixelNear(under, window->pixelAtPoint(NSMakePoint(150, 150)), 3)); // transparent: the window shows
    const std::uint32_t label = PixelOf(ColourOf(TaVo_GUIStyle::sharedStyle()->labelColor()));
    EXPECT_TRUE(PixelNear(PixelIn(models, 106, 8), label, 12)); // the arrow
    nib->release();
}

} // namespace
