/*
 * Builds bundle folders on disk and checks how NSBundle finds them, loads their code, looks up
 * resources and passes interface files to a loader. Suite setup writes one bundle with code and
 * resources, one with only an Info.plist, one naming a class that does not exist, and a plain
 * folder. The tests share these folders and the state NSBundle keeps for the process. The test
 * that expects the factory class to be unregistered therefore has to run before anything loads the
 * bundle.
 */
#include "FoundationTestSupport.h"

#include "TempFolder.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Creates the folders above the file first, because an output stream does not. The stream is a
// temporary, so the text is flushed and the file closed when the statement ends.
void WriteFile(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

// An empty executable or principal leaves its key out altogether instead of writing an empty
// string, which is how the bundles without code are made. The values go into the XML unescaped, so
// they must not contain characters such as & or <.
std::string InfoPlist(const std::string& identifier, const std::string& executable, const std::string& principal)
{
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                        "<key>CFBundleIdentifier</key><string>" + identifier + "</string>";
    if (!executable.empty()) plist += "<key>CFBundleExecutable</key><string>" + executable + "</string>";
    if (!principal.empty()) plist += "<key>NSPrincipalClass</key><string>" + principal + "</string>";
    return plist + "</dict></plist>\n";
}

// A class compiled into the test program and not into the bundle module, used where a test needs a
// class or an owner from outside the bundle.
class Owner : public NSSubclass<Owner, NSObject> {};

// One bundle folder for the whole suite: a loaded executable stays loaded.
class Bundles : public PooledFoundationTest {
protected:
    static void SetUpTestSuite()
    {
        sFolder = new TempFolder;
        std::string bundle = *sFolder / "TarvokinelleView.bundle";
        WriteFile(bundle + "/Contents/Info.plist",
                  InfoPlist("com.plondavertisk.test.view", "FoundationTestBundle", "FoundationTestFactory"));
        fs::create_directories(bundle + "/Contents/" + kCFBundleExecutableArchitecture);
        // The copy is named after the CFBundleExecutable value written above plus ".so", so that
        // the bundle can find its code.
        fs::copy_file(TK_TEST_BUNDLE_MODULE,
                      bundle + "/Contents/" + kCFBundleExecutableArchitecture + "/FoundationTestBundle.so");
        WriteFile(bundle + "/Contents/Resources/folderImage.png", "png");
        WriteFile(bundle + "/Contents/Resources/knob.tiff", "tiff");
        // Placed one folder below Resources, so that a lookup without the subfolder can be shown
        // to miss it.
        WriteFile(bundle + "/Contents/Resources/Panels/TarvokinelleCarbon.nib", "nib");
        WriteFile(*sFolder / "Resources.bundle/Contents/Info.plist", InfoPlist("com.plondavertisk.test.resources", "", ""));
        // Names a principal class but no executable, so there is no code that could register it.
        WriteFile(*sFolder / "Unknown.bundle/Contents/Info.plist",
                  InfoPlist("com.plondavertisk.test.unknown", "", "NoSuchFactory"));
        fs::create_directories(*sFolder / "Plain");
    }
    static void TearDownTestSuite()
    {
        delete sFolder;
        sFolder = nullptr;
    }
    // Reads the suite folder, so it works only between suite setup and teardown.
    static NSString* PathOf(const std::string& name) { return NSString::stringWithStdString(*sFolder / name); }

    static TempFolder* sFolder;
};

TempFolder* Bundles::sFolder = nullptr;

TEST_F(Bundles, PrincipalClassComesFromTheExecutablesRegistrationFunction)
{
    // Has to come before principalClass(), which loads the executable and so registers the class.
    EXPECT_EQ(objc_getClass("FoundationTestFactory"), Nil) << "not registered before the bundle loads";
    NSBundle* bundle = NSBundle::bundleWithPath(PathOf("TarvokinelleView.bundle"));
    ASSERT_NE(bundle, nil);
    EXPECT_EQ(bundle->bundleIdentifier()->stdString(), "com.plondavertisk.test.view");
    Class principal = bundle->principalClass();
    ASSERT_NE(principal, Nil);
    EXPECT_EQ(principal->name(), "FoundationTestFactory");
    EXPECT_TRUE(bundle->isLoaded());
    EXPECT_EQ(bundle->classNamed("FoundationTestHelper"_ns), objc_getClass("FoundationTestHelper"));
    EXPECT_EQ(bundle->classNamed("Owner"_ns), Nil) << "a class of another module";

    id factory = principal->alloc()->init();
    EXPECT_TRUE(factory->description()->isEqualToString("Tarvokinelle"_ns));
    // The test knows the class only by its name at run time, so the message goes out by selector
    // and the call states the return type itself. It has to match the method's real signature.
    EXPECT_EQ(NSSendMessage<NSUInteger()>(factory, sel("interfaceVersion")), 0u);
    EXPECT_EQ(NSBundle::bundleForClass(principal), bundle) << "the bundle holding the class's code";
    factory->release();
}

TEST_F(Bundles, OneObjectPerBundleFoundByPathOrIdentifier)
{
    NSBundle* byPath = NSBundle::bundleWithPath(PathOf("TarvokinelleView.bundle"));
    // A trailing slash names the same folder, so it must give the same object and not a second
    // one.
    EXPECT_EQ(NSBundle::bundleWithPath(PathOf("TarvokinelleView.bundle/")), byPath);
    EXPECT_EQ(NSBundle::bundleWithIdentifier("com.plondavertisk.test.view"_ns), byPath);
    EXPECT_EQ(NSBundle::bundleWithIdentifier("com.plondavertisk.nothing"_ns), nil);
    EXPECT_EQ(NSBundle::bundleWithPath(PathOf("Plain")), nil);
    EXPECT_EQ(NSBundle::bundleWithPath(PathOf("Missing.bundle")), nil);
    byPath->release(); // bundles ignore release
    EXPECT_EQ(byPath->bundlePath()->stdString(), *sFolder / "TarvokinelleView.bundle");
    EXPECT_EQ(byPath->resourcePath()->stdString(), *sFolder / "TarvokinelleView.bundle/Contents/Resources");
    EXPECT_TRUE(byPath->executablePath()->hasSuffix("/FoundationTestBundle.so"_ns));
    EXPECT_TRUE(static_cast<NSString*>(byPath->objectForInfoDictionaryKey("NSPrincipalClass"_ns))
                    ->isEqualToString("FoundationTestFactory"_ns));
    // The three keys InfoPlist writes when none of its arguments is empty: identifier, executable
    // and principal class.
    EXPECT_EQ(byPath->infoDictionary()->count(), 3u);
}

TEST_F(Bundles, ResourcesAndImagesByName)
{
    NSBundle* bundle = NSBundle::bundleWithPath(PathOf("TarvokinelleView.bundle"));
    std::string resources = *sFolder / "TarvokinelleView.bundle/Contents/Resources";
    // With no extension given, the image lookup tries image extensions itself: "folderImage" finds
    // the .png and "knob" the .tiff.
    EXPECT_EQ(bundle->pathForImageResource("folderImage"_ns)->stdString(), resources + "/folderImage.png");
    EXPECT_EQ(bundle->pathForImageResource("knob"_ns)->stdString(), resources + "/knob.tiff");
    EXPECT_EQ(bundle->pathForImageResource("knob.tiff"_ns)->stdString(), resources + "/knob.tiff");
    EXPECT_EQ(bundle->pathForImageResource("missingImage"_ns), nil);
    EXPECT_EQ(bundle->pathForResource("folderImage"_ns, "png"_ns)->stdString(), resources + "/folderImage.png");
    // A nil type means that the name already carries its extension.
    EXPECT_EQ(bundle->pathForResource("folderImage.png"_ns, nil)->stdString(), resources + "/folderImage.png");
    // The search does not descend into subfolders: the nib exists, but only under Panels, which
    // the next call names.
    EXPECT_EQ(bundle->pathForResource("TarvokinelleCarbon"_ns, "nib"_ns), nil);
    EXPECT_EQ(bundle->pathForResource("TarvokinelleCarbon"_ns, "nib"_ns, "Panels"_ns)->stdString(),
              resources + "/Panels/TarvokinelleCarbon.nib");
    // Contents/Info.plist does exist one level above Resources, so nil here shows that the path
    // was refused, not that the file was absent.
    EXPECT_EQ(bundle->pathForResource("../Info"_ns, "plist"_ns), nil) << "resources stay inside the bundle";
    EXPECT_EQ(bundle->pathForResource("Panels"_ns, nil), nil) << "a folder is no resource";
}

TEST_F(Bundles, BundlesWithoutCodeOrWithAnUnknownPrincipalClass)
{
    NSBundle* resources = NSBundle::bundleWithPath(PathOf("Resources.bundle"));
    ASSERT_NE(resources, nil);
    // Having no executable is no failure: load() succeeds with nothing to load.
    EXPECT_TRUE(resources->load());
    EXPECT_EQ(resources->executablePath(), nil);
    EXPECT_EQ(resources->principalClass(), Nil);
    NSBundle* unknown = NSBundle::bundleWithPath(PathOf("Unknown.bundle"));
    // A principal class that cannot be found does not stop the bundle from opening; only the class
    // lookup gives Nil.
    ASSERT_NE(unknown, nil);
    EXPECT_EQ(unknown->principalClass(), Nil);
}

TEST_F(Bundles, ClassesOutsideBundlesBelongToTheMainBundle)
{
    NSBundle* main = NSBundle::mainBundle();
    EXPECT_EQ(NSBundle::bundleForClass(Owner::classObject()), main);
    EXPECT_EQ(NSBundle::bundleForClass(NSString::classObject()), main);
    // The test program lies in no bundle folder, so the main bundle's path is the folder holding
    // the executable. The link is resolved first to get its real location.
    EXPECT_EQ(main->bundlePath()->stdString(), fs::canonical("/proc/self/exe").parent_path().string());
    EXPECT_TRUE(main->load());
}

TEST_F(Bundles, InterfaceFilesGoThroughTheInstalledLoaderWithTheOwnersBundle)
{
    Owner* owner = Owner::allocInit();
    // Without a loader the call returns false and logs why. Log() takes the messages out, so they
    // are read once into a local.
    EXPECT_FALSE(NSBundle::loadNibNamed("Tarvokinelle"_ns, owner));
    auto log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log[0].find("no interface-file loader"), std::string::npos);

    std::vector<std::string> asked;
    // The loader records bundle, name and owner class for each call, and its result becomes that
    // of loadNibNamed. Owner is outside any bundle, so the main bundle is the one passed.
    NSBundle::setNibLoader([&](NSBundle* bundle, NSString* name, id nibOwner, NSArray**) {
        asked.push_back(bundle->bundlePath()->stdString() + "|" + name->stdString() + "|" + nibOwner->getClass()->name());
        return name->isEqualToString("Tarvokinelle"_ns);
    });
    EXPECT_TRUE(NSBundle::loadNibNamed("Tarvokinelle"_ns, owner));
    EXPECT_FALSE(NSBundle::loadNibNamed("Missing"_ns, owner));
    // The loader holds a reference to the local asked, so it must be removed before this test
    // returns.
    NSBundle::setNibLoader(nullptr);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], NSBundle::mainBundle()->bundlePath()->stdString() + "|Tarvokinelle|Owner");
    owner->release();
}

} // namespace
