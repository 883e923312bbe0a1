// The editor bundle as the build lays it out inside the instrument's resources,
// loaded the way a host loads it: its identifier, its class registration entry, its
// images. This program links none of the control code itself.
#include <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const char* const kImageNames[] = {"PV_FolderTiny", "TarvokinelleLogo", "PV_Initials",   "PV_AlertImage",
                                   "smallSine",     "smallTriangle",    "smallSquare",   "smallRampUp",
                                   "smallRampDown", "smallRandom",      "PV_PowerOn",    "PV_PowerOff",
                                   "PV_MIDIKeys"};

class EditorBundle : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSApplicationLoad();
        bundle = NSBundle::bundleWithPath(NSString::stringWithUTF8String(TK_VIEW_BUNDLE));
        ASSERT_NE(bundle, nil) << TK_VIEW_BUNDLE;
    }
    NSAutoreleaseScope pool;
    NSBundle* bundle = nil;
};

TEST_F(EditorBundle, LiesInTheInstrumentsResourcesWithItsOwnIdentifier)
{
    const std::filesystem::path path(TK_VIEW_BUNDLE);
    EXPECT_EQ(path.filename(), "TarvokinelleView.bundle");
    EXPECT_EQ(path.parent_path().filename(), "Resources");
    EXPECT_EQ(path.parent_path().parent_path().parent_path().filename(), "Tarvokinelle.component");
    ASSERT_NE(bundle->bundleIdentifier(), nil);
    EXPECT_EQ(bundle->bundleIdentifier()->stdString(), "com.plondavertisk.audiounit.TarvokinelleView");
    ASSERT_NE(bundle->executablePath(), nil);
    EXPECT_TRUE(std::filesystem::exists(bundle->executablePath()->stdString()));
}

TEST_F(EditorBundle, LoadingRegistersTheControlClassesAsTheBundles)
{
    EXPECT_EQ(objc_getClass("TaVo_BaseControl"), Nil); // nothing of it in this program
    ASSERT_TRUE(bundle->load());
    for (const char* name : {"TaVo_BaseControl", "TaVo_GUIStyle", "TaVo_ImageManager", "TaVo_Gradient", "TaVo_Rect"}) {
        Class cls = bundle->classNamed(NSString::stringWithUTF8String(name));
        ASSERT_NE(cls, Nil) << name;
        EXPECT_EQ(NSBundle::bundleForClass(cls), bundle) << name;
    }
    ASSERT_NE(bundle->principalClass(), Nil);
    EXPECT_EQ(bundle->principalClass()->name(), "Tarvokinelle_ViewFactory");
    // Found by its identifier once it is open, as the main view finds it.
    EXPECT_EQ(NSBundle::bundleWithIdentifier("com.plondavertisk.audiounit.TarvokinelleView"_ns), bundle);
    // A control made from the bundle's class is a control with an action cell.
    auto* control = dynamic_cast<NSControl*>(bundle->classNamed("TaVo_BaseControl"_ns)->alloc());
    ASSERT_NE(control, nil);
    ASSERT_EQ(control->initWithFrame(NSMakeRect(0, 0, 40, 20)), control);
    EXPECT_NE(dynamic_cast<NSActionCell*>(control->cell()), nil);
    control->release();
}

TEST_F(EditorBundle, HoldsEveryImageAsAPicture)
{
    for (const char* name : kImageNames) {
        NSString* path = bundle->pathForImageResource(NSString::stringWithUTF8String(name));
        ASSERT_NE(path, nil) << name;
        NSImage* image = NSImage::alloc()->initWithContentsOfFile(path);
        ASSERT_NE(image, nil) << name;
        EXPECT_GT(image->size().width, 0) << name;
        image->release();
    }
}

} // namespace
