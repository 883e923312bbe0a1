// The component opened from its bundle: the Cocoa view is the editor bundle inside
// the instrument's own resources.
#include "ComponentFixture.h"
#include "TarvokinelleProperties.h"

#include <CoreFoundation/CFPlatform.h>
#include <CoreFoundation/CFRef.h>

#include <filesystem>
#include <string>
#include <unistd.h>

class ComponentProperties : public ComponentFixture {};

// Checks both halves of the property's contract: the value names the bundle and the factory class,
// and the info call gives its size and says it cannot be set.
TEST_F(ComponentProperties, CocoaViewIsTheEditorBundleInsideTheInstrumentsResources)
{
    const std::filesystem::path view =
        std::filesystem::path(TK_INSTRUMENT_BUNDLE) / "Contents/Resources/TarvokinelleView.bundle";
    ASSERT_TRUE(std::filesystem::exists(view / "Contents/Info.plist")) << "the build puts the editor bundle there";
    AudioUnitCocoaViewInfo info{};
    ASSERT_EQ(instance->GetPropertyValue(kAudioUnitProperty_CocoaUI, &info), noErr);
    CFRef<CFURLRef> url(info.mCocoaAUViewBundleLocation); // the caller's to release
    CFRef<CFStringRef> path(CFURLCopyFileSystemPath(url.get(), kCFURLPOSIXPathStyle));
    // Only the expected side is resolved through the file system, so the component has to answer a
    // path that already has its symlinks resolved. Normalising both sides takes out differences
    // such as a dot segment.
    EXPECT_EQ(std::filesystem::path(CFPlatform::ToStdString(path.get())).lexically_normal(),
              std::filesystem::weakly_canonical(view).lexically_normal());
    EXPECT_EQ(CFPlatform::ToStdString(info.mCocoaAUViewClass[0]), "Tarvokinelle_ViewFactory");
    UInt32 size = 0;
    // Starts as true so that the false expected below can only come from the call.
    bool writable = true;
    ASSERT_EQ(instance->GetPropertyInfo(kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &size, &writable),
              noErr);
    EXPECT_EQ(size, sizeof(AudioUnitCocoaViewInfo));
    EXPECT_FALSE(writable);
}

// A copy of the component whose resources hold no editor bundle answers file not
// found and writes nothing.
TEST(ComponentWithoutEditor, CocoaViewIsFileNotFoundWithoutTheEditorBundle)
{
    const std::filesystem::path source(TK_INSTRUMENT_BUNDLE);
    // The process id keeps the folders of test runs going on at the same time apart.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tk-no-editor-" + std::to_string(getpid()));
    const std::filesystem::path copy = folder / "Tarvokinelle.component";
    std::filesystem::create_directories(copy / "Contents/Resources");
    std::filesystem::copy(source / "Contents/Info.plist", copy / "Contents/Info.plist");
    // Without options this copies the files directly inside the directory and leaves out its
    // subdirectories.
    std::filesystem::copy(source / "Contents/x86_64-linux", copy / "Contents/x86_64-linux");
    {
        // The inner scope ends the instance and then the bundle, in reverse order of declaration,
        // before their folder is deleted.
        std::string error;
        auto bundle = Host::ComponentBundle::Open(copy.string(), &error);
        ASSERT_TRUE(bundle) << error;
        const ComponentDescription match{kAudioUnitType_MusicDevice, FourCC("tkvl"), FourCC("Pldv"), 0, 0};
        const Host::ComponentInfo* found = bundle->Find(match);
        ASSERT_NE(found, nullptr);
        std::unique_ptr<Host::AudioUnitInstance> instance;
        ASSERT_EQ(Host::AudioUnitInstance::Open(bundle, *found, &instance), noErr);
        // Zeroed first, so a location that is still null after the failed call shows that nothing
        // was written there.
        AudioUnitCocoaViewInfo info{};
        EXPECT_EQ(instance->GetPropertyValue(kAudioUnitProperty_CocoaUI, &info), fnfErr);
        EXPECT_EQ(info.mCocoaAUViewBundleLocation, nullptr);
    }
    std::filesystem::remove_all(folder);
}
