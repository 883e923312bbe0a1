// Opening component bundles that are broken in each of the ways a bundle can be, and
// finding bundles by name in the component folders.
#include "TestSynthFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A scratch folder under the build tree, removed afterwards.
class ScratchFolder {
public:
    // The name keeps the folders of different tests apart. Two live objects with the same name
    // would delete each other's files.
    explicit ScratchFolder(const std::string& name)
        : mPath(fs::path(TK_BINARY_DIR) / "Tests" / "Host" / "scratch" / name) {
        // Clears what a run that stopped before the destructor may have left. A path that does not
        // exist is no error here.
        fs::remove_all(mPath);
        fs::create_directories(mPath);
    }
    ~ScratchFolder() { fs::remove_all(mPath); }
    const fs::path& Path() const { return mPath; }

private:
    fs::path mPath;
};

// The executable name and the component entries go into the XML as they stand, without escaping.
// The entries must be empty or complete key and value pairs, because they land directly inside the
// outer dict.
std::string InfoPlist(const std::string& executable, const std::string& componentEntries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleIdentifier</key><string>com.tarvokinelle.tests.Broken</string>"
           "<key>CFBundleExecutable</key><string>" +
           executable + "</string>" + componentEntries + "</dict></plist>\n";
}

// One AudioComponents entry. Subtype, manufacturer and version are fixed, so a test varies only
// the type and the factory, and the searches below can ask for tkTS and Tkte.
std::string Components(const std::string& type, const std::string& factory) {
    return "<key>AudioComponents</key><array><dict><key>type</key><string>" + type +
           "</string><key>subtype</key><string>tkTS</string><key>manufacturer</key><string>Tkte</string>"
           "<key>name</key><string>Broken</string><key>version</key><integer>1</integer>"
           "<key>factoryFunction</key><string>" +
           factory + "</string></dict></array>";
}

// A bundle with this Info.plist text and a copy of the test instrument's executable.
fs::path MakeBundle(const ScratchFolder& scratch, const std::string& name, const std::string& plist) {
    const fs::path bundle = scratch.Path() / (name + ".component");
    fs::create_directories(bundle / "Contents" / "x86_64-linux");
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // anything opens the bundle.
    std::ofstream(bundle / "Contents" / "Info.plist") << plist;
    // The copy is called Broken.so, so a plist naming "Broken" finds an executable and one naming
    // "Missing" does not. copy_file throws if the target exists, so names must differ within one
    // scratch folder.
    fs::copy_file(fs::path(TEST_SYNTH_BUNDLE) / "Contents" / "x86_64-linux" / "TestSynth.so",
                  bundle / "Contents" / "x86_64-linux" / "Broken.so");
    return bundle;
}

TEST(ComponentBundleTest, BrokenBundlesAreRefusedWithAMessage) {
    ScratchFolder scratch("broken");
    // Each case spoils one thing and leaves the rest usable, so the expected text shows which
    // check refused the bundle. "aum", for example, has three characters where a type needs four.
    const struct {
        std::string name;
        std::string plist;
        std::string expected; // part of the message
    } cases[] = {
        {"NoComponents", InfoPlist("Broken", ""), "lists no AudioComponents"},
        {"BadType", InfoPlist("Broken", Components("aum", "TestSynthEntry")), "\"type\" must be a string of four"},
        {"NoEntry", InfoPlist("Broken", Components("aumu", "NoSuchEntry")), "exports no entry \"NoSuchEntry\""},
        {"NoExecutable", InfoPlist("Missing", Components("aumu", "TestSynthEntry")), "could not be loaded"},
        {"NotAPlist", "this is not a property list", "no readable Contents/Info.plist"},
    };
    for (const auto& c : cases) {
        const fs::path bundle = MakeBundle(scratch, c.name, c.plist);
        std::string error;
        EXPECT_FALSE(Host::ComponentBundle::Open(bundle.string(), &error)) << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
        // The message must also name the bundle, so that a user with many of them can tell which
        // one failed.
        EXPECT_NE(error.find(bundle.string()), std::string::npos) << error;
    }
    // A path with nothing behind it is tested apart from the table, because MakeBundle would
    // create the folder.
    std::string error;
    EXPECT_FALSE(Host::ComponentBundle::Open((scratch.Path() / "Nowhere.component").string(), &error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
}

TEST(ComponentBundleTest, NamesAreFoundInTheComponentFolders) {
    // From a folder where the names name nothing, so only the search path finds them.
    ScratchFolder elsewhere("elsewhere");
    const fs::path previous = fs::current_path();
    // The working directory belongs to the whole process, so it is put back below, before the
    // scratch folder is removed.
    fs::current_path(elsewhere.Path());
    const std::string folder = fs::path(TEST_SYNTH_BUNDLE).parent_path().string();
    // The first folder does not exist, so the search has to pass over it and go on to the second.
    ASSERT_EQ(setenv("TK_COMPONENT_PATH", ("/nonexistent:" + folder).c_str(), 1), 0);
    EXPECT_EQ(Host::ComponentBundle::Locate("TestSynth"), folder + "/TestSynth.component");
    EXPECT_EQ(Host::ComponentBundle::Locate("TestSynth.component"), folder + "/TestSynth.component");
    // A full path to a bundle comes back unchanged.
    EXPECT_EQ(Host::ComponentBundle::Locate(TEST_SYNTH_BUNDLE), TEST_SYNTH_BUNDLE);
    EXPECT_EQ(Host::ComponentBundle::Locate("NoSuchSynth"), "");
    unsetenv("TK_COMPONENT_PATH");
    fs::current_path(previous);
}

TEST(ComponentBundleTest, TheComponentFoldersAreThePathsThenTheUsersAndTheMachinesDomain) {
    // The doubled colon leaves an empty entry between the two paths. It must be dropped, not
    // returned as a folder with an empty name.
    ASSERT_EQ(setenv("TK_COMPONENT_PATH", "/first::/second", 1), 0);
    ASSERT_EQ(setenv("TK_USER_LIBRARY", "/user-library", 1), 0);
    ASSERT_EQ(setenv("TK_SYSTEM_LIBRARY", "/machine-library", 1), 0);
    // The order is part of the result, since a search takes its answer from the earliest folder
    // that has one.
    EXPECT_EQ(Host::ComponentBundle::ComponentFolders(),
              (std::vector<std::string>{"/first", "/second", "/user-library/Audio/Plug-Ins/Components",
                                        "/machine-library/Audio/Plug-Ins/Components"}));
    unsetenv("TK_COMPONENT_PATH");
    unsetenv("TK_USER_LIBRARY");
    unsetenv("TK_SYSTEM_LIBRARY");
}

TEST(ComponentBundleTest, TheBundleListingADescriptionIsFoundWithoutLoadingAnything) {
    ScratchFolder first("listing-first");
    ScratchFolder second("listing-second");
    const auto write = [](const fs::path& bundle, const std::string& plist) {
        fs::create_directories(bundle / "Contents");
        std::ofstream(bundle / "Contents" / "Info.plist") << plist;
    };
    // Executables that do not exist: only the listings are read.
    write(first.Path() / "Synth.component", InfoPlist("Missing", Components("aumu", "TestSynthEntry")));
    // Shares a folder with Synth.component, which must still be found: an unreadable listing is
    // passed over and does not end the search.
    write(first.Path() / "Broken.component", "not a property list");
    // Lists a view but lacks the .component extension. If it counted, the view search below would
    // answer from the first folder instead of the second.
    write(first.Path() / "NotABundle", InfoPlist("Missing", Components("auvw", "ViewEntry")));
    // B is written before A, yet A is expected, so the answer follows the names and not the order
    // of creation.
    write(second.Path() / "B.component", InfoPlist("Missing", Components("auvw", "ViewEntry")));
    write(second.Path() / "A.component", InfoPlist("Missing", Components("auvw", "ViewEntry")));
    ASSERT_EQ(setenv("TK_COMPONENT_PATH", (first.Path().string() + ":" + second.Path().string()).c_str(), 1), 0);
    // Both domains point at a folder that does not exist, so components installed on the machine
    // cannot match.
    ASSERT_EQ(setenv("TK_USER_LIBRARY", (first.Path() / "none").c_str(), 1), 0);
    ASSERT_EQ(setenv("TK_SYSTEM_LIBRARY", (first.Path() / "none").c_str(), 1), 0);

    const ComponentDescription view{FourCC("auvw"), FourCC("tkTS"), FourCC("Tkte"), 0, 0};
    EXPECT_EQ(Host::ComponentBundle::FindListing(view), (second.Path() / "A.component").string());
    // Zero in a field matches anything, so the type alone selects the synth.
    const ComponentDescription anySynth{FourCC("aumu"), 0, 0, 0, 0};
    EXPECT_EQ(Host::ComponentBundle::FindListing(anySynth), (first.Path() / "Synth.component").string());
    // The type matches two listings, but the subtype matches neither, so the result is empty.
    const ComponentDescription other{FourCC("auvw"), FourCC("none"), 0, 0, 0};
    EXPECT_EQ(Host::ComponentBundle::FindListing(other), "");
    // Folders of the caller's own, in their order, and nothing else.
    const ComponentDescription views{FourCC("auvw"), 0, 0, 0, 0};
    EXPECT_EQ(Host::ComponentBundle::FindListing(views, {(first.Path() / "none").string(), second.Path().string()}),
              (second.Path() / "A.component").string());
    // The synth's folder is still in TK_COMPONENT_PATH. The empty answer shows that the given list
    // replaces the search path and does not extend it.
    EXPECT_EQ(Host::ComponentBundle::FindListing(anySynth, {second.Path().string()}), "");
    unsetenv("TK_COMPONENT_PATH");
    unsetenv("TK_USER_LIBRARY");
    unsetenv("TK_SYSTEM_LIBRARY");
}

TEST(ComponentBundleTest, FourCharacterCodesRoundTrip) {
    OSType code = 0;
    ASSERT_TRUE(Host::ParseFourChar("aumu", &code));
    EXPECT_EQ(code, kAudioUnitType_MusicDevice);
    EXPECT_EQ(Host::FourCharString(code), "aumu");
    // Five characters are one too many, and the tab in the next call is a control character within
    // the right length.
    EXPECT_FALSE(Host::ParseFourChar("aumux", &code));
    EXPECT_FALSE(Host::ParseFourChar("au\tu", &code));
    // The code is read from its highest byte down: 0x41 is A, 0x00 and 0x01 are unprintable and
    // become question marks, and 0x42 is B.
    EXPECT_EQ(Host::FourCharString(0x41000142), "A??B");
}

} // namespace
