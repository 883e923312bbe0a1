/*
 * Keeps one NSBundle per folder for the life of the process and answers questions about its paths,
 * info values, resources and classes. Lookups by class, identifier or path obtain a CFBundle and
 * pass it to forCFBundle, which finds or adds the entry in a registry guarded by a mutex. Classes
 * are looked up only after load has brought in the executable and run its registration function.
 * Interface files are handed to a loader installed through setNibLoader.
 */
#include <Foundation/NSBundle.h>

#include <Foundation/NSBridge.h>
#include <Foundation/NSDictionary.h>
#include <Foundation/NSException.h>
#include <Foundation/NSFileManager.h>
#include <Foundation/NSLog.h>
#include <Foundation/NSString.h>

#include <CoreFoundation/CFRef.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <unistd.h>

namespace {

std::mutex& RegistryMutex()
{
    // Allocated and never deleted, so the mutex stays usable while other static objects are
    // destroyed at exit.
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::map<std::string, NSBundle*>& Bundles()
{
    static auto* bundles = new std::map<std::string, NSBundle*>; // bundles live for the process
    return *bundles;
}

std::mutex gLoaderMutex;
NSBundle::NibLoader gNibLoader;

// Trailing slashes are cut so that one folder gives one registry key: "/a/b/" becomes "/a/b",
// while "/" stays as it is.
std::string FolderOf(CFBundleRef bundle)
{
    CFRef<CFURLRef> url(CFBundleCopyBundleURL(bundle));
    CFRef<CFStringRef> path(url ? CFURLCopyFileSystemPath(url.get(), kCFURLPOSIXPathStyle) : nullptr);
    std::string folder = path ? CFStringGetCStringPtr(path.get(), kCFStringEncodingUTF8) : "";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string ExecutableFolder()
{
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so the string below is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    std::string path(buffer, static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    // "/opt/tool" gives "/opt", and "/tool" gives "/" rather than an empty string.
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

std::string PathOfURL(CFURLRef url)
{
    CFRef<CFStringRef> path(url ? CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle) : nullptr);
    return path ? CFStringGetCStringPtr(path.get(), kCFStringEncodingUTF8) : "";
}

} // namespace

NSBundle::NSBundle(CFBundleRef adopted, std::string folder) noexcept : mBundle(adopted), mFolder(std::move(folder))
{
    excludeFromLiveCount(); // bundles live for the process
}

// Takes over the caller's reference in every case: a new NSBundle keeps it, and a folder already
// registered releases it and returns the existing object.
NSBundle* NSBundle::forCFBundle(CFBundleRef adopted)
{
    if (!adopted) return nil;
    std::string folder = FolderOf(adopted);
    std::lock_guard lock(RegistryMutex());
    // For a new folder this inserts a null entry, and the reference lets the code below fill it in
    // place. The lock covers both steps, so two threads cannot create two bundles for one folder.
    NSBundle*& bundle = Bundles()[folder];
    if (bundle) {
        CFRelease(adopted);
        return bundle;
    }
    bundle = new NSBundle(adopted, folder);
    return bundle;
}

NSBundle* NSBundle::mainBundle()
{
    static NSBundle* const main = [] {
        std::string folder = ExecutableFolder();
        // <bundle>/Contents/<arch>/<program>: the program lives in a bundle.
        std::string marker = std::string("/Contents/") + kCFBundleExecutableArchitecture;
        // The folder must be longer than the marker, so the bundle folder is never empty. With a
        // marker of "/Contents/x", "/opt/A.app/Contents/x" yields "/opt/A.app".
        if (folder.size() > marker.size() && folder.ends_with(marker)) {
            std::string bundleFolder = folder.substr(0, folder.size() - marker.size());
            CFRef<CFStringRef> path(CFStringCreateWithCString(kCFAllocatorDefault, bundleFolder.c_str(),
                                                              kCFStringEncodingUTF8));
            CFRef<CFURLRef> url(CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path.get(), kCFURLPOSIXPathStyle, true));
            if (CFBundleRef bundle = CFBundleCreate(kCFAllocatorDefault, url.get())) return forCFBundle(bundle);
        }
        // Locked only from here on, because forCFBundle above takes the same non-recursive mutex.
        std::lock_guard lock(RegistryMutex());
        NSBundle*& bundle = Bundles()[folder];
        // A program outside a bundle gets an object with a folder but no CFBundle, which is why
        // other methods test mBundle first.
        if (!bundle) bundle = new NSBundle(nullptr, folder);
        return bundle;
    }();
    return main;
}

NSBundle* NSBundle::bundleForClass(Class cls)
{
    if (!cls) return mainBundle();
    // Finds the bundle whose binary contains the address of the class's type object. The copied
    // reference is adopted by forCFBundle.
    CFBundleRef bundle = CFBundleCopyBundleContainingAddress(&cls->type());
    return bundle ? forCFBundle(bundle) : mainBundle();
}

NSBundle* NSBundle::bundleWithIdentifier(NSString* identifier)
{
    if (!identifier) return nil;
    CFBundleRef bundle = CFBundleGetBundleWithIdentifier(identifier->cfString());
    if (!bundle) return nil;
    // The lookup returns a borrowed reference, but forCFBundle consumes one, so one is added
    // first.
    CFRetain(bundle);
    return forCFBundle(bundle);
}

NSBundle* NSBundle::bundleWithPath(NSString* path)
{
    if (!path || path->length() == 0) return nil;
    NSString* expanded = path->stringByExpandingTildeInPath();
    CFRef<CFURLRef> url(CFURLCreateWithFileSystemPath(kCFAllocatorDefault, expanded->cfString(), kCFURLPOSIXPathStyle, true));
    return forCFBundle(url ? CFBundleCreate(kCFAllocatorDefault, url.get()) : nullptr);
}

NSString* NSBundle::bundlePath() const { return NSString::stringWithStdString(mFolder); }

NSString* NSBundle::resourcePath() const
{
    if (!mBundle) return bundlePath();
    CFRef<CFURLRef> url(CFBundleCopyResourcesDirectoryURL(mBundle));
    return NSString::stringWithStdString(PathOfURL(url.get()));
}

NSString* NSBundle::executablePath() const
{
    CFRef<CFURLRef> url(mBundle ? CFBundleCopyExecutableURL(mBundle) : nullptr);
    return url ? NSString::stringWithStdString(PathOfURL(url.get())) : nil;
}

NSString* NSBundle::bundleIdentifier() const { return mBundle ? NSBridgeToNS(CFBundleGetIdentifier(mBundle)) : nil; }

NSDictionary* NSBundle::infoDictionary() const
{
    id info = mBundle ? NSObjectFromPropertyList(CFBundleGetInfoDictionary(mBundle)) : nil;
    auto* dictionary = dynamic_cast<NSDictionary*>(info);
    // Callers never get nil: a missing CFBundle, or an info dictionary that fails to convert,
    // gives an empty dictionary.
    return dictionary ? dictionary : NSDictionary::dictionary();
}

id NSBundle::objectForInfoDictionaryKey(NSString* key) const
{
    if (!mBundle || !key) return nil;
    // Converts just the requested value, so it can succeed even when another entry keeps
    // infoDictionary from converting as a whole.
    return NSObjectFromPropertyList(CFBundleGetValueForInfoDictionaryKey(mBundle, key->cfString()));
}

NSString* NSBundle::pathForResource(NSString* name, NSString* type) const { return pathForResource(name, type, nil); }

NSString* NSBundle::pathForResource(NSString* name, NSString* type, NSString* subfolder) const
{
    if (!name || name->length() == 0) return nil;
    std::string file(name->view());
    if (type && type->length() > 0) {
        file += '.';
        file += type->view();
    }
    // Matches ".." only as a full path component: "../x", "a/../b" and "a/.." are refused, while
    // "a..b.png" passes.
    if (file.find("..") != std::string::npos && (file == ".." || file.starts_with("../") ||
                                                 file.find("/../") != std::string::npos || file.ends_with("/..")))
        return nil; // resources stay inside the bundle
    NSString* folder = resourcePath();
    if (subfolder && subfolder->length() > 0) folder = folder->stringByAppendingPathComponent(subfolder);
    NSString* path = folder->stringByAppendingPathComponent(NSString::stringWithStdString(file));
    BOOL isDirectory = NO;
    // A directory of that name counts as not found.
    if (!NSFileManager::defaultManager()->fileExistsAtPath(path, &isDirectory) || isDirectory) return nil;
    return path;
}

NSString* NSBundle::pathForImageResource(NSString* name) const
{
    if (!name || name->length() == 0) return nil;
    NSString* extension = name->pathExtension();
    if (extension->length() > 0) {
        // "logo.png" is first looked up as name "logo" with type "png". If that fails, the loop
        // below appends each type to the full name, trying "logo.png.png" first.
        if (NSString* path = pathForResource(name->stringByDeletingPathExtension(), extension)) return path;
    }
    // The order decides which file wins when several formats share a name.
    for (const char* type : {"png", "tiff", "tif", "jpg", "jpeg", "gif", "bmp", "pdf", "icns"})
        if (NSString* path = pathForResource(name, NSString::stringWithUTF8String(type))) return path;
    return nil;
}

BOOL NSBundle::isLoaded() const
{
    std::lock_guard lock(mLoadMutex);
    return !mBundle || (CFBundleIsExecutableLoaded(mBundle) && mRegistered);
}

BOOL NSBundle::load()
{
    if (!mBundle) return YES;
    // Held until registration has finished, so a second thread waits here and then finds
    // mRegistered set instead of registering the classes twice.
    std::lock_guard lock(mLoadMutex);
    if (mRegistered) return YES;
    CFRef<CFURLRef> executable(CFBundleCopyExecutableURL(mBundle));
    if (!executable) {
        mRegistered = true; // nothing to load: a bundle of resources only
        return YES;
    }
    if (!CFBundleLoadExecutable(mBundle)) {
        NSLog("NSBundle %s: the executable could not be loaded", mFolder.c_str());
        return NO;
    }
    auto registerClasses = reinterpret_cast<NSBundleRegisterClassesFunction>(
        CFBundleGetFunctionPointerForName(mBundle, CFSTR("NSBundleRegisterClasses")));
    // The registration function is optional. If it fails, mRegistered stays false, so the next
    // call to load tries again.
    if (registerClasses && !NSCatchAndLog("NSBundleRegisterClasses", registerClasses)) return NO;
    mRegistered = true;
    return YES;
}

Class NSBundle::principalClass()
{
    // The executable must be loaded first, since its classes are not registered before that.
    if (!load()) return Nil;
    auto* name = dynamic_cast<NSString*>(objectForInfoDictionaryKey("NSPrincipalClass"_ns));
    return name ? classNamed(name) : Nil;
}

Class NSBundle::classNamed(NSString* name)
{
    if (!name || !load()) return Nil;
    Class cls = NSClassFromString(name);
    if (!cls) return Nil;
    // NSClassFromString is not limited to this bundle, so a class of the same name that belongs to
    // another bundle is turned down.
    return bundleForClass(cls) == this ? cls : Nil;
}

void NSBundle::setNibLoader(NibLoader loader)
{
    std::lock_guard lock(gLoaderMutex);
    gNibLoader = std::move(loader);
}

BOOL NSBundle::loadNibNamed(NSString* name, id owner)
{
    NSBundle* bundle = owner ? bundleForClass(owner->getClass()) : mainBundle();
    if (bundle->loadNibNamed(name, owner, nullptr)) return YES;
    // The main bundle is the fallback, skipped when it was the one already tried.
    return bundle != mainBundle() && mainBundle()->loadNibNamed(name, owner, nullptr);
}

BOOL NSBundle::loadNibNamed(NSString* name, id owner, NSArray** topLevelObjects)
{
    NibLoader loader;
    {
        // The loader is copied under the lock and called outside it, so it may load further
        // interface files or replace the loader without deadlocking.
        std::lock_guard lock(gLoaderMutex);
        loader = gNibLoader;
    }
    if (!loader) {
        NSLog("NSBundle %s: no interface-file loader is installed to load %s", mFolder.c_str(),
              name ? name->UTF8String() : "(null)");
        return NO;
    }
    return loader(this, name, owner, topLevelObjects);
}
