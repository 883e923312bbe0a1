// Kit and pad files through the kit-file and pad-file properties: what is written,
// what a load takes back, the repairs of older files, and every way a file can fail.
#include "InstrumentFixture.h"
#include "PropertyListFile.h"
#include "PropertyTestSupport.h"

#include <cmath>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace PropertyTest;

namespace {

// A parameter id is pad * 99 + index, so the three pads fill 0 to 296. Id 297 belongs to no pad;
// the kit file stores it as "Velocity Curve".
constexpr UInt32 kPerPad = 99;
// Within a pad, indices 0 to 74 are the standard rows and 75 to 98 the 24 rows whose names depend
// on the pad's model. Index 85, for example, is model row 10.
constexpr UInt32 kModelBase = 75;

// Gives nearly every id a value of its own, so a value that lands on the wrong parameter shows up:
// id 107 gives 107.25. Ids 0, 99 and 198 are the pads' Model parameters and give 0, 1 and 2. Id
// 297 also divides by 99, so the upper limit keeps it out of the model case and it gives 297.25.
// The quarter is exact in a float, so the tests can compare with plain equality.
float Original(UInt32 id)
{
    return id % kPerPad == 0 && id < 297 ? static_cast<float>(id / kPerPad) : static_cast<float>(id) + 0.25f;
}

// Every test starts with all 298 parameters at their Original values and no pending notices. The
// helpers turn C++ strings and paths into the property requests; what a file did is then seen
// through parameters, names, alerts and the file itself.
class KitFiles : public InstrumentFixture {
protected:
    void SetUp() override
    {
        InstrumentFixture::SetUp();
        CFPlatform::SetNoticesEchoToStandardError(false);
        // Drops whatever notices are pending, so the alert counts in the tests start from zero.
        CFPlatform::TakeNotices();
        // Pads 0, 1, 2 play the bass drum, the wood drum and the hi-hat.
        for (UInt32 id = 0; id < 298; ++id)
            SetParameter(id, Original(id));
    }

    OSStatus KitFile(SInt8 op, const std::filesystem::path& path, const std::string& name = "", bool preview = false)
    {
        CFRef<CFURLRef> url = FileURL(path);
        return KitFileURL(op, url.get(), name, preview);
    }
    // Takes the URL as it is, so a test can pass null or a URL that names no file. An empty name
    // is sent as a null name, not as an empty string.
    OSStatus KitFileURL(SInt8 op, CFURLRef url, const std::string& name = "", bool preview = false)
    {
        // Owns the name until the function returns; the request holds only a bare pointer to it,
        // which must outlive the call to Set.
        CFRef<CFStringRef> string = String(name);
        PV_KitFileProperty request{};
        request.url = url;
        request.op = op;
        request.name = name.empty() ? nullptr : string.get();
        request.preview = preview;
        return Set(*instance, kProperty_KitFile, request);
    }
    // The pad counterpart of KitFile. The pad number is passed on unchecked, so tests can ask for
    // pads outside the kit.
    OSStatus PadFile(SInt8 op, SInt16 pad, const std::filesystem::path& path, bool keys = false,
                     const std::string& name = "")
    {
        CFRef<CFURLRef> url = FileURL(path);
        CFRef<CFStringRef> string = String(name);
        PV_PadFileProperty request{};
        request.url = url.get();
        request.op = op;
        request.part = pad;
        request.name = name.empty() ? nullptr : string.get();
        request.loadMIDIKeys = keys;
        return Set(*instance, kProperty_PadFile, request);
    }
    std::string KitName() { return PropertyTest::KitName(*instance); }
    std::string PadName(SInt32 pad) { return PropertyTest::PadName(*instance, pad); }
    // An ASSERT in here leaves only this helper: the failure is recorded, but the calling test
    // runs on.
    void SetNames(const std::string& kit, const std::array<std::string, 3>& pads)
    {
        ASSERT_NOERR(Set(*instance, kProperty_KitName, String(kit).get()));
        for (SInt32 p = 0; p < 3; ++p)
            ASSERT_NOERR(Set(*instance, kProperty_PartName, PV_PadNameProperty{p, String(pads[p]).get()}));
    }
    // The model table of a pad, as the instrument's own tables hold it.
    const PV_ParamSpecMap& ModelTable(UInt32 pad) { return object->ParamMaps().ModelMap(static_cast<int32_t>(pad)); }
    bool Reserved(UInt32 pad, UInt32 row) { return std::string(ModelTable(pad).Name(row)) == "<reserved>"; }

    // A file's dictionary, read back with the platform's property-list reader.
    static CFRef<CFDictionaryRef> ReadPlist(const std::filesystem::path& path)
    {
        const std::string text = ReadFile(path);
        CFRef<CFDataRef> data(
            CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text.data()), static_cast<CFIndex>(text.size())));
        CFRef<CFPropertyListRef> list(CFPropertyListCreateWithData(nullptr, data.get(), 0, nullptr, nullptr));
        if (!list || CFGetTypeID(list.get()) != CFDictionaryGetTypeID())
            return {};
        // The reference passes from list to the returned object, so the dictionary survives the
        // end of this function.
        return CFRef<CFDictionaryRef>(static_cast<CFDictionaryRef>(list.Detach()));
    }
    // The result is borrowed from the dictionary and is valid only while the dictionary lives. It
    // is null for a key that is absent.
    static CFTypeRef Value(CFDictionaryRef dictionary, const std::string& key)
    {
        return CFDictionaryGetValue(dictionary, String(key).get());
    }
    static double Number(CFDictionaryRef dictionary, const std::string& key)
    {
        const CFTypeRef value = Value(dictionary, key);
        // NaN equals nothing, not even itself, so a missing key or a value of another type fails
        // any EXPECT_EQ made on the result.
        double number = std::nan("");
        if (value && CFGetTypeID(value) == CFNumberGetTypeID())
            CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberFloat64Type, &number);
        return number;
    }

    // A kit file written by hand: the text an editor of property lists would save.
    static std::string KitText(const std::string& entries)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\">\n<dict>\n" +
               entries + "</dict>\n</plist>\n";
    }

    TemporaryFolder folder;
};

} // namespace

TEST_F(KitFiles, KitFileHoldsTheKeysTypesAndVersionOfTheFormat)
{
    SetNames("Dry Room", {"Kick", "Block", "Hat"});
    ASSERT_NOERR(Set(*instance, kProperty_GlobalVolume, 0.5f));
    ASSERT_NOERR(KitFile(kKitFileSave, folder / "dry.tkpl", "Dry Room Saved"));
    // A save that is given a name also renames the kit in the instrument, from "Dry Room" to the
    // saved name.
    EXPECT_EQ(KitName(), "Dry Room Saved");

    CFRef<CFDictionaryRef> kit = ReadPlist(folder / "dry.tkpl");
    ASSERT_TRUE(kit);
    const CFTypeRef version = Value(kit.get(), "versionNumber");
    ASSERT_TRUE(version && CFGetTypeID(version) == CFNumberGetTypeID());
    // The version must be stored as an integer, while the parameters below must be reals even when
    // their value is whole, as the Model values 0, 1 and 2 are.
    EXPECT_FALSE(CFNumberIsFloatType(static_cast<CFNumberRef>(version)));
    EXPECT_EQ(Number(kit.get(), "versionNumber"), 110);

    // One version number, 75 standard values for each of three pads, and four more keys: the
    // velocity curve, the kit name, the pad names and the global volume. That makes 230; the loop
    // below adds one for each model row that is not reserved.
    CFIndex expectedKeys = 1 + 3 * 75 + 4;
    const char* prefixes[] = {"part0:", "part1:", "part2:"};
    for (UInt32 pad = 0; pad < 3; ++pad) {
        for (UInt32 i = 0; i < 75; ++i) {
            const std::string key = prefixes[pad] + std::string(object->ParamMaps().mStd.Name(i));
            const CFTypeRef value = Value(kit.get(), key);
            ASSERT_TRUE(value && CFGetTypeID(value) == CFNumberGetTypeID()) << key;
            EXPECT_TRUE(CFNumberIsFloatType(static_cast<CFNumberRef>(value))) << key;
            EXPECT_EQ(static_cast<float>(Number(kit.get(), key)), Original(pad * kPerPad + i)) << key;
        }
        for (UInt32 row = 0; row < 24; ++row) {
            // A kit file leaves reserved rows out, so they add nothing to the expected count.
            if (Reserved(pad, row))
                continue;
            ++expectedKeys;
            const std::string key = prefixes[pad] + std::string(ModelTable(pad).Name(row));
            EXPECT_EQ(static_cast<float>(Number(kit.get(), key)), Original(pad * kPerPad + kModelBase + row)) << key;
        }
    }
    // The exact count catches any extra key that the lookups by name would not notice.
    EXPECT_EQ(CFDictionaryGetCount(kit.get()), expectedKeys);
    EXPECT_EQ(Value(kit.get(), "part0:<reserved>"), nullptr);
    EXPECT_EQ(static_cast<float>(Number(kit.get(), "Velocity Curve")), Original(297));
    EXPECT_EQ(Text(static_cast<CFStringRef>(Value(kit.get(), "kitName"))), "Dry Room Saved");
    const auto names = static_cast<CFArrayRef>(Value(kit.get(), "allPartNamesArray"));
    ASSERT_TRUE(names && CFGetTypeID(names) == CFArrayGetTypeID());
    ASSERT_EQ(CFArrayGetCount(names), 3);
    EXPECT_EQ(Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(names, 0))), "Kick");
    EXPECT_EQ(Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(names, 2))), "Hat");
    EXPECT_EQ(Number(kit.get(), "globalVolume"), 0.5);
    EXPECT_EQ(Value(kit.get(), "globalMIDIChannel"), nullptr);
    // The XML names its types plainly.
    const std::string text = ReadFile(folder / "dry.tkpl");
    // Checks the raw text as well, because the reader above would accept other layouts: each key
    // is followed by a line break, a tab and its typed value.
    EXPECT_NE(text.find("<key>versionNumber</key>\n\t<integer>110</integer>"), std::string::npos);
    EXPECT_NE(text.find("<key>part2:Filter Cutoff</key>\n\t<real>"), std::string::npos);
}

TEST_F(KitFiles, KitRoundTripRestoresEveryParameterNamesAndVolume)
{
    SetNames("Kit A", {"one", "two", "three"});
    ASSERT_NOERR(Set(*instance, kProperty_GlobalVolume, 0.625f));
    ASSERT_NOERR(KitFile(kKitFileSave, folder / "a.tkpl", "Kit A"));
    // Moves every parameter off its stored value, except the Model of pad 2, which is 2 in both.
    // All three pads now play model 2, so the load has to choose the model rows by the Model in
    // the file, not by the one the pad has at that moment.
    for (UInt32 id = 0; id < 298; ++id)
        SetParameter(id, id % kPerPad == 0 && id < 297 ? 2.0f : 3.0f);
    SetNames("other", {"x", "y", "z"});
    ASSERT_NOERR(Set(*instance, kProperty_GlobalVolume, 1.0f));

    // Starts listening only after the overwrites, so the counts below come from the load alone.
    ParameterAnnouncements heard(instance->Unit());
    ASSERT_NOERR(KitFile(kKitFileLoad, folder / "a.tkpl"));
    for (UInt32 pad = 0; pad < 3; ++pad) {
        for (UInt32 i = 0; i < kPerPad; ++i) {
            const UInt32 id = pad * kPerPad + i;
            const bool reserved = i >= kModelBase && Reserved(pad, i - kModelBase);
            // Reserved rows are not in the file, so they keep the 3 set above and are not
            // announced. Every other pad parameter is announced exactly once, even the Model of
            // pad 2, whose value does not change.
            EXPECT_EQ(GetParameter(id), reserved ? 3.0f : Original(id)) << id;
            EXPECT_EQ(heard.Count(id), reserved ? 0 : 1) << id;
        }
    }
    EXPECT_EQ(GetParameter(297), Original(297));
    EXPECT_EQ(KitName(), "Kit A");
    EXPECT_EQ(PadName(0), "one");
    EXPECT_EQ(PadName(2), "three");
    Float32 volume = 0;
    ASSERT_NOERR(Get(*instance, kProperty_GlobalVolume, volume));
    EXPECT_EQ(volume, 0.625f);
    // The bass drum's stored "BD:FM" wins over its default.
    EXPECT_EQ(GetParameter(85), Original(85));
}

TEST_F(KitFiles, HandWrittenKitIsReadAsAnyPropertyListReaderSeesIt)
{
    // Mixes integers and reals, leaves most keys out and escapes an ampersand. The expected ids
    // follow from pad and index: "part1:WD:Q" is 99 + 90, and "part2:Pan" is 198 + 5.
    WriteFile(folder / "hand.tkpl",
              KitText("<key>versionNumber</key><integer>110</integer>\n"
                      "<key>part1:Model</key><integer>1</integer>\n"
                      "<key>part1:Volume</key><integer>2</integer>\n"
                      "<key>part1:WD:Q</key><real>0.5</real>\n"
                      "<key>part2:Pan</key><real>-0.75</real>\n"
                      "<key>Velocity Curve</key><real>1.5</real>\n"
                      "<key>kitName</key><string>By Hand &amp; Ear</string>\n"
                      "<key>allPartNamesArray</key><array><string>K</string><string>S</string>"
                      "<string>H</string></array>\n"
                      "<key>globalVolume</key><real>0.25</real>\n"));
    ASSERT_NOERR(KitFile(kKitFileLoad, folder / "hand.tkpl"));
    EXPECT_EQ(GetParameter(99 + 0), 1.0f);
    EXPECT_EQ(GetParameter(99 + 8), 2.0f); // an integer reads as a float
    EXPECT_EQ(GetParameter(99 + 90), 0.5f);
    EXPECT_EQ(GetParameter(198 + 5), -0.75f);
    EXPECT_EQ(GetParameter(297), 1.5f);
    // The reader has turned the entity back into a plain ampersand.
    EXPECT_EQ(KitName(), "By Hand & Ear");
    EXPECT_EQ(PadName(1), "S");
    Float32 volume = 0;
    ASSERT_NOERR(Get(*instance, kProperty_GlobalVolume, volume));
    EXPECT_EQ(volume, 0.25f);
    // Keys the file lacks keep their values ("Solo" too, at version 110).
    EXPECT_EQ(GetParameter(10), Original(10));
    EXPECT_EQ(GetParameter(8), Original(8));
    EXPECT_TRUE(TakeAlerts().empty());
}

TEST_F(KitFiles, OlderKitsGetTheirSoloAndModelDefaults)
{
    // Version 0 (no number): every pad without "Solo" gets 0; the bass drum
    // without "BD:FM" gets 0 and the wood drum without "WD:Q" 0.824.
    WriteFile(folder / "old.tkpl", KitText("<key>part1:Model</key><real>1</real>\n"
                                           "<key>part2:Model</key><real>0</real>\n"
                                           "<key>part2:Solo</key><real>1</real>\n"));
    ASSERT_NOERR(KitFile(kKitFileLoad, folder / "old.tkpl"));
    // Solo is index 10. Pads 0 and 1 have no such key in the file and drop from 10.25 and 109.25
    // to 0, while pad 2 keeps the 1 that the file gives it.
    EXPECT_EQ(GetParameter(10), 0.0f);
    EXPECT_EQ(GetParameter(99 + 10), 0.0f);
    EXPECT_EQ(GetParameter(198 + 10), 1.0f);
    EXPECT_EQ(GetParameter(85), 0.0f);             // pad 0: no Model key, read as the bass drum
    EXPECT_EQ(GetParameter(99 + 90), 0.824f);      // pad 1: wood drum "WD:Q"
    // The model defaults follow the model that each pad has in the file. Pad 1 is a wood drum
    // there, so its index 85 is left alone.
    EXPECT_EQ(GetParameter(99 + 85), Original(99 + 85)); // not a bass drum row there
    EXPECT_EQ(GetParameter(198 + 85), 0.0f);       // pad 2 now a bass drum

    // Puts back what the first load changed, so the second file is judged from the same start.
    for (UInt32 id = 0; id < 298; ++id)
        SetParameter(id, Original(id));
    // A kit with nothing but its version number: what still changes after this load comes from the
    // defaults, not from stored values.
    WriteFile(folder / "new.tkpl", KitText("<key>versionNumber</key><integer>110</integer>\n"));
    ASSERT_NOERR(KitFile(kKitFileLoad, folder / "new.tkpl"));
    EXPECT_EQ(GetParameter(10), Original(10));
    EXPECT_EQ(GetParameter(85), 0.0f); // the default applies at every version
}

TEST_F(KitFiles, KitWithoutAModelReadsThePadThroughTheBassDrumNames)
{
    // Pad 1 plays the wood drum; the file gives bass-drum names only.
    const std::string bassRow = object->ParamMaps().mBassDrum.Name(0);
    const std::string woodRow = object->ParamMaps().mWoodDrum.Name(0);
    // Both keys stand for model row 0 of pad 1, one under its bass drum name and one under its
    // wood drum name. As the file has no "part1:Model", only the bass drum name is looked up: the
    // row becomes 0.125, and 0.875 is ignored although the pad is playing the wood drum.
    WriteFile(folder / "k.tkpl", KitText("<key>versionNumber</key><integer>110</integer>\n"
                                         "<key>part1:" + bassRow + "</key><real>0.125</real>\n"
                                         "<key>part1:" + woodRow + "</key><real>0.875</real>\n"));
    ASSERT_NOERR(KitFile(kKitFileLoad, folder / "k.tkpl"));
    EXPECT_EQ(GetParameter(99 + 75), 0.125f);
    EXPECT_EQ(GetParameter(99 + 0), 1.0f); // the model itself is not in the file
}

TEST_F(KitFiles, PreviewTakesValuesAndVolumeButNotNames)
{
    SetNames("Kit A", {"one", "two", "three"});
    ASSERT_NOERR(Set(*instance, kProperty_GlobalVolume, 0.5f));
    ASSERT_NOERR(KitFile(kKitFileSave, folder / "a.tkpl", "Kit A"));
    // One value, the names and the volume now differ from the file, so the checks can tell what
    // the preview load took from what it left.
    SetParameter(8, 1.0f);
    SetNames("current", {"c0", "c1", "c2"});
    ASSERT_NOERR(Set(*instance, kProperty_GlobalVolume, 1.0f));
    ASSERT_NOERR(KitFile(kKitFileLoad, folder / "a.tkpl", "", true));
    EXPECT_EQ(GetParameter(8), Original(8));
    Float32 volume = 0;
    ASSERT_NOERR(Get(*instance, kProperty_GlobalVolume, volume));
    EXPECT_EQ(volume, 0.5f);
    EXPECT_EQ(KitName(), "current");
    EXPECT_EQ(PadName(1), "c1");
}

TEST_F(KitFiles, WrongTypesAndNumbersPastAFloatCountAsAbsent)
{
    SetNames("keep", {"a", "b", "c"});
    // Strings and booleans are not numbers, and 1e300 and -1e39 lie outside the range of a float,
    // which ends near 3.4e38. The array has two names where a kit needs three. The version is 110
    // so that no repair for older kits touches the values under test.
    WriteFile(folder / "w.tkpl",
              KitText("<key>versionNumber</key><integer>110</integer>\n"
                      "<key>part0:Volume</key><string>loud</string>\n"
                      "<key>part0:Pan</key><true/>\n"
                      "<key>part0:Tuning</key><real>1e300</real>\n"
                      "<key>part0:Mute</key><real>-1e39</real>\n"
                      "<key>part1:Volume</key><real>0.5</real>\n"
                      "<key>kitName</key><integer>3</integer>\n"
                      "<key>allPartNamesArray</key><array><string>x</string><string>y</string></array>\n"
                      "<key>globalVolume</key><string>1</string>\n"));
    ASSERT_NOERR(KitFile(kKitFileLoad, folder / "w.tkpl"));
    EXPECT_EQ(GetParameter(8), Original(8));
    EXPECT_EQ(GetParameter(5), Original(5));
    EXPECT_EQ(GetParameter(4), Original(4));
    EXPECT_EQ(GetParameter(9), Original(9));
    // The good value in the same file is still taken: a bad entry costs only itself, not the whole
    // load.
    EXPECT_EQ(GetParameter(99 + 8), 0.5f);
    EXPECT_EQ(KitName(), "keep");
    EXPECT_EQ(PadName(0), "a");
    Float32 volume = 0;
    ASSERT_NOERR(Get(*instance, kProperty_GlobalVolume, volume));
    // No test step has set the volume, so this is the starting value.
    EXPECT_EQ(volume, 1.0f);

    // Three names of which one is not a string: no name changes.
    WriteFile(folder / "n.tkpl", KitText("<key>allPartNamesArray</key><array><string>x</string><integer>1</integer>"
                                         "<string>z</string></array>\n"));
    ASSERT_NOERR(KitFile(kKitFileLoad, folder / "n.tkpl"));
    EXPECT_EQ(PadName(0), "a");
    EXPECT_EQ(PadName(2), "c");
}

TEST_F(KitFiles, UnreadableKitsChangeNothingAndRaiseTheLoadAlert)
{
    // The save also names the kit "Good"; the last check of this test relies on that.
    ASSERT_NOERR(KitFile(kKitFileSave, folder / "good.tkpl", "Good"));
    const std::string good = ReadFile(folder / "good.tkpl");
    // Half of a good file ends before its closing tags, so it is no longer well-formed XML.
    WriteFile(folder / "truncated.tkpl", good.substr(0, good.size() / 2));
    // A valid property list, but its top level is an array instead of a dictionary.
    WriteFile(folder / "array.tkpl", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
    // Unlike a number too large for a float, which counts as absent, a real that reads "nan" makes
    // the whole file unreadable.
    WriteFile(folder / "nan.tkpl", KitText("<key>part0:Volume</key><real>nan</real>\n"));
    WriteFile(folder / "empty.tkpl", "");
    std::filesystem::create_directory(folder / "folder.tkpl");
    // 50 MiB, sparse: refused before it is read.
    {
        std::ofstream big(folder / "big.tkpl", std::ios::binary);
        big << "<?xml version=\"1.0\"?>";
        // Seeking past the end leaves a hole that takes almost no disk space, yet the file's size
        // comes to 50 MiB and one byte.
        big.seekp(50 * 1024 * 1024);
        big << "\n";
    }
    // Differs from both the starting value and the saved one, so any value taken from a refused
    // file would show. It is set before the listener exists and so is not counted.
    SetParameter(8, 9.0f);
    ParameterAnnouncements heard(instance->Unit());
    for (const char* name : {"truncated.tkpl", "array.tkpl", "nan.tkpl", "empty.tkpl", "folder.tkpl", "big.tkpl",
                             "missing.tkpl"}) {
        EXPECT_EQ(KitFile(kKitFileLoad, folder / name), kAudioUnitErr_InvalidFile) << name;
        // Taking the alerts also empties the list, so each file has to raise exactly one of its
        // own.
        EXPECT_EQ(TakeAlerts(), std::vector<std::string>{"There was a problem loading the specified kit."}) << name;
    }
    // A URL that names no file.
    CFRef<CFURLRef> web(CFURLCreateWithString(nullptr, String("http://example.com/kit.tkpl").get(), nullptr));
    ASSERT_TRUE(web);
    EXPECT_EQ(KitFileURL(kKitFileLoad, web.get()), kAudioUnitErr_InvalidFile);
    EXPECT_EQ(KitFileURL(kKitFileLoad, nullptr), kAudioUnitErr_InvalidFile);
    // One alert for the web URL and one for the null URL.
    EXPECT_EQ(TakeAlerts().size(), 2u);
    EXPECT_EQ(heard.Total(), 0);
    EXPECT_EQ(GetParameter(8), 9.0f);
    EXPECT_EQ(KitName(), "Good");
}

TEST_F(KitFiles, SaveThatCannotBeWrittenKeepsTheNameAndThePreviousFile)
{
    ASSERT_NOERR(KitFile(kKitFileSave, folder / "kit.tkpl", "First"));
    const std::string first = ReadFile(folder / "kit.tkpl");
    SetParameter(8, 0.5f);

    // A file-size limit makes the write fail part way.
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write returns an error instead, and the save can report it.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again afterwards. 2048 bytes are
    // too few for the more than 230 entries of a kit.
    small.rlim_cur = 2048;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const OSStatus status = KitFile(kKitFileSave, folder / "kit.tkpl", "Second");
    // Aims at the kit's own path on purpose: a failed pad save must leave the file that is already
    // there untouched as well.
    const OSStatus padStatus = PadFile(kPadFileSave, 1, folder / "kit.tkpl", false, "Pad");
    // Limit and signal handler apply to the whole process. They go back before the checks, so that
    // nothing written from here on is affected.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(status, PropertyListFile::kDiskFullError); // as far as the write can tell
    EXPECT_EQ(padStatus, PropertyListFile::kDiskFullError);
    EXPECT_EQ(TakeAlerts(), (std::vector<std::string>{
                                "There was a problem saving the kit.  This may be a disk permissions issue.  Try "
                                "saving the kit to a different folder.",
                                "There was a problem saving the pad.  This may be a disk permissions issue.  Try "
                                "saving the pad to a different folder."}));
    EXPECT_EQ(KitName(), "First");
    // The pad never had a name of its own, so the failed save must leave the default in place.
    EXPECT_EQ(PadName(1), "untitled");
    EXPECT_EQ(ReadFile(folder / "kit.tkpl"), first);

    // A folder in place of the file, a folder that does not exist, a URL of no file.
    EXPECT_NE(KitFile(kKitFileSave, folder.Path(), "Third"), noErr);
    EXPECT_EQ(KitFile(kKitFileSave, folder / "no/such/kit.tkpl", "Third"), fnfErr);
    CFRef<CFURLRef> web(CFURLCreateWithString(nullptr, String("http://example.com/kit.tkpl").get(), nullptr));
    // A save answers a URL of no file with a parameter error, where a load reports an invalid
    // file.
    EXPECT_EQ(KitFileURL(kKitFileSave, web.get(), "Third"), kAudio_ParamError);
    EXPECT_EQ(TakeAlerts().size(), 3u);
    EXPECT_EQ(KitName(), "First");
}

TEST_F(KitFiles, SaveIntoAFolderTheUserCannotWriteShowsTheAlert)
{
    const auto kits = folder / "kits";
    std::filesystem::create_directory(kits);
    ASSERT_NOERR(KitFile(kKitFileSave, kits / "kit.tkpl", "First"));
    const std::string first = ReadFile(kits / "kit.tkpl");
    // The unprivileged user needs to pass through the outer folder to reach the inner one. The
    // inner folder can then be read but not written, so no file can be created or replaced in it.
    chmod(folder.Path().c_str(), 0755);
    chmod(kits.c_str(), 0555);
    chmod((kits / "kit.tkpl").c_str(), 0644);
    // Root writes anywhere: the save is tried as an unprivileged user in a child.
    const bool privileged = geteuid() == 0;
    // Giving up root cannot be undone, so it happens in a child process and the parent keeps its
    // rights.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first: once the user id is given up, the process may no longer
        // change its group. Exit code 3 tells the parent to skip the test.
        if (privileged && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        const OSStatus status = KitFile(kKitFileSave, kits / "kit.tkpl", "Second");
        // The child has its own copy of the instrument and of the notices, which the parent cannot
        // see. All checks are therefore made here and reported as a single exit code.
        const auto alerts = CFPlatform::TakeNotices();
        const bool alerted = alerts.size() == 1 && alerts[0].message.find("problem saving the kit") != std::string::npos;
        // Leaves at once, so the child does not run the exit handlers and buffered output it
        // inherited from the test program.
        _exit(status == PropertyListFile::kPermissionError && alerted && KitName() == "First" ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // False if a signal ended the child, in which case there is no exit code to read.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "cannot switch to an unprivileged user here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save must fail with permErr, the alert and the name kept";
    EXPECT_EQ(ReadFile(kits / "kit.tkpl"), first);
    // Makes the folder writable again, so that the files in it can be removed.
    chmod(kits.c_str(), 0755);
}

TEST_F(KitFiles, PadFileHoldsOneReservedKeyAndItsName)
{
    ASSERT_NOERR(PadFile(kPadFileSave, 0, folder / "kick.tkpp", false, "Kick"));
    EXPECT_EQ(PadName(0), "Kick");
    // A pad file has the same kinds of value as a kit file, but its keys carry no pad prefix and
    // the name is stored under "partName".
    CFRef<CFDictionaryRef> pad = ReadPlist(folder / "kick.tkpp");
    ASSERT_TRUE(pad);
    EXPECT_EQ(Number(pad.get(), "versionNumber"), 110);
    EXPECT_EQ(Text(static_cast<CFStringRef>(Value(pad.get(), "partName"))), "Kick");
    EXPECT_EQ(static_cast<float>(Number(pad.get(), "Mute")), Original(9));
    EXPECT_EQ(static_cast<float>(Number(pad.get(), "MIDI Root Key")), Original(1));
    // Every reserved row shares one key, holding the last reserved row's value.
    UInt32 reservedRows = 0;
    UInt32 lastReserved = 0;
    for (UInt32 row = 0; row < 24; ++row) {
        if (Reserved(0, row)) {
            ++reservedRows;
            lastReserved = row;
        }
    }
    EXPECT_EQ(reservedRows, 13u);
    // All reserved rows are written under the same name, so each overwrites the one before and the
    // last one stays. A kit file, by contrast, omits them.
    EXPECT_EQ(static_cast<float>(Number(pad.get(), "<reserved>")), Original(kModelBase + lastReserved));
    // Version, 75 standard values, the 24 - 13 = 11 named model rows, the shared reserved key and
    // the pad name: 89 entries.
    EXPECT_EQ(CFDictionaryGetCount(pad.get()), static_cast<CFIndex>(1 + 75 + (24 - reservedRows) + 1 + 1));

    // Loading it sets all thirteen reserved indices of the pad to that value.
    for (UInt32 i = 0; i < kPerPad; ++i)
        SetParameter(2 * kPerPad + i, i == 0 ? 2.0f : 1.0f);
    ASSERT_NOERR(PadFile(kPadFileLoad, 2, folder / "kick.tkpp"));
    for (UInt32 row = 0; row < 24; ++row) {
        // The rows are looked up for pad 0, because the file carries that pad's model over to pad
        // 2.
        const float expected = Reserved(0, row) ? Original(kModelBase + lastReserved) : Original(kModelBase + row);
        EXPECT_EQ(GetParameter(2 * kPerPad + kModelBase + row), expected) << row;
    }
    EXPECT_EQ(PadName(2), "Kick");
}

TEST_F(KitFiles, PadLoadKeepsKeysMuteAndSoloUnlessKeysAreAsked)
{
    ASSERT_NOERR(PadFile(kPadFileSave, 0, folder / "p.tkpp", false, "P"));
    // Sets all of pad 1 except its Model to 1, a value that Original gives to none of these
    // indices.
    for (UInt32 i = 1; i < kPerPad; ++i)
        SetParameter(kPerPad + i, 1.0f);
    SetParameter(kPerPad + 0, 0.0f);
    ParameterAnnouncements heard(instance->Unit());
    ASSERT_NOERR(PadFile(kPadFileLoad, 1, folder / "p.tkpp"));
    // Indices 1 to 3 are the MIDI key settings, 9 is Mute and 10 is Solo. The file contains them,
    // but a plain load neither sets nor announces them.
    for (const UInt32 kept : {1u, 2u, 3u, 9u, 10u}) {
        EXPECT_EQ(GetParameter(kPerPad + kept), 1.0f) << kept;
        EXPECT_EQ(heard.Count(kPerPad + kept), 0) << kept;
    }
    EXPECT_EQ(GetParameter(kPerPad + 6), Original(6)); // "Output Switch" is taken
    EXPECT_EQ(GetParameter(kPerPad + 8), Original(8));
    EXPECT_EQ(PadName(1), "P");

    ASSERT_NOERR(PadFile(kPadFileLoad, 1, folder / "p.tkpp", true));
    EXPECT_EQ(GetParameter(kPerPad + 1), Original(1));
    EXPECT_EQ(GetParameter(kPerPad + 3), Original(3));
    // Asking for the keys brings back only the key settings; Mute and Solo stay as they are in
    // either case.
    EXPECT_EQ(GetParameter(kPerPad + 9), 1.0f);
    EXPECT_EQ(GetParameter(kPerPad + 10), 1.0f);
}

TEST_F(KitFiles, WoodDrumPadKeepsItsQAndGetsTheDefaultWithoutIt)
{
    // Index 90 is "WD:Q". The value is saved as 0.3 and then changed to 0.9, so finding 0.3 again
    // shows that the stored value wins over the default.
    SetParameter(kPerPad + 90, 0.3f);
    ASSERT_NOERR(PadFile(kPadFileSave, 1, folder / "wood.tkpp", false, "Wood"));
    SetParameter(kPerPad + 90, 0.9f);
    ASSERT_NOERR(PadFile(kPadFileLoad, 1, folder / "wood.tkpp"));
    EXPECT_EQ(GetParameter(kPerPad + 90), 0.3f);

    // The Model alone turns pad 2 into a wood drum. With no "WD:Q" in the file, that row gets
    // 0.824.
    WriteFile(folder / "noq.tkpp", KitText("<key>Model</key><real>1</real>\n"));
    ASSERT_NOERR(PadFile(kPadFileLoad, 2, folder / "noq.tkpp"));
    EXPECT_EQ(GetParameter(2 * kPerPad + 0), 1.0f);
    EXPECT_EQ(GetParameter(2 * kPerPad + 90), 0.824f);

    EXPECT_EQ(PadFile(kPadFileLoad, 0, folder / "missing.tkpp"), kAudioUnitErr_InvalidFile);
    EXPECT_EQ(TakeAlerts(), std::vector<std::string>{"There was a problem loading the specified pad."});
    // A pad outside the kit is refused before any file is touched.
    EXPECT_EQ(PadFile(kPadFileLoad, 3, folder / "wood.tkpp"), kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(PadFile(kPadFileSave, -1, folder / "x.tkpp"), kAudioUnitErr_InvalidPropertyValue);
    // An invalid pad number is reported by status alone, without an alert.
    EXPECT_TRUE(TakeAlerts().empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "x.tkpp"));
}

// Names up to the bound are kept and come back through every file the
// instrument writes, which stays far inside the read limit; a longer name is
// refused with a status and changes nothing.
TEST_F(KitFiles, NamesAtTheBoundRoundTripThroughKitAndPadFiles)
{
    const CFIndex bound = KitManager::kMaxNameLength;
    const std::string kit = LongName(bound), pad0 = LongName(bound - 1), pad1 = LongName(bound), pad2 = LongName(7);
    // Confirms that the bound counts CFString units, which are UTF-16 code units, and not bytes of
    // UTF-8.
    ASSERT_EQ(CFStringGetLength(String(kit).get()), bound);
    SetNames(kit, {pad0, pad1, pad2});
    ASSERT_NOERR(KitFile(kKitFileSave, folder / "long.tkpl", kit));
    // No name is passed, so the file carries the name the pad already has. Loading it into pad 2
    // below yields pad1.
    ASSERT_NOERR(PadFile(kPadFileSave, 1, folder / "long.tkpp"));
    // The limit checked here is 1 MiB.
    for (const char* file : {"long.tkpl", "long.tkpp"})
        EXPECT_LT(std::filesystem::file_size(folder / file), 1u << 20) << file;
    SetNames("short", {"a", "b", "c"});
    ASSERT_NOERR(KitFile(kKitFileLoad, folder / "long.tkpl"));
    EXPECT_EQ(KitName(), kit);
    EXPECT_EQ(PadName(0), pad0);
    EXPECT_EQ(PadName(1), pad1);
    EXPECT_EQ(PadName(2), pad2);
    SetNames("short", {"a", "b", "c"});
    ASSERT_NOERR(PadFile(kPadFileLoad, 2, folder / "long.tkpp"));
    EXPECT_EQ(PadName(2), pad1);
    EXPECT_TRUE(CFPlatform::TakeNotices().empty());
}

TEST_F(KitFiles, ANameLongerThanTheBoundIsRefusedAndChangesNothing)
{
    const std::string tooLong = LongName(KitManager::kMaxNameLength + 1);
    SetNames("kit", {"a", "b", "c"});
    EXPECT_EQ(Set(*instance, kProperty_KitName, String(tooLong).get()), kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(Set(*instance, kProperty_PartName, PV_PadNameProperty{1, String(tooLong).get()}),
              kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(KitName(), "kit");
    EXPECT_EQ(PadName(1), "b");

    // A save asked to write it writes nothing.
    EXPECT_EQ(KitFile(kKitFileSave, folder / "refused.tkpl", tooLong), kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(PadFile(kPadFileSave, 0, folder / "refused.tkpp", false, tooLong), kAudioUnitErr_InvalidPropertyValue);
    EXPECT_FALSE(std::filesystem::exists(folder / "refused.tkpl"));
    EXPECT_FALSE(std::filesystem::exists(folder / "refused.tkpp"));
    EXPECT_EQ(KitName(), "kit");

    // Files written elsewhere with such a name are refused as a whole: no value,
    // no name and no volume of theirs is taken.
    auto escaped = [](const std::string& text) {
        std::string out;
        for (const char c : text)
            out += c == '&' ? std::string("&amp;") : (c == '<' ? std::string("&lt;") : std::string(1, c));
        return out;
    };
    const std::string name = "<string>" + escaped(tooLong) + "</string>\n";
    // Each of these files also holds a valid Tuning of 5, and the next one a volume of 0.25.
    // Taking either would show that a refused file had been applied in part.
    WriteFile(folder / "kitname.tkpl", KitText("<key>part0:Tuning</key><real>5</real>\n<key>kitName</key>" + name));
    WriteFile(folder / "padnames.tkpl",
              KitText("<key>part0:Tuning</key><real>5</real>\n<key>globalVolume</key><real>0.25</real>\n"
                      "<key>allPartNamesArray</key><array><string>x</string>" +
                      name + "<string>z</string></array>\n"));
    WriteFile(folder / "padname.tkpp", KitText("<key>Tuning</key><real>5</real>\n<key>partName</key>" + name));
    // Tuning is index 4 and still has its starting value, 4.25.
    const float tuning = GetParameter(4);
    for (const char* file : {"kitname.tkpl", "padnames.tkpl"}) {
        EXPECT_EQ(KitFile(kKitFileLoad, folder / file), kAudioUnitErr_InvalidFile) << file;
        EXPECT_EQ(CFPlatform::TakeNotices().size(), 1u) << file;
    }
    EXPECT_EQ(PadFile(kPadFileLoad, 0, folder / "padname.tkpp"), kAudioUnitErr_InvalidFile);
    EXPECT_EQ(CFPlatform::TakeNotices().size(), 1u);
    EXPECT_EQ(GetParameter(4), tuning);
    Float32 volume = 0;
    ASSERT_NOERR(Get(*instance, kProperty_GlobalVolume, volume));
    EXPECT_EQ(volume, 1.0f);
    EXPECT_EQ(KitName(), "kit");
    EXPECT_EQ(PadName(0), "a");
    EXPECT_EQ(PadName(1), "b");
}
