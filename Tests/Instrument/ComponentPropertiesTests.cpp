// The component opened from its bundle: the Cocoa view is the editor bundle inside
// the instrument's own resources.
#include "ComponentFixture.h"
#include "TarvokinelleProperties.h"

#include <CoreFoundation/CFPlatform.h>
#include <CoreFoundation/CFRef.h>

#include <filesystem>

class ComponentProperties : public ComponentFixture {};

TEST_F(ComponentProperties, CocoaViewIsTheEditorBundleInsideTheInstrumentsResources)
{
    const std::filesystem::path view =
        std::filesystem::path(TK_INSTRUMENT_BUNDLE) / "Contents/Resources/TarvokinelleView.bundle";
    const bool shipped = std::filesystem::exists(view);
    if (!shipped) {
        AudioUnitCocoaViewInfo missing{};
        EXPECT_EQ(instance->GetPropertyValue(kAudioUnitProperty_CocoaUI, &missing), fnfErr);
        EXPECT_EQ(missing.mCocoaAUViewBundleLocation, nullptr);
        std::filesystem::create_directories(view / "Contents");
    }
    AudioUnitCocoaViewInfo info{};
    const OSStatus status = instance->GetPropertyValue(kAudioUnitProperty_CocoaUI, &info);
    if (!shipped)
        std::filesystem::remove_all(view);
    ASSERT_EQ(status, noErr);
    CFRef<CFURLRef> url(info.mCocoaAUViewBundleLocation); // the caller's to release
    CFRef<CFStringRef> path(CFURLCopyFileSystemPath(url.get(), kCFURLPOSIXPathStyle));
    EXPECT_EQ(std::filesystem::path(CFPlatform::ToStdString(path.get())).lexically_normal(),
              std::filesystem::weakly_canonical(view).lexically_normal());
    EXPECT_EQ(CFPlatform::ToStdString(info.mCocoaAUViewClass[0]), "Tarvokinelle_ViewFactory");
    UInt32 size = 0;
    bool writable = true;
    ASSERT_EQ(instance->GetPropertyInfo(kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &size, &writable),
              noErr);
    EXPECT_EQ(size, sizeof(AudioUnitCocoaViewInfo));
    EXPECT_FALSE(writable);
}
