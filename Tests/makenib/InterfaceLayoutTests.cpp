// The layout descriptions makenib reads: what each kind of line and item becomes in
// the interface file, and the errors it names by line.
#include "InterfaceLayout.h"
#include "NibWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using namespace makenib;

// The second argument is the name that errors carry in front of the line number, which is why
// expected messages start with "test.layout:".
InterfaceLayout Read(const std::string& text)
{
    std::istringstream in(text);
    return ReadInterfaceLayout(in, "test.layout");
}

// Text that reads without error gives "(no error)", so a missing complaint shows up as a plain
// mismatch. Exceptions other than LayoutError pass through and fail the test.
std::string ErrorOf(const std::string& text)
{
    try {
        Read(text);
    } catch (const LayoutError& error) {
        return error.what();
    }
    return "(no error)";
}

// A null or a value of another type gives "(not text)" instead of a crash, so a missing key fails
// as a readable comparison. The text has to fit 256 bytes of UTF-8 with its terminator.
std::string Text(CFTypeRef value)
{
    if (!value || CFGetTypeID(value) != CFStringGetTypeID()) return "(not text)";
    char buffer[256] = {};
    CFStringGetCString(static_cast<CFStringRef>(value), buffer, sizeof buffer, kCFStringEncodingUTF8);
    return buffer;
}

// The value is borrowed: the dictionary keeps it alive, so it must not be released here or used
// after the document is gone. An absent key gives null.
CFTypeRef Get(CFDictionaryRef dictionary, const char* key)
{
    CFStringRef name = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    CFTypeRef value = CFDictionaryGetValue(dictionary, name);
    CFRelease(name);
    return value;
}

// Neither the type nor the index is checked, so callers assert the array's count first where it
// matters.
CFDictionaryRef At(CFTypeRef array, CFIndex index)
{
    return static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(static_cast<CFArrayRef>(array), index));
}

TEST(InterfaceLayout, LinesBecomeNestedObjectsWithSettingsOutletsAndActions)
{
    // Two spaces of indentation make one level of nesting. The text covers a comment, quoted and
    // bare words, number lists, a bracketed list, a continued line, a blank line and both forms of
    // outlet and action.
    const InterfaceLayout layout = Read("# a comment\n"
                                        "MainView main frame=0,0,640,400 @owner.uiFreshlyLoadedView\n"
                                        "  NSBox box frame=1.5,2,3,4 titlePosition=0 @main\n"
                                        "    content Page inner hidden=yes\n"
                                        "      NSTextField name stringValue=\"A \\\"b\\\" c\" .delegate>main !main\n"
                                        "  NSPopUpButton menu items=[File, \"Load Kit\", 3] \\\n"
                                        "      pullsDown=yes !kitFileMenu:>firstResponder\n"
                                        "\n"
                                        "Controller helper title=plain .view>main\n");
    ASSERT_EQ(layout.objects.size(), 2u);
    const LayoutObject& main = layout.objects[0];
    EXPECT_EQ(main.className, "MainView");
    EXPECT_EQ(main.line, 2);
    ASSERT_EQ(main.children.size(), 2u);
    const LayoutObject& box = main.children[0];
    ASSERT_EQ(box.children.size(), 1u);
    EXPECT_TRUE(box.children[0].isContent);
    EXPECT_EQ(box.children[0].children[0].id, "name");
    EXPECT_EQ(main.children[1].line, 6) << "a continued line counts from its first line";

    // The document owns everything read through Get and At below, so it has to stay in scope to
    // the end of the test.
    CFRef<CFDictionaryRef> document = MakeNibDocument(layout);
    CFTypeRef objects = Get(document.get(), "objects");
    ASSERT_EQ(CFArrayGetCount(static_cast<CFArrayRef>(objects)), 2);
    CFDictionaryRef mainEntry = At(objects, 0);
    EXPECT_EQ(Text(Get(mainEntry, "class")), "MainView");
    CFDictionaryRef boxEntry = At(Get(mainEntry, "subviews"), 0);
    CFTypeRef frame = Get(boxEntry, "frame");
    ASSERT_EQ(CFArrayGetCount(static_cast<CFArrayRef>(frame)), 4);
    double x = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(CFArrayGetValueAtIndex(static_cast<CFArrayRef>(frame), 0)),
                     kCFNumberFloat64Type, &x);
    EXPECT_EQ(x, 1.5);
    // In the layout the content view is an ordinary child marked isContent; in the document it
    // moves to its own key instead of the box's subviews.
    CFDictionaryRef content = static_cast<CFDictionaryRef>(Get(boxEntry, "contentView"));
    ASSERT_NE(content, nullptr);
    // Comparing pointers is enough, since Core Foundation has a single true object. It also shows
    // that "yes" became a boolean and not text.
    EXPECT_EQ(Get(content, "hidden"), kCFBooleanTrue);
    CFDictionaryRef nameEntry = At(Get(content, "subviews"), 0);
    // The backslashes that protect the inner quotes are gone from the value.
    EXPECT_EQ(Text(Get(nameEntry, "stringValue")), "A \"b\" c");
    CFDictionaryRef menuEntry = At(Get(mainEntry, "subviews"), 1);
    CFTypeRef items = Get(menuEntry, "items");
    ASSERT_EQ(CFArrayGetCount(static_cast<CFArrayRef>(items)), 3);
    EXPECT_EQ(Text(CFArrayGetValueAtIndex(static_cast<CFArrayRef>(items), 1)), "Load Kit");
    EXPECT_EQ(Text(Get(At(objects, 1), "title")), "plain");

    // For outlets the three fields are source, outlet name and destination; for actions they are
    // source, selector and target.
    struct Connection {
        const char* a;
        const char* b;
        const char* c;
    };
    // In the order they are written. "@" makes the object the destination:
    // "@owner.uiFreshlyLoadedView" on main sets the owner's outlet, and "@main" without a name
    // takes the object's id, giving main an outlet "box". A leading "." makes the object the
    // source, as in ".delegate>main".
    const Connection outlets[] = {{"File's Owner", "uiFreshlyLoadedView", "main"},
                                  {"main", "box", "box"},
                                  {"name", "delegate", "main"},
                                  {"helper", "view", "main"}};
    CFTypeRef outletList = Get(document.get(), "outlets");
    ASSERT_EQ(CFArrayGetCount(static_cast<CFArrayRef>(outletList)), 4);
    for (CFIndex i = 0; i < 4; ++i) {
        CFDictionaryRef entry = At(outletList, i);
        EXPECT_EQ(Text(Get(entry, "source")), outlets[i].a);
        EXPECT_EQ(Text(Get(entry, "outlet")), outlets[i].b);
        EXPECT_EQ(Text(Get(entry, "destination")), outlets[i].c);
    }
    // "!main" names only a target, so the selector is built from the object's id and a colon:
    // "name" gives "name:". The layout's word firstResponder is written to the document as "First
    // Responder".
    const Connection actions[] = {{"name", "name:", "main"}, {"menu", "kitFileMenu:", "First Responder"}};
    CFTypeRef actionList = Get(document.get(), "actions");
    ASSERT_EQ(CFArrayGetCount(static_cast<CFArrayRef>(actionList)), 2);
    for (CFIndex i = 0; i < 2; ++i) {
        CFDictionaryRef entry = At(actionList, i);
        EXPECT_EQ(Text(Get(entry, "source")), actions[i].a);
        EXPECT_EQ(Text(Get(entry, "selector")), actions[i].b);
        EXPECT_EQ(Text(Get(entry, "target")), actions[i].c);
    }
}

TEST(InterfaceLayout, MistakesAreNamedByLine)
{
    struct Case {
        const char* layout;
        const char* error;
    };
    // Each layout holds one mistake. Where the mistake is on the second line the first is valid,
    // so the number shows which line is blamed. Four spaces under a top-level object are two
    // levels at once, while three are no whole level, which gives two different errors.
    const Case cases[] = {
        {"View a\n    View b\n", "test.layout:2: indented more than one level deeper"},
        {"View a\n   View b\n", "test.layout:2: indentation must be a multiple of two spaces"},
        {"View a\nView a\n", "test.layout:2: id 'a' is used twice"},
        {"View\n", "test.layout:1: an object needs a class and an id"},
        {"View 1a\n", "test.layout:1: '1a' is no id"},
        {"View owner\n", "test.layout:1: 'owner' names an object outside the file"},
        {"content View a\n", "test.layout:1: a content view needs a box or window above it"},
        {"Box b\n  content View a\n  content View c\n", "test.layout:3: 'b' has a content view already"},
        {"View a @ghost\n", "test.layout:1: outlet source 'ghost' is not in the file"},
        {"View a .next>ghost\n", "test.layout:1: outlet destination 'ghost' is not in the file"},
        {"View a !go:>ghost\n", "test.layout:1: action target 'ghost' is not in the file"},
        {"View a !go>a\n", "test.layout:1: '!go>a' is not !target or !selector>target"},
        {"View a title=\"open\n", "test.layout:1: a string without its closing quote"},
        {"View a items=[a, b\n", "test.layout:1: a list without its closing ']'"},
        {"View a frame=1,2,x\n", "test.layout:1: '1,2,x' is neither a list of numbers nor a word"},
        {"View a tag=1 tag=2\n", "test.layout:1: setting 'tag' given twice"},
        {"View a subviews=1\n", "test.layout:1: 'subviews' is written by the layout itself"},
        {"View a stray\n", "test.layout:1: 'stray' is no setting"},
        {"View a title=x\\\n", "test.layout:1: the last line ends with a continuation"},
        {"View a\n\tView b\n", "test.layout:2: indent with spaces, not tabs"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf(c.layout);
        // A match at position 0 makes this a prefix test, so a message may go on after the
        // expected part.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.layout << "\n  gave: " << error;
    }
}

TEST(InterfaceLayout, AnOwnerOutletAndAFirstResponderActionNeedNoObjectOfTheFile)
{
    // Neither the owner nor the first responder is declared in the layout. The owner serves once
    // as source (@owner.button) and once as destination (.target>owner), which makes the two
    // outlets counted below.
    const InterfaceLayout layout = Read("NSButton b !panic:>firstResponder @owner.button .target>owner\n");
    ASSERT_EQ(layout.actions.size(), 1u);
    EXPECT_EQ(layout.actions[0].target, kLayoutFirstResponder);
    EXPECT_EQ(layout.outlets.size(), 2u);
    // The first responder is accepted as the target of an action only; as an outlet destination it
    // is refused like an unknown id.
    EXPECT_EQ(ErrorOf("View a .next>firstResponder\n").rfind("test.layout:1: outlet destination", 0), 0u)
        << "the responder chain is no outlet destination";
}

// A folder of layout files for the include cases, one per test process.
class IncludedLayouts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at once out of each other's folders.
        // Clearing the folder first removes what an earlier process with the same id may have
        // left.
        folder = std::filesystem::path(TK_BINARY_DIR) / "Tests" / "makenib" / ("includes-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Sections");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // An existing file is replaced. The stream is a temporary that closes at the end of its
    // statement, so the text is on disk before the path is returned.
    std::string Write(const std::string& name, const std::string& text)
    {
        std::ofstream(folder / name) << text;
        return (folder / name).string();
    }
    // The counterpart of ErrorOf for layouts read from disk, where includes can be resolved.
    std::string ErrorOfFile(const std::string& path)
    {
        try {
            ReadInterfaceLayoutFile(path);
        } catch (const LayoutError& error) {
            return error.what();
        }
        return "(no error)";
    }
    std::filesystem::path folder;
};

TEST_F(IncludedLayouts, AnIncludedFileAddsItsObjectsAndConnectionsInPlace)
{
    // The page depends on its includer: "@main.page" names an object declared in Main.layout. The
    // action on level also points ahead to section, declared one line later, so connections have
    // to be resolved over the whole set of objects.
    const std::string page = Write("Sections/Page.layout", "# a section page\n"
                                                           "Page envPage frame=0,0,10,10 @main.page\n"
                                                           "  NSControl level !level:>section\n"
                                                           "Controller section .view>main\n");
    const std::string main = Write("Main.layout", "MainView main @owner.view\n"
                                                  "include Sections/Page.layout\n"
                                                  "Other last\n");
    std::vector<std::string> included;
    const InterfaceLayout layout = ReadInterfaceLayoutFile(main, &included);
    // The page's two top-level objects stand where the include line was, between main and last;
    // level is nested in envPage and not counted.
    ASSERT_EQ(layout.objects.size(), 4u);
    EXPECT_EQ(layout.objects[0].id, "main");
    EXPECT_EQ(layout.objects[1].id, "envPage");
    // Objects keep the file and line they were written in, so later errors can name the included
    // file.
    EXPECT_EQ(layout.objects[1].file, page);
    EXPECT_EQ(layout.objects[1].line, 2);
    EXPECT_EQ(layout.objects[2].id, "section");
    EXPECT_EQ(layout.objects[3].id, "last");
    EXPECT_EQ(layout.objects[3].line, 3) << "the including file's own numbering";
    ASSERT_EQ(layout.actions.size(), 1u);
    EXPECT_EQ(layout.actions[0].target, "section");
    // One each from "@owner.view", "@main.page" and ".view>main", so outlets of both files end up
    // in one list.
    EXPECT_EQ(layout.outlets.size(), 3u);
    // The list names the files pulled in, not the main file itself.
    EXPECT_EQ(included, std::vector<std::string>{page});
}

TEST_F(IncludedLayouts, MistakesInIncludesNameTheirFileAndLine)
{
    Write("Sections/Bad.layout", "View a\nView a\n");
    // These two files include each other, and each path is relative to the file that holds it:
    // from Sections, "../Loop2.layout" leads back to the folder above.
    Write("Sections/Loop.layout", "View b\ninclude ../Loop2.layout\n");
    Write("Loop2.layout", "include Sections/Loop.layout\n");
    Write("Sections/Ghost.layout", "View c .next>ghost\n");
    struct Case {
        const char* text;
        std::string error;
    };
    const std::string sections = (folder / "Sections").string();
    const Case cases[] = {
        {"include Sections/Bad.layout\n", sections + "/Bad.layout:2: id 'a' is used twice"},
        {"include Sections/Ghost.layout\n", sections + "/Ghost.layout:1: outlet destination 'ghost'"},
        {"View a\n  include Sections/Bad.layout\n", "Main.layout:2: an include belongs at the margin"},
        {"include\n", "Main.layout:1: an include names one file"},
        {"include a.layout b.layout\n", "Main.layout:1: an include names one file"},
        {"include Sections/None.layout\n", "Main.layout:1: '"},
        {"include Main.layout\n", "Main.layout:1: 'Main.layout' includes itself"},
        {"include Loop2.layout\n", sections + "/Loop.layout:2: '../Loop2.layout' includes itself"},
    };
    for (const Case& c : cases) {
        // Every case overwrites the same Main.layout, while the files in Sections stay as written
        // above.
        const std::string main = Write("Main.layout", c.text);
        const std::string error = ErrorOfFile(main);
        // The expected text is searched for anywhere, because the folder's path stands in front of
        // "Main.layout" in the message.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n  gave: " << error;
    }
}

} // namespace
