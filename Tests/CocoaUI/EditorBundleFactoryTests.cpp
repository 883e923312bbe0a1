// The view factory of the editor bundle the build makes, loaded the way a host loads
// it: from the bundle the instrument names as its Cocoa view, in a copy of the
// instrument whose editor holds no main interface file. This program links no editor
// code itself.
#include "support/EditorTestSupport.h"

#include "EnvironmentScope.h"
#include "TempFolder.h"

#include <AudioToolbox/AudioToolboxPlatform.h>
#include <AudioUnit/AUCocoaUIView.h>
#include <AudioUnit/AudioUnitProperties.h>

#include <AppKit/NSApplication.h>

#include <CoreFoundation/CFPlatform.h>
#include <CoreFoundation/CFRef.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSBundle.h>
#include <Foundation/NSString.h>

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

// The copy of the instrument, made once per process: a bundle's classes register
// from the first copy loaded, and a second copy's could not be found by name.
const fs::path& InstrumentCopy()
{
    static TempFolder* const folder = new TempFolder; // removed at exit
    static const fs::path copy = [] {
        std::atexit([] { delete folder; });
        const fs::path from(TK_INSTRUMENT_BUNDLE);
        const fs::path to(folder->Path() + "/Tarvokinelle.component");
        fs::create_directories(to / "Contents" / "x86_64-linux");
        fs::copy_file(from / "Contents" / "Info.plist", to / "Contents" / "Info.plist");
        fs::copy_file(from / "Contents" / "x86_64-linux" / "Tarvokinelle.so",
                      to / "Contents" / "x86_64-linux" / "Tarvokinelle.so");
        fs::copy(from / "Contents" / "Resources", to / "Contents" / "Resources", fs::copy_options::recursive);
        fs::remove(to / "Contents/Resources/TarvokinelleView.bundle/Contents/Resources/Tarvokinelle.nib");
        return to;
    }();
    return copy;
}

class EditorBundleFactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
        NSApplicationLoad();
        env.Set("XDG_CONFIG_HOME", config.Path().c_str());
        instrument = OpenInstrument(InstrumentCopy().string());
        ASSERT_TRUE(instrument);

        AudioUnitCocoaViewInfo info{};
        UInt32 size = sizeof info;
        ASSERT_EQ(AudioUnitGetProperty(instrument->Unit(), kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0,
                                       &info, &size),
                  noErr);
        CFRef<CFURLRef> url(info.mCocoaAUViewBundleLocation);
        CFRef<CFStringRef> className(info.mCocoaAUViewClass[0]);
        CFRef<CFStringRef> path(CFURLCopyFileSystemPath(url.get(), kCFURLPOSIXPathStyle));
        EXPECT_EQ(CFPlatform::ToStdString(className.get()), "Tarvokinelle_ViewFactory");
        bundle = NSBundle::bundleWithPath(NSString::stringWithStdString(CFPlatform::ToStdString(path.get())));
        ASSERT_NE(bundle, nil);
        ASSERT_TRUE(bundle->load());
        factoryClass = bundle->classNamed(NSString::stringWithStdString(CFPlatform::ToStdString(className.get())));
        ASSERT_NE(factoryClass, Nil);
        NSPlatform::SetLogEchoToStandardError(false);
        NSPlatform::TakeLogMessages();
        pool.reset();
        liveObjects = NSPlatform::LiveObjectCount();
        liveListeners = AudioToolboxPlatform::LiveListenerCount();
        pool.emplace();
    }
    void TearDown() override
    {
        pool.reset();
        instrument.reset();
        NSPlatform::SetLogEchoToStandardError(true);
    }

    TempFolder config;
    EnvironmentScope env;
    std::unique_ptr<Host::AudioUnitInstance> instrument;
    std::optional<NSAutoreleaseScope> pool{std::in_place};
    NSBundle* bundle = nil;
    Class factoryClass = Nil;
    NSUInteger liveObjects = 0;
    std::size_t liveListeners = 0;
};

TEST_F(EditorBundleFactoryTest, TheInstrumentsEditorFactoryIsTheBundlesPrincipalClass)
{
    EXPECT_EQ(bundle->principalClass(), factoryClass);
    EXPECT_TRUE(AUCocoaUIBaseClassAnswersViewCall(factoryClass));
    id factory = factoryClass->alloc()->init();
    EXPECT_EQ(AUCocoaUIBaseInterfaceVersion(factory), 0u);
    EXPECT_EQ(factory->description()->stdString(), "Tarvokinelle");
    factory->release();
}

TEST_F(EditorBundleFactoryTest, WithoutItsInterfaceFileTheFactoryAnswersNilAndLeavesNothingBehind)
{
    id factory = factoryClass->alloc()->init();
    for (int request = 0; request < 3; ++request) {
        NSPlatform::TakeLogMessages();
        EXPECT_EQ(AUCocoaUIBaseViewForAudioUnit(factory, instrument->Unit(), NSMakeSize(400, 300)), nil);
        EXPECT_TRUE(LoggedLine(NSPlatform::TakeLogMessages(),
                               "Message from Tarvokinelle: can't load the nib for the Cocoa view."));
    }
    factory->release();
    pool.reset();
    // No listener, no timer, no preference controller: nothing of the three requests.
    EXPECT_EQ(NSPlatform::LiveObjectCount(), liveObjects);
    EXPECT_EQ(AudioToolboxPlatform::LiveListenerCount(), liveListeners);
    pool.emplace();
}

} // namespace
