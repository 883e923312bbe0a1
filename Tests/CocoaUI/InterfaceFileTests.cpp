// Interface files written by makenib from layout descriptions, loaded by the toolkit
// and checked as the editor's files are checked: outlets, actions, settings, and the
// pages a box swaps owned by the file besides their box.
#include "support/InterfaceFileCheck.h"

#include <AppKit/NSApplication.h>
#include <AppKit/NSBox.h>
#include <AppKit/NSButton.h>
#include <AppKit/NSNib.h>
#include <AppKit/NSTextField.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSBundle.h>
#include <Foundation/NSPlatform.h>
#include <Foundation/NSString.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Loads generated interface files into a small set of sample classes and runs the
// InterfaceFileCheck functions on the result. The file's objects hang off SampleOwner: its
// mainView outlet leads to the main view, whose outlets lead to the name field, the box, the two
// pages and the section. The checks answer with lists of messages, where an empty list means
// nothing was found. One test expects a complete file to pass, and the other two provoke the
// messages by clearing an outlet and by loading a file whose page has no owner but its box.
class SampleEditorPage : public NSSubclass<SampleEditorPage, NSView> {};
class SampleSetupPage : public NSSubclass<SampleSetupPage, NSView> {};

class SampleSection : public NSSubclass<SampleSection, NSObject> {
public:
    // The strings are the names a file's connections use, so they must match the layout
    // description. The action "level:" maps to levelAction because a C++ class cannot have a
    // function and a data member both called level.
    static NSClassTable<SampleSection> classTable()
    {
        return {.methods = {{"level:", &SampleSection::levelAction}},
                .outlets = {{"level", &SampleSection::level}, {"mMainView", &SampleSection::mMainView}}};
    }
    void levelAction(id) {}
    NSControl* level = nil;
    NSView* mMainView = nil;
};

class SampleMainView : public NSSubclass<SampleMainView, NSView> {
public:
    // A name missing here cannot be reached by name from a file. The checks report an outlet as
    // class and name together, such as SampleMainView.section.
    static NSClassTable<SampleMainView> classTable()
    {
        return {.methods = {{"name:", &SampleMainView::name},
                            {"openSetup:", &SampleMainView::openSetup},
                            {"controlTextDidEndEditing:", &SampleMainView::controlTextDidEndEditing}},
                .outlets = {{"pageBox", &SampleMainView::pageBox},
                            {"nameField", &SampleMainView::nameField},
                            {"editorPage", &SampleMainView::editorPage},
                            {"setupPage", &SampleMainView::setupPage},
                            {"section", &SampleMainView::section}}};
    }
    void name(id) {}
    void openSetup(id) {}
    // Called on a text field's delegate rather than as a control's action; the main view is the
    // delegate of nameField.
    void controlTextDidEndEditing(id) {}
    NSBox* pageBox = nil;
    NSTextField* nameField = nil;
    SampleEditorPage* editorPage = nil;
    SampleSetupPage* setupPage = nil;
    SampleSection* section = nil;
};

class SampleOwner : public NSSubclass<SampleOwner, NSObject> {
public:
    static NSClassTable<SampleOwner> classTable() { return {.outlets = {{"mainView", &SampleOwner::mainView}}}; }
    SampleMainView* mainView = nil;
};

// Each entry pairs a target's class with an action. The empty class stands for an action without a
// fixed target, as the panic button has.
const std::vector<InterfaceFileCheck::ExpectedAction> kSampleActions = {
    {"SampleMainView", "name:"}, {"SampleMainView", "openSetup:"}, {"SampleSection", "level:"}, {"", "PanicButton:"}};
const std::vector<std::string> kSamplePages = {"SampleMainView.editorPage", "SampleMainView.setupPage"};

class InterfaceFileTest : public ::testing::Test {
protected:
    // The window backend is chosen before the application is loaded, and the classes are
    // registered before a file can ask for them by name.
    void SetUp() override
    {
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
        NSApplicationLoad();
        NSRegisterClasses<SampleEditorPage, SampleSetupPage, SampleSection, SampleMainView, SampleOwner>();
        owner = SampleOwner::allocInit();
    }
    // The test holds a reference to each top-level object and gives it back here; after a failed
    // load the list is empty and the loop does nothing.
    void TearDown() override
    {
        for (id object : topLevel) object->release();
        NSRelease(nib);
        owner->release();
    }
    void Load(const std::string& name)
    {
        nib = NSNib::alloc()->initWithContentsOfFile(
            NSString::stringWithStdString(std::string(TK_TEST_NIBS) + "/" + name + ".nib"));
        ASSERT_NE(nib, nil) << name;
        NSArray* objects = nil;
        ASSERT_TRUE(nib->instantiateNibWithOwner(owner, &objects)) << name;
        topLevel.assign(objects->begin(), objects->end());
        topLevelArray = objects;
    }

    // Lives as long as the fixture object, so what a test autoreleases in it is drained only after
    // TearDown.
    NSAutoreleaseScope pool;
    SampleOwner* owner = nil;
    NSNib* nib = nil;
    std::vector<id> topLevel;
    // The same objects as topLevel, in the array form that the checks take.
    NSArray* topLevelArray = nil;
};

TEST_F(InterfaceFileTest, AGeneratedFileConnectsEverythingItsCodeReliesOn)
{
    Load("SampleEditor");
    // Comparing with an empty list, rather than testing a flag, makes a failure print the names of
    // the outlets concerned.
    EXPECT_EQ(InterfaceFileCheck::UnconnectedOutlets(owner, topLevelArray), std::vector<std::string>{});
    EXPECT_EQ(InterfaceFileCheck::MissingActions(topLevelArray, kSampleActions), std::vector<std::string>{});
    EXPECT_EQ(InterfaceFileCheck::PagesWithoutOwner(owner, topLevelArray, kSamplePages), std::vector<std::string>{});
    ASSERT_EQ(topLevel.size(), 4u) << "the main view, two pages and the section";

    SampleMainView* main = owner->mainView;
    ASSERT_NE(main, nil);
    EXPECT_EQ(main->nameField->delegate(), main) << "a text field's delegate from the file";
    // The quotation marks in the name show that quoted text survives the way from the layout
    // description through the file.
    EXPECT_EQ(main->nameField->stringValue()->stdString(), "Kit \"One\"");
    EXPECT_TRUE(main->nameField->textFieldCell()->sendsActionOnEndEditing());
    EXPECT_TRUE(main->setupPage->isHidden());
    EXPECT_EQ(main->section->mMainView, main);
    EXPECT_DOUBLE_EQ(main->section->level->doubleValue(), 0.25);
    EXPECT_EQ(main->section->level->superview(), main->editorPage) << "nested under its page";
    EXPECT_EQ(main->frame().size.width, 400);
    EXPECT_EQ(main->pageBox->frame().origin.x, 10);
    // No outlet leads to the panic button, so it is searched for among the main view's subviews by
    // its type and tag 7.
    NSView* panic = nil;
    for (NSView* subview : main->subviewList())
        if (dynamic_cast<NSButton*>(subview) && static_cast<NSControl*>(subview)->tag() == 7) panic = subview;
    ASSERT_NE(panic, nil);
    EXPECT_FALSE(static_cast<NSControl*>(panic)->isEnabled());
    EXPECT_EQ(static_cast<NSControl*>(panic)->target(), nil) << "up the responder chain";

    // The box swaps the pages back and forth; both stay alive (the sanitizer build would
    // see a freed page here).
    for (int round = 0; round < 3; ++round) {
        main->pageBox->setContentView(main->editorPage);
        main->pageBox->setContentView(main->setupPage);
    }
    EXPECT_EQ(main->section->level->superview(), main->editorPage);
}

TEST_F(InterfaceFileTest, TheChecksNameWhatAFileLeavesOut)
{
    Load("SampleEditor");
    SampleMainView* main = owner->mainView;
    // Clears the outlet in the loaded objects through the class's own table, which leaves the same
    // state as a file without that connection.
    main->getClass()->outletForName("section")->set(main, nil);
    EXPECT_EQ(InterfaceFileCheck::UnconnectedOutlets(owner, topLevelArray),
              std::vector<std::string>{"SampleMainView.section is not connected"});
    // The third argument lists outlets that may stay empty, so the same gap is no longer reported.
    EXPECT_EQ(InterfaceFileCheck::UnconnectedOutlets(owner, topLevelArray, {"SampleMainView.section"}),
              std::vector<std::string>{});
    // Class and action must match together: "name:" is sent in this file, but to SampleMainView,
    // so asking for it at SampleOwner still reports it.
    EXPECT_EQ(InterfaceFileCheck::MissingActions(topLevelArray, {{"SampleSection", "pitch:"}, {"SampleOwner", "name:"}}),
              (std::vector<std::string>{"pitch: to SampleSection is sent by no control",
                                        "name: to SampleOwner is sent by no control"}));
}

TEST_F(InterfaceFileTest, APageOwnedOnlyByItsBoxIsFound)
{
    Load("SamplePageInItsBox");
    // Both pages are asked about but only editorPage is reported, so setupPage has an owner
    // besides a box in this file too.
    EXPECT_EQ(InterfaceFileCheck::PagesWithoutOwner(owner, topLevelArray, kSamplePages),
              std::vector<std::string>{"SampleMainView.editorPage is owned by nothing but its box"});
    // The outlet and the box point to the same page: being connected to an outlet does not count
    // as being owned.
    EXPECT_EQ(owner->mainView->pageBox->contentView(), owner->mainView->editorPage) << "a box's content from the file";
}

} // namespace
