// Per-user preferences: one XML property-list file per application identifier,
// $XDG_CONFIG_HOME/<applicationID>.plist ($HOME/.config when unset). A domain is read
// on first use and written atomically by CFPreferencesAppSynchronize. One mutex guards
// every domain: preferences are never touched on the render thread.
#include "CFData.h"
#include "CFDictionary.h"
#include "CFString.h"
#include "CFURL.h"

#include <CoreFoundation/CFRef.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

using namespace CFInternal;

const CFStringRef kCFPreferencesCurrentApplication = CFSTR("kCFPreferencesCurrentApplication");

namespace {

// One file's contents in memory. ReadDomain always supplies a dictionary, so values is not null
// once the domain is in the store.
struct Domain {
    CFRef<CFMutableDictionaryRef> values;
    // Set by each accepted change and cleared only after a successful write, so a failed write is
    // tried again at the next synchronize.
    bool dirty = false;
};

struct PreferencesStore {
    std::mutex mutex;
    std::map<std::string, Domain>
        domains; // by file path, so a changed XDG_CONFIG_HOME gets its own
};

// Allocated once and not destroyed, so preferences still work while static objects are being torn
// down at exit.
PreferencesStore& Store() {
    static auto* store = new PreferencesStore;
    return *store;
}

std::string ConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, since its meaning would shift with the working
    // directory.
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] ? home : "/tmp") + "/.config";
}

std::string ApplicationName(CFStringRef applicationID) {
    // A null or non-string identifier yields an empty name, which DomainPath turns into an empty
    // path and the public calls refuse.
    if (!As<__CFString>(applicationID))
        return {};
    if (CFEqual(applicationID, kCFPreferencesCurrentApplication))
        return program_invocation_short_name;
    return StringText(applicationID);
}

// The file of a domain, or "" for an identifier that cannot name a file.
std::string DomainPath(CFStringRef applicationID) {
    std::string name = ApplicationName(applicationID);
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return {};
    return ConfigFolder() + "/" + name + ".plist";
}

// Always returns a usable mutable dictionary: a missing file is the normal first run and stays
// silent, while an unreadable or damaged one is logged and treated as empty.
CFRef<CFMutableDictionaryRef> ReadDomain(const std::string& path) {
    CFRef<CFMutableDictionaryRef> empty(CFDictionaryCreateMutable(
        nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    CFRef<CFURLRef> url(__CFURL::FromPath(path, false));
    CFDataRef raw = nullptr;
    SInt32 error = 0;
    if (!CFURLCreateDataAndPropertiesFromResource(nullptr, url.get(), &raw, nullptr, nullptr,
                                                  &error)) {
        if (error != ENOENT)
            std::fprintf(stderr, "CFPreferences: cannot read %s (errno %d)\n", path.c_str(), error);
        return empty;
    }
    CFRef<CFDataRef> data(raw);
    // Mutable containers are required because the parsed dictionary itself becomes the domain's
    // store and is later changed in place.
    CFRef<CFTypeRef> plist(CFPropertyListCreateWithData(
        nullptr, data.get(), kCFPropertyListMutableContainers, nullptr, nullptr));
    if (!As<__CFDictionary>(plist.get())) {
        std::fprintf(stderr,
                     "CFPreferences: %s is not a property-list dictionary; starting empty\n",
                     path.c_str());
        return empty;
    }
    // Detach gives up the reference held by plist and the new CFRef takes it over, so the count
    // does not change.
    return CFRef<CFMutableDictionaryRef>(
        static_cast<CFMutableDictionaryRef>(const_cast<void*>(plist.Detach())));
}

// The caller must hold the store's mutex. The file is read only when the path is not yet in the
// map; the returned reference stays valid because std::map does not move its elements on
// insertion.
Domain& LoadedDomain(PreferencesStore& store, const std::string& path) {
    auto found = store.domains.find(path);
    if (found != store.domains.end())
        return found->second;
    return store.domains.emplace(path, Domain{ReadDomain(path), false}).first->second;
}

// A deep, immutable copy of a property list, so that later changes by the caller do
// not reach the store (null when the value is not a property list).
CFRef<CFTypeRef> Snapshot(CFPropertyListRef value) {
    CFRef<CFDataRef> xml(
        CFPropertyListCreateData(nullptr, value, kCFPropertyListXMLFormat_v1_0, 0, nullptr));
    if (!xml)
        return {};
    return CFRef<CFTypeRef>(CFPropertyListCreateWithData(
        nullptr, xml.get(), kCFPropertyListImmutable, nullptr, nullptr));
}

// Creates each level in turn, as mkdir makes only one: for "/a/b" the search finds the slash at 2
// and makes "/a", then finds none and makes "/a/b". Levels that already exist are accepted.
bool MakeFolders(const std::string& folder) {
    for (std::size_t slash = 1; slash != std::string::npos;) {
        slash = folder.find('/', slash + 1);
        std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace

CFPropertyListRef CFPreferencesCopyAppValue(CFStringRef key, CFStringRef applicationID) {
    const std::string path = DomainPath(applicationID);
    if (path.empty() || !As<__CFString>(key))
        return nullptr;
    PreferencesStore& store = Store();
    std::lock_guard lock(store.mutex);
    CFTypeRef value = CFDictionaryGetValue(LoadedDomain(store, path).values.get(), key);
    // Retained before the lock is released, as another thread could otherwise replace the value
    // and free it before the caller gets it.
    return value ? CFRetain(value) : nullptr;
}

void CFPreferencesSetAppValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID) {
    const std::string path = DomainPath(applicationID);
    if (path.empty() || !As<__CFString>(key))
        return;
    CFRef<CFTypeRef> copy;
    if (value) {
        // The copy is made before the lock is taken, so other threads do not wait for the XML
        // round trip.
        copy = Snapshot(value);
        if (!copy) {
            std::fprintf(stderr,
                         "CFPreferences: the value for \"%s\" is not a property list; not stored\n",
                         StringText(key).c_str());
            return;
        }
    }
    PreferencesStore& store = Store();
    std::lock_guard lock(store.mutex);
    Domain& domain = LoadedDomain(store, path);
    // A null value from the caller leaves copy null and means removal of the key.
    if (copy)
        CFDictionarySetValue(domain.values.get(), key, copy.get());
    else
        CFDictionaryRemoveValue(domain.values.get(), key);
    domain.dirty = true;
}

Boolean CFPreferencesAppSynchronize(CFStringRef applicationID) {
    const std::string path = DomainPath(applicationID);
    if (path.empty())
        return false;
    PreferencesStore& store = Store();
    std::lock_guard lock(store.mutex);
    Domain& domain = LoadedDomain(store, path);
    // With no change since the last read or write, success is reported without touching the file.
    if (!domain.dirty)
        return true;
    CFRef<CFDataRef> xml(CFPropertyListCreateData(nullptr, domain.values.get(),
                                                  kCFPropertyListXMLFormat_v1_0, 0, nullptr));
    // The folders are made only when there is something to write. Each failure from here on
    // returns with dirty still set.
    if (!xml || !MakeFolders(ConfigFolder()))
        return false;
    CFRef<CFURLRef> url(__CFURL::FromPath(path, false));
    SInt32 error = 0;
    if (!CFURLWriteDataAndPropertiesToResource(url.get(), xml.get(), nullptr, &error)) {
        std::fprintf(stderr, "CFPreferences: cannot write %s (errno %d)\n", path.c_str(), error);
        return false;
    }
    domain.dirty = false;
    return true;
}
