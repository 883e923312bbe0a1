/*
 * Runs save, open and menu dialogs without a person, by queueing mouse and key events that the
 * dialog then reads. Each test sets a script; the shared presenter calls it when a dialog is about
 * to run, the script posts its events, and the modal call returns once they have ended the dialog.
 * The file dialogs work on a small folder made afresh for each test. The presenters outlive the
 * tests, so callbacks that point into a test are cleared before it ends.
 */
#include <AppKit/NSApplication.h>
#include <AppKit/NSButton.h>
#include <AppKit/NSDialogPresenters.h>
#include <AppKit/NSEvent.h>
#include <AppKit/NSMenu.h>
#include <AppKit/NSMenuItem.h>
#include <AppKit/NSOpenPanel.h>
#include <AppKit/NSPanel.h>
#include <AppKit/NSPopUpButton.h>
#include <AppKit/NSSavePanel.h>
#include <AppKit/NSScriptedMenuPresenter.h>
#include <AppKit/NSScriptedPanelPresenter.h>
#include <AppKit/NSWindow.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSArray.h>
#include <Foundation/NSString.h>
#include <Foundation/NSURL.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What a user does in a dialog, queued as events once the dialog is up.
void PostClick(NSPanel* dialog, NSInteger tag)
{
    NSView* button = dialog->contentView()->viewWithTag(tag);
    // The assertion leaves only this function, so the test itself goes on, but with no click
    // queued.
    ASSERT_NE(button, nil) << "no button tagged " << tag;
    const NSRect frame = button->bounds();
    // Mouse events carry window points, so the middle of the button is converted from the button's
    // own coordinates; a nil view stands for the window.
    const NSPoint point = button->convertPointToView(NSMakePoint(frame.size.width / 2, frame.size.height / 2), nil);
    NSApplication* app = NSApplication::sharedApplication();
    // Both halves of the click are queued at the end, in this order, so the release is already
    // waiting when the button handles the press.
    for (NSEventType type : {NSLeftMouseDown, NSLeftMouseUp})
        app->postEvent(NSEvent::mouseEventWithType(type, point, 0, 3.0, dialog->windowNumber(), nil, 0, 1, 1.0f), NO);
}

void PostTyping(NSPanel* dialog, const std::string& text)
{
    NSApplication* app = NSApplication::sharedApplication();
    // One key press per byte, so the text should be plain ASCII. Each event has key code 0, and
    // only its characters tell the keys apart.
    for (char c : text) {
        NSString* characters = NSString::stringWithStdString(std::string(1, c));
        app->postEvent(NSEvent::keyEventWithType(NSKeyDown, NSMakePoint(0, 0), 0, 3.0, dialog->windowNumber(), nil,
                                                 characters, characters, NO, 0),
                       NO);
    }
}

// Keeps the last path component of the file selected at each change, in order, so a test can
// compare the whole history.
class PreviewDelegate : public NSSubclass<PreviewDelegate, NSObject> {
public:
    static NSClassTable<PreviewDelegate> classTable()
    {
        return {.methods = {{"panelSelectionDidChange:", &PreviewDelegate::panelSelectionDidChange}}};
    }
    void panelSelectionDidChange(id sender)
    {
        auto* panel = static_cast<NSOpenPanel*>(sender);
        // A change that leaves nothing selected is not recorded, which also keeps URL from being
        // asked for without a file.
        if (panel->filenames()->count() > 0) previews.push_back(panel->URL()->path()->lastPathComponent()->stdString());
    }
    std::vector<std::string> previews;
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSApplicationLoad();
        // Events left over from an earlier test would otherwise be read by the first dialog.
        NSApplication::sharedApplication()->discardEventsMatchingMask(NSAnyEventMask, nil);
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder = std::filesystem::temp_directory_path() / ("tk-dialogs-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Two files of the wanted type and one of another, so filtering can be seen. Each stream
        // is a temporary, so its file is written and closed before the next one.
        for (const char* name : {"Kit B.tkpl", "Kit A.tkpl", "Notes.txt"}) std::ofstream(folder / name) << "x";
        // The dialog is recorded before the script runs, so a script sees dialogs.size() as 1 for
        // the first dialog. The script must be set by then, since calling an empty std::function
        // throws.
        presenter.willRunDialog = [this](NSPanel* dialog) { dialogs.push_back(dialog); script(dialog); };
    }
    void TearDown() override
    {
        // The presenter is shared and outlives this fixture, while the callback holds a pointer to
        // it.
        presenter.willRunDialog = nullptr;
        std::filesystem::remove_all(folder);
    }
    NSString* folderString() const { return NSString::stringWithStdString(folder.string()); }

    NSAutoreleaseScope pool;
    std::filesystem::path folder;
    NSFilePanelDialogPresenter& presenter = NSFilePanelDialogPresenter::shared();
    std::function<void(NSPanel*)> script;
    // In the order the dialogs came up, which lets a script click in an earlier one again.
    std::vector<NSPanel*> dialogs;
};

TEST_F(DialogTest, SaveDialogAcceptsTheOfferedName)
{
    NSFilePanelPresenterScope scope(presenter);
    // In the file dialogs tag 1 accepts and tag 2 cancels; in the replace question they mean yes
    // and no.
    script = [](NSPanel* dialog) { PostClick(dialog, 1); };
    NSSavePanel* panel = NSSavePanel::savePanel();
    // The type is added to the offered name, so "Groove" comes back as "Groove.tkpl".
    panel->setRequiredFileType("tkpl"_ns);
    ASSERT_EQ(panel->runModalForDirectory(folderString(), "Groove"_ns), NSFileHandlingPanelOKButton);
    EXPECT_EQ(panel->filename()->stdString(), (folder / "Groove.tkpl").string());
}

TEST_F(DialogTest, SavingOverAFileAsksInASecondDialog)
{
    NSFilePanelPresenterScope scope(presenter);
    // Save dialog: OK with "Kit A", which exists. Question: do not replace; back in
    // the save dialog, OK again; question: replace.
    script = [&](NSPanel* dialog) {
        // The number of dialogs seen so far serves as the step of the conversation.
        switch (dialogs.size()) {
        case 1:
            PostClick(dialog, 1);
            break;
        case 2:
            PostClick(dialog, 2);
            // Going back to the save dialog does not run the script again, so its second OK is
            // queued here, behind the refusal.
            PostClick(dialogs[0], 1);
            break;
        case 3:
            PostClick(dialog, 1);
            break;
        }
    };
    NSSavePanel* panel = NSSavePanel::savePanel();
    panel->setRequiredFileType("tkpl"_ns);
    ASSERT_EQ(panel->runModalForDirectory(folderString(), "Kit A"_ns), NSFileHandlingPanelOKButton);
    // One save dialog and two questions; returning to the save dialog adds none.
    EXPECT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(panel->filename()->stdString(), (folder / "Kit A.tkpl").string());
}

TEST_F(DialogTest, OpenDialogPreviewsTheTypedFileAndListsTheSelectableOnes)
{
    NSFilePanelPresenterScope scope(presenter);
    std::vector<std::string> listed;
    script = [&](NSPanel* dialog) {
        for (NSView* view : dialog->contentView()->subviewList())
            if (auto* popUp = dynamic_cast<NSPopUpButton*>(view))
                for (NSInteger i = 0; i < popUp->numberOfItems(); ++i)
                    listed.push_back(popUp->itemTitleAtIndex(i)->stdString());
        // Queued before the click, so the whole name has been typed when OK is pressed.
        PostTyping(dialog, "Kit B.tkpl");
        PostClick(dialog, 1);
    };
    PreviewDelegate* delegate = static_cast<PreviewDelegate*>(PreviewDelegate::alloc()->init());
    NSOpenPanel* panel = NSOpenPanel::openPanel();
    panel->setDelegate(delegate);

    // The type list leaves out Notes.txt, and the names are offered in order although Kit B was
    // created first.
    ASSERT_EQ(panel->runModalForDirectory(folderString(), nil, NSArray::arrayWithObject("tkpl"_ns)),
              NSFileHandlingPanelOKButton);
    EXPECT_EQ(listed, (std::vector<std::string>{"Kit A.tkpl", "Kit B.tkpl"}));
    // Ten characters are typed but one preview is expected, so the unfinished names must select
    // nothing.
    EXPECT_EQ(delegate->previews, (std::vector<std::string>{"Kit B.tkpl"}));
    EXPECT_EQ(panel->URL()->path()->stdString(), (folder / "Kit B.tkpl").string());
    delegate->release();
}

TEST_F(DialogTest, CancelEndsTheDialog)
{
    NSFilePanelPresenterScope scope(presenter);
    script = [](NSPanel* dialog) { PostClick(dialog, 2); };
    EXPECT_EQ(NSOpenPanel::openPanel()->runModalForDirectory(folderString(), nil, nil), NSFileHandlingPanelCancelButton);
}

TEST_F(DialogTest, MenuWindowListsSubmenuItemsAndChoosesOne)
{
    NSMenuWindowPresenter& menus = NSMenuWindowPresenter::shared();
    NSMenuPresenterScope scope(menus);
    NSMenu* menu = static_cast<NSMenu*>(NSMenu::alloc()->initWithTitle("Kits"_ns)->autorelease());
    // The first item is not offered as a choice: "File" is missing from the titles expected below.
    menu->addItemWithTitle("File"_ns, nullptr, ""_ns);
    menu->addItemWithTitle("Load Kit"_ns, nullptr, ""_ns);
    menu->addItem(NSMenuItem::separatorItem());
    NSMenu* folderMenu = static_cast<NSMenu*>(NSMenu::alloc()->initWithTitle("Acoustic"_ns)->autorelease());
    folderMenu->addItemWithTitle("Kit A"_ns, sel("loadPresetFromMenu:"), ""_ns);
    // The submenu is not opened as a second window; its item is listed in the same one, under the
    // joined title "Acoustic / Kit A".
    menu->setSubmenu(folderMenu, menu->addItemWithTitle("Acoustic"_ns, nullptr, ""_ns));
    std::vector<std::string> titles;
    menus.willRunMenu = [&](NSPanel* window) {
        // Only buttons with a positive tag are counted as choices.
        for (NSView* view : window->contentView()->subviewList())
            if (auto* button = dynamic_cast<NSButton*>(view); button && button->tag() > 0)
                titles.push_back(button->title()->stdString());
        // Here tags number the choices, so 2 is the second one listed, "Acoustic / Kit A", and not
        // cancel.
        PostClick(window, 2);
    };
    NSMenuItem* chosen = menus.popUpMenu(menu, -1, NSMakeRect(0, 0, 100, 20), nil, YES);
    // The callback refers to titles, a local of this test, and the presenter lives on.
    menus.willRunMenu = nullptr;
    EXPECT_EQ(titles, (std::vector<std::string>{"Load Kit", "Acoustic / Kit A"}));
    // The item returned is the submenu's own object, so its action and menu can be used directly.
    EXPECT_EQ(chosen, folderMenu->itemAtIndex(0));
}

} // namespace
