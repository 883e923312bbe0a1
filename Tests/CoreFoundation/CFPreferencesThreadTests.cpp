// Preferences: values round-trip through the per-application file under
// $XDG_CONFIG_HOME, files are read on first use and written atomically, and the store
// is safe to use from several threads.
#include "CFTestSupport.h"
#include "TempFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Points the preferences at a fresh folder for each test, so the user's real files are neither
// read nor written, and puts the variable back afterwards.
class CFPreferences : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // Copied before the variable is changed, since the pointer from getenv may not survive
        // setenv. An unset variable is kept apart from an empty one, so that TearDown can restore
        // either.
        mOldConfig = old ? std::optional<std::string>(old) : std::nullopt;
        // Only the name is chosen here. The folder is not created, which leaves that to the first
        // synchronise.
        mConfig = mFolder / "config";
        setenv("XDG_CONFIG_HOME", mConfig.c_str(), 1);
    }
    void TearDown() override {
        if (mOldConfig)
            setenv("XDG_CONFIG_HOME", mOldConfig->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    // Takes over the reference that the copy function returns; a missing key gives an empty one.
    CFRef<CFTypeRef> Copy(CFStringRef key, CFStringRef app) {
        return CFRef<CFTypeRef>(CFPreferencesCopyAppValue(key, app));
    }

    // Parses the file directly, without going through the preferences, so it shows what is on disk
    // and not what the store remembers. If the bytes cannot be parsed, the result is empty. The
    // root is cast without a check, so use it only on files that hold a dictionary.
    CFRef<CFDictionaryRef> ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string bytes = text.str();
        CFRef<CFDataRef> data(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.data()),
                                           static_cast<CFIndex>(bytes.size())));
        return CFRef<CFDictionaryRef>(static_cast<CFDictionaryRef>(CFPropertyListCreateWithData(
            nullptr, data.get(), kCFPropertyListImmutable, nullptr, nullptr)));
    }

    TempFolder mFolder;
    std::string mConfig;
    std::optional<std::string> mOldConfig;
};

// The identifier is also the file name: the values end up in the config folder under this text
// plus ".plist".
const CFStringRef kApp = CFSTR("com.plondavertisk.TkPreferencesTest");

TEST_F(CFPreferences, ValuesRoundTripThroughTheApplicationsFile) {
    SInt32 velocity = 127;
    CFRef<CFNumberRef> maximum(CFNumberCreate(nullptr, kCFNumberSInt32Type, &velocity));
    CFPreferencesSetAppValue(CFSTR("GammaCorrection"), kCFBooleanTrue, kApp);
    CFPreferencesSetAppValue(CFSTR("AbsoluteMIDINotes"), kCFBooleanFalse, kApp);
    CFPreferencesSetAppValue(CFSTR("MaximumPadVelocity"), maximum.get(), kApp);
    auto folder = MakeMutableDictionary();
    CFDictionarySetValue(folder.get(), CFSTR("kits"),
                         CFSTR("/Library/Audio/Presets/Plondavertisk/TarvokinelleKits"));
    CFPreferencesSetAppValue(CFSTR("Folders"), folder.get(), kApp);
    // The store keeps its own copy: later changes by the caller do not reach it.
    CFDictionarySetValue(folder.get(), CFSTR("kits"), CFSTR("changed"));

    // The boolean constants are single shared objects, so comparing pointers is enough. The number
    // further down may be a different object and is compared by value.
    EXPECT_EQ(Copy(CFSTR("GammaCorrection"), kApp).get(), kCFBooleanTrue);
    auto stored = Copy(CFSTR("MaximumPadVelocity"), kApp);
    SInt32 read = 0;
    ASSERT_TRUE(
        CFNumberGetValue(static_cast<CFNumberRef>(stored.get()), kCFNumberSInt32Type, &read));
    EXPECT_EQ(read, 127);
    auto folders = Copy(CFSTR("Folders"), kApp);
    EXPECT_EQ(Text(static_cast<CFStringRef>(CFDictionaryGetValue(
                  static_cast<CFDictionaryRef>(folders.get()), CFSTR("kits")))),
              "/Library/Audio/Presets/Plondavertisk/TarvokinelleKits");
    EXPECT_FALSE(Copy(CFSTR("Missing"), kApp));

    const std::string file = mConfig + "/com.plondavertisk.TkPreferencesTest.plist";
    // Setting and copying have worked in memory so far; the file appears only with the synchronise
    // below.
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing is written before synchronising";
    ASSERT_TRUE(CFPreferencesAppSynchronize(kApp)); // also makes the missing config folder
    auto onDisk = ReadFile(file);
    ASSERT_TRUE(onDisk);
    // The four keys set above. Asking for "Missing" must not have added a fifth.
    EXPECT_EQ(CFDictionaryGetCount(onDisk.get()), 4);
    EXPECT_EQ(CFDictionaryGetValue(onDisk.get(), CFSTR("GammaCorrection")), kCFBooleanTrue);

    // A null value removes the key.
    CFPreferencesSetAppValue(CFSTR("AbsoluteMIDINotes"), nullptr, kApp);
    ASSERT_TRUE(CFPreferencesAppSynchronize(kApp));
    // The key has to be gone from the file as well as from the store, which the next line asks.
    EXPECT_FALSE(CFDictionaryContainsKey(ReadFile(file).get(), CFSTR("AbsoluteMIDINotes")));
    EXPECT_FALSE(Copy(CFSTR("AbsoluteMIDINotes"), kApp));
    // Values that are not property lists are not stored.
    CFRef<CFURLRef> url(CFURLCreateWithString(nullptr, CFSTR("file:///tmp"), nullptr));
    CFPreferencesSetAppValue(CFSTR("URL"), url.get(), kApp);
    EXPECT_FALSE(Copy(CFSTR("URL"), kApp));
}

TEST_F(CFPreferences, AnExistingFileIsReadOnFirstUse) {
    // The file is put in place before the first call that names this application, because that
    // call is the one that reads it.
    std::filesystem::create_directories(mConfig);
    std::ofstream(mConfig + "/com.plondavertisk.TkHandWritten.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>PadsTransmitVelocity</key><true/><key>MaximumPadVelocity</key><integer>100</"
           "integer>"
           "</dict></plist>\n";
    EXPECT_EQ(Copy(CFSTR("PadsTransmitVelocity"), CFSTR("com.plondavertisk.TkHandWritten")).get(),
              kCFBooleanTrue);
    // A damaged file reads as empty preferences and is replaced on the next write.
    std::ofstream(mConfig + "/com.plondavertisk.TkDamaged.plist") << "<plist><dict><key>x";
    EXPECT_FALSE(Copy(CFSTR("x"), CFSTR("com.plondavertisk.TkDamaged")));
    CFPreferencesSetAppValue(CFSTR("x"), kCFBooleanTrue, CFSTR("com.plondavertisk.TkDamaged"));
    // Starts from the empty preferences that the damaged file was read as, so the write succeeds
    // and leaves a file that parses again.
    EXPECT_TRUE(CFPreferencesAppSynchronize(CFSTR("com.plondavertisk.TkDamaged")));
    EXPECT_TRUE(ReadFile(mConfig + "/com.plondavertisk.TkDamaged.plist"));
}

TEST_F(CFPreferences, BadIdentifiersAndUnwritableFoldersFail) {
    // As the identifier becomes a file name, this one would lead out of the config folder and has
    // to be refused.
    EXPECT_FALSE(CFPreferencesAppSynchronize(CFSTR("../escape")));
    EXPECT_FALSE(CFPreferencesAppSynchronize(nullptr));
    EXPECT_FALSE(CFPreferencesCopyAppValue(CFSTR("x"), CFSTR("")));
    // The config folder would have to live under a regular file.
    std::ofstream(mFolder / "file") << "x";
    // No folder can be created below a regular file, so the write fails even for a user with full
    // rights. TearDown restores the variable.
    setenv("XDG_CONFIG_HOME", (mFolder / "file/config").c_str(), 1);
    // Setting only changes the value in memory; the failure has to be reported by the synchronise
    // that follows.
    CFPreferencesSetAppValue(CFSTR("x"), kCFBooleanTrue, kApp);
    EXPECT_FALSE(CFPreferencesAppSynchronize(kApp));
}

TEST_F(CFPreferences, SettingAndCopyingKeepTheCreateCopyRule) {
    // Set once before counting, so the application's entry and the key already exist and the loop
    // only replaces a value.
    CFPreferencesSetAppValue(CFSTR("Counter"), MakeInt64(0).get(), kApp);
    const CFIndex steady = CFPlatformLiveObjectCount();
    for (int i = 1; i <= 100; ++i) {
        // The temporary number is released at the end of the statement, so the store needs its own
        // hold on the value and has to drop the previous one.
        CFPreferencesSetAppValue(CFSTR("Counter"), MakeInt64(i).get(), kApp);
        auto value = Copy(CFSTR("Counter"), kApp);
        SInt64 read = 0;
        CFNumberGetValue(static_cast<CFNumberRef>(value.get()), kCFNumberSInt64Type, &read);
        EXPECT_EQ(read, i);
    }
    // One object leaked per round would show up here as a difference of 100.
    EXPECT_EQ(CFPlatformLiveObjectCount(), steady);
}

// The threads share one application, and so one file, but each writes its own key. The final value
// of every key is therefore known, however the threads interleave.
TEST_F(CFPreferences, ManyThreadsSetReadAndSynchroniseAtOnce) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([t] {
            auto key = MakeString("Key" + std::to_string(t));
            for (int i = 0; i < 50; ++i) {
                CFPreferencesSetAppValue(key.get(), MakeInt64(i).get(), kApp);
                CFRef<CFTypeRef> value(CFPreferencesCopyAppValue(key.get(), kApp));
                // True for i = 0, 10, 20, 30 and 40, so each thread synchronises five times while
                // the others are still setting values.
                if (i % 10 == 0)
                    CFPreferencesAppSynchronize(kApp);
            }
        });
    // The values are final only once all threads have finished, and destroying a thread that was
    // not joined would end the process.
    for (auto& thread : threads)
        thread.join();
    // The threads' own last synchronise comes at i = 40, so this one makes sure that the values up
    // to 49 reach the file.
    ASSERT_TRUE(CFPreferencesAppSynchronize(kApp));
    auto onDisk = ReadFile(mConfig + "/com.plondavertisk.TkPreferencesTest.plist");
    ASSERT_TRUE(onDisk);
    for (int t = 0; t < 6; ++t) {
        SInt64 last = 0;
        auto key = MakeString("Key" + std::to_string(t));
        // The dictionary lends its value, so onDisk has to stay alive while the number is read.
        ASSERT_TRUE(CFNumberGetValue(
            static_cast<CFNumberRef>(CFDictionaryGetValue(onDisk.get(), key.get())),
            kCFNumberSInt64Type, &last));
        // The loops end at i = 49. A lower number would mean that a later value was lost to
        // another thread's write.
        EXPECT_EQ(last, 49);
    }
}

} // namespace
