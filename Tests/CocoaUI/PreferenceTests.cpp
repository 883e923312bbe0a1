// The editor's four preferences: read from the store (values of any kind), written
// only when missing or changed, and the setup page's controls changing them and
// telling the main view, which passes them to the pad strips. Each case has a store
// folder of its own; a picture of the setup page goes to Tests/artifacts/editor/.
#include "support/EditorFixture.h"

#include "TaVo_CheckButton.h"
#include "TaVo_Gradient.h"
#include "TaVo_MIDINoteField.h"
#include "TaVo_PadController.h"
#include "TaVo_PreferenceController.h"

#include <AppKit/TkEventDriver.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string Text(NSString* text) { return text ? text->stdString() : "(nil)"; }

CFRef<CFStringRef> String(const char* text)
{
    return CFRef<CFStringRef>(CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8));
}

class Preferences : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // A store of the case's own, read for the first time by this case.
        env.Set("XDG_CONFIG_HOME", store.Path().c_str());
        savedGamma = gammaCorrection;
    }
    void TearDown() override
    {
        EditorFixture::TearDown();
        gammaCorrection = savedGamma;
    }
    fs::path StoreFile() const
    {
        return fs::path(store.Path()) / (std::string(TaVo_PreferenceController::kApplicationID) + ".plist");
    }
    static std::string Contents(const fs::path& file)
    {
        std::ifstream in(file);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // The store file as a user (or another program) left it, read before anything else.
    void WriteStore(const std::string& entries)
    {
        std::ofstream(StoreFile()) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                      "<plist version=\"1.0\">\n<dict>\n"
                                   << entries << "</dict>\n</plist>\n";
    }
    CFRef<CFPropertyListRef> Stored(const char* key)
    {
        CFRef<CFStringRef> application = String(TaVo_PreferenceController::kApplicationID);
        return CFRef<CFPropertyListRef>(CFPreferencesCopyAppValue(String(key).get(), application.get()));
    }
    static SInt32 AsNumber(const CFRef<CFPropertyListRef>& value)
    {
        SInt32 number = -1;
        if (value && CFGetTypeID(value.get()) == CFNumberGetTypeID())
            CFNumberGetValue(static_cast<CFNumberRef>(value.get()), kCFNumberSInt32Type, &number);
        return number;
    }
    TaVo_PreferenceController* File() { return Control<TaVo_PreferenceController>("preferenceController"); }

    TempFolder store;
    BOOL savedGamma = YES;
};

TEST_F(Preferences, AnEmptyStoreGetsTheFourDefaultsWrittenOnce)
{
    // A missing key leaves the flag as it was (on, for a process's first editor).
    gammaCorrection = NO;
    TaVo_PreferenceController* read = TaVo_PreferenceController::allocInit();
    EXPECT_FALSE(gammaCorrection);
    EXPECT_FALSE(read->absoluteMIDINotes());
    EXPECT_FALSE(read->padsTransmitVelocity());
    EXPECT_EQ(read->maximumPadVelocity(), 127);
    read->release();
    ASSERT_TRUE(fs::exists(StoreFile())) << "the store was synchronized after reading";
    EXPECT_TRUE(CFEqual(Stored("GammaCorrection").get(), kCFBooleanTrue));
    EXPECT_TRUE(CFEqual(Stored("AbsoluteMIDINotes").get(), kCFBooleanFalse));
    EXPECT_TRUE(CFEqual(Stored("PadsTransmitVelocity").get(), kCFBooleanFalse));
    EXPECT_EQ(AsNumber(Stored("MaximumPadVelocity")), 127);
}

TEST_F(Preferences, AStoreHoldingEveryKeyIsReadAndNotWrittenUntilTheUserChangesSomething)
{
    WriteStore("<key>GammaCorrection</key><false/>\n<key>AbsoluteMIDINotes</key><true/>\n"
               "<key>PadsTransmitVelocity</key><true/>\n<key>MaximumPadVelocity</key><integer>90</integer>\n");
    const std::string before = Contents(StoreFile());
    OpenEditor(); // the factory's controller and the file's both read it
    EXPECT_FALSE(gammaCorrection);
    EXPECT_TRUE(File()->absoluteMIDINotes());
    EXPECT_TRUE(File()->padsTransmitVelocity());
    EXPECT_EQ(File()->maximumPadVelocity(), 90);
    for (UInt32 pad = 0; pad < 3; ++pad) {
        EXPECT_TRUE(view->padController(pad)->padsTransmitsVelocity()) << pad;
        EXPECT_EQ(view->padController(pad)->maximumVelocity(), 90) << pad;
    }
    EXPECT_EQ(Contents(StoreFile()), before) << "reading wrote nothing";

    // One change writes its key at once.
    auto* gamma = Outlet<TaVo_CheckButton>(File(), "gammaButton");
    ASSERT_NE(gamma, nil);
    gamma->setIntegerValue(1);
    gamma->sendAction(gamma->action(), gamma->target());
    EXPECT_NE(Contents(StoreFile()), before);
    EXPECT_TRUE(CFEqual(Stored("GammaCorrection").get(), kCFBooleanTrue));
    EXPECT_TRUE(gammaCorrection);
}

// What the store may hold under each key, and what the editor makes of it.
struct StoredValue {
    const char* plist;
    BOOL gamma;
    BOOL absolute;
    SInt32 maximum;
};

TEST_F(Preferences, ValuesOfAnyKindAreReadAsTheEditorSays)
{
    const StoredValue cases[] = {
        // Any value but the boolean false is on; the number 0 too.
        {"<key>GammaCorrection</key><integer>0</integer><key>AbsoluteMIDINotes</key><string>no</string>"
         "<key>MaximumPadVelocity</key><integer>100</integer>",
         YES, YES, 100},
        {"<key>GammaCorrection</key><false/><key>AbsoluteMIDINotes</key><false/>"
         "<key>MaximumPadVelocity</key><string>100</string>",
         NO, NO, 127},
        {"<key>MaximumPadVelocity</key><true/>", YES, NO, 127},
        // Beyond the signed 32-bit range, with a fraction, past 127, below 1.
        {"<key>MaximumPadVelocity</key><integer>30000000000</integer>", YES, NO, 127},
        {"<key>MaximumPadVelocity</key><real>99.5</real>", YES, NO, 127},
        {"<key>MaximumPadVelocity</key><integer>300</integer>", YES, NO, 127},
        {"<key>MaximumPadVelocity</key><integer>0</integer>", YES, NO, 1},
        {"<key>MaximumPadVelocity</key><integer>-20</integer>", YES, NO, 1},
        {"<key>MaximumPadVelocity</key><dict/>", YES, NO, 127},
    };
    int index = 0;
    for (const StoredValue& value : cases) {
        SCOPED_TRACE(value.plist);
        // A folder of its own each time: the store reads a file once.
        TempFolder folder;
        EnvironmentScope scope;
        scope.Set("XDG_CONFIG_HOME", folder.Path().c_str());
        std::ofstream(fs::path(folder.Path()) / (std::string(TaVo_PreferenceController::kApplicationID) + ".plist"))
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" << value.plist
            << "</dict>\n</plist>\n";
        gammaCorrection = YES;
        TaVo_PreferenceController* read = TaVo_PreferenceController::allocInit();
        EXPECT_EQ(gammaCorrection, value.gamma);
        EXPECT_EQ(read->absoluteMIDINotes(), value.absolute);
        EXPECT_EQ(read->maximumPadVelocity(), value.maximum);
        read->release();
        ++index;
    }
    EXPECT_EQ(index, 9);
}

TEST_F(Preferences, TheSetupPageChangesThePreferencesAndTheMainViewHearsIt)
{
    OpenEditor();
    view->openSetupView(nil);
    window->display();
    auto* gamma = Outlet<TaVo_CheckButton>(File(), "gammaButton");
    auto* absolute = Outlet<TaVo_CheckButton>(File(), "absoluteMIDIButton");
    auto* velocity = Outlet<TaVo_CheckButton>(File(), "padsTransmitVelocityButton");
    auto* maximum = Outlet<TaVo_MIDINoteField>(File(), "maximumPadVelocityField");
    ASSERT_TRUE(gamma && absolute && velocity && maximum);
    EXPECT_EQ(Outlet<NSView>(File(), "mMainView"), view);
    for (const char* name : {"gammaButton", "absoluteMIDIButton", "padsTransmitVelocityButton", "maximumPadVelocityField"}) {
        auto* control = Outlet<NSControl>(File(), name);
        ASSERT_NE(control, nil) << name;
        EXPECT_EQ(control->action(), sel((std::string(name) + ":").c_str())) << name;
        EXPECT_EQ(control->target(), File()) << name;
    }
    EXPECT_EQ(Text(gamma->buttonLabel()), "10.6 Gamma Correction (restart host)");
    EXPECT_EQ(Text(absolute->buttonLabel()), "Display Absolute MIDI note value");
    EXPECT_EQ(Text(velocity->buttonLabel()), "Pads transmit velocity");
    EXPECT_EQ(gamma->integerValue(), 1);
    EXPECT_EQ(absolute->integerValue(), 0);
    EXPECT_EQ(velocity->integerValue(), 0);
    EXPECT_EQ(maximum->noteValue(), 127);
    EXPECT_EQ(Text(maximum->displayString()), "127") << "a plain number";
    EXPECT_TRUE(window->writeContentsToPNGFile(NSString::stringWithStdString(EditorArtifact("setup-page.png").string())));

    // The user clicks the boxes on the page.
    TkEventDriver user(window);
    auto click = [&](NSView* box) { user.click(user.pointIn(box, NSMakePoint(8, box->bounds().size.height / 2))); };
    click(absolute);
    EXPECT_TRUE(CFEqual(Stored("AbsoluteMIDINotes").get(), kCFBooleanTrue));
    auto* rootKey = Control<TaVo_MIDINoteField>("midiRootKey");
    ASSERT_NE(rootKey, nil);
    EXPECT_EQ(Text(rootKey->displayString()), std::to_string(rootKey->noteValue())) << "the key fields show numbers";

    click(velocity);
    EXPECT_TRUE(CFEqual(Stored("PadsTransmitVelocity").get(), kCFBooleanTrue));
    for (UInt32 pad = 0; pad < 3; ++pad) EXPECT_TRUE(view->padController(pad)->padsTransmitsVelocity()) << pad;

    click(gamma);
    EXPECT_TRUE(CFEqual(Stored("GammaCorrection").get(), kCFBooleanFalse));
    EXPECT_FALSE(gammaCorrection);

    // The velocity field: 100 reaches every strip; 0, which no note-on carries, is
    // kept as 1.
    maximum->setNoteValue(100);
    maximum->sendAction(maximum->action(), maximum->target());
    EXPECT_EQ(AsNumber(Stored("MaximumPadVelocity")), 100);
    for (UInt32 pad = 0; pad < 3; ++pad) EXPECT_EQ(view->padController(pad)->maximumVelocity(), 100) << pad;
    maximum->setNoteValue(0);
    maximum->sendAction(maximum->action(), maximum->target());
    EXPECT_EQ(AsNumber(Stored("MaximumPadVelocity")), 1);
    EXPECT_EQ(maximum->noteValue(), 1);
    for (UInt32 pad = 0; pad < 3; ++pad) EXPECT_EQ(view->padController(pad)->maximumVelocity(), 1) << pad;

    // A new editor reads what the page wrote.
    CloseEditor();
    OpenEditor();
    EXPECT_TRUE(File()->absoluteMIDINotes());
    EXPECT_TRUE(File()->padsTransmitVelocity());
    EXPECT_EQ(File()->maximumPadVelocity(), 1);
}

} // namespace
