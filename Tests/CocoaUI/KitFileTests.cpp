// The kit and pad menus and panels of the real editor with the real instrument: the
// user's choices come from the toolkit's scripted menu and panel presenters, the
// factory folders from a scratch machine library (TK_SYSTEM_LIBRARY). Kits are told
// apart by the name and the tuning of pad 1 that each was saved with.
#include "support/EditorFixture.h"

#include "TaVo_PadController.h"
#include "TaVo_PopUpButton.h"
#include "TaVo_TextField.h"
#include "TaVo_UpDownButton.h"

#include <AppKit/NSButton.h>
#include <AppKit/NSDialogPresenters.h>
#include <AppKit/NSEvent.h>
#include <AppKit/NSMenu.h>
#include <AppKit/NSPanel.h>
#include <AppKit/NSMenuItem.h>
#include <AppKit/NSOpenPanel.h>
#include <AppKit/NSScriptedMenuPresenter.h>
#include <AppKit/NSScriptedPanelPresenter.h>
#include <AppKit/TkEventDriver.h>

#include <CoreFoundation/CFPlatform.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace TarvokinelleProperty;
using Panel = NSScriptedPanelPresenter;
using Menu = NSScriptedMenuPresenter;

constexpr AudioUnitParameterID kPad1Tuning = 4;
constexpr AudioUnitParameterID kPad2Tuning = 99 + 4;
constexpr AudioUnitParameterID kPad3Tuning = 198 + 4;

std::string Text(NSString* text) { return text ? text->stdString() : "(nil)"; }

CFRef<CFURLRef> FileURL(const std::string& path)
{
    return CFRef<CFURLRef>(CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(path.data()), static_cast<CFIndex>(path.size()), false));
}

CFRef<CFStringRef> String(const std::string& text)
{
    return CFRef<CFStringRef>(CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8));
}

class KitFiles : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        env.Set("TK_SYSTEM_LIBRARY", machine.Path().c_str());
        env.Set("TK_USER_LIBRARY", user.Path().c_str());
        CFPlatform::SetNoticesEchoToStandardError(false);
        CFPlatform::TakeNotices();
    }
    void TearDown() override
    {
        EditorFixture::TearDown();
        CFPlatform::TakeNotices();
        CFPlatform::SetNoticesEchoToStandardError(true);
    }

    fs::path FactoryKits() const { return fs::path(machine.Path()) / "Audio/Presets/Plondavertisk/TarvokinelleKits"; }
    fs::path FactoryPads() const { return fs::path(machine.Path()) / "Audio/Presets/Plondavertisk/TarvokinellePads"; }

    // A kit file written by the instrument with this name and pad 1's tuning; the
    // instrument is left as it was.
    void WriteKit(const fs::path& file, const std::string& name, float tuning)
    {
        fs::create_directories(file.parent_path());
        const float tuningBefore = Get(kPad1Tuning);
        const std::string nameBefore = KitName();
        Set(kPad1Tuning, tuning);
        CFRef<CFURLRef> url = FileURL(file.string());
        CFRef<CFStringRef> kitName = String(name);
        PV_KitFileProperty record{};
        record.url = url.get();
        record.op = kKitFileSave;
        record.name = kitName.get();
        ASSERT_EQ(AudioUnitSetProperty(unit, kProperty_KitFile, kAudioUnitScope_Global, 0, &record, sizeof record),
                  noErr);
        Set(kPad1Tuning, tuningBefore);
        SetKitName(nameBefore.c_str());
    }
    // A pad file of pad 1 with its tuning.
    void WritePad(const fs::path& file, const std::string& name, float tuning)
    {
        fs::create_directories(file.parent_path());
        const float before = Get(kPad1Tuning);
        Set(kPad1Tuning, tuning);
        CFRef<CFURLRef> url = FileURL(file.string());
        CFRef<CFStringRef> padName = String(name);
        PV_PadFileProperty record{};
        record.url = url.get();
        record.op = kPadFileSave;
        record.part = 0;
        record.name = padName.get();
        ASSERT_EQ(AudioUnitSetProperty(unit, kProperty_PadFile, kAudioUnitScope_Global, 0, &record, sizeof record),
                  noErr);
        Set(kPad1Tuning, before);
    }
    std::string KitName()
    {
        CFStringRef name = nullptr;
        UInt32 size = sizeof name;
        EXPECT_EQ(AudioUnitGetProperty(unit, kProperty_KitName, kAudioUnitScope_Global, 0, &name, &size), noErr);
        return CFPlatform::ToStdString(name);
    }
    std::string PadName(SInt32 pad)
    {
        PV_PadNameProperty record{pad, nullptr};
        UInt32 size = sizeof record;
        EXPECT_EQ(AudioUnitGetProperty(unit, kProperty_PartName, kAudioUnitScope_Global, 0, &record, &size), noErr);
        return CFPlatform::ToStdString(record.mNameString);
    }
    // A click in the middle of a control, and the run loop turned so that the
    // instrument's notices reach the view.
    void ClickOn(NSView* control)
    {
        ASSERT_NE(control, nil);
        TkEventDriver(window).click(TkEventDriver(window).pointIn(
            control, NSMakePoint(control->bounds().size.width / 2, control->bounds().size.height / 2)));
        RunLoopFor(0.15);
    }
    // Chooses an item of the kit menu, by its titles.
    void ChooseInKitMenu(std::vector<std::string> titles)
    {
        Menu menu({Menu::item(std::move(titles))});
        NSMenuPresenterScope shown(menu);
        ClickOn(Control<NSView>("kitFileMenu"));
        EXPECT_EQ(menu.choicesLeft(), 0u);
    }
    void ChooseInMenu(NSView* control, NSInteger index)
    {
        Menu menu({Menu::itemAtIndex(index)});
        NSMenuPresenterScope shown(menu);
        ClickOn(control);
        EXPECT_EQ(menu.choicesLeft(), 0u);
    }
    // The steps of one or more panels, played while the kit menu's item is chosen.
    std::vector<Panel::Run> WithPanel(std::vector<Panel::Step> steps, const std::function<void()>& action)
    {
        Panel panel(std::move(steps));
        NSFilePanelPresenterScope shown(panel);
        action();
        EXPECT_EQ(panel.stepsLeft(), 0u);
        return panel.runs();
    }
    void Step(BOOL next)
    {
        view->selectNextCurrentKit(next);
        RunLoopFor(0.15);
    }

    // An open panel's user who selects files one after the other and cancels,
    // noting pad 1's tuning and the kit name while each selection is previewed.
    struct Previewing : NSFilePanelPresenter {
        Previewing(KitFiles* test, std::vector<std::string> files) : test(test), files(std::move(files)) {}
        NSInteger runPanel(NSSavePanel* panel) override
        {
            auto* open = dynamic_cast<NSOpenPanel*>(panel);
            if (!open) return NSFileHandlingPanelCancelButton;
            directory = open->startDirectory()->stdString();
            for (const std::string& file : files) {
                open->setSelection(NSArray::arrayWithObject(NSString::stringWithStdString(file)));
                seen.emplace_back(test->Get(test->previewedParameter), test->KitName());
            }
            return NSFileHandlingPanelCancelButton;
        }
        KitFiles* test;
        std::vector<std::string> files;
        std::string directory;
        std::vector<std::pair<float, std::string>> seen;
    };
    AudioUnitParameterID previewedParameter = kPad1Tuning;

    TempFolder machine;
    TempFolder user;
};

TEST_F(KitFiles, TheInterfaceFilesConnectTheMenusAndTheArrows)
{
    OpenEditor();
    struct Connection {
        NSControl* control;
        const char* action;
        id target;
    };
    const Connection connections[] = {
        {Control<NSControl>("kitFileMenu"), "kitFileMenu:", view},
        {Control<NSControl>("presetScroll"), "presetScroll:", view},
        {Control<NSControl>("padFileMenu"), "padFileMenu:", view},
        {StripControl<NSControl>(0, "fileMenu"), "fileMenu:", view->padController(0)},
        {StripControl<NSControl>(1, "fileMenu"), "fileMenu:", view->padController(1)},
        {StripControl<NSControl>(2, "fileMenu"), "fileMenu:", view->padController(2)},
    };
    for (const Connection& connection : connections) {
        ASSERT_NE(connection.control, nil) << connection.action;
        EXPECT_EQ(connection.control->action(), sel(connection.action));
        EXPECT_EQ(connection.control->target(), connection.target) << connection.action;
    }
}

TEST_F(KitFiles, TheKitMenuHoldsTheFixedItemsAndOneSubmenuPerFactoryFolderWithKits)
{
    WriteKit(FactoryKits() / "Acoustic/Kit A.tkpl", "Kit A", 1);
    WriteKit(FactoryKits() / "Acoustic/brush.tkpl", "Brush", 2);
    fs::create_directories(FactoryKits() / "Empty");
    std::ofstream(FactoryKits() / "Empty/readme.txt") << "no kits here";
    WriteKit(FactoryKits() / "Electro/Zap.tkpl", "Zap", 3);
    std::ofstream(FactoryKits() / "Electro/notes.txt") << "not a kit";
    OpenEditor();

    NSMenu* menu = Control<TaVo_PopUpButton>("kitFileMenu")->menu();
    std::vector<std::string> titles;
    for (NSInteger index = 0; index < menu->numberOfItems(); ++index) {
        NSMenuItem* item = menu->itemAtIndex(index);
        titles.push_back(item->isSeparatorItem() ? "-" : Text(item->title()));
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"File", "Load Kit", "Save Kit", "-", "Freeze Kit", "Unfreeze Kit", "-",
                                                "Export Kit", "-", "Acoustic", "Electro"}));
    NSMenu* acoustic = menu->itemAtIndex(9)->submenu();
    ASSERT_NE(acoustic, nil);
    ASSERT_EQ(acoustic->numberOfItems(), 2);
    EXPECT_EQ(Text(acoustic->itemAtIndex(0)->title()), "Kit A") << "listed without the extension";
    EXPECT_EQ(Text(acoustic->itemAtIndex(1)->title()), "brush");
    ASSERT_EQ(menu->itemAtIndex(10)->submenu()->numberOfItems(), 1) << "the folder after the empty one lists its own";
    for (NSInteger inert : {4, 5, 7}) EXPECT_FALSE(menu->itemAtIndex(inert)->isEnabled()) << inert;

    ChooseInKitMenu({"Electro", "Zap"});
    EXPECT_EQ(KitName(), "Zap");
    EXPECT_FLOAT_EQ(Get(kPad1Tuning), 3);
    ChooseInKitMenu({"Acoustic", "Kit A"});
    EXPECT_EQ(KitName(), "Kit A");
    EXPECT_EQ(Text(Control<TaVo_TextField>("kitName")->stringValue()), "Kit A");

    // The items without an action open nothing and load nothing.
    for (const char* inert : {"Freeze Kit", "Unfreeze Kit", "Export Kit"}) {
        const auto runs = WithPanel({}, [&] { ChooseInKitMenu({inert}); });
        EXPECT_TRUE(runs.empty()) << inert;
    }
    EXPECT_EQ(KitName(), "Kit A");

    // A file gone since the menu was made: nothing is loaded, and it is logged.
    fs::remove(FactoryKits() / "Electro/Zap.tkpl");
    NSPlatform::TakeLogMessages();
    ChooseInKitMenu({"Electro", "Zap"});
    EXPECT_EQ(KitName(), "Kit A");
    EXPECT_TRUE(LoggedLine(NSPlatform::TakeLogMessages(), "no longer there"));
    EXPECT_TRUE(CFPlatform::TakeNotices().empty()) << "the instrument was asked for nothing";
}

TEST_F(KitFiles, WithoutTheFactoryFolderTheKitMenuHasOnlyItsFixedItems)
{
    OpenEditor();
    EXPECT_EQ(Control<TaVo_PopUpButton>("kitFileMenu")->numberOfItems(), 9);
}

TEST_F(KitFiles, AnOpenPanelPreviewsEachSelectionAndCancelBringsTheKitBack)
{
    const fs::path folder = fs::path(user.Path()) / "My Kits";
    WriteKit(folder / "Rock.tkpl", "Rock", 3);
    WriteKit(folder / "Jazz.tkpl", "Jazz", -5);
    Set(kPad1Tuning, 7);
    SetKitName("Mine");
    OpenEditor();

    // The user selects two files in turn, then cancels; what the instrument holds is
    // read while the panel is up.
    Previewing previewing(this, {(folder / "Rock.tkpl").string(), (folder / "Jazz.tkpl").string()});
    {
        NSFilePanelPresenterScope shown(previewing);
        ChooseInKitMenu({"Load Kit"});
    }
    ASSERT_EQ(previewing.seen.size(), 2u);
    EXPECT_EQ(previewing.seen[0], (std::pair<float, std::string>{3.0f, "Mine"})) << "values shown, names kept";
    EXPECT_EQ(previewing.seen[1], (std::pair<float, std::string>{-5.0f, "Mine"}));
    EXPECT_EQ(previewing.directory, FactoryKits().string()) << "the factory folder before any kit was chosen";
    EXPECT_FLOAT_EQ(Get(kPad1Tuning), 7) << "the kit as it was before the panel";
    EXPECT_EQ(KitName(), "Mine");
    EXPECT_EQ(view->currentKitNames(), nil) << "a preview is no kit loaded";

    // OK loads the selection for good.
    const auto chosen = WithPanel({Panel::select({(folder / "Rock.tkpl").string()}), Panel::choose()},
                                  [&] { ChooseInKitMenu({"Load Kit"}); });
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].fileTypes, std::vector<std::string>{"tkpl"});
    EXPECT_FLOAT_EQ(Get(kPad1Tuning), 3);
    EXPECT_EQ(KitName(), "Rock");
    EXPECT_EQ(Text(view->kitPanelFolder()), folder.string());
    // The next panel starts in the chosen file's folder.
    const auto next = WithPanel({Panel::cancel()}, [&] { ChooseInKitMenu({"Load Kit"}); });
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].directory, folder.string());
    EXPECT_EQ(KitName(), "Rock");
}

TEST_F(KitFiles, SavingAKitNamesItAfterTheFileAndAFailedSaveKeepsEverything)
{
    const fs::path folder = fs::path(user.Path()) / "Saved";
    fs::create_directories(folder);
    OpenEditor();
    ASSERT_EQ(KitName(), "<untitled>");
    auto runs = WithPanel({Panel::choose((folder / "Groove").string())}, [&] { ChooseInKitMenu({"Save Kit"}); });
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].offeredName, "") << "an untitled kit offers no name";
    EXPECT_EQ(runs[0].requiredType, "tkpl");
    EXPECT_EQ(runs[0].directory, FactoryKits().string());
    EXPECT_TRUE(fs::exists(folder / "Groove.tkpl"));
    EXPECT_EQ(KitName(), "Groove");
    EXPECT_EQ(Text(Control<TaVo_TextField>("kitName")->stringValue()), "Groove");
    EXPECT_EQ(Text(view->kitPanelFolder()), folder.string());

    // A name from a kit file is offered as a leaf name only.
    SetKitName("../../Evil/Name");
    runs = WithPanel({Panel::cancel()}, [&] { ChooseInKitMenu({"Save Kit"}); });
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].directory, folder.string());
    EXPECT_EQ(runs[0].offeredName.find('/'), std::string::npos) << runs[0].offeredName;

    // A folder that cannot be written (a plain file stands where it should be).
    SetKitName("Mine");
    std::ofstream(folder / "plain") << "a file, not a folder";
    runs = WithPanel({Panel::choose((folder / "plain" / "Broken").string())}, [&] { ChooseInKitMenu({"Save Kit"}); });
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].accepted);
    EXPECT_FALSE(CFPlatform::TakeNotices().empty()) << "the instrument told the user";
    EXPECT_EQ(KitName(), "Mine");
    EXPECT_EQ(Text(Control<TaVo_TextField>("kitName")->stringValue()), "Mine");
    EXPECT_EQ(Text(view->kitPanelFolder()), folder.string()) << "the panel folder is kept";
}

TEST_F(KitFiles, PreviousAndNextWrapOverTheLoadedKitsFolder)
{
    const fs::path folder = fs::path(user.Path()) / "Three";
    WriteKit(folder / "k1.tkpl", "One", 1);
    WriteKit(folder / "k2.tkpl", "Two", 2);
    WriteKit(folder / "k3.tkpl", "Three", 3);
    WriteKit(fs::path(user.Path()) / "Single/only.tkpl", "Only", 4);
    OpenEditor();
    auto* scroll = Control<TaVo_UpDownButton>("presetScroll");
    ASSERT_NE(scroll, nil);

    // Nothing loaded yet: an empty list, inactive buttons, and stepping does nothing.
    EXPECT_TRUE(scroll->isInactive());
    Step(YES);
    Step(NO);
    EXPECT_EQ(KitName(), "<untitled>");

    view->loadKit(NSBridgeToNS(FileURL((folder / "k3.tkpl").string()).get()), NO);
    RunLoopFor(0.15);
    EXPECT_EQ(view->currentKitPosition(), 2);
    EXPECT_FALSE(scroll->isInactive());
    // The right half is "next": from the third kit to the first.
    TkEventDriver pointer(window);
    pointer.click(pointer.pointIn(scroll, NSMakePoint(scroll->bounds().size.width * 0.75, 8)));
    RunLoopFor(0.15);
    EXPECT_EQ(KitName(), "One");
    pointer.click(pointer.pointIn(scroll, NSMakePoint(scroll->bounds().size.width * 0.25, 8)));
    RunLoopFor(0.15);
    EXPECT_EQ(KitName(), "Three") << "previous from the first is the last";
    Step(NO);
    EXPECT_EQ(KitName(), "Two");
    EXPECT_FLOAT_EQ(Get(kPad1Tuning), 2);

    // A kit removed between two listings: the step loads nothing and reads the folder
    // again; the next step goes on in the new list.
    fs::remove(folder / "k3.tkpl");
    Step(YES);
    EXPECT_EQ(KitName(), "Two");
    ASSERT_NE(view->currentKitNames(), nil);
    EXPECT_EQ(view->currentKitNames()->count(), 2u);
    Step(YES);
    EXPECT_EQ(KitName(), "One") << "from no position, next is the first";

    // A folder of one kit: the buttons are inactive and send nothing.
    view->loadKit(NSBridgeToNS(FileURL((fs::path(user.Path()) / "Single/only.tkpl").string()).get()), NO);
    RunLoopFor(0.15);
    EXPECT_TRUE(scroll->isInactive());
    EXPECT_EQ(view->currentKitPosition(), -1);
    pointer.click(pointer.pointIn(scroll, NSMakePoint(scroll->bounds().size.width * 0.75, 8)));
    RunLoopFor(0.15);
    EXPECT_EQ(KitName(), "Only");

    // The whole folder gone: the list empties, the buttons go inactive, nothing loads.
    view->loadKit(NSBridgeToNS(FileURL((folder / "k2.tkpl").string()).get()), NO);
    RunLoopFor(0.15);
    fs::remove_all(folder);
    Step(YES);
    EXPECT_EQ(KitName(), "Two");
    EXPECT_EQ(view->currentKitNames()->count(), 0u);
    EXPECT_TRUE(scroll->isInactive());
    Step(YES);
    Step(NO);
    EXPECT_EQ(KitName(), "Two");
}

TEST_F(KitFiles, AFileNamedWithALiteralPercentEscapeIsFoundByItsOwnName)
{
    const fs::path folder = fs::path(user.Path()) / "Escapes";
    WriteKit(folder / "Kit %41.tkpl", "Percent", 1);
    WriteKit(folder / "Kit A.tkpl", "Letter", 2);
    WriteKit(folder / "Kit B.tkpl", "Bee", 3);
    OpenEditor();
    view->loadKit(NSBridgeToNS(FileURL((folder / "Kit %41.tkpl").string()).get()), NO);
    RunLoopFor(0.15);
    EXPECT_EQ(KitName(), "Percent");
    // In listing order "Kit %41" comes first: decoded a second time it would be taken
    // for "Kit A", and next would skip to "Kit B".
    EXPECT_EQ(view->currentKitPosition(), 0);
    Step(YES);
    EXPECT_EQ(KitName(), "Letter");
    Step(NO);
    EXPECT_EQ(KitName(), "Percent");
}

TEST_F(KitFiles, APadPanelPreviewsIntoItsPadAndCancelRestoresIt)
{
    WritePad(FactoryPads() / "Deep.tkpp", "Deep", -9);
    Set(kPad2Tuning, 5);
    OpenEditor();
    // Pad 2's strip: its file menu's "Load Pad".
    NSView* stripMenu = StripControl<NSView>(1, "fileMenu");
    ASSERT_NE(stripMenu, nil);
    previewedParameter = kPad2Tuning;
    Previewing previewing(this, {(FactoryPads() / "Deep.tkpp").string()});
    {
        NSFilePanelPresenterScope shown(previewing);
        ChooseInMenu(stripMenu, 1);
    }
    ASSERT_EQ(previewing.seen.size(), 1u);
    EXPECT_FLOAT_EQ(previewing.seen[0].first, -9) << "previewed into the strip's pad";
    EXPECT_EQ(previewing.directory, FactoryPads().string());
    EXPECT_FLOAT_EQ(Get(kPad2Tuning), 5) << "cancelled: the pad as it was";

    const auto runs = WithPanel({Panel::select({(FactoryPads() / "Deep.tkpp").string()}), Panel::choose()},
                                [&] { ChooseInMenu(stripMenu, 1); });
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].fileTypes, std::vector<std::string>{"tkpp"});
    EXPECT_FLOAT_EQ(Get(kPad2Tuning), -9);
    EXPECT_FLOAT_EQ(Get(kPad1Tuning), 0) << "only the strip's pad";
    EXPECT_FLOAT_EQ(Get(kPad3Tuning), 0);
    EXPECT_EQ(Text(view->padPanelFolder()), FactoryPads().string());
}

TEST_F(KitFiles, APadSaveNamesThePadOnlyWhenTheFileWasWritten)
{
    const fs::path folder = fs::path(user.Path()) / "Pads";
    fs::create_directories(folder);
    std::ofstream(folder / "plain") << "a file, not a folder";
    SetPadName(1, "Snare");
    OpenEditor();
    NSView* stripMenu = StripControl<NSView>(1, "fileMenu");
    ASSERT_NE(stripMenu, nil);

    // Failed: the names stay.
    auto runs = WithPanel({Panel::choose((folder / "plain" / "Broken").string())}, [&] { ChooseInMenu(stripMenu, 3); });
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].offeredName, "Snare") << "the strip's name";
    EXPECT_EQ(runs[0].requiredType, "tkpp");
    EXPECT_FALSE(CFPlatform::TakeNotices().empty());
    EXPECT_EQ(PadName(1), "Snare");
    EXPECT_EQ(Text(view->padController(1)->padName()), "Snare");

    // Written: pad 2 takes the file's name; the edited pad 1 still shows its own.
    runs = WithPanel({Panel::choose((folder / "Crack").string())}, [&] { ChooseInMenu(stripMenu, 3); });
    EXPECT_TRUE(fs::exists(folder / "Crack.tkpp"));
    EXPECT_EQ(PadName(1), "Crack");
    EXPECT_EQ(Text(view->padController(1)->padName()), "Crack");
    EXPECT_EQ(Text(Control<TaVo_TextField>("editPartName")->stringValue()), PadName(0));
    EXPECT_EQ(Text(view->padPanelFolder()), folder.string());
}

TEST_F(KitFiles, CopyAndPasteGoThroughTheInstrumentsClipboard)
{
    Set(kPad1Tuning, 6);
    Set(kPad3Tuning, -2);
    OpenEditor();
    // The main view's pad menu copies the edited pad 1; pad 3's strip pastes it.
    ChooseInMenu(Control<NSView>("padFileMenu"), 5);
    ChooseInMenu(StripControl<NSView>(2, "fileMenu"), 6);
    EXPECT_FLOAT_EQ(Get(kPad3Tuning), 6);
    EXPECT_FLOAT_EQ(Get(kPad2Tuning), 0);
    // The title and the separator do nothing.
    Set(kPad3Tuning, -2);
    for (NSInteger inert : {0, 4}) ChooseInMenu(StripControl<NSView>(2, "fileMenu"), inert);
    EXPECT_FLOAT_EQ(Get(kPad3Tuning), -2);
}

TEST_F(KitFiles, TheKitMenuAsAMusicianSeesIt)
{
    WriteKit(FactoryKits() / "Acoustic/Kit A.tkpl", "Kit A", 1);
    WriteKit(FactoryKits() / "Acoustic/Brushes.tkpl", "Brushes", 2);
    WriteKit(FactoryKits() / "Electro/Zap.tkpl", "Zap", 3);
    // The toolkit's own menu window, as a display shows it: a picture of it, then a
    // click on the factory kit.
    NSMenuWindowPresenter& menus = NSMenuWindowPresenter::shared();
    NSMenuPresenterScope shown(menus);
    std::vector<std::string> titles;
    std::string clicked;
    menus.willRunMenu = [&](NSPanel* menuWindow) {
        menuWindow->display();
        if (clicked == "Electro / Zap") {
            EXPECT_TRUE(menuWindow->writeContentsToPNGFile(
                NSString::stringWithStdString(EditorArtifact("kit-menu.png").string())));
        }
        titles.clear();
        for (NSView* each : menuWindow->contentView()->subviewList())
            if (auto* button = dynamic_cast<NSButton*>(each); button && button->tag() > 0) {
                titles.push_back(Text(button->title()) + (button->isEnabled() ? "" : " (greyed)"));
                if (titles.back() != clicked && !(clicked.empty() && button->tag() == 1)) continue;
                const NSPoint point = button->convertPointToView(
                    NSMakePoint(button->bounds().size.width / 2, button->bounds().size.height / 2), nil);
                for (NSEventType type : {NSLeftMouseDown, NSLeftMouseUp})
                    NSApplication::sharedApplication()->postEvent(
                        NSEvent::mouseEventWithType(type, point, 0, 3.0, menuWindow->windowNumber(), nil, 0, 1, 1.0f), NO);
            }
    };
    // The first menu window of the process makes what lives as long as it does.
    pool.reset();
    {
        NSAutoreleaseScope warmUp;
        NSMenu* menu = static_cast<NSMenu*>(NSMenu::alloc()->initWithTitle("Warm-up"_ns)->autorelease());
        menu->addItemWithTitle("Item"_ns, nullptr, ""_ns);
        NSMenuWindowPresenter::shared().popUpMenu(menu, -1, NSMakeRect(0, 0, 100, 20), nil, NO);
    }
    liveObjects = NSPlatform::LiveObjectCount();
    pool.emplace();
    OpenEditor();
    window->display();
    EXPECT_TRUE(window->writeContentsToPNGFile(NSString::stringWithStdString(EditorArtifact("kit-toolbar.png").string())));

    clicked = "Electro / Zap";
    ClickOn(Control<NSView>("kitFileMenu"));
    menus.willRunMenu = nullptr;
    EXPECT_EQ(titles, (std::vector<std::string>{"Load Kit", "Save Kit", "Freeze Kit (greyed)", "Unfreeze Kit (greyed)",
                                                "Export Kit (greyed)", "Acoustic / Brushes", "Acoustic / Kit A",
                                                "Electro / Zap"}))
        << "the items that do nothing look it";
    EXPECT_EQ(KitName(), "Zap");
}

} // namespace
