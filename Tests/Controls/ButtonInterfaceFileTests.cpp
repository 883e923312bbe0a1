// The buttons, switch, selectors, pad, check and up-down buttons as the editor gets
// them: made by name from an interface file, each set up from its frame there, the
// check button with its own cell, the delegate outlets connected, awakeFromNib run,
// and the actions reaching the file's owner.
#include "TaVo_BundleClasses.h"
#include "TaVo_CheckButton.h"
#include "TaVo_CheckButtonCell.h"
#include "TaVo_FramedSelector.h"
#include "TaVo_GridSelector.h"
#include "TaVo_OnOffButton.h"
#include "TaVo_PadTriggerButton.h"
#include "TaVo_PowerButton.h"
#include "TaVo_PushButton.h"
#include "TaVo_SoloButton.h"
#include "TaVo_Switch.h"
#include "TaVo_TargetButton.h"
#include "TaVo_UpDownButton.h"

#include <AppKit/AppKit.h>
#include <AppKit/TkEventDriver.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A pad strip's owner in miniature.
class StripOwner : public NSSubclass<StripOwner, NSObject> {
public:
    // The names here are the ones StripNib writes into the file: "acted:" as the selector of its
    // actions and the outlet names as the keys of its outlets. A name changed on one side alone
    // would no longer match the other.
    static NSClassTable<StripOwner> classTable()
    {
        return {.methods = {{"acted:", &StripOwner::acted}, {"mouseLeavingFrame", &StripOwner::mouseLeavingFrame}},
                .outlets = {{"window", &StripOwner::window},
                            {"close", &StripOwner::close},
                            {"trigger", &StripOwner::trigger},
                            {"selector", &StripOwner::selector},
                            {"partSelector", &StripOwner::partSelector},
                            {"tabs", &StripOwner::tabs},
                            {"mute", &StripOwner::mute},
                            {"edit", &StripOwner::edit},
                            {"presetScroll", &StripOwner::presetScroll}}};
    }
    // Keeps repeats, so a control that sends twice for one click appears twice. The final count
    // relies on that.
    void acted(id sender) { senders.push_back(sender); }
    void mouseLeavingFrame() {}

    // These pointers stay nil until the outlet connections fill them while the file is
    // instantiated. The owner's name for each outlet is also the id of the object it points to.
    NSWindow* window = nil;
    TaVo_PadTriggerButton* trigger = nil;
    TaVo_FramedSelector* selector = nil;
    TaVo_GridSelector* partSelector = nil;
    TaVo_Switch* tabs = nil;
    TaVo_CheckButton* mute = nil;
    TaVo_TargetButton* edit = nil;
    TaVo_UpDownButton* presetScroll = nil;
    TaVo_PushButton* close = nil;
    std::vector<id> senders;
};

// Writes one object as a dictionary with its id, class and frame. The strings go in unescaped, so
// they must not hold XML markup characters. The text has a single closing dict tag, which StripNib
// uses to find where to add more keys.
std::string View(const char* id, const char* cls, int x, int y, int w, int h)
{
    return "<dict><key>id</key><string>" + std::string(id) + "</string><key>class</key><string>" + cls +
           "</string><key>frame</key><array><integer>" + std::to_string(x) + "</integer><integer>" +
           std::to_string(y) + "</integer><integer>" + std::to_string(w) + "</integer><integer>" +
           std::to_string(h) + "</integer></array></dict>\n";
}

// Serves both outlets and actions: kind names the key that holds the outlet or selector, and value
// names the key of the far end. With "selector", "solo", "acted:", "target" and "File's Owner" it
// yields source solo, selector acted:, target File's Owner.
std::string Connection(const char* kind, const char* source, const char* key, const char* value, const char* other)
{
    return "<dict><key>source</key><string>" + std::string(source) + "</string><key>" + kind + "</key><string>" +
           key + "</string><key>" + value + "</key><string>" + other + "</string></dict>\n";
}

// Gathers three strings in one pass over the table, then sets them into the objects, outlets and
// actions sections, which refer to each other by id.
std::string StripNib()
{
    // The order counts: the index gives each view its place, makes the first one taller, and
    // decides which views get an outlet.
    const std::pair<const char*, const char*> views[] = {
        {"trigger", "TaVo_PadTriggerButton"}, {"selector", "TaVo_FramedSelector"}, {"partSelector", "TaVo_GridSelector"},
        {"tabs", "TaVo_Switch"},              {"mute", "TaVo_CheckButton"},        {"edit", "TaVo_TargetButton"},
        {"presetScroll", "TaVo_UpDownButton"}, {"onOff", "TaVo_OnOffButton"},      {"power", "TaVo_PowerButton"},
        {"solo", "TaVo_SoloButton"},           {"close", "TaVo_PushButton"}};
    std::string subviews, outlets, actions;
    int i = 0;
    for (const auto& [id, cls] : views) {
        // Four to a row, 70 points apart and 60 wide, so neighbours keep a gap of 10. Index 5
        // lands at (80, 80). The first view is 60 high and ends at y 70, still clear of the second
        // row at y 80.
        std::string view = View(id, cls, 10 + (i % 4) * 70, 10 + (i / 4) * 70, 60, 20 + (i == 0 ? 40 : 0));
        // The title must be a key of the view's own dictionary, so it goes in just before the
        // closing tag.
        if (std::string(id) == "close") view.insert(view.rfind("</dict>"), "<key>title</key><string>Close</string>");
        subviews += view;
        // Indexes 0 to 6 run from trigger to presetScroll. The on-off, power and solo buttons have
        // no outlet in StripOwner, and close, at index 10, is picked by its id.
        if (i < 7 || std::string(id) == "close") outlets += Connection("outlet", "File's Owner", id, "destination", id);
        actions += Connection("selector", id, "acted:", "target", "File's Owner");
        ++i;
    }
    outlets += Connection("outlet", "File's Owner", "window", "destination", "window");
    // The delegate outlets run the other way from the ones above: the control is the source and
    // the owner the destination.
    outlets += Connection("outlet", "trigger", "delegate", "destination", "File's Owner");
    outlets += Connection("outlet", "selector", "delegate", "destination", "File's Owner");
    // releasedWhenClosed is false because the test closes the window and afterwards releases the
    // top-level objects itself. A window that also released itself on closing would be released
    // once too often.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
           "<key>objects</key><array><dict><key>id</key><string>window</string><key>class</key><string>NSWindow</string>"
           "<key>contentRect</key><array><real>0</real><real>0</real><real>300</real><real>240</real></array>"
           "<key>releasedWhenClosed</key><false/>"
           "<key>contentView</key><dict><key>id</key><string>content</string><key>class</key><string>NSView</string>"
           "<key>subviews</key><array>\n" +
           subviews + "</array></dict></dict></array>\n<key>outlets</key><array>\n" + outlets +
           "</array>\n<key>actions</key><array>\n" + actions + "</array>\n</dict></plist>\n";
}

TEST(ButtonInterfaceFile, TheControlsComeFromAnInterfaceFileReadyToUse)
{
    NSAutoreleaseScope pool;
    NSApplicationLoad();
    // The backend is chosen before the file is instantiated, since that is when the window is
    // made.
    NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
    // The file names its classes only as strings, so they are registered before anything is
    // instantiated from it.
    TaVo_BundleClasses::registerAll();
    const auto groups = TaVo_BundleClasses::groupNames();
    EXPECT_NE(std::find(groups.begin(), groups.end(), "buttons"), groups.end());

    // The process id in the path keeps test processes running at the same time out of each other's
    // folder.
    const auto folder = std::filesystem::path(TK_BINARY_DIR) / "controls-test-nibs" / std::to_string(getpid());
    std::filesystem::create_directories(folder);
    const auto file = folder / "Strip.nib";
    std::ofstream(file) << StripNib();
    StripOwner* owner = StripOwner::allocInit();
    NSNib* nib = NSNib::alloc()->initWithContentsOfFile(NSString::stringWithStdString(file.string()));
    ASSERT_NE(nib, nil);
    NSArray* topLevel = nil;
    ASSERT_TRUE(nib->instantiateNibWithOwner(owner, &topLevel));

    ASSERT_NE(owner->trigger, nil);
    EXPECT_EQ(owner->trigger->delegate(), owner);
    EXPECT_EQ(owner->selector->delegate(), owner);
    // Apart from the title of close, the file gives these controls no more than an id, a class and
    // a frame, so the values checked here come from the controls' own set-up.
    EXPECT_EQ(owner->partSelector->numColumns(), 3);
    EXPECT_EQ(owner->tabs->selectedSegment(), 0u);
    EXPECT_TRUE(owner->mute->cell()->isKindOf<TaVo_CheckButtonCell>());
    EXPECT_TRUE(owner->mute->buttonLabel()->isEqualToString("Label"_ns));
    EXPECT_FALSE(owner->edit->targetOn());
    EXPECT_TRUE(owner->presetScroll->upClick());
    EXPECT_EQ(owner->close->title()->stdString(), "Close") << "the push button's title from the file";

    // Each control acts on a click into the shown window, and reaches the owner.
    owner->window->makeKeyAndOrderFront(nil);
    TkEventDriver user(owner->window);
    for (NSView* view : owner->window->contentView()->subviewList()) {
        // A point 5 points in from the corner lies inside even the 20-point-high views. Converting
        // to nil gives window coordinates, which the event driver is given.
        const NSPoint middle = view->convertPointToView(NSMakePoint(5, 5), nil);
        user.moveTo(middle);
        user.click(middle);
        // Leaves each control before the next one is visited. The views reach no further than x
        // 280 and y 170, so this point is over none of them.
        user.moveTo(NSMakePoint(295, 235));
    }
    for (NSView* view : owner->window->contentView()->subviewList())
        EXPECT_NE(std::find(owner->senders.begin(), owner->senders.end(), view), owner->senders.end())
            << view->className()->stdString();
    // Eleven views give twelve actions, as the pad sends one at the press and one at the release.
    // A control that sent twice by mistake would pass the search above but not this count.
    EXPECT_EQ(owner->senders.size(), owner->window->contentView()->subviewList().size() + 1) << "the pad: press and release";

    owner->window->close();
    // The test releases each top-level object here, after the window has been closed.
    for (id object : *topLevel) object->release();
    nib->release();
    owner->release();
    std::filesystem::remove_all(folder);
}

} // namespace
