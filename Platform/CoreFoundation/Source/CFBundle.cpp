// Bundles: a folder with Contents/Info.plist, its executable in
// Contents/<architecture>/<CFBundleExecutable>.so and its resources in
// Contents/Resources. Bundles are known process-wide by folder (one object per folder
// while it lives) and found by identifier or by an address inside their executable.
#include "CFDictionary.h"
#include "CFError.h"
#include "CFString.h"
#include "CFURL.h"

#include <CoreFoundation/CFRef.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>

using namespace CFInternal;

// Keys looked up in the Info.plist dictionary; Identifier() and ExecutablePath() depend on the
// first two.
const CFStringRef kCFBundleIdentifierKey = CFSTR("CFBundleIdentifier");
const CFStringRef kCFBundleExecutableKey = CFSTR("CFBundleExecutable");
const CFStringRef kCFBundleNameKey = CFSTR("CFBundleName");
const CFStringRef kCFBundleVersionKey = CFSTR("CFBundleVersion");

struct __CFBundle final : Object {
    static constexpr CFTypeID kTypeID = kTypeBundle;

    // The folder must already be resolved, since it serves as the registry key. Construction does
    // not register the bundle; CreateForFolder does that.
    __CFBundle(std::string folder, CFRef<CFDictionaryRef> info)
        : Object(kTypeID), mFolder(std::move(folder)), mInfo(std::move(info)) {}
    ~__CFBundle() override;

    const std::string& Folder() const noexcept { return mFolder; }
    CFDictionaryRef Info() const noexcept { return mInfo.get(); }
    // Borrowed from the info dictionary and good only while the bundle lives; null when the entry
    // is missing or is not a string.
    CFStringRef Identifier() const {
        CFTypeRef value = CFDictionaryGetValue(mInfo.get(), kCFBundleIdentifierKey);
        return As<__CFString>(value) ? static_cast<CFStringRef>(value) : nullptr;
    }
    // Only builds the path, without checking that the file exists; callers test that with IsFile.
    // The name "Foo" gives a file Foo.so in the architecture's folder.
    std::optional<std::string> ExecutablePath() const {
        CFTypeRef name = CFDictionaryGetValue(mInfo.get(), kCFBundleExecutableKey);
        if (!As<__CFString>(name) || StringText(static_cast<CFStringRef>(name)).empty())
            return std::nullopt;
        return mFolder + "/Contents/" + kCFBundleExecutableArchitecture + "/" +
               StringText(static_cast<CFStringRef>(name)) + ".so";
    }
    bool Load();
    bool IsLoaded() {
        std::lock_guard lock(mMutex);
        return mHandle != nullptr;
    }
    // Loads the executable on first use. Load takes and frees mMutex itself, so the lock is taken
    // only afterwards; a std::mutex must not be locked twice by one thread. The handle is never
    // reset, so it is still set here.
    void* Symbol(const std::string& name) {
        if (!Load())
            return nullptr;
        std::lock_guard lock(mMutex);
        return dlsym(mHandle, name.c_str());
    }
    std::string Describe() const override { return "<CFBundle " + mFolder + ">"; }

private:
    const std::string mFolder; // resolved absolute path, no trailing slash
    const CFRef<CFDictionaryRef> mInfo;
    std::mutex mMutex;
    // Never closed, and a bundle whose executable is loaded keeps itself for the process:
    // code from it may run at any time and find its bundle again by identifier.
    void* mHandle = nullptr;
};

namespace {

// The pointers hold no reference, so an entry may name a bundle whose count has reached zero and
// whose destructor is waiting for the mutex. Whoever takes a bundle from here must allow for that.
struct BundleRegistry {
    std::mutex mutex;
    std::map<std::string, __CFBundle*> byFolder; // unretained; a bundle removes itself
};

// Never freed, because a bundle destroyed late during exit still locks the registry in its
// destructor.
BundleRegistry& Registry() {
    static auto* registry = new BundleRegistry;
    return *registry;
}

bool IsFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Answers an empty reference when the file cannot be read, which is silent, or when it does not
// hold a dictionary, which is logged. A failed parse takes the second way and adds the parser's
// error when there is one.
CFRef<CFDictionaryRef> ReadInfo(const std::string& folder) {
    CFRef<CFURLRef> url(__CFURL::FromPath(folder + "/Contents/Info.plist", false));
    CFDataRef raw = nullptr;
    if (!url || !CFURLCreateDataAndPropertiesFromResource(nullptr, url.get(), &raw, nullptr,
                                                          nullptr, nullptr))
        return {};
    CFRef<CFDataRef> data(raw);
    CFErrorRef rawError = nullptr;
    CFRef<CFTypeRef> plist(CFPropertyListCreateWithData(
        nullptr, data.get(), kCFPropertyListImmutable, nullptr, &rawError));
    CFRef<CFErrorRef> error(rawError);
    if (!As<__CFDictionary>(plist.get())) {
        std::fprintf(
            stderr, "CFBundle: %s/Contents/Info.plist is not a property-list dictionary%s%s\n",
            folder.c_str(), error ? ": " : "", error ? error.get()->Describe().c_str() : "");
        return {};
    }
    // Detach hands over the reference that plist held, so the count stays balanced.
    return CFRef<CFDictionaryRef>(static_cast<CFDictionaryRef>(plist.Detach()));
}

// The caller owns one reference to the result. Resolving the path first makes symbolic links and
// relative spellings of a folder lead to the same key, and so to the same bundle.
CFBundleRef CreateForFolder(const std::string& path) {
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved) || !IsDirectory(resolved))
        return nullptr;
    const std::string folder = resolved;
    BundleRegistry& registry = Registry();
    {
        std::lock_guard lock(registry.mutex);
        auto found = registry.byFolder.find(folder);
        // TryRetain fails for a bundle already on its way out; such an entry is treated as absent
        // and a new bundle is made.
        if (found != registry.byFolder.end() && found->second->TryRetain())
            return found->second;
    }
    // Reading the file happens without the lock, so other threads can use the registry meanwhile.
    // That is why the lookup has to be repeated below.
    CFRef<CFDictionaryRef> info = ReadInfo(folder);
    if (!info)
        return nullptr;
    // Declared outside the locked block on purpose: a losing duplicate runs ~__CFBundle, which
    // locks the registry mutex and would deadlock if that were still held.
    CFRef<CFBundleRef> made(new __CFBundle(folder, std::move(info)));
    CFBundleRef existing = nullptr;
    {
        std::lock_guard lock(registry.mutex);
        // Another thread may have made the same bundle meanwhile: keep the first.
        auto found = registry.byFolder.find(folder);
        if (found != registry.byFolder.end() && found->second->TryRetain()) {
            existing = found->second;
        } else {
            // May overwrite the entry of a dying bundle, whose destructor then finds another
            // pointer there and leaves it alone.
            registry.byFolder[folder] = made.get();
            return made.Detach();
        }
    }
    return existing; // the duplicate is released here, outside the registry lock
}

__CFBundle* Bundle(CFBundleRef bundle) {
    return AsMutable<__CFBundle>(bundle);
}

CFURLRef DirectoryURL(const std::string& path) {
    return __CFURL::FromPath(path, true);
}

} // namespace

__CFBundle::~__CFBundle() {
    BundleRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    auto found = registry.byFolder.find(mFolder);
    // The entry may belong to a newer bundle for the same folder, or to the one that won the race
    // in CreateForFolder; erasing by folder alone would make that live bundle impossible to find.
    if (found != registry.byFolder.end() && found->second == this)
        registry.byFolder.erase(found);
}

// The mutex is held throughout, so threads that ask at the same time load once and take one extra
// reference. A failure leaves mHandle null, and the next call tries again.
bool __CFBundle::Load() {
    std::lock_guard lock(mMutex);
    if (mHandle)
        return true;
    auto path = ExecutablePath();
    if (!path || !IsFile(*path)) {
        std::fprintf(stderr, "CFBundle: %s has no executable to load\n", mFolder.c_str());
        return false;
    }
    // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL
    // keeps the bundle's symbols from resolving those of libraries loaded later.
    mHandle = dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!mHandle) {
        const char* why = dlerror();
        std::fprintf(stderr, "CFBundle: cannot load %s: %s\n", path->c_str(),
                     why ? why : "unknown error");
        return false;
    }
    Retain(); // the process's own reference, never given back
    return true;
}

CFTypeID CFBundleGetTypeID() {
    return kTypeBundle;
}

CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef bundleURL) {
    auto path = FilePathOf(bundleURL);
    if (!path)
        return nullptr;
    return CreateForFolder(*path);
}

// Finds only bundles that exist already; it does not search the disk. The result is not retained
// for the caller, and if several folders share an identifier, the first in path order is returned.
CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID) {
    if (!As<__CFString>(bundleID))
        return nullptr;
    BundleRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    // A count of zero marks a bundle whose destructor has yet to remove it.
    for (auto& [folder, bundle] : registry.byFolder)
        if (bundle->RetainCount() > 0 && CFEqual(bundle->Identifier(), bundleID))
            return bundle;
    return nullptr;
}

// Works back from the library file that contains the address to its bundle folder, creating the
// bundle if it is not registered. The caller owns the result.
CFBundleRef CFBundleCopyBundleContainingAddress(const void* codeAddress) {
    Dl_info info{};
    if (!codeAddress || dladdr(codeAddress, &info) == 0 || !info.dli_fname)
        return nullptr;
    char resolved[PATH_MAX];
    if (!realpath(info.dli_fname, resolved))
        return nullptr;
    // <bundle>/Contents/<architecture>/<name>.so
    std::string path = resolved;
    const std::string marker = std::string("/Contents/") + kCFBundleExecutableArchitecture + "/";
    // The last marker counts, so a bundle nested inside another resolves to the inner one. Nothing
    // but a file name may follow it: /a/B/Contents/<architecture>/B.so has the marker at 4 and
    // gives the folder /a/B, while a file one folder deeper is refused.
    std::size_t at = path.rfind(marker);
    if (at == std::string::npos || at == 0 ||
        path.find('/', at + marker.size()) != std::string::npos)
        return nullptr;
    return CreateForFolder(path.substr(0, at));
}

CFStringRef CFBundleGetIdentifier(CFBundleRef bundle) {
    __CFBundle* b = Bundle(bundle);
    return b ? b->Identifier() : nullptr;
}

CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle) {
    __CFBundle* b = Bundle(bundle);
    return b ? b->Info() : nullptr;
}

CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key) {
    __CFBundle* b = Bundle(bundle);
    return b ? CFDictionaryGetValue(b->Info(), key) : nullptr;
}

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle) {
    __CFBundle* b = Bundle(bundle);
    return b ? DirectoryURL(b->Folder()) : nullptr;
}

CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle) {
    __CFBundle* b = Bundle(bundle);
    if (!b)
        return nullptr;
    auto path = b->ExecutablePath();
    // Unlike the resources folder below, the executable must exist as a regular file, or the
    // answer is null.
    return path && IsFile(*path) ? __CFURL::FromPath(*path, false) : nullptr;
}

CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle) {
    __CFBundle* b = Bundle(bundle);
    return b ? DirectoryURL(b->Folder() + "/Contents/Resources") : nullptr;
}

CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName,
                                 CFStringRef resourceType, CFStringRef subDirName) {
    __CFBundle* b = Bundle(bundle);
    if (!b || !As<__CFString>(resourceName))
        return nullptr;
    std::string name = StringText(resourceName);
    if (As<__CFString>(resourceType) && !StringText(resourceType).empty()) {
        std::string type = StringText(resourceType);
        // The type may come with or without its dot: "icon" with "png" or ".png" both give
        // "icon.png".
        if (type.front() != '.')
            name += '.';
        name += type;
    }
    std::string path = b->Folder() + "/Contents/Resources/";
    if (As<__CFString>(subDirName) && !StringText(subDirName).empty())
        path += StringText(subDirName) + "/";
    // The test below runs on the joined path, so a ".." component is caught in the name, the type
    // or the subfolder: "../x" gives "Resources/../x". Dots within a name, as in "a..b", pass.
    path += name;
    // Names stay inside the resources folder.
    if (name.empty() || path.find("/../") != std::string::npos || path.ends_with("/.."))
        return nullptr;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return nullptr;
    // The resource may itself be a folder, and the URL is told which kind it is.
    return __CFURL::FromPath(path, S_ISDIR(info.st_mode));
}

Boolean CFBundleLoadExecutable(CFBundleRef bundle) {
    __CFBundle* b = Bundle(bundle);
    return b && b->Load();
}

Boolean CFBundleIsExecutableLoaded(CFBundleRef bundle) {
    __CFBundle* b = Bundle(bundle);
    return b && b->IsLoaded();
}

// Loads the executable if needed, so a null answer can mean a failed load as well as an unknown
// name.
void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName) {
    __CFBundle* b = Bundle(bundle);
    if (!b || !As<__CFString>(functionName))
        return nullptr;
    return b->Symbol(StringText(functionName));
}

void* CFBundleGetDataPointerForName(CFBundleRef bundle, CFStringRef symbolName) {
    // dlsym looks up functions and data by name in the same way, so one lookup serves both.
    return CFBundleGetFunctionPointerForName(bundle, symbolName);
}
