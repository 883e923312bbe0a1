// Bundles on a folder the test lays out: Info.plist, resources, an executable loaded
// with the dynamic loader, and the bundle found again from a code address inside it.
#include "CFTestSupport.h"
#include "TempFolder.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Parent folders are made first because opening an output stream does not create them. Binary mode
// writes the bytes unchanged, and the temporary stream closes at the end of its statement, so the
// file is complete on disk when the function returns.
void WriteFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Both strings go into the XML as they are, without escaping, so they must not contain characters
// such as & or <. The executable is named without folder or suffix: "TkTestExec" stands for
// x86_64-linux/TkTestExec.so under Contents.
std::string InfoPlist(const std::string& identifier, const std::string& executable) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "\t<key>CFBundleIdentifier</key>\n\t<string>" +
           identifier +
           "</string>\n"
           "\t<key>CFBundleName</key>\n\t<string>Test Bundle</string>\n"
           "\t<key>CFBundleVersion</key>\n\t<string>1.2.0</string>\n"
           "\t<key>CFBundleExecutable</key>\n\t<string>" +
           executable +
           "</string>\n"
           "</dict>\n</plist>\n";
}

// Lays out a test bundle in a fresh folder. Loading an executable keeps its bundle for
// the process, so only the suites that load nothing check the live-object count.
class CFBundleLayout : public ::testing::Test {
protected:
    void SetUp() override {
        // Loaded bundles outlive their test: every layout has its own identifier.
        static int layouts = 0;
        // The counter is raised before it is used, so the first layout in a process ends in 1 and
        // the next in 2.
        mIdentifier = "com.plondavertisk.TkTestBundle" + std::to_string(++layouts);
        mBundlePath = mFolder / "TkTest.bundle";
        WriteFile(mBundlePath + "/Contents/Info.plist", InfoPlist(mIdentifier, "TkTestExec"));
        // One resource lies in a subfolder and the other directly under Resources, so lookups with
        // and without a folder argument can be told apart.
        WriteFile(mBundlePath + "/Contents/Resources/Kits/Default.tkpl", "kit");
        WriteFile(mBundlePath + "/Contents/Resources/Readme.txt", "text");
        // The copy below needs its target folder to exist already.
        fs::create_directories(mBundlePath + "/Contents/x86_64-linux");
        fs::copy_file(TK_TEST_BUNDLE_EXECUTABLE,
                      mBundlePath + "/Contents/x86_64-linux/TkTestExec.so");
    }

    // The last argument marks the path as a folder. The returned reference takes over the one that
    // the create call hands out, and a refused bundle comes back as an empty reference for the
    // caller to test.
    CFRef<CFBundleRef> Open(const std::string& path) {
        CFRef<CFURLRef> url(CFURLCreateWithFileSystemPath(nullptr, MakeString(path).get(),
                                                          kCFURLPOSIXPathStyle, true));
        return CFRef<CFBundleRef>(CFBundleCreate(nullptr, url.get()));
    }

    // Takes over the reference it is given, so pass only results of Copy functions; a URL that is
    // merely borrowed would be released once too often. A null URL becomes the text "<null>",
    // which makes a failed comparison readable.
    static std::string PathOf(CFURLRef url) {
        CFRef<CFURLRef> owned(url);
        if (!owned)
            return "<null>";
        return Text(
            CFRef<CFStringRef>(CFURLCopyFileSystemPath(owned.get(), kCFURLPOSIXPathStyle)).get());
    }

    TempFolder mFolder;
    std::string mBundlePath;
    std::string mIdentifier;
};

class CFBundle : public CFBundleLayout {
protected:
    void SetUp() override {
        // Counted before the layout is built, so objects left over from earlier tests do not weigh
        // on this one.
        mLiveAtStart = CFPlatformLiveObjectCount();
        CFBundleLayout::SetUp();
    }
    // Runs after the test body has returned and its local references are gone, so a difference
    // here is an object that was created or retained without being released.
    void TearDown() override { EXPECT_EQ(CFPlatformLiveObjectCount(), mLiveAtStart); }

private:
    CFIndex mLiveAtStart = 0;
};

class CFBundleCode : public CFBundleLayout {};

TEST_F(CFBundle, InfoDictionaryAndIdentifierComeFromInfoPlist) {
    auto bundle = Open(mBundlePath);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(CFGetTypeID(bundle.get()), CFBundleGetTypeID());
    // Get functions lend their result, so it goes straight to Text and is not wrapped in an owning
    // reference.
    EXPECT_EQ(Text(CFBundleGetIdentifier(bundle.get())), mIdentifier);
    EXPECT_EQ(Text(static_cast<CFStringRef>(
                  CFBundleGetValueForInfoDictionaryKey(bundle.get(), kCFBundleNameKey))),
              "Test Bundle");
    EXPECT_EQ(Text(static_cast<CFStringRef>(CFDictionaryGetValue(
                  CFBundleGetInfoDictionary(bundle.get()), kCFBundleVersionKey))),
              "1.2.0");
    // The bundle reports its folder with symbolic links resolved. Without the same step here, the
    // comparison would fail wherever the temporary folder is reached through a link.
    const std::string real = fs::canonical(mBundlePath).string();
    EXPECT_EQ(PathOf(CFBundleCopyBundleURL(bundle.get())), real);
    EXPECT_EQ(PathOf(CFBundleCopyResourcesDirectoryURL(bundle.get())),
              real + "/Contents/Resources");
    // Info.plist gives only "TkTestExec"; the platform folder and the .so suffix are added by the
    // lookup.
    EXPECT_EQ(PathOf(CFBundleCopyExecutableURL(bundle.get())),
              real + "/Contents/x86_64-linux/TkTestExec.so");
}

TEST_F(CFBundle, OneFolderIsOneBundleFoundByIdentifierWhileItLives) {
    auto first = Open(mBundlePath);
    auto second = Open(mBundlePath + "/"); // same folder, spelled differently
    EXPECT_EQ(first.get(), second.get());
    // Each Open owns one reference to the shared object, which makes two. A second object for the
    // same folder would show a count of 1.
    EXPECT_EQ(CFGetRetainCount(first.get()), 2);
    EXPECT_EQ(CFBundleGetBundleWithIdentifier(MakeString(mIdentifier).get()), first.get());
    EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("com.plondavertisk.Unknown")), nullptr);
    // Both owners have to let go before the lookup below can fail. Finding a bundle by identifier
    // therefore must not keep it alive.
    first.Reset();
    second.Reset();
    EXPECT_EQ(CFBundleGetBundleWithIdentifier(MakeString(mIdentifier).get()), nullptr);
}

TEST_F(CFBundle, ResourcesAreFoundByNameTypeAndFolder) {
    auto bundle = Open(mBundlePath);
    const std::string resources = fs::canonical(mBundlePath).string() + "/Contents/Resources";
    EXPECT_EQ(PathOf(CFBundleCopyResourceURL(bundle.get(), CFSTR("Default"), CFSTR("tkpl"),
                                             CFSTR("Kits"))),
              resources + "/Kits/Default.tkpl");
    // With a null type the name has to carry the extension itself.
    EXPECT_EQ(PathOf(CFBundleCopyResourceURL(bundle.get(), CFSTR("Default.tkpl"), nullptr,
                                             CFSTR("Kits"))),
              resources + "/Kits/Default.tkpl");
    EXPECT_EQ(PathOf(CFBundleCopyResourceURL(bundle.get(), CFSTR("Readme"), CFSTR("txt"), nullptr)),
              resources + "/Readme.txt");
    // The file exists in Kits, but without a folder argument the search stays at the top of
    // Resources and does not descend.
    EXPECT_EQ(CFBundleCopyResourceURL(bundle.get(), CFSTR("Default"), CFSTR("tkpl"), nullptr),
              nullptr);
    EXPECT_EQ(CFBundleCopyResourceURL(bundle.get(), CFSTR("Missing"), CFSTR("tkpl"), CFSTR("Kits")),
              nullptr);
    // Contents/Info.plist does exist one level above Resources, so null here means that leaving
    // the folder was refused, not that the file was absent.
    EXPECT_EQ(CFBundleCopyResourceURL(bundle.get(), CFSTR("Info"), CFSTR("plist"), CFSTR("..")),
              nullptr);
    EXPECT_EQ(CFBundleCopyResourceURL(nullptr, CFSTR("Readme"), CFSTR("txt"), nullptr), nullptr);
}

TEST_F(CFBundleCode, TheExecutableLoadsAndItsSymbolsAreFound) {
    auto bundle = Open(mBundlePath);
    EXPECT_FALSE(CFBundleIsExecutableLoaded(bundle.get()));
    // An assertion rather than an expectation, because the rest of the test calls and reads
    // through pointers into the loaded code.
    ASSERT_TRUE(CFBundleLoadExecutable(bundle.get()));
    EXPECT_TRUE(CFBundleIsExecutableLoaded(bundle.get()));
    auto answer = reinterpret_cast<int (*)()>(
        CFBundleGetFunctionPointerForName(bundle.get(), CFSTR("TkTestBundleAnswer")));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    // The data lookup gives the address of the variable, not its contents, so the value is read
    // through the pointer.
    auto* value =
        static_cast<int*>(CFBundleGetDataPointerForName(bundle.get(), CFSTR("gTkTestBundleValue")));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, 7);
    EXPECT_EQ(CFBundleGetFunctionPointerForName(bundle.get(), CFSTR("NoSuchFunction")), nullptr);

    // The address of code inside the executable leads back to its bundle.
    CFRef<CFBundleRef> containing(
        CFBundleCopyBundleContainingAddress(reinterpret_cast<const void*>(answer)));
    // Compared by pointer: the address must lead to the bundle that is already open, not to an
    // equal second one.
    EXPECT_EQ(containing.get(), bundle.get());
    // This function is compiled into the test program itself, which is not the executable of any
    // bundle laid out here.
    CFRef<CFBundleRef> notInBundle(CFBundleCopyBundleContainingAddress(
        reinterpret_cast<const void*>(&CFBundleLayout::PathOf)));
    EXPECT_EQ(notInBundle.get(), nullptr);
    EXPECT_EQ(CFBundleCopyBundleContainingAddress(nullptr), nullptr);
}

TEST_F(CFBundleCode, ALoadedBundleStaysForTheProcess) {
    CFRef<CFBundleRef> bundle = Open(mBundlePath);
    // A plain pointer that owns nothing. It stays usable after the Reset below only because
    // loading the executable made the bundle hold on.
    CFBundleRef kept = bundle.get();
    ASSERT_TRUE(CFBundleLoadExecutable(bundle.get()));
    ASSERT_TRUE(CFBundleLoadExecutable(bundle.get())); // loading twice takes no second reference
    void* answer = CFBundleGetFunctionPointerForName(bundle.get(), CFSTR("TkTestBundleAnswer"));
    bundle.Reset();
    EXPECT_EQ(CFBundleGetBundleWithIdentifier(MakeString(mIdentifier).get()), kept);
    // The one reference left is the one taken by loading. If the second load had taken another,
    // the count would be 2.
    EXPECT_EQ(CFGetRetainCount(kept), 1);
    CFRef<CFBundleRef> found(CFBundleCopyBundleContainingAddress(answer));
    EXPECT_EQ(found.get(), kept);
    // Opening and releasing it again changes no count.
    const CFIndex live = CFPlatformLiveObjectCount();
    // The temporary is released at the end of this statement. As the bundle for this folder is
    // still alive, Open adds a reference to it and gives it back, so nothing new remains.
    Open(mBundlePath);
    EXPECT_EQ(CFPlatformLiveObjectCount(), live);
}

TEST_F(CFBundleCode, TheContainingBundleIsMadeFromTheLoadersPath) {
    // Loaded behind the bundle services' back, then found from an address inside it.
    void* handle = dlopen((mBundlePath + "/Contents/x86_64-linux/TkTestExec.so").c_str(),
                          RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr);
    void* answer = dlsym(handle, "TkTestBundleAnswer");
    ASSERT_NE(answer, nullptr);
    // No bundle has been opened in this test, so there is no pointer to compare with. The bundle
    // has to be worked out from the path of the loaded file, and its identifier shows that it is
    // the right one.
    CFRef<CFBundleRef> found(CFBundleCopyBundleContainingAddress(answer));
    ASSERT_TRUE(found);
    EXPECT_EQ(Text(CFBundleGetIdentifier(found.get())), mIdentifier);
}

TEST_F(CFBundle, BrokenBundlesAreRefusedOrFailToLoad) {
    EXPECT_FALSE(Open(mFolder / "missing.bundle"));
    // Writing a resource creates the Contents folder, so what this bundle lacks is only its
    // Info.plist.
    WriteFile(mFolder / "NoInfo.bundle/Contents/Resources/x", "x");
    EXPECT_FALSE(Open(mFolder / "NoInfo.bundle"));
    // A well-formed property list, but its root is an array where a dictionary is needed.
    WriteFile(mFolder / "ArrayInfo.bundle/Contents/Info.plist", "<plist><array/></plist>");
    EXPECT_FALSE(Open(mFolder / "ArrayInfo.bundle"));
    // The markup breaks off after a key, so it cannot be parsed at all.
    WriteFile(mFolder / "Corrupt.bundle/Contents/Info.plist", "<plist><dict><key>a</key>");
    EXPECT_FALSE(Open(mFolder / "Corrupt.bundle"));
    EXPECT_EQ(CFBundleCreate(nullptr, nullptr), nullptr);

    WriteFile(mFolder / "NoCode.bundle/Contents/Info.plist",
              InfoPlist("com.plondavertisk.NoCode", "Missing"));
    // A missing executable does not stop the bundle from opening; only the calls that need the
    // code fail.
    auto noCode = Open(mFolder / "NoCode.bundle");
    ASSERT_TRUE(noCode);
    EXPECT_EQ(CFBundleCopyExecutableURL(noCode.get()), nullptr);
    EXPECT_FALSE(CFBundleLoadExecutable(noCode.get()));
    EXPECT_EQ(CFBundleGetFunctionPointerForName(noCode.get(), CFSTR("TkTestBundleAnswer")),
              nullptr);

    WriteFile(mFolder / "BadCode.bundle/Contents/Info.plist",
              InfoPlist("com.plondavertisk.BadCode", "Bad"));
    // Here the file is present under the expected name, so the failure comes from the dynamic
    // loader and not from the lookup.
    WriteFile(mFolder / "BadCode.bundle/Contents/x86_64-linux/Bad.so", "not an ELF file");
    auto badCode = Open(mFolder / "BadCode.bundle");
    ASSERT_TRUE(badCode);
    // The failed load must leave no reference behind either: this fixture compares the live-object
    // count at the end.
    EXPECT_FALSE(CFBundleLoadExecutable(badCode.get()));
    EXPECT_FALSE(CFBundleIsExecutableLoaded(badCode.get()));
}

} // namespace
