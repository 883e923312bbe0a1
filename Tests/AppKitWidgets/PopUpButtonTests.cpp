/*
 * Checks NSPopUpButton inside a window, from click to action. TkEventDriver clicks the button, the
 * scripted presenter takes the place of the opened menu and answers with the next choice on its
 * list, and MainView records whichever action reaches it. Clicks and scripted choices therefore
 * have to be in the same order. The fixture's button is a pull-down, whose first item is only its
 * title; one test makes a plain pop-up, whose title is the selected item. The closing test reads
 * pixels of the drawn arrow.
 */
#include <AppKit/NSAccessibility.h>
#include <AppKit/NSApplication.h>
#include <AppKit/NSMenu.h>
#include <AppKit/NSMenuItem.h>
#include <AppKit/NSPopUpButton.h>
#include <AppKit/NSScriptedMenuPresenter.h>
#include <AppKit/NSWindow.h>
#include <AppKit/TkEventDriver.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSMutableArray.h>
#include <Foundation/NSString.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Menu = NSScriptedMenuPresenter;

// The editor's main view as far as its menus go.
class MainView : public NSSubclass<MainView, NSView> {
public:
    static NSClassTable<MainView> classTable()
    {
        // Both selectors are answered by the view itself, as the button's target for the first and
        // by way of the responder chain for the second.
        return {.methods = {{"kitFileMenu:", &MainView::kitFileMenu},
                            {"loadPresetFromMenu:", &MainView::loadPresetFromMenu}}};
    }
    void kitFileMenu(id sender)
    {
        // The index is read while the action runs, so a recorded 2 also shows that the selection
        // was changed before the action was sent. -100 marks a sender that is not a pop-up button,
        // since -1 already means no selection.
        auto* button = dynamic_cast<NSPopUpButton*>(sender);
        fileMenuChoices.push_back(button ? button->indexOfSelectedItem() : -100);
    }
    // A sender of another class is stored as null, so the call still counts. The items are not
    // retained and stay valid only as long as the button's menu keeps them.
    void loadPresetFromMenu(id sender) { presets.push_back(dynamic_cast<NSMenuItem*>(sender)); }

    std::vector<NSInteger> fileMenuChoices;
    std::vector<NSMenuItem*> presets;
};

NSArray* Titles(std::initializer_list<const char*> titles)
{
    NSMutableArray* array = NSMutableArray::array();
    for (const char* title : titles) array->addObject(NSString::stringWithUTF8String(title));
    return array;
}

class PopUpButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Gets AppKit ready in a program that does not run an application of its own, which has to
        // happen before a window is made.
        NSApplicationLoad();
        window = static_cast<NSWindow*>(NSWindow::alloc()->initWithContentRect(
            NSMakeRect(0, 0, 400, 200), NSTitledWindowMask, NSBackingStoreBuffered, NO));
        mainView = static_cast<MainView*>(MainView::alloc()->initWithFrame(NSMakeRect(0, 0, 400, 200)));
        window->setContentView(mainView);
        // The window holds its content view, so the creating reference is given up here, and
        // likewise the button's once it is a subview. Both pointers stay usable while the window
        // keeps the views.
        mainView->release();
        // YES makes it a pull-down: item 0 is the title on the button, and real choices start at
        // 1.
        kitMenu = static_cast<NSPopUpButton*>(NSPopUpButton::alloc()->initWithFrame(NSMakeRect(10, 10, 120, 20), YES));
        mainView->addSubview(kitMenu);
        kitMenu->release();
        kitMenu->setTarget(mainView);
        kitMenu->setAction(sel("kitFileMenu:"));
        window->makeKeyAndOrderFront(nil);
    }
    // Closing also releases the window, as releasedWhenClosed is left at its default, so no
    // release follows.
    void TearDown() override { window->close(); }

    // The kit menu as the main view builds it, with two factory folders.
    void buildKitMenu()
    {
        kitMenu->removeAllItems();
        kitMenu->addItemsWithTitles(Titles({"File", "Load Kit", "Save Kit", "Freeze Kit", "Unfreeze Kit", "Export Kit"}));
        // Separators go in through the menu itself. The ascending order matters: each index is the
        // final one because later insertions land behind it.
        for (NSInteger index : {3, 6, 8}) kitMenu->menu()->insertItem(NSMenuItem::separatorItem(), index);
        for (const char* folder : {"Acoustic", "Electronic"}) {
            NSMenu* submenu = static_cast<NSMenu*>(
                NSMenu::alloc()->initWithTitle(NSString::stringWithUTF8String(folder))->autorelease());
            // These items have an action but no target, so the receiver is looked up along the
            // responder chain when one is chosen.
            for (const char* kit : {"Kit A", "Kit B"})
                submenu->addItemWithTitle(NSString::stringWithUTF8String(kit), sel("loadPresetFromMenu:"), ""_ns);
            NSMenuItem* item =
                kitMenu->menu()->addItemWithTitle(NSString::stringWithUTF8String(folder), nullptr, ""_ns);
            kitMenu->menu()->setSubmenu(submenu, item);
        }
    }
    // The point is given in the view's own coordinates, 5 points in from its corner, and turned
    // into the window's before the click.
    void click(NSView* view) { TkEventDriver(window).click(TkEventDriver(window).pointIn(view, NSMakePoint(5, 5))); }

    NSAutoreleaseScope pool;
    NSWindow* window = nil;
    MainView* mainView = nil;
    NSPopUpButton* kitMenu = nil;
};

TEST_F(PopUpButtonTest, KitMenuItemsAndSeparatorsSitAtTheListedIndices)
{
    buildKitMenu();
    // A separator's title reads as an empty string here, while the presenter's record of a shown
    // menu writes it as "-".
    const std::vector<std::string> expected{"File", "Load Kit", "Save Kit", "", "Freeze Kit", "Unfreeze Kit",
                                            "", "Export Kit", "", "Acoustic", "Electronic"};
    ASSERT_EQ(kitMenu->numberOfItems(), static_cast<NSInteger>(expected.size()));
    for (NSInteger i = 0; i < kitMenu->numberOfItems(); ++i) {
        EXPECT_EQ(kitMenu->itemTitleAtIndex(i)->stdString(), expected[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(kitMenu->itemAtIndex(i)->isSeparatorItem(), i == 3 || i == 6 || i == 8) << i;
    }
    EXPECT_EQ(kitMenu->title()->stdString(), "File") << "a pull-down shows its title item";
}

TEST_F(PopUpButtonTest, ChoosingAnItemSelectsItAndSendsTheButtonsAction)
{
    buildKitMenu();
    // One choice per click: Save Kit is item 2, index 6 is a separator, index 0 the title item,
    // and the last click closes the menu without choosing.
    Menu presenter({Menu::item({"Save Kit"}), Menu::itemAtIndex(6), Menu::itemAtIndex(0), Menu::dismiss()});
    NSMenuPresenterScope scope(presenter);

    for (int i = 0; i < 4; ++i) click(kitMenu);
    // The separator, the title item and the dismissal send nothing.
    EXPECT_EQ(mainView->fileMenuChoices, (std::vector<NSInteger>{2}));
    // The three later clicks leave the selection at 2, and the pull-down still shows "File" rather
    // than the chosen title.
    EXPECT_EQ(kitMenu->indexOfSelectedItem(), 2);
    EXPECT_EQ(kitMenu->title()->stdString(), "File");
    ASSERT_EQ(presenter.shown().size(), 4u);
    EXPECT_TRUE(presenter.shown()[0].pullsDown);
    EXPECT_EQ(presenter.shown()[0].titles[3], "-");
}

TEST_F(PopUpButtonTest, SubmenuItemWithoutTargetReachesTheMainViewUpTheChain)
{
    buildKitMenu();
    // The path names the folder's item first and then the item in its submenu.
    Menu presenter({Menu::item({"Electronic", "Kit B"})});
    NSMenuPresenterScope scope(presenter);

    click(kitMenu);
    ASSERT_EQ(mainView->presets.size(), 1u);
    // Electronic's holder is item 10 of the button's menu, and 10 - 9 gives folder 1, counted from
    // zero.
    NSMenuItem* chosen = mainView->presets[0];
    // What loadPresetFromMenu: computes from its sender.
    EXPECT_EQ(kitMenu->menu()->indexOfItemWithSubmenu(chosen->menu()) - 9, 1);
    EXPECT_EQ(chosen->menu()->indexOfItem(chosen), 1);
    EXPECT_TRUE(mainView->fileMenuChoices.empty()) << "the button's own action is not sent";
}

TEST_F(PopUpButtonTest, PadFileMenuIndicesAfterTheSeparator)
{
    NSPopUpButton* fileMenu = kitMenu;
    fileMenu->removeAllItems();
    fileMenu->addItemsWithTitles(Titles({"File", "Load Pad", "Load Pad (with MIDI key)", "Save Pad", "Copy Pad",
                                         "Paste Pad", "Paste Pad (with MIDI key)"}));
    // Copy Pad moves from 4 to 5 and the last item from 6 to 7, the two indices expected below in
    // click order.
    fileMenu->menu()->insertItem(NSMenuItem::separatorItem(), 4);
    Menu presenter({Menu::item({"Paste Pad (with MIDI key)"}), Menu::item({"Copy Pad"})});
    NSMenuPresenterScope scope(presenter);

    click(fileMenu);
    click(fileMenu);
    EXPECT_EQ(mainView->fileMenuChoices, (std::vector<NSInteger>{7, 5}));
}

TEST_F(PopUpButtonTest, PopUpShowsAndReportsTheSelectedItem)
{
    // Made without the pull-down argument, so item 0 is an ordinary choice and the button's title
    // follows the selection.
    NSPopUpButton* channel = static_cast<NSPopUpButton*>(NSPopUpButton::alloc()->initWithFrame(NSMakeRect(200, 10, 80, 20)));
    mainView->addSubview(channel);
    channel->release();
    channel->addItemsWithTitles(Titles({"Omni", "1", "2", "3"}));
    EXPECT_EQ(channel->indexOfSelectedItem(), 0) << "the first item is selected at first";

    channel->selectItemAtIndex(2);
    EXPECT_EQ(channel->titleOfSelectedItem()->stdString(), "2");
    EXPECT_EQ(channel->title()->stdString(), "2");
    EXPECT_EQ(channel->integerValue(), 2);
    // An index past the last item clears the selection; it is neither held to the last item nor
    // ignored.
    channel->selectItemAtIndex(9);
    EXPECT_EQ(channel->indexOfSelectedItem(), -1);
    EXPECT_EQ(channel->selectedItem(), nil);

    // With "3" selected at index 3, removing "1" shifts it to index 2, and the selection has to
    // move along with the item.
    channel->selectItemAtIndex(3);
    channel->removeItemAtIndex(1);
    EXPECT_EQ(channel->titleOfSelectedItem()->stdString(), "3") << "the selection stays on its item";
    // The menu holds Omni, 2, 3. The old Omni is taken out before the new one is added, giving 2,
    // 3, Omni and still three items.
    channel->addItemWithTitle("Omni"_ns); // an existing title moves to the end
    EXPECT_EQ(channel->numberOfItems(), 3);
    EXPECT_EQ(channel->itemTitleAtIndex(2)->stdString(), "Omni");
    EXPECT_EQ(channel->titleOfSelectedItem()->stdString(), "3");
    channel->removeAllItems();
    EXPECT_EQ(channel->indexOfSelectedItem(), -1);
    EXPECT_EQ(channel->titleOfSelectedItem(), nil);

    EXPECT_EQ(NSAccessibilityDefaultRole(channel), NSAccessibilityPopUpButtonRole);
}

TEST_F(PopUpButtonTest, DisabledButtonShowsNoMenu)
{
    buildKitMenu();
    Menu presenter({Menu::item({"Load Kit"})});
    NSMenuPresenterScope scope(presenter);
    // The scripted choice stays unused: a disabled button must not open its menu, so nothing is
    // shown and nothing is sent.
    kitMenu->setEnabled(NO);
    click(kitMenu);
    EXPECT_TRUE(presenter.shown().empty());
    EXPECT_TRUE(mainView->fileMenuChoices.empty());
}

} // namespace

// A pop-up button of the kind that would answer the platform's old answer.
class UnflippedPopUpButton : public NSSubclass<UnflippedPopUpButton, NSPopUpButton> {
public:
    // Reverses the base class's answer, so drawing that takes the direction of y for granted would
    // turn the arrow upside down.
    BOOL isFlipped() override { return NO; }
};

TEST_F(PopUpButtonTest, APopUpButtonIsFlippedAndItsArrowPointsDownEitherWay)
{
    EXPECT_TRUE(kitMenu->isFlipped());
    // Both classes are drawn in the same frame, so one set of window points serves for both.
    for (NSPopUpButton* button : {static_cast<NSPopUpButton*>(NSPopUpButton::alloc()),
                                  static_cast<NSPopUpButton*>(UnflippedPopUpButton::alloc())}) {
        SCOPED_TRACE(button->className()->stdString());
        button->initWithFrame(NSMakeRect(200, 100, 100, 20));
        button->setBordered(NO);
        mainView->addSubview(button);
        button->release();
        window->display();
        // The arrow: four one-point rows from x 286 (the view's 86), 8, 6, 4 and 2
        // points wide, the widest at the top (window y 111) and the narrowest at the
        // bottom (window y 108).
        const std::uint32_t arrow = 0xFF000000u;
        // The top row covers x 286 to 293 and the bottom row only 289 and 290. So 286 is black at
        // the top and not at the bottom, and an arrow pointing up would fail both checks.
        EXPECT_EQ(window->pixelAtPoint(NSMakePoint(286, 111)), arrow);
        EXPECT_NE(window->pixelAtPoint(NSMakePoint(286, 108)), arrow);
        EXPECT_EQ(window->pixelAtPoint(NSMakePoint(289, 108)), arrow);
        // Taken out so that the next button is drawn without this one in the same place.
        button->removeFromSuperview();
    }
}
