// Section presets with the real instrument: the envelope and distortion factory
// presets applied to the edited pad (values held to their ranges), user presets made
// from the current values when their files are missing, saved through the sheet into
// the chosen slot, listed and applied again; hostile files ignored and left as they
// are; menu indices that name no preset do nothing.
#include "support/EditorTestSupport.h"
#include "support/SectionTestSupport.h"

#include "TempFolder.h"

#include "PV_PresetController.h"
#include "RK_DistortionPresetController.h"
#include "RK_EnvPresetController.h"
#include "TaVo_ParamMapWrappers.h"

#include <AppKit/NSMenuItem.h>
#include <AppKit/NSSheets.h>
#include <AppKit/NSTextField.h>

#include <Foundation/NSDictionary.h>
#include <Foundation/NSMutableArray.h>
#include <Foundation/NSNumber.h>

#include <fstream>
#include <sstream>

namespace {

// Builds a preset controller on a real audio unit, works it through menu indices and the save
// sheet, and checks the outcome in the unit's parameters, the preset files and the menu titles. A
// parameter's identifier is 99 times the pad plus the index, so index 14 on pad 1 is 113. The name
// and index lists run in parallel, and a preset file stores each value under its name. The
// temporary folder outlives a controller within a case, so a second controller reads what the
// first one wrote. User presets are loaded or made during setupSheet, so parameters and files must
// be prepared before it.
const std::vector<const char*> kEnvNames = {"Env1 Attack Time",  "Env1 Decay Time",   "Env1 Sustain Level",
                                            "Env1 Release Time", "Env1 Attack Curve", "Env1 Release Curve",
                                            "Env1 Trigger Mode", "Env1 Exponential Mode"};
const std::vector<UInt32> kEnvIndices = {14, 15, 16, 17, 18, 19, 20, 21};
const std::vector<const char*> kDistortionNames = {
    "Distortion Filter Frequency", "Distortion Filter Switch", "Distortion Filter Mode", "Distortion Algorithm",
    "Distortion Tone 1",           "Distortion Tone 2",        "Distortion Tone 3",      "Distortion Mix"};
// Follows the order of kDistortionNames, not numeric order: the frequency is 59, while the switch
// and the mode are 57 and 58.
const std::vector<UInt32> kDistortionIndices = {59, 57, 58, 60, 61, 62, 63, 64};

// The preset menu's items: "Presets", "Save", a separator, three factory presets, a
// separator, three user presets.
constexpr NSInteger kFirstFactoryItem = 3;
// Factory presets take items 3 to 5 and the separator item 6, so user slot n is item 7 + n.
constexpr NSInteger kFirstUserItem = 7;

std::string Slurp(const std::string& path)
{
    // Binary mode keeps the bytes as they are, so two results can be compared exactly. A file that
    // cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string PresetFile(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">" +
           body + "</plist>\n";
}

// A whole envelope preset's dictionary body, with one entry replaced (or left out
// when the replacement is empty).
std::string EnvPresetBody(const std::string& name, const std::string& key = "", const std::string& entry = "-")
{
    // The name is passed as a whole XML element, which lets a case put an integer where a string
    // belongs.
    std::string body = "<dict><key>name</key>" + name;
    for (const char* parameter : kEnvNames) {
        // The default empty key equals none of the names, so the body is then complete and the
        // default entry is not used.
        if (key == parameter) {
            body += entry;
            continue;
        }
        // The common 0.5 lets a case recognise a value that came from the file.
        body += std::string("<key>") + parameter + "</key><real>0.5</real>";
    }
    return body + "</dict>";
}

class PresetTest : public SectionTest {
protected:
    void SetUp() override
    {
        SectionTest::SetUp();
        docWindow = MakeWindow(NSMakeSize(400, 300));
        docWindow->makeKeyAndOrderFront(nil);
        sheet = static_cast<NSWindow*>(NSWindow::alloc()->initWithContentRect(
            NSMakeRect(0, 0, 240, 120), NSTitledWindowMask, NSBackingStoreBuffered, NO));
        // TearDown releases the sheet itself, so closing it must not release it as well.
        sheet->setReleasedWhenClosed(NO);
        presets = static_cast<NSPopUpButton*>(NSPopUpButton::alloc()->initWithFrame(NSMakeRect(10, 260, 160, 20)));
        docWindow->contentView()->addSubview(presets);
        // The superview retains the button, so the fixture gives up its own reference and the
        // plain pointer stays good for as long as the window keeps its views.
        presets->release();
        slots = static_cast<NSPopUpButton*>(NSPopUpButton::alloc()->initWithFrame(NSMakeRect(10, 80, 160, 20)));
        name = static_cast<NSTextField*>(NSTextField::alloc()->initWithFrame(NSMakeRect(10, 50, 160, 22)));
        sheet->contentView()->addSubview(slots);
        sheet->contentView()->addSubview(name);
        slots->release();
        name->release();
    }
    void TearDown() override
    {
        // Still nil in the case that uses the base controller, which makes its own object.
        NSRelease(presetController);
        if (sheet) sheet->release();
        if (docWindow) {
            docWindow->close();
            docWindow->release();
        }
        SectionTest::TearDown();
    }
    // Overwrites presetController without releasing it, so a case that calls this twice must
    // release the first controller itself.
    template <class Controller>
    void Make(const std::vector<UInt32>& indices, const std::vector<const char*>& names, UInt32 pad = 0,
              NSView* sheetObject = nullptr)
    {
        NSMutableArray* numbers = NSMutableArray::array();
        NSMutableArray* keys = NSMutableArray::array();
        for (UInt32 index : indices) numbers->addObject(NSNumber::numberWithUnsignedInt(index));
        for (const char* key : names) keys->addObject(NSString::stringWithUTF8String(key));
        presetController = Controller::alloc()->initWithAU(unit, 99, 3, 3, numbers, keys,
                                                     NSString::stringWithStdString(folder.Path()),
                                                     sheetObject ? sheetObject : docWindow->contentView());
        // The pad has to be chosen before setupSheet, because default user presets are read from
        // the edited pad at that point.
        presetController->setEditPartID(pad);
        presetController->setupSheet(sheet, presets, slots, name);
    }
    std::vector<std::string> Titles(NSPopUpButton* menu)
    {
        std::vector<std::string> titles;
        // Separators are listed as "-", so one comparison covers both the titles and the grouping.
        for (NSInteger i = 0; i < menu->numberOfItems(); ++i)
            titles.push_back(menu->itemAtIndex(i)->isSeparatorItem() ? "-" : menu->itemTitleAtIndex(i)->stdString());
        return titles;
    }
    void Write(const std::string& file, const std::string& text) { std::ofstream(folder / file, std::ios::binary) << text; }

    TempFolder folder;
    PV_PresetController* presetController = nil;
    NSWindow* docWindow = nil; // the window the sheet object is in
    NSWindow* sheet = nil;
    NSPopUpButton* presets = nil;
    NSPopUpButton* slots = nil;
    NSTextField* name = nil;
};

TEST_F(PresetTest, TheEnvelopesFactoryPresetsSetTheEditedPadsFirstEnvelope)
{
    Make<RK_EnvPresetController>(kEnvIndices, kEnvNames, 1);
    EXPECT_EQ(Titles(presets), (std::vector<std::string>{"Presets", "Save", "-", "Short Envelope", "Long Release",
                                                         "Subtle Attack", "-", "user0", "user1", "user2"}));
    EXPECT_EQ(Titles(slots), (std::vector<std::string>{"user0", "user1", "user2"}));
    // Listening begins after set-up, so only what the menu choice sets is recorded.
    ParameterEvents events(unit, ParameterEvents::AllPads(0, 98));
    presetController->presetMenuChanged(kFirstFactoryItem + 1); // "Long Release"
    std::vector<AudioUnitParameterID> expected;
    // Pad 1 starts at 99, so the eight identifiers run from 113 to 120.
    for (UInt32 index : kEnvIndices) expected.push_back(99 + index);
    EXPECT_EQ(ParameterEvents::ValuesOf(events.Take()), expected) << "every listener hears each, in order";
    // In the order of kEnvIndices: attack time 0.001, decay time 0.1, sustain level 0.99, release
    // time 13, then the two curves and the two modes.
    const float values[] = {0.001f, 0.1f, 0.99f, 13, 0, 2, 0, 1};
    for (std::size_t j = 0; j < kEnvIndices.size(); ++j) EXPECT_FLOAT_EQ(Get(99 + kEnvIndices[j]), values[j]) << j;
}

TEST_F(PresetTest, BitCrushsAlgorithmIsHeldToTheAlgorithmsRange)
{
    Make<RK_DistortionPresetController>(kDistortionIndices, kDistortionNames, 2);
    presetController->presetMenuChanged(kFirstFactoryItem + 1); // "Bit Crush"
    // Two algorithms allow the values 0 and 1, so the preset's 4 ends at the upper limit, 1. The
    // base 198 is pad 2 times 99.
    EXPECT_EQ(Get(198 + 60), 1.0f) << "4 lies past the two algorithms";
    EXPECT_EQ(Get(198 + 59), 3000.0f);
    EXPECT_FLOAT_EQ(Get(198 + 61), 0.32f);
    EXPECT_FLOAT_EQ(Get(198 + 64), 0.5f);
    presetController->presetMenuChanged(kFirstFactoryItem + 2); // "Overdrive"
    EXPECT_EQ(Get(198 + 58), 2.0f);
    EXPECT_EQ(Get(198 + 57), 1.0f);
    EXPECT_EQ(Get(198 + 60), 1.0f);
}

TEST_F(PresetTest, MissingUserFilesBecomePresetsOfTheCurrentValuesWrittenBack)
{
    // Set before the controller exists, because the default presets take the values found during
    // set-up.
    Set(15, 0.25f);
    Make<RK_EnvPresetController>(kEnvIndices, kEnvNames);
    const auto log = NSPlatform::TakeLogMessages();
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_TRUE(LoggedLine(log, "User preset " + std::to_string(slot) + " not found.  Creating a default preset instead."));
    // Files are numbered from 0, so User2 belongs to the third and last slot.
    NSDictionary* written = NSDictionary::dictionaryWithContentsOfFile(NSString::stringWithStdString(folder / "User2"));
    ASSERT_NE(written, nil);
    EXPECT_EQ(static_cast<NSString*>(written->objectForKey("name"_ns))->stdString(), "user2");
    EXPECT_FLOAT_EQ(static_cast<NSNumber*>(written->objectForKey("Env1 Decay Time"_ns))->floatValue(), 0.25f);
    // Eight parameters and the name.
    EXPECT_EQ(written->count(), 9u);
}

TEST_F(PresetTest, AUserPresetIsStoredThroughTheSheetListedAndAppliedAgain)
{
    Make<RK_EnvPresetController>(kEnvIndices, kEnvNames);
    // Changed after set-up, so the three files still hold the earlier values and a save can be
    // told from the defaults.
    Set(14, 0.5f);
    Set(17, 7.0f);
    const std::string before = Slurp(folder / "User1");

    // "Save" raises the sheet on the window; cancelling writes nothing.
    presetController->presetMenuChanged(PV_PresetController::kSaveItem);
    EXPECT_EQ(NSSheets::attachedSheet(docWindow), sheet);
    slots->selectItemAtIndex(1);
    name->setStringValue("Long Tail"_ns);
    presetController->cancelSavePreset(nil);
    EXPECT_EQ(NSSheets::attachedSheet(docWindow), nil);
    // Compares the whole file, so rewriting it with the new values would show even if the name had
    // stayed the same.
    EXPECT_EQ(Slurp(folder / "User1"), before);

    // Confirming overwrites the slot chosen with the name typed and the current values.
    presetController->presetMenuChanged(PV_PresetController::kSaveItem);
    slots->selectItemAtIndex(1);
    name->setStringValue("Long Tail"_ns);
    presetController->confirmSavePreset(nil);
    EXPECT_EQ(NSSheets::attachedSheet(docWindow), nil);
    EXPECT_TRUE(LoggedLine(NSPlatform::TakeLogMessages(), "Preset save succeeded."));
    NSDictionary* written = NSDictionary::dictionaryWithContentsOfFile(NSString::stringWithStdString(folder / "User1"));
    ASSERT_NE(written, nil);
    EXPECT_EQ(static_cast<NSString*>(written->objectForKey("name"_ns))->stdString(), "Long Tail");
    EXPECT_FLOAT_EQ(static_cast<NSNumber*>(written->objectForKey("Env1 Release Time"_ns))->floatValue(), 7.0f);
    // Both menus have to follow the save: slot 1 is item 8 in the preset menu but item 1 in the
    // sheet's menu.
    EXPECT_EQ(Titles(presets)[kFirstUserItem + 1], "Long Tail");
    EXPECT_EQ(Titles(slots)[1], "Long Tail");

    // Applied again after the values moved on, on another pad too.
    Set(14, 0.1f);
    Set(17, 1.0f);
    presetController->presetMenuChanged(kFirstUserItem + 1);
    EXPECT_FLOAT_EQ(Get(14), 0.5f);
    EXPECT_FLOAT_EQ(Get(17), 7.0f);
    presetController->setEditPartID(2);
    // A preset holds no pad number. Saved from pad 0, its release time now goes to 2 * 99 + 17 =
    // 215.
    presetController->presetMenuChanged(kFirstUserItem + 1);
    EXPECT_FLOAT_EQ(Get(198 + 17), 7.0f);

    // A new controller finds it in its file.
    NSRelease(presetController);
    presetController = nil;
    Make<RK_EnvPresetController>(kEnvIndices, kEnvNames);
    EXPECT_EQ(Titles(slots), (std::vector<std::string>{"user0", "Long Tail", "user2"}));
}

TEST_F(PresetTest, HostileUserFilesAreIgnoredAndLeftAsTheyAre)
{
    // Apart from the first two, each file is a complete preset with a single entry spoiled or left
    // out, so that entry alone must be enough to have it ignored.
    const std::pair<const char*, std::string> files[] = {
        {"not a property list", "\x01\x02 garbage <plist"},
        {"an array at the root", PresetFile("<array><real>1</real></array>")},
        {"a name that is a number", PresetFile(EnvPresetBody("<integer>3</integer>"))},
        {"a value that is a string",
         PresetFile(EnvPresetBody("<string>x</string>", "Env1 Decay Time", "<key>Env1 Decay Time</key><string>9</string>"))},
        {"a value that is a boolean",
         PresetFile(EnvPresetBody("<string>x</string>", "Env1 Trigger Mode", "<key>Env1 Trigger Mode</key><true/>"))},
        {"a value left out", PresetFile(EnvPresetBody("<string>x</string>", "Env1 Attack Time", ""))},
        {"a value that is a dictionary",
         PresetFile(EnvPresetBody("<string>x</string>", "Env1 Attack Time", "<key>Env1 Attack Time</key><dict/>"))},
    };
    for (const auto& [what, text] : files) {
        SCOPED_TRACE(what);
        Write("User0", text);
        // Has to come before Make: the slot of an ignored file is filled with the current values,
        // and 0.4 marks them.
        Set(16, 0.4f);
        NSRelease(presetController);
        Make<RK_EnvPresetController>(kEnvIndices, kEnvNames);
        EXPECT_TRUE(LoggedLine(NSPlatform::TakeLogMessages(), "User preset 0 (" + (folder / "User0") + ") is ignored"));
        // A default preset is kept in memory for the slot but must not be written over the file.
        EXPECT_EQ(Slurp(folder / "User0"), text) << "kept for the user";
        EXPECT_EQ(Titles(slots)[0], "user0");
        // Moves the parameter away, so the 0.4 found below can only come from applying the slot.
        Set(16, 0.9f);
        presetController->presetMenuChanged(kFirstUserItem);
        EXPECT_FLOAT_EQ(Get(16), 0.4f) << "the slot holds the values at the start";
    }
    // A folder where the file should be.
    std::filesystem::remove(folder / "User0");
    // A path that exists but cannot be read as a file counts as ignored, not as missing, so no
    // default may replace it.
    std::filesystem::create_directory(folder / "User0");
    NSRelease(presetController);
    presetController = nil;
    Make<RK_EnvPresetController>(kEnvIndices, kEnvNames);
    EXPECT_TRUE(LoggedLine(NSPlatform::TakeLogMessages(), "is ignored"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "User0"));
}

TEST_F(PresetTest, MenuIndicesThatNameNoPresetDoNothingAndTitlesMayRepeat)
{
    Write("User0", PresetFile(EnvPresetBody("<string>Save</string>")));
    Write("User1", PresetFile(EnvPresetBody("<string>Short Envelope</string>")));
    Write("User2", PresetFile(EnvPresetBody("<string>Short Envelope</string>")));
    Make<RK_EnvPresetController>(kEnvIndices, kEnvNames);
    EXPECT_EQ(Titles(presets), (std::vector<std::string>{"Presets", "Save", "-", "Short Envelope", "Long Release",
                                                         "Subtle Attack", "-", "Save", "Short Envelope",
                                                         "Short Envelope"}));
    // NSPopUpButton's addItemWithTitle removes an earlier item of the same title. That would leave
    // two slots here and shift the indices that lead to the files.
    EXPECT_EQ(slots->numberOfItems(), 3);
    ParameterEvents events(unit, ParameterEvents::AllPads(0, 98));
    // No selection, the menu's title, the two separators, the first index past the ten items and
    // one far beyond.
    for (NSInteger index : {NSInteger{-1}, NSInteger{0}, NSInteger{2}, NSInteger{6}, NSInteger{10}, NSInteger{1000}})
        presetController->presetMenuChanged(index);
    EXPECT_TRUE(events.Take().empty());
    EXPECT_EQ(NSSheets::attachedSheet(docWindow), nil);
    // Differs from the file's 0.5, so the check below cannot pass on a value that was already
    // there.
    Set(14, 2.0f);
    presetController->presetMenuChanged(kFirstUserItem + 2);
    EXPECT_FLOAT_EQ(Get(14), 0.5f) << "the user's preset, not the factory one of the same name";
}

TEST_F(PresetTest, OneIdentifierRuleReadsAppliesAndSaves)
{
    // The identifier is offset 99 + part 1 * 99 + index 15 = 213, the same as 198 + 15.
    Set(198 + 15, 0.75f); // pad 3, through an offset of 99 from pad 2
    NSMutableArray* numbers = NSMutableArray::array();
    NSMutableArray* keys = NSMutableArray::array();
    for (UInt32 index : kEnvIndices) numbers->addObject(NSNumber::numberWithUnsignedInt(index));
    for (const char* key : kEnvNames) keys->addObject(NSString::stringWithUTF8String(key));
    // Built by hand and not through Make, because the offset must be set before setupSheet reads
    // the values for the default presets.
    presetController = RK_EnvPresetController::alloc()->initWithAU(unit, 99, 3, 3, numbers, keys,
                                                             NSString::stringWithStdString(folder.Path()),
                                                             docWindow->contentView());
    presetController->setEditPartID(1);
    presetController->setAuParamOffset(99);
    presetController->setupSheet(sheet, presets, slots, name);
    NSDictionary* made = NSDictionary::dictionaryWithContentsOfFile(NSString::stringWithStdString(folder / "User0"));
    ASSERT_NE(made, nil);
    EXPECT_FLOAT_EQ(static_cast<NSNumber*>(made->objectForKey("Env1 Decay Time"_ns))->floatValue(), 0.75f)
        << "the default preset is read where presets are applied";
    // Replaced before the preset is applied, so 0.75 must come back through the same offset that
    // was used to read it.
    Set(198 + 15, 0.1f);
    presetController->presetMenuChanged(kFirstUserItem);
    EXPECT_FLOAT_EQ(Get(198 + 15), 0.75f);
    TaVo_StdParamMapWrapper* table = TaVo_StdParamMapWrapper::allocInit();
    // Without the offset, the write would have landed on 99 + 15 = 114, which must still hold the
    // table's preset.
    EXPECT_FLOAT_EQ(Get(99 + 15), table->preset(15)) << "pad 2 untouched";
    table->release();
}

TEST_F(PresetTest, ASaveThatCannotBeWrittenKeepsTheSlotAndASheetNeedsAWindow)
{
    Make<RK_EnvPresetController>(kEnvIndices, kEnvNames);
    std::filesystem::remove(folder / "User1");
    // Done after set-up, so the slot already holds "user1" in memory when the save fails.
    std::filesystem::create_directory(folder / "User1"); // the file cannot be replaced
    presetController->presetMenuChanged(PV_PresetController::kSaveItem);
    slots->selectItemAtIndex(1);
    name->setStringValue("Lost"_ns);
    presetController->confirmSavePreset(nil);
    EXPECT_TRUE(LoggedLine(NSPlatform::TakeLogMessages(), "Preset save failed."));
    EXPECT_EQ(Titles(slots)[1], "user1") << "the slot keeps what its file holds";
    // The list is checked as well as the menu, since either could have taken the new name without
    // the other.
    EXPECT_EQ(static_cast<NSString*>(static_cast<NSDictionary*>(presetController->userPresetList()->objectAtIndex(1))
                                         ->objectForKey("name"_ns))
                  ->stdString(),
              "user1");
    // No slot chosen: nothing is written.
    slots->removeAllItems();
    presetController->confirmSavePreset(nil);
    EXPECT_TRUE(LoggedLine(NSPlatform::TakeLogMessages(), "Preset save failed."));

    // A sheet object outside any window.
    NSView* loose = NSView::alloc()->initWithFrame(NSMakeRect(0, 0, 10, 10));
    NSRelease(presetController);
    presetController = nil;
    // The view has no window to carry the sheet, so choosing "Save" must log that and leave the
    // document window alone.
    Make<RK_EnvPresetController>(kEnvIndices, kEnvNames, 0, loose);
    presetController->presetMenuChanged(PV_PresetController::kSaveItem);
    EXPECT_EQ(NSSheets::attachedSheet(docWindow), nil);
    EXPECT_TRUE(LoggedLine(NSPlatform::TakeLogMessages(), "no window"));
    loose->release();
}

TEST_F(PresetTest, TheBaseControllersOwnFactoryPresetsAndDefaults)
{
    // Made without a unit, parameter lists or a folder; the factory presets have to be built
    // without them.
    PV_PresetController* plain = PV_PresetController::allocInit();
    plain->createFactoryPresets();
    ASSERT_EQ(plain->factoryPresetList()->count(), 3u);
    auto* second = static_cast<NSDictionary*>(plain->factoryPresetList()->objectAtIndex(1));
    EXPECT_EQ(static_cast<NSString*>(second->objectForKey("name"_ns))->stdString(), "Factory 2");
    EXPECT_EQ(static_cast<NSNumber*>(second->objectForKey("value3"_ns))->floatValue(), 6.0f);
    // A path needs a folder to start from, so without one the answer is nil and not a bare file
    // name.
    EXPECT_EQ(plain->userPresetPath(0), nil) << "no folder";
    plain->release();
}

} // namespace
