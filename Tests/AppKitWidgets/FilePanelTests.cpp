/*
 * Plays the user's part in open and save panels from a script, so the panels can be tested without
 * a screen. A panel test lists the steps in an NSScriptedPanelPresenter, makes it current through
 * an NSFilePanelPresenterScope, runs the panel, and then compares the answer with what the
 * presenter and the delegate recorded. The scope has to exist before the panel runs, and one
 * script can serve several runs in a row, each with its own entry in runs(). The fixture supplies
 * a folder of small files and the delegate, and removes both afterwards.
 */
#include <AppKit/NSOpenPanel.h>
#include <AppKit/NSSavePanel.h>
#include <AppKit/NSScriptedPanelPresenter.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSArray.h>
#include <Foundation/NSPlatform.h>
#include <Foundation/NSString.h>
#include <Foundation/NSURL.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Step = NSScriptedPanelPresenter;

// One object takes both delegate roles: it hears selection changes and it is told when a sheet
// ends. The panel reaches the methods through the selector names in the class table, so the name
// given to sel() in the sheet test has to match the entry here letter for letter.
class PanelDelegate : public NSSubclass<PanelDelegate, NSObject> {
public:
    static NSClassTable<PanelDelegate> classTable()
    {
        return {.methods = {{"panelSelectionDidChange:", &PanelDelegate::panelSelectionDidChange},
                            {"savePanelDidEnd:returnCode:contextInfo:", &PanelDelegate::savePanelDidEnd}}};
    }
    // What a previewing delegate reads: the panel's URL at each change.
    void panelSelectionDidChange(id sender)
    {
        auto* panel = dynamic_cast<NSOpenPanel*>(sender);
        // An empty selection, or a sender that is not an open panel, is stored as an empty string
        // instead of being skipped. The number of entries therefore equals the number of
        // notifications, and an unexpected one makes the comparison fail. The count is tested
        // first so that the URL is not asked for when nothing is selected.
        previews.push_back(panel && panel->filenames()->count() > 0 ? panel->URL()->path()->stdString() : "");
    }
    void savePanelDidEnd(id panel, NSInteger code, void* context)
    {
        endedPanel = panel;
        endCode = code;
        endContext = context;
    }
    std::vector<std::string> previews;
    id endedPanel = nil;
    // Neither the OK code (1) nor the Cancel code (0), so a callback that never came cannot pass
    // for an answer.
    NSInteger endCode = -1;
    void* endContext = nullptr;
};

class FilePanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep the folders of parallel runs apart.
        folder = std::filesystem::temp_directory_path() /
                 ("tk-panels-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown may have left files under the same name, and those would
        // change which names exist.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Sub");
        // Two files of one type, one of another and one that is neither, so type filters have
        // something to refuse. Each temporary stream is closed at the end of its statement, so the
        // files are on disk before a panel looks.
        for (const char* name : {"Kit A.tkpl", "Kit B.tkpl", "Pad.tkpp", "Notes.txt"}) std::ofstream(folder / name) << "x";
        delegate = PanelDelegate::alloc();
        delegate->init();
    }
    void TearDown() override
    {
        delegate->release();
        std::filesystem::remove_all(folder);
    }
    std::string path(const char* leaf) const { return (folder / leaf).string(); }
    NSString* folderString() const { return NSString::stringWithStdString(folder.string()); }

    // Declared first, so it is destroyed last: autoreleased panels and strings stay valid until
    // the other members are gone and TearDown has run.
    NSAutoreleaseScope pool;
    std::filesystem::path folder;
    PanelDelegate* delegate = nil;
};

TEST_F(FilePanelTest, CancelAfterPreviewsAnswersCancelAndClearsTheSelection)
{
    NSScriptedPanelPresenter presenter({Step::select({"Kit A.tkpl"}), Step::select({"Kit B.tkpl"}), Step::cancel()});
    NSFilePanelPresenterScope scope(presenter);
    NSOpenPanel* panel = NSOpenPanel::openPanel();
    panel->setAllowsMultipleSelection(NO);
    panel->setDelegate(delegate);

    EXPECT_EQ(panel->runModalForDirectory(folderString(), nil, NSArray::arrayWithObject("tkpl"_ns)),
              NSFileHandlingPanelCancelButton);
    // Exactly two entries: each selection notifies once, and the cancel that drops the selection
    // sends no notification of its own.
    EXPECT_EQ(delegate->previews, (std::vector<std::string>{path("Kit A.tkpl"), path("Kit B.tkpl")}));
    EXPECT_EQ(panel->filenames()->count(), 0u);
    ASSERT_EQ(presenter.runs().size(), 1u);
    EXPECT_TRUE(presenter.runs()[0].openPanel);
    EXPECT_EQ(presenter.runs()[0].directory, folder.string());
    EXPECT_EQ(presenter.runs()[0].fileTypes, (std::vector<std::string>{"tkpl"}));
}

TEST_F(FilePanelTest, ChoosingTheSelectionAnswersOKWithItsURL)
{
    NSScriptedPanelPresenter presenter({Step::select({"Kit A.tkpl"}), Step::choose()});
    NSFilePanelPresenterScope scope(presenter);
    NSOpenPanel* panel = NSOpenPanel::openPanel();
    panel->setDelegate(delegate);

    // Fatal on failure, because the URL and filename read below mean something only after an OK
    // answer.
    ASSERT_EQ(panel->runModalForDirectory(folderString(), nil, NSArray::arrayWithObject("tkpl"_ns)),
              NSFileHandlingPanelOKButton);
    EXPECT_EQ(panel->URL()->path()->stdString(), path("Kit A.tkpl"));
    EXPECT_EQ(panel->filename()->stdString(), path("Kit A.tkpl"));
    EXPECT_EQ(delegate->previews.size(), 1u);
}

TEST_F(FilePanelTest, OnlyExistingFilesOfTheGivenTypesCanBeSelected)
{
    // The wrong type, a missing file and a folder change nothing and call nobody;
    // without multiple selection only the first selectable path is kept.
    NSScriptedPanelPresenter presenter({Step::select({"Notes.txt"}), Step::select({"Gone.tkpl"}),
                                        Step::select({"Sub"}), Step::select({"Pad.tkpl", "Kit B.tkpl", "Kit A.tkpl"}),
                                        Step::choose()});
    NSFilePanelPresenterScope scope(presenter);
    NSOpenPanel* panel = NSOpenPanel::openPanel();
    panel->setDelegate(delegate);

    // The type is given in capitals while the files end in .tkpl, so the match has to ignore case.
    ASSERT_EQ(panel->runModalForDirectory(folderString(), nil, NSArray::arrayWithObject("TKPL"_ns)),
              NSFileHandlingPanelOKButton);
    // Of the four selections only the last notifies. Pad.tkpl does not exist (the folder has
    // Pad.tkpp), so Kit B.tkpl is the first selectable path and Kit A.tkpl after it is dropped.
    EXPECT_EQ(delegate->previews, (std::vector<std::string>{path("Kit B.tkpl")}));
    EXPECT_EQ(panel->filenames()->count(), 1u);
}

TEST_F(FilePanelTest, ChoosingWithoutASelectionKeepsThePanelOpen)
{
    NSScriptedPanelPresenter presenter({Step::choose(), Step::cancel()});
    NSFilePanelPresenterScope scope(presenter);
    EXPECT_EQ(NSOpenPanel::openPanel()->runModalForDirectory(folderString(), nil, nil), NSFileHandlingPanelCancelButton);
    // A script that runs out also answers Cancel, so the return value alone would not show that
    // the panel stayed open for the second step.
    EXPECT_EQ(presenter.stepsLeft(), 0u) << "the cancel after the refused choice was played";
}

TEST_F(FilePanelTest, SavedNameGetsTheRequiredType)
{
    // One script for two runs: the first OK ends the first run, and the second run goes on with
    // the next step.
    NSScriptedPanelPresenter presenter({Step::choose("Groove"), Step::choose("Fill.tkpl")});
    NSFilePanelPresenterScope scope(presenter);
    NSSavePanel* panel = NSSavePanel::savePanel();
    panel->setRequiredFileType("tkpl"_ns);
    panel->setCanCreateDirectories(YES);

    ASSERT_EQ(panel->runModalForDirectory(folderString(), "Groove"_ns), NSFileHandlingPanelOKButton);
    EXPECT_EQ(panel->URL()->path()->stdString(), path("Groove.tkpl"));
    EXPECT_EQ(presenter.runs()[0].offeredName, "Groove");
    EXPECT_EQ(presenter.runs()[0].requiredType, "tkpl");

    // With no directory given the panel stays in the folder of the run before, which is why
    // Fill.tkpl is expected there.
    ASSERT_EQ(panel->runModalForDirectory(nil, nil), NSFileHandlingPanelOKButton);
    EXPECT_EQ(panel->filename()->stdString(), path("Fill.tkpl")) << "the type is not doubled";
    EXPECT_EQ(presenter.runs()[1].offeredName, "") << "no name offered";
}

TEST_F(FilePanelTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo)
{
    // Saying no to the question returns the user to the panel instead of ending it, so the name
    // has to be chosen again before the second answer.
    NSScriptedPanelPresenter presenter({Step::choose("Kit A"), Step::replace(false), Step::choose("Kit A"),
                                        Step::replace(true)});
    NSFilePanelPresenterScope scope(presenter);
    NSSavePanel* panel = NSSavePanel::savePanel();
    panel->setRequiredFileType("tkpl"_ns);

    ASSERT_EQ(panel->runModalForDirectory(folderString(), nil), NSFileHandlingPanelOKButton);
    // The folder holds Kit A.tkpl but nothing called Kit A, so the question can only arise if the
    // type is added before the check for an existing file.
    EXPECT_EQ(presenter.runs()[0].replaceQuestions,
              (std::vector<std::string>{path("Kit A.tkpl"), path("Kit A.tkpl")}));
    EXPECT_EQ(panel->filename()->stdString(), path("Kit A.tkpl"));
}

TEST_F(FilePanelTest, AnExistingFileWithoutAnAnswerIsNotReplaced)
{
    // A folder is never a choice either; the script then runs out.
    NSScriptedPanelPresenter presenter({Step::choose(path("Sub")), Step::choose("Kit B.tkpl")});
    NSFilePanelPresenterScope scope(presenter);
    NSSavePanel* panel = NSSavePanel::savePanel();
    EXPECT_EQ(panel->runModalForDirectory(folderString(), nil), NSFileHandlingPanelCancelButton);
    EXPECT_EQ(panel->filename(), nil);
    // The folder was turned down without a question. Kit B.tkpl raised one, and with no step left
    // to answer it the run ended as cancelled.
    EXPECT_EQ(presenter.runs()[0].replaceQuestions, (std::vector<std::string>{path("Kit B.tkpl")}));
}

TEST(SavePanelLeafName, OfferedNamesStayInsideTheFolder)
{
    struct Case {
        const char* offered;
        const char* leaf;
    };
    // Slashes vanish, and parts that are just one or two dots go with them: "../../etc/passwd"
    // leaves "etc" and "passwd", joined to "etcpasswd". Dots within a name or at its start stay,
    // and a name made of nothing else becomes empty.
    const Case cases[] = {
        {"Groove", "Groove"},
        {"Rock/Pop", "RockPop"},
        {"../../etc/passwd", "etcpasswd"},
        {"/abs/name", "absname"},
        {"..", ""},
        {".", ""},
        {"./..//", ""},
        {"Kit..v2", "Kit..v2"},
        {".hidden", ".hidden"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(NSSavePanel::leafName(c.offered), c.leaf) << c.offered;
}

TEST_F(FilePanelTest, OfferedNameIsReducedToALeafInTheStartFolder)
{
    // A choice without a name accepts the name the panel offered, so the reduced name is also the
    // one saved.
    NSScriptedPanelPresenter presenter({Step::choose()});
    NSFilePanelPresenterScope scope(presenter);
    NSSavePanel* panel = NSSavePanel::savePanel();
    panel->setRequiredFileType("tkpp"_ns);

    ASSERT_EQ(panel->runModalForDirectory(folderString(), "../../Snare/Tight"_ns), NSFileHandlingPanelOKButton);
    EXPECT_EQ(presenter.runs()[0].offeredName, "SnareTight");
    EXPECT_EQ(panel->filename()->stdString(), path("SnareTight.tkpp"));
}

TEST_F(FilePanelTest, TildeFolderStartsInTheHomeFolder)
{
    NSSavePanel* panel = NSSavePanel::savePanel();
    panel->setDirectory("~"_ns);
    // Compared with Foundation's own expansion because the home folder differs between machines.
    // The next check catches the case where neither side was expanded.
    EXPECT_EQ(panel->startDirectory()->stdString(), "~"_ns->stringByExpandingTildeInPath()->stdString());
    EXPECT_NE(panel->startDirectory()->stdString(), "~");
}

TEST_F(FilePanelTest, WithoutAPresenterEveryPanelIsCancelledAndLogged)
{
    // The current presenter is shared by later tests, so the old one is kept and put back at the
    // end. The checks in between are non-fatal so that the restoring line is reached.
    NSFilePanelPresenter* previous = NSFilePanelPresenter::setCurrent(nullptr);
    // Empties the log first, so that the count below covers this run alone.
    NSPlatform::TakeLogMessages();
    EXPECT_EQ(NSOpenPanel::openPanel()->runModalForDirectory(folderString(), nil, nil), NSFileHandlingPanelCancelButton);
    EXPECT_EQ(NSPlatform::TakeLogMessages().size(), 1u);
    NSFilePanelPresenter::setCurrent(previous);
}

TEST_F(FilePanelTest, SheetFormEndsWithTheDelegatesSelector)
{
    NSScriptedPanelPresenter presenter({Step::choose("Groove")});
    NSFilePanelPresenterScope scope(presenter);
    NSSavePanel* panel = NSSavePanel::savePanel();
    panel->setRequiredFileType("tkpl"_ns);
    int context = 0;

    // The script is played out before this call returns, so the checks can follow without running
    // an event loop. The address of context serves purely as a token to be handed back unchanged.
    panel->beginSheetForDirectory(folderString(), nil, nil, delegate, sel("savePanelDidEnd:returnCode:contextInfo:"),
                                  &context);
    EXPECT_EQ(delegate->endedPanel, panel);
    EXPECT_EQ(delegate->endCode, NSFileHandlingPanelOKButton);
    EXPECT_EQ(delegate->endContext, &context);
    EXPECT_TRUE(presenter.runs()[0].sheet);
    EXPECT_FALSE(panel->isSheet()) << "over once it ended";
}

} // namespace
