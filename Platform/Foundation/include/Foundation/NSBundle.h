// Bundles on Core Foundation bundles: a folder with Contents/Info.plist, its
// executable in Contents/<arch>/<name>.so and its resources in Contents/Resources.
//
// Classes of a bundle's executable: the executable exports a C function named
// "NSBundleRegisterClasses" (type NSBundleRegisterClassesFunction) that registers
// every class the bundle holds, usually with NSRegisterClasses:
//
//     extern "C" __attribute__((visibility("default"))) void NSBundleRegisterClasses()
//     {
//         NSRegisterClasses<Tarvokinelle_ViewFactory, Tarvokinelle_View, TaVo_PadController>();
//     }
//
// load() loads the executable and calls that function once. The Info.plist key
// "NSPrincipalClass" names the principal class, which principalClass() answers
// after loading. Bundle objects live for the process (release is ignored), one per
// folder.
#pragma once

#include <Foundation/NSObject.h>

#include <CoreFoundation/CoreFoundation.h>

#include <functional>
#include <mutex>
#include <string>

class NSArray;
class NSDictionary;

inline constexpr const char* kNSBundleRegisterClassesSymbol = "NSBundleRegisterClasses";
using NSBundleRegisterClassesFunction = void (*)();

// Registers each class (asks for its class object) so that it can be found by name.
template <class... Classes> void NSRegisterClasses() { (static_cast<void>(Classes::classObject()), ...); }

class NSBundle : public NSSubclass<NSBundle, NSObject> {
public:
    // The bundle of the running program; for a program that is not inside a bundle,
    // the folder of its executable (which then also serves as resource folder).
    static NSBundle* mainBundle();
    // The bundle whose executable holds the class's code; the main bundle for a class
    // outside any bundle.
    static NSBundle* bundleForClass(Class cls);
    // Among the bundles opened so far; nil when none has the identifier.
    static NSBundle* bundleWithIdentifier(NSString* identifier);
    // Nil when the folder holds no readable Info.plist.
    static NSBundle* bundleWithPath(NSString* path);

    NSString* bundlePath() const;
    NSString* resourcePath() const;
    NSString* executablePath() const; // nil without an executable
    NSString* bundleIdentifier() const;
    NSDictionary* infoDictionary() const; // autoreleased
    id objectForInfoDictionaryKey(NSString* key) const;

    // Resources/<name>.<type> (in a sub-folder of Resources when given), nil when
    // there is no such file; the type may be nil or "" when the name has it.
    NSString* pathForResource(NSString* name, NSString* type) const;
    NSString* pathForResource(NSString* name, NSString* type, NSString* subfolder) const;
    // An image by name: with its extension, or the first of png, tiff, tif, jpg,
    // jpeg, gif, bmp, pdf, icns that exists.
    NSString* pathForImageResource(NSString* name) const;

    // Loads the executable and registers its classes; YES when loaded (or when the
    // bundle has no executable to load).
    BOOL load();
    BOOL isLoaded() const;
    Class principalClass();
    // A registered class whose code lies in this bundle's executable.
    Class classNamed(NSString* name);

    // Interface files are loaded by AppKit, which installs the loader at start-up.
    using NibLoader = std::function<BOOL(NSBundle* bundle, NSString* name, id owner, NSArray** topLevelObjects)>;
    static void setNibLoader(NibLoader loader);
    // From the bundle of the owner's class, else the main bundle; NO (and logged)
    // when no loader is installed or the loader fails.
    static BOOL loadNibNamed(NSString* name, id owner);
    BOOL loadNibNamed(NSString* name, id owner, NSArray** topLevelObjects);

    CFBundleRef getCFBundle() const noexcept { return mBundle; } // Get rule; null for a program folder

    NSBundle* retain() override { return this; }
    void release() override {}
    NSBundle* autorelease() override { return this; }
    NSUInteger retainCount() const override { return 4294967295u; }

    // For the bundle registry: takes over one reference to bundle (may be null).
    NSBundle(CFBundleRef adopted, std::string folder) noexcept;
    NSBundle() noexcept = default;

private:
    static NSBundle* forCFBundle(CFBundleRef adopted);

    CFBundleRef mBundle = nullptr; // owned
    std::string mFolder;
    mutable std::mutex mLoadMutex;
    bool mRegistered = false;
};
