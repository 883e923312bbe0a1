/*
 * Checks widgets where they meet the rest of the kit: made from an interface file, shown as
 * sheets, and questioned through accessibility. The first test writes a property list to a
 * temporary file, lets NSNib build its objects against a KitOwner, and then edits the resulting
 * text field in a real window to see the delegate connection work. The sheet test calls NSSheets
 * directly and reads the outcome from a SheetOwner. The accessibility test compares what a cell
 * answers for itself with what the default functions say about it.
 */
#include <AppKit/NSAccessibility.h>
#include <AppKit/NSApplication.h>
#include <AppKit/NSButtonCell.h>
#include <AppKit/NSNib.h>
#include <AppKit/NSPopUpButton.h>
#include <AppKit/NSSheets.h>
#include <AppKit/NSTextField.h>
#include <AppKit/NSWindow.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSArray.h>
#include <Foundation/NSNumber.h>
#include <Foundation/NSString.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// The owner of an interface file with a kit name field and a kit menu.
class KitOwner : public NSSubclass<KitOwner, NSObject> {
public:
    // Joins the names used in the interface file to C++ members. A class cannot have a method and
    // a field of the same name, so the outlet kitFileMenu is stored in kitFileMenuOutlet and the
    // action kitName: runs kitNameAction. A renamed member needs its entry changed here, while the
    // quoted names have to stay equal to those in the file.
    static NSClassTable<KitOwner> classTable()
    {
        return {.methods = {{"kitFileMenu:", &KitOwner::kitFileMenu},
                            {"kitName:", &KitOwner::kitNameAction},
                            {"controlTextDidEndEditing:", &KitOwner::controlTextDidEndEditing}},
                .outlets = {{"kitName", &KitOwner::kitName}, {"kitFileMenu", &KitOwner::kitFileMenuOutlet}}};
    }
    // The two actions do nothing: they exist so that the file's connections have something to
    // name, and the test checks the connections without firing them.
    void kitFileMenu(id) {}
    void kitNameAction(id) {}
    void controlTextDidEndEditing(id) { ++endedEditing; }
    int endedEditing = 0;
    // Filled in when the file is instantiated. The owner does not release these; the references
    // are given back through the list of top-level objects.
    NSTextField* kitName = nil;
    NSPopUpButton* kitFileMenuOutlet = nil;
};

// Remembers just the latest end, so a test that expects no message has to clear endedSheet
// beforehand.
class SheetOwner : public NSSubclass<SheetOwner, NSObject> {
public:
    static NSClassTable<SheetOwner> classTable()
    {
        return {.methods = {{"sheetDidEnd:returnCode:contextInfo:", &SheetOwner::sheetDidEnd}}};
    }
    void sheetDidEnd(id sheet, NSInteger code, void* context)
    {
        endedSheet = sheet;
        endCode = code;
        endContext = context;
    }
    id endedSheet = nil;
    NSInteger endCode = 0;
    void* endContext = nullptr;
};

// A cell that answers as a check box, as the editor's check button cell does.
class CheckCell : public NSSubclass<CheckCell, NSActionCell> {
public:
    static NSClassTable<CheckCell> classTable()
    {
        return {.methods = {{"accessibilityAttributeValue:", &CheckCell::accessibilityAttributeValue},
                            {"accessibilityIsIgnored", &CheckCell::accessibilityIsIgnored}}};
    }
    BOOL accessibilityIsIgnored() { return NO; }
    id accessibilityAttributeValue(id attribute)
    {
        auto* name = static_cast<NSString*>(attribute);
        // The role has to be answered here, because a plain action cell has none by default. The
        // description in the next branch is worked out from the element's role, so it depends on
        // this answer too.
        if (name->isEqualToString(NSAccessibilityRoleAttribute)) return NSAccessibilityCheckBoxRole;
        if (name->isEqualToString(NSAccessibilityRoleDescriptionAttribute))
            return NSAccessibilityRoleDescriptionForUIElement(this);
        // Other attributes, the value among them, fall through to the default answer for a cell.
        return NSAccessibilityDefaultAttributeValue(this, name);
    }
};

// Returns a window the caller owns, given back by close() since the tests leave release-on-close
// switched on.
NSWindow* MakeWindow(NSRect rect)
{
    return static_cast<NSWindow*>(
        NSWindow::alloc()->initWithContentRect(rect, NSTitledWindowMask, NSBackingStoreBuffered, NO));
}

class WidgetIntegrationTest : public ::testing::Test {
protected:
    void SetUp() override { NSApplicationLoad(); }
    NSAutoreleaseScope pool;
};

TEST_F(WidgetIntegrationTest, InterfaceFilesMakeTextFieldsAndPopUpButtons)
{
    // The file names its classes as strings, so both have to be registered before it can be
    // instantiated.
    EXPECT_NE(objc_getClass("NSTextField"), Nil);
    EXPECT_NE(objc_getClass("NSPopUpButton"), Nil);

    // The process id keeps runs that share the temporary folder from overwriting each other's
    // file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tk-widgets-" + std::to_string(getpid()) + ".nib");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // NSNib reads it. Values that differ from a bare control, such as the missing bezel and the
    // hidden arrow, are there to prove that the keys are applied.
    std::ofstream(file) << R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>objects</key><array>
  <dict><key>id</key><string>name</string><key>class</key><string>NSTextField</string>
    <key>frame</key><array><real>10</real><real>10</real><real>120</real><real>20</real></array>
    <key>stringValue</key><string>Groove</string>
    <key>sendsActionOnEndEditing</key><true/><key>bezeled</key><false/></dict>
  <dict><key>id</key><string>menu</string><key>class</key><string>NSPopUpButton</string>
    <key>frame</key><array><real>10</real><real>40</real><real>120</real><real>20</real></array>
    <key>pullsDown</key><true/>
    <key>transparent</key><true/><key>alignment</key><integer>2</integer><key>arrowPosition</key><integer>0</integer>
    <key>items</key><array><string>File</string><string>Load Kit</string><string>Save Kit</string></array></dict>
</array>
<key>outlets</key><array>
  <dict><key>source</key><string>File's Owner</string><key>outlet</key><string>kitName</string><key>destination</key><string>name</string></dict>
  <dict><key>source</key><string>File's Owner</string><key>outlet</key><string>kitFileMenu</string><key>destination</key><string>menu</string></dict>
  <dict><key>source</key><string>name</string><key>outlet</key><string>delegate</string><key>destination</key><string>File's Owner</string></dict>
</array>
<key>actions</key><array>
  <dict><key>source</key><string>name</string><key>selector</key><string>kitName:</string><key>target</key><string>File's Owner</string></dict>
  <dict><key>source</key><string>menu</string><key>selector</key><string>kitFileMenu:</string><key>target</key><string>File's Owner</string></dict>
</array>
</dict></plist>
)";
    KitOwner* owner = KitOwner::alloc();
    owner->init();
    NSNib* nib = NSNib::alloc()->initWithContentsOfFile(NSString::stringWithStdString(file.string()));
    ASSERT_NE(nib, nil);
    // Receives the objects made from the file, each with a reference that is now the caller's to
    // release.
    NSArray* topLevel = nil;
    ASSERT_TRUE(nib->instantiateNibWithOwner(owner, &topLevel));

    ASSERT_NE(owner->kitName, nil);
    EXPECT_EQ(owner->kitName->stringValue()->stdString(), "Groove");
    EXPECT_TRUE(owner->kitName->textFieldCell()->sendsActionOnEndEditing());
    EXPECT_FALSE(owner->kitName->isBezeled());
    EXPECT_EQ(owner->kitName->action(), sel("kitName:"));
    // The file makes the owner the field's delegate, as the editor's files make the
    // main view the delegate of its name fields: ending an edit reaches it.
    EXPECT_EQ(owner->kitName->delegate(), owner);
    // The field needs a window to be edited in, because its text is edited in the window's field
    // editor.
    NSWindow* window = MakeWindow(NSMakeRect(0, 0, 200, 80));
    NSView* content = NSView::alloc()->initWithFrame(NSMakeRect(0, 0, 200, 80));
    window->setContentView(content);
    content->release();
    content->addSubview(owner->kitName);
    window->makeKeyAndOrderFront(nil);
    window->makeFirstResponder(owner->kitName);
    // Moving the first responder from the field to the content view is what ends the edit; the
    // delegate has to hear of it exactly once.
    window->makeFirstResponder(content);
    EXPECT_EQ(owner->endedEditing, 1);
    // The field outlives the window and its content view, thanks to the reference that came with
    // the top-level list.
    window->close();
    ASSERT_NE(owner->kitFileMenuOutlet, nil);
    EXPECT_TRUE(owner->kitFileMenuOutlet->pullsDown());
    EXPECT_TRUE(owner->kitFileMenuOutlet->isTransparent());
    // The file gives alignment as 2 and arrowPosition as 0; these two checks tie the numbers to
    // the constants they must turn into.
    EXPECT_EQ(owner->kitFileMenuOutlet->popUpCell()->alignment(), NSCenterTextAlignment);
    EXPECT_EQ(owner->kitFileMenuOutlet->popUpCell()->arrowPosition(), NSPopUpNoArrow);
    EXPECT_EQ(owner->kitFileMenuOutlet->numberOfItems(), 3);
    // A pull-down button shows its first item as the title, and that item still counts among the
    // three.
    EXPECT_EQ(owner->kitFileMenuOutlet->title()->stdString(), "File");
    EXPECT_EQ(owner->kitFileMenuOutlet->target(), owner);

    // Gives back the reference that came with each object; the array itself is not released here.
    for (id object : *topLevel) object->release();
    nib->release();
    owner->release();
    std::filesystem::remove(file);
}

TEST_F(WidgetIntegrationTest, ASheetEndsWithItsDelegatesSelectorAndLeavesOrderingToItsOwner)
{
    NSWindow* doc = MakeWindow(NSMakeRect(100, 100, 400, 300));
    NSWindow* sheet = MakeWindow(NSMakeRect(0, 0, 200, 100));
    NSWindow* other = MakeWindow(NSMakeRect(0, 0, 200, 100));
    doc->makeKeyAndOrderFront(nil);
    SheetOwner* owner = SheetOwner::alloc();
    owner->init();
    int context = 0;

    // Fatal on failure, because the checks that follow assume an attached sheet.
    ASSERT_TRUE(NSSheets::beginSheet(sheet, doc, owner, sel("sheetDidEnd:returnCode:contextInfo:"), &context));
    EXPECT_EQ(NSSheets::attachedSheet(doc), sheet);
    EXPECT_TRUE(sheet->isKeyWindow());
    // The document starts at x 100 and is 400 wide, the sheet 200: 100 + (400 - 200) / 2 = 200. In
    // height, 100 + 300 - 100 puts the sheet's top edge at the document's.
    EXPECT_EQ(sheet->frame().origin.x, 200) << "centred on the document window";
    EXPECT_EQ(sheet->frame().origin.y, 300) << "at its top";
    EXPECT_FALSE(NSSheets::beginSheet(other, doc, owner, nullptr, nullptr)) << "one sheet per window";

    // Taking the sheet off the screen does not end it: it stays attached, and the call below still
    // succeeds and sends the message.
    sheet->orderOut(nil);
    EXPECT_TRUE(NSSheets::endSheet(sheet, 1));
    EXPECT_EQ(owner->endedSheet, sheet);
    EXPECT_EQ(owner->endCode, 1);
    EXPECT_EQ(owner->endContext, &context);
    EXPECT_EQ(NSSheets::attachedSheet(doc), nil);
    // Already detached, so there is nothing left to end and the call says so.
    EXPECT_FALSE(NSSheets::endSheet(sheet, 1));

    // Without an end selector nothing is sent, as the preset sheet is begun.
    ASSERT_TRUE(NSSheets::beginSheet(other, doc, owner, nullptr, nullptr));
    // Still holds the first sheet from above, so it is cleared to make a new message visible.
    owner->endedSheet = nil;
    EXPECT_TRUE(NSSheets::endSheet(other));
    EXPECT_EQ(owner->endedSheet, nil);

    owner->release();
    other->close();
    sheet->close();
    doc->close();
}

TEST_F(WidgetIntegrationTest, AccessibilityAnswersFromCellsAndControls)
{
    CheckCell* cell = static_cast<CheckCell*>(CheckCell::alloc()->initTextCell("Sustain"_ns));
    cell->setIntegerValue(1);
    // Compares pointers, not text: the answer has to be the role constant itself.
    EXPECT_EQ(NSAccessibilityAttributeValueOfElement(cell, NSAccessibilityRoleAttribute), NSAccessibilityCheckBoxRole);
    EXPECT_EQ(static_cast<NSString*>(NSAccessibilityAttributeValueOfElement(cell, NSAccessibilityRoleDescriptionAttribute))
                  ->stdString(),
              "check box");
    // CheckCell does not handle the value, so this goes through the default answer, which wraps
    // the cell's integer in a number.
    EXPECT_EQ(static_cast<NSNumber*>(NSAccessibilityAttributeValueOfElement(cell, NSAccessibilityValueAttribute))
                  ->integerValue(),
              1);
    EXPECT_TRUE(NSAccessibilityDefaultAttributeNames(cell)->containsObject(NSAccessibilityValueAttribute));
    EXPECT_FALSE(NSAccessibilityIsIgnoredElement(cell)) << "the cell says so itself";
    // The default function looks past the cell's own accessibilityIsIgnored and judges it as a
    // plain action cell, hence the opposite answer to the line above.
    EXPECT_TRUE(NSAccessibilityDefaultIsIgnored(cell)) << "a plain action cell has no role of its own";
    EXPECT_TRUE(NSAccessibilityAttributeNamesOfElement(cell)->containsObject(NSAccessibilityRoleAttribute));
    cell->release();

    NSButtonCell* box = static_cast<NSButtonCell*>(NSButtonCell::alloc()->initTextCell("Polyphonic"_ns));
    // The button type alone gives this cell its check box role, with no override like the one in
    // CheckCell.
    box->setButtonType(NSSwitchButton);
    EXPECT_EQ(NSAccessibilityRoleDescriptionForUIElement(box)->stdString(), "check box");
    box->release();

    NSTextField* label = static_cast<NSTextField*>(NSTextField::alloc()->initWithFrame(NSMakeRect(0, 0, 50, 20)));
    // Being uneditable is what makes the field count as static text, so it is set before the role
    // is asked for.
    label->setEditable(NO);
    label->setStringValue("Pad 1"_ns);
    EXPECT_EQ(NSAccessibilityDefaultRole(label), NSAccessibilityStaticTextRole);
    EXPECT_FALSE(NSAccessibilityIsIgnoredElement(label));
    // For a text field the value is its string, where the cell above answered with a number.
    EXPECT_EQ(static_cast<NSString*>(NSAccessibilityDefaultAttributeValue(label, NSAccessibilityValueAttribute))
                  ->stdString(),
              "Pad 1");
    label->release();
}

} // namespace
