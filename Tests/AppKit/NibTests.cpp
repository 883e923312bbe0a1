/*
 * Loads interface files written at run time and checks the objects, connections, awake calls and
 * failures that come of it. The fixture writes a good file from PanelNib(); a test opens a file as
 * an NSNib and instantiates it with an owner, whose outlets get filled. Objects at the top level
 * come back in an array, and the test has to release them as well as the nib and the owner.
 * Failure tests change one piece of the text and expect a refused load, a logged reason and
 * nothing left over, which is measured by the count of live objects.
 */
#include "support/Fixture.h"
#include "support/NibFiles.h"

#include <filesystem>

namespace {

class InterfaceFiles : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The file refers to these two classes only by name, so their class objects are asked for
        // before anything is loaded.
        RecordingView::classObject();
        NibController::classObject();
        path = WriteFile(NibFolder() + "/TestPanel.nib", PanelNib());
    }
    // Gives a controller that the caller has to release. The name shows up in AwakeLog, which
    // tells the owner apart from the unnamed controller made from the file.
    NibController* owner(const char* name)
    {
        NibController* o = NibController::allocInit();
        o->name = name;
        return o;
    }
    // Releases what a load handed over.
    static void ReleaseAll(NSArray* objects)
    {
        // Only the members are released, as those references belong to the caller; the array
        // itself is left alone.
        for (id object : *objects) object->release();
    }
    // The good file, written afresh before each test.
    std::string path;
};

TEST_F(InterfaceFiles, LoadMakesAndConnectsTheWholeGraph)
{
    NSNib* nib = NSNib::alloc()->initWithContentsOfFile(NSString::stringWithStdString(path));
    ASSERT_NE(nib, nil);
    NibController* o = owner("owner");
    NSArray* top = nil;
    ASSERT_TRUE(nib->instantiateNibWithOwner(o, &top));
    ASSERT_EQ(top->count(), 2u);
    // The casts give null for an object of another class, so the checks below cover both the type
    // and the order of the array.
    auto* w = dynamic_cast<NSWindow*>(top->objectAtIndex(0));
    auto* helper = dynamic_cast<NibController*>(top->objectAtIndex(1));
    ASSERT_NE(w, nil);
    ASSERT_NE(helper, nil);
    EXPECT_EQ(o->window, w);
    EXPECT_EQ(o->helper, helper);
    EXPECT_EQ(w->delegate(), o);
    EXPECT_EQ(w->title()->stdString(), "Test");
    // Closing the window must not release it, because ReleaseAll gives up that reference.
    EXPECT_FALSE(w->isReleasedWhenClosed());
    ASSERT_NE(o->button, nil);
    EXPECT_EQ(o->button->title()->stdString(), "Press");
    EXPECT_EQ(o->button->tag(), 5);
    EXPECT_EQ(o->button->target(), o);
    EXPECT_EQ(o->button->action(), sel("buttonPressed:"));
    EXPECT_EQ(o->button->window(), w);
    EXPECT_TRUE(NSEqualRects(o->view->frame(), R(100, 10, 50, 50)));
    EXPECT_EQ(o->view->superview(), w->contentView());
    // This outlet joins two objects of the file, not the owner, and must lead to the same button
    // the owner got, not to a second one.
    EXPECT_EQ(helper->button, o->button);
    // The window goes before the owner. The owner is the window's delegate and the button's
    // target, and by AppKit custom neither link keeps it alive.
    ReleaseAll(top);
    nib->release();
    o->release();
}

TEST_F(InterfaceFiles, AwakeFromNibComesOnceInFileOrderAfterEveryConnectionThenToTheOwner)
{
    NSNib* nib = NSNib::alloc()->initWithContentsOfFile(NSString::stringWithStdString(path));
    NibController* o = owner("owner");
    NSArray* top = nil;
    ASSERT_TRUE(nib->instantiateNibWithOwner(o, &top));
    // Views and controller follow the order of the file; the owner, which was not made from the
    // file, is told last.
    EXPECT_EQ(AwakeLog(), (std::vector<std::string>{"view:content", "view:inner", "controller", "controller:owner"}));
    auto* helper = dynamic_cast<NibController*>(top->objectAtIndex(1));
    EXPECT_EQ(helper->awakeCount, 1);
    // Noted by the object during its awake call, so an outlet connected only afterwards would show
    // up as a failure.
    EXPECT_TRUE(helper->outletsSetAtAwake);
    EXPECT_EQ(o->awakeCount, 1);
    EXPECT_TRUE(o->outletsSetAtAwake);
    ReleaseAll(top);
    nib->release();
    o->release();
}

TEST_F(InterfaceFiles, ClickOnTheLoadedButtonSendsItsActionWithTheButtonAsSender)
{
    NSNib* nib = NSNib::alloc()->initWithContentsOfFile(NSString::stringWithStdString(path));
    NibController* o = owner("owner");
    NSArray* top = nil;
    ASSERT_TRUE(nib->instantiateNibWithOwner(o, &top));
    o->window->makeKeyAndOrderFront(nil);
    // The driver has to work on the loaded window, not on the one that the fixture supplies.
    TkEventDriver user(o->window);
    // The button is 80 × 24, so (40, 12) is its middle, given in its own coordinates and turned
    // into a window point by pointIn.
    user.click(user.pointIn(o->button, P(40, 12)));
    ASSERT_EQ(o->senders.size(), 1u);
    EXPECT_EQ(o->senders[0], o->button);
    ReleaseAll(top);
    nib->release();
    o->release();
}

TEST_F(InterfaceFiles, OneFileInstantiatedThreeTimesGivesThreeIndependentGraphs)
{
    {
        // Drawing a button's title fills the process's font cache once: before counting.
        NSAutoreleaseScope scope;
        NSButton* b = NSButton::alloc()->initWithFrame(R(0, 0, 80, 24));
        window->contentView()->addSubview(b);
        b->release();
        // Draws the button inside this inner scope, so that temporary objects are gone again by
        // the time the count is taken.
        window->display();
        b->removeFromSuperview();
    }
    // Taken before the nib and its owners exist, so the final count must come back to exactly this
    // number.
    NSUInteger before = NSPlatform::LiveObjectCount();
    {
        // Ends before the last check: objects waiting for autorelease would otherwise still be
        // counted as alive.
        NSAutoreleaseScope scope;
        NSNib* nib = NSNib::alloc()->initWithContentsOfFile(NSString::stringWithStdString(path));
        NibController* owners[3] = {owner("1"), owner("2"), owner("3")};
        NSArray* tops[3] = {};
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(nib->instantiateNibWithOwner(owners[i], &tops[i]));
        EXPECT_NE(owners[0]->button, owners[1]->button);
        EXPECT_NE(owners[1]->button, owners[2]->button);
        EXPECT_NE(owners[0]->window, owners[2]->window);
        for (int i = 0; i < 3; ++i) {
            // The window has to be key first, since a click into an inactive one may only activate
            // it and never reach the button.
            owners[i]->window->makeKeyAndOrderFront(nil);
            TkEventDriver user(owners[i]->window);
            user.click(user.pointIn(owners[i]->button, P(5, 5)));
        }
        for (int i = 0; i < 3; ++i) {
            // Exactly one sender for each owner, and it is that owner's own button, so no click
            // went to another copy of the graph.
            ASSERT_EQ(owners[i]->senders.size(), 1u);
            EXPECT_EQ(owners[i]->senders[0], owners[i]->button);
            EXPECT_EQ(owners[i]->awakeCount, 1);
            ReleaseAll(tops[i]);
            owners[i]->release();
        }
        nib->release();
    }
    EXPECT_EQ(NSPlatform::LiveObjectCount(), before);
}

// One way to spoil the good file: the first place where from occurs is replaced by to, and the
// load must then log a text containing reason.
struct Breakage {
    // Shown when a check fails, and also turned into the test's name, so it has to differ between
    // cases.
    const char* what;
    std::string from;
    std::string to;
    const char* reason;
};

class InterfaceFileFailures : public InterfaceFiles, public ::testing::WithParamInterface<Breakage> {};

TEST_P(InterfaceFileFailures, FailTheLoadWithAReasonAndLeaveNothingBehind)
{
    const Breakage& b = GetParam();
    std::string text = PanelNib();
    std::size_t at = text.find(b.from);
    // Should PanelNib() change so that the pattern no longer occurs, the case stops here instead
    // of going on without its broken text.
    ASSERT_NE(at, std::string::npos) << b.what;
    text.replace(at, b.from.size(), b.to);
    std::string broken = WriteFile(NibFolder() + "/Broken.nib", text);
    NSUInteger windows = NSApp->windows()->count();
    // Taken before the owner is made, which is why the owner is released before the two counts are
    // compared.
    NSUInteger before = NSPlatform::LiveObjectCount();
    NibController* o = owner("owner");
    {
        NSAutoreleaseScope scope;
        NSNib* nib = NSNib::alloc()->initWithContentsOfFile(NSString::stringWithStdString(broken));
        // The changed text can still be read as a file, so opening it succeeds; the fault is found
        // only when objects are made from it.
        ASSERT_NE(nib, nil);
        NSArray* top = nil;
        EXPECT_FALSE(nib->instantiateNibWithOwner(o, &top)) << b.what;
        EXPECT_EQ(top, nil);
        nib->release();
    }
    EXPECT_TRUE(logged(b.reason)) << b.what;
    // The owner must look untouched, even where the bad connection isn't the first one in the
    // file.
    EXPECT_EQ(o->button, nil);
    EXPECT_EQ(o->window, nil);
    EXPECT_EQ(o->awakeCount, 0);
    // A failed load wakes nobody, not even objects that were already complete.
    EXPECT_TRUE(AwakeLog().empty());
    o->release();
    EXPECT_EQ(NSPlatform::LiveObjectCount(), before);
    // Counts alone might hide a window that the application still lists, so the list is checked
    // separately.
    EXPECT_EQ(NSApp->windows()->count(), windows);
}

// The patterns have to match PanelNib() to the letter, line breaks and indentation included. Many
// are longer than the word they change, to hit one certain place: the id "inner" is looked for
// together with the class key after it, not where a connection names it. The case of objects that
// are not an array puts an empty string under that key and moves the array to another key, so the
// text stays well formed.
INSTANTIATE_TEST_SUITE_P(
    EveryWay, InterfaceFileFailures,
    ::testing::Values(
        Breakage{"unknown class", "<string>NSButton</string>", "<string>NSKnob</string>", "unknown class NSKnob"},
        Breakage{"unknown outlet", "<string>helper</string><key>destination</key>",
                 "<string>nosuch</string><key>destination</key>", "has no outlet nosuch"},
        Breakage{"unknown action", "buttonPressed:", "noSuchAction:", "has no action noSuchAction:"},
        Breakage{"outlet of the wrong class",
                 "<key>outlet</key><string>view</string><key>destination</key><string>inner</string>",
                 "<key>outlet</key><string>view</string><key>destination</key><string>button</string>",
                 "takes RecordingView, not NSButton"},
        Breakage{"unknown object", "<key>destination</key><string>helper</string>",
                 "<key>destination</key><string>ghost</string>", "unknown outlet destination \"ghost\""},
        Breakage{"duplicate id", "<string>inner</string>\n          <key>class</key>",
                 "<string>button</string>\n          <key>class</key>", "two objects called \"button\""},
        Breakage{"unknown setting", "<key>title</key><string>Press</string>", "<key>colour</key><string>Press</string>",
                 "unknown setting colour"},
        Breakage{"unknown cell class", "<key>title</key><string>Press</string>",
                 "<key>cellClass</key><string>NSKnobCell</string>", "NSKnobCell is not a cell class for NSButton"},
        Breakage{"cell class of another control", "<key>title</key><string>Press</string>",
                 "<key>cellClass</key><string>NSTextFieldCell</string>",
                 "NSTextFieldCell is not a cell class for NSButton"},
        Breakage{"setting on a controller", "<key>class</key><string>NibController</string>",
                 "<key>class</key><string>NibController</string><key>frame</key><string>{{0, 0}, {1, 1}}</string>",
                 "unknown setting frame"},
        Breakage{"non-view among subviews", "<key>class</key><string>RecordingView</string>\n          <key>name</key>",
                 "<key>class</key><string>NibController</string>\n          <key>name</key>", "is not a view"},
        Breakage{"action from a non-control", "<key>source</key><string>button</string><key>selector</key>",
                 "<key>source</key><string>inner</string><key>selector</key>", "which is not a control"},
        Breakage{"object without a class", "<key>class</key><string>NibController</string>", "",
                 "has no class"},
        Breakage{"objects not an array", "<key>objects</key>\n<array>", "<key>objects</key><string/><key>x</key>\n<array>",
                 "no objects array"}),
    [](const ::testing::TestParamInfo<Breakage>& info) {
        std::string name;
        // A test name may hold only letters, digits and underscores, so "unknown class" becomes
        // "unknown_class". The cast is needed because isalnum is undefined for negative char
        // values.
        for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(InterfaceFiles, AControlMakesTheCellClassItsFileNamesWithItsOwnCoder)
{
    GeometryCell::classObject();
    std::string text = PanelNib();
    const std::string title = "<key>title</key><string>Press</string>";
    // The title stays and two more settings follow it, so the button's own setting and those meant
    // for its cell are read from the same entry.
    text.replace(text.find(title), title.size(),
                 title + "<key>cellClass</key><string>GeometryCell</string><key>cellMark</key><string>m</string>");
    NSNib* nib = NSNib::alloc()->initWithContentsOfFile(
        NSString::stringWithStdString(WriteFile(NibFolder() + "/CellClass.nib", text)));
    ASSERT_NE(nib, nil);
    NibController* o = owner("owner");
    NSArray* top = nil;
    ASSERT_TRUE(nib->instantiateNibWithOwner(o, &top));
    // A button with its usual cell would give null here, which the next check catches.
    auto* cell = dynamic_cast<GeometryCell*>(o->button->cell());
    ASSERT_NE(cell, nil);
    EXPECT_TRUE(cell->fromFile);
    EXPECT_TRUE(NSEqualRects(cell->boundsAtInit, R(0, 0, 80, 24))); // the control's bounds, already set
    ASSERT_NE(cell->mark, nil);
    // The cell read this setting itself from the button's entry in the file.
    EXPECT_EQ(cell->mark->stdString(), "m");
    EXPECT_EQ(o->button->title()->stdString(), "Press"); // the button's own settings still apply
    EXPECT_EQ(o->button->action(), sel("buttonPressed:"));
    ReleaseAll(top);
    nib->release();
    o->release();
}

TEST_F(InterfaceFiles, AFileOwnerConnectionWithoutAnOwnerFails)
{
    NSNib* nib = NSNib::alloc()->initWithContentsOfFile(NSString::stringWithStdString(path));
    // The list of top-level objects isn't wanted, so null is passed for it. The load fails because
    // the file has connections to an owner and there is none.
    EXPECT_FALSE(nib->instantiateNibWithOwner(nil, nullptr));
    EXPECT_TRUE(logged("no owner was given"));
    nib->release();
}

TEST_F(InterfaceFiles, MissingOrUnreadableFilesGiveNoNib)
{
    // When nil comes back there is nothing to release, so the result is only compared.
    EXPECT_EQ(NSNib::alloc()->initWithContentsOfFile(NSString::stringWithStdString(NibFolder() + "/None.nib")), nil);
    EXPECT_TRUE(logged("cannot read"));
    // This file exists and can be read, but its content is wrong, which must give another message
    // than a missing file.
    std::string junk = WriteFile(NibFolder() + "/Junk.nib", "this is no property list");
    EXPECT_EQ(NSNib::alloc()->initWithContentsOfFile(NSString::stringWithStdString(junk)), nil);
    EXPECT_TRUE(logged("is not an XML property list"));
}

TEST_F(InterfaceFiles, BundlesFindTheirFilesByName)
{
    // The loader is given only a bundle and a bare name, so the files must lie where a bundle
    // keeps them: Info.plist in Contents, the nib in Contents/Resources.
    std::string folder = NibFolder() + "/Test.bundle";
    WriteFile(folder + "/Contents/Info.plist",
              Plist("<dict><key>CFBundleIdentifier</key><string>com.plondavertisk.appkit-test</string></dict>"));
    WriteFile(folder + "/Contents/Resources/TestPanel.nib", PanelNib());
    NSBundle* bundle = NSBundle::bundleWithPath(NSString::stringWithStdString(folder));
    ASSERT_NE(bundle, nil);
    NSNib* nib = NSNib::alloc()->initWithNibNamed("TestPanel"_ns, bundle);
    ASSERT_NE(nib, nil);
    EXPECT_EQ(nib->nibName()->stdString(), "TestPanel");
    nib->release();
    // The name is asked for without its ending, while the log shows the file name that was looked
    // for, with .nib added.
    EXPECT_EQ(NSNib::alloc()->initWithNibNamed("Tarvokinelle"_ns, bundle), nil);
    EXPECT_TRUE(logged("no Tarvokinelle.nib"));

    NibController* o = owner("owner");
    NSArray* top = nil;
    // Finds the file and instantiates it in one call. The caller owns the top-level objects just
    // as after instantiateNibWithOwner, but has no nib to release.
    ASSERT_TRUE(bundle->loadNibNamed("TestPanel"_ns, o, &top));
    EXPECT_NE(o->button, nil);
    ReleaseAll(top);
    o->release();
}

} // namespace
