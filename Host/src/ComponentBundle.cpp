/*
 * Finds component bundles on disk, reads the components their Info.plist lists and resolves each
 * one's entry function. Searching (Locate, FindListing) looks at folders and property lists
 * without loading code; Open loads the executable and succeeds only if every listed component is
 * complete and has its entry. Both FindListing and Open go through BundleAt and ReadComponents, so
 * they agree on what a valid listing is. Errors are written as messages through an optional string
 * pointer.
 */
#include <Host/ComponentBundle.h>

#include <CoreFoundation/CFPlatform.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace Host {
namespace {

void SetError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

// The string is borrowed from the dictionary and must not be released. A missing key and a value
// of another type both give null.
CFStringRef GetString(CFDictionaryRef dict, const char* key) {
    CFTypeRef value = CFDictionaryGetValue(dict, __CFStringMakeConstantString(key));
    return value && CFGetTypeID(value) == CFStringGetTypeID() ? static_cast<CFStringRef>(value) : nullptr;
}

// The error_code overload turns a missing or unreadable path into false instead of an exception.
bool IsDirectory(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

// Reads one entry of the AudioComponents array; false with a message when it is not a
// complete component description.
bool ReadComponent(CFTypeRef item, CFIndex index, ComponentInfo* info, std::string* problem) {
    const std::string where = "AudioComponents item " + std::to_string(index);
    if (!item || CFGetTypeID(item) != CFDictionaryGetTypeID()) {
        *problem = where + " is not a dictionary";
        return false;
    }
    auto dict = static_cast<CFDictionaryRef>(item);
    struct Code {
        const char* key;
        OSType* code;
    };
    // The codes are parsed straight into info, so after a failure it may be partly filled and must
    // be thrown away.
    const Code codes[] = {{"type", &info->description.componentType},
                          {"subtype", &info->description.componentSubType},
                          {"manufacturer", &info->description.componentManufacturer}};
    for (const Code& code : codes) {
        CFStringRef text = GetString(dict, code.key);
        if (!text || !ParseFourChar(CFPlatform::ToStdString(text), code.code)) {
            *problem = where + ": \"" + code.key + "\" must be a string of four characters";
            return false;
        }
    }
    CFStringRef factory = GetString(dict, "factoryFunction");
    // Without a symbol name there would be nothing for Open to look up, so the entry counts as
    // incomplete. Name and version below are optional and keep their defaults when absent or of
    // another type.
    if (!factory || CFStringGetLength(factory) == 0) {
        *problem = where + ": \"factoryFunction\" (the entry symbol) is missing";
        return false;
    }
    info->factoryFunction = CFPlatform::ToStdString(factory);
    if (CFStringRef name = GetString(dict, "name")) info->name = CFPlatform::ToStdString(name);
    CFTypeRef version = CFDictionaryGetValue(dict, CFSTR("version"));
    if (version && CFGetTypeID(version) == CFNumberGetTypeID()) {
        SInt64 number = 0;
        CFNumberGetValue(static_cast<CFNumberRef>(version), kCFNumberSInt64Type, &number);
        // Keeps the low 32 bits of the number.
        info->version = static_cast<UInt32>(number);
    }
    return true;
}

// The components the bundle's Info.plist lists; false with a message when the list is
// missing or an entry is incomplete.
bool ReadComponents(CFBundleRef bundle, std::vector<ComponentInfo>* components, std::string* problem) {
    CFTypeRef list = CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("AudioComponents"));
    if (!list || CFGetTypeID(list) != CFArrayGetTypeID() || CFArrayGetCount(static_cast<CFArrayRef>(list)) == 0) {
        *problem = "Info.plist lists no AudioComponents";
        return false;
    }
    auto array = static_cast<CFArrayRef>(list);
    for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
        ComponentInfo info;
        // One incomplete entry rejects the whole list. Entries read before it remain in
        // components, which is why both callers discard the vector on failure.
        if (!ReadComponent(CFArrayGetValueAtIndex(array, i), i, &info, problem))
            return false;
        components->push_back(std::move(info));
    }
    return true;
}

// The final true marks the path as a folder. Both Create calls return owned references that CFRef
// takes over; the result is null when either of them fails.
CFRef<CFBundleRef> BundleAt(const std::string& path) {
    CFRef<CFURLRef> url(CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(path.data()), static_cast<CFIndex>(path.size()), true));
    return CFRef<CFBundleRef>(url ? CFBundleCreate(nullptr, url.get()) : nullptr);
}

} // namespace

std::string FourCharString(OSType code) {
    std::string text(4, '?');
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
        if (c >= 0x20 && c < 0x7F) text[static_cast<std::size_t>(i)] = c;
    }
    return text;
}

// The reverse of FourCharString for printable text: each character pushes the earlier ones up by 8
// bits, so the first ends up highest. *code is written only on success.
bool ParseFourChar(const std::string& text, OSType* code) {
    if (text.size() != 4) return false;
    OSType value = 0;
    for (char c : text) {
        if (c < 0x20 || c >= 0x7F) return false;
        value = (value << 8) | static_cast<UInt8>(c);
    }
    *code = value;
    return true;
}

// The order is the search order: folders from the environment variable, then the user's, then the
// machine's. Folders are listed without checking that they exist.
std::vector<std::string> ComponentBundle::ComponentFolders() {
    std::vector<std::string> folders;
    if (const char* list = std::getenv("TK_COMPONENT_PATH")) {
        std::string remaining = list;
        std::size_t start = 0;
        // "<=" lets start stand just past the last character after a trailing colon, where substr
        // is still valid and gives an empty piece. Empty pieces are dropped, so "/a::/b:" yields
        // "/a" and "/b".
        while (start <= remaining.size()) {
            const std::size_t colon = remaining.find(':', start);
            const std::string folder = remaining.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            if (!folder.empty()) folders.push_back(folder);
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
    }
    folders.push_back(CFPlatform::DomainPath("~/Library/Audio/Plug-Ins/Components"));
    folders.push_back(CFPlatform::DomainPath("/Library/Audio/Plug-Ins/Components"));
    return folders;
}

// An existing folder is taken as given, so a relative path is tried against the working directory
// first. After that each component folder is tried with the exact name, then with ".component"
// added. Empty when nothing fits.
std::string ComponentBundle::Locate(const std::string& nameOrPath) {
    if (nameOrPath.empty()) return {};
    if (IsDirectory(nameOrPath)) return nameOrPath;
    for (const std::string& folder : ComponentFolders()) {
        for (const std::string& candidate : {folder + "/" + nameOrPath, folder + "/" + nameOrPath + ".component"})
            if (IsDirectory(candidate)) return candidate;
    }
    return {};
}

std::string ComponentBundle::FindListing(const ComponentDescription& match) {
    return FindListing(match, ComponentFolders());
}

// Returns the path of the first bundle that lists a match; an earlier folder wins over a later
// one. Fields of match that are 0 fit anything.
std::string ComponentBundle::FindListing(const ComponentDescription& match, const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        std::vector<std::string> candidates;
        // With an error code a folder that cannot be opened simply has no entries.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
            if (entry.path().extension() == ".component" && IsDirectory(entry.path().string()))
                candidates.push_back(entry.path().string());
        // A directory is read in no particular order; sorting makes the choice between two
        // matching bundles the same on each run.
        std::sort(candidates.begin(), candidates.end());
        for (const std::string& candidate : candidates) {
            CFRef<CFBundleRef> bundle = BundleAt(candidate);
            std::vector<ComponentInfo> components;
            std::string problem;
            // A broken bundle must not end the search, so its problem text is dropped.
            if (!bundle || !ReadComponents(bundle.get(), &components, &problem))
                continue;
            for (const ComponentInfo& info : components)
                if (Matches(match, info.description))
                    return candidate;
        }
    }
    return {};
}

// Works from cheap checks to loading code, and gives null with a message at the first failure. A
// bundle that is returned therefore has a non-null entry for each component.
std::shared_ptr<ComponentBundle> ComponentBundle::Open(const std::string& path, std::string* error) {
    if (!IsDirectory(path)) {
        SetError(error, "component bundle \"" + path + "\" does not exist");
        return nullptr;
    }
    CFRef<CFBundleRef> bundle = BundleAt(path);
    if (!bundle) {
        SetError(error, "component bundle \"" + path + "\" has no readable Contents/Info.plist");
        return nullptr;
    }
    std::shared_ptr<ComponentBundle> result(new ComponentBundle());
    result->mPath = path;
    // A bundle without an identifier is accepted; mIdentifier then stays empty.
    if (CFStringRef identifier = CFBundleGetIdentifier(bundle.get()))
        result->mIdentifier = CFPlatform::ToStdString(identifier);

    std::string problem;
    if (!ReadComponents(bundle.get(), &result->mComponents, &problem)) {
        SetError(error, "component bundle \"" + path + "\": " + problem);
        return nullptr;
    }

    // Has to come before the symbol lookups below, which need the code in memory.
    if (!CFBundleLoadExecutable(bundle.get())) {
        SetError(error, "component bundle \"" + path + "\": its executable could not be loaded");
        return nullptr;
    }
    for (ComponentInfo& info : result->mComponents) {
        CFRef<CFStringRef> symbol(CFStringCreateWithCString(nullptr, info.factoryFunction.c_str(), kCFStringEncodingUTF8));
        info.entry = reinterpret_cast<ComponentRoutine>(CFBundleGetFunctionPointerForName(bundle.get(), symbol.get()));
        // One missing symbol fails the whole bundle, even if its other components could be opened.
        if (!info.entry) {
            SetError(error, "component bundle \"" + path + "\": its executable exports no entry \"" +
                                info.factoryFunction + "\"");
            return nullptr;
        }
    }
    // Handed over last: on the failures above, the local reference releases the bundle.
    result->mBundle = std::move(bundle);
    return result;
}

ComponentBundle::~ComponentBundle() = default;

// 0 is a wildcard in match only, not in d: a match of type 'aumu' with subtype and manufacturer 0
// fits any instrument. Flags are not compared.
bool ComponentBundle::Matches(const ComponentDescription& match, const ComponentDescription& d) {
    return (match.componentType == 0 || match.componentType == d.componentType) &&
           (match.componentSubType == 0 || match.componentSubType == d.componentSubType) &&
           (match.componentManufacturer == 0 || match.componentManufacturer == d.componentManufacturer);
}

// Returns the first fit in Info.plist order. The pointer leads into mComponents, so it is valid
// only while this bundle lives.
const ComponentInfo* ComponentBundle::Find(const ComponentDescription& match) const {
    for (const ComponentInfo& info : mComponents)
        if (Matches(match, info.description))
            return &info;
    return nullptr;
}

} // namespace Host
