/*
 * Loads a property list from disk and sorts its top-level dictionary into kit, pad, state or other
 * by the keys it holds. Reading and sorting are separate steps: Read reports only trouble with the
 * file itself, and content that does not parse to a dictionary comes back as a null dictionary
 * with no message. Callers must therefore test for null before they pass the result to KindOf.
 */
#include "PresetFile.h"

#include <AudioUnit/AudioUnit.h>
#include <CoreFoundation/CFPlatform.h>
#include <Host/InputFile.h>

#include <vector>

namespace tkhost {

namespace {

bool Has(CFDictionaryRef dictionary, const char* key)
{
    return CFDictionaryContainsKey(dictionary, __CFStringMakeConstantString(key));
}

bool HasKeyWithPrefix(CFDictionaryRef dictionary, const char* const* prefixes, std::size_t count)
{
    const CFIndex size = CFDictionaryGetCount(dictionary);
    std::vector<const void*> keys(static_cast<std::size_t>(size));
    // The keys are borrowed from the dictionary and are not released here.
    CFDictionaryGetKeysAndValues(dictionary, keys.data(), nullptr);
    for (const void* key : keys) {
        if (!key || CFGetTypeID(key) != CFStringGetTypeID())
            continue;
        const std::string text = CFPlatform::ToStdString(static_cast<CFStringRef>(key));
        // Searching backwards from position 0 can match only at the start, so "part0:Model"
        // matches "part0:" and "xpart0:" does not.
        for (std::size_t i = 0; i < count; ++i)
            if (text.rfind(prefixes[i], 0) == 0)
                return true;
    }
    return false;
}

} // namespace

std::string PresetFile::Read(const std::string& path, CFRef<CFDictionaryRef>& dictionary)
{
    // Cleared first, so a caller that reuses its reference never sees an earlier file's dictionary
    // after a failure.
    dictionary.Reset();
    std::vector<std::uint8_t> bytes;
    // The instrument reads no more than a property list may hold.
    if (std::string problem = Host::InputFile::Read(path, kCFPropertyListMaxBytes, bytes); !problem.empty())
        return problem;
    CFRef<CFDataRef> data(CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size())));
    CFRef<CFPropertyListRef> list(
        data ? CFPropertyListCreateWithData(nullptr, data.get(), kCFPropertyListImmutable, nullptr, nullptr) : nullptr);
    // Detach hands the parsed list's ownership to dictionary; otherwise both references would
    // release it.
    if (list && CFGetTypeID(list.get()) == CFDictionaryGetTypeID())
        dictionary.Reset(static_cast<CFDictionaryRef>(list.Detach()));
    return {};
}

PresetFile::Kind PresetFile::KindOf(CFDictionaryRef dictionary)
{
    // The first match wins. A dictionary with both "part0:Model" and "Model" is a kit, because the
    // pad test comes after the kit test.
    if (Has(dictionary, kAUPresetDataKey) && Has(dictionary, kAUPresetManufacturerKey))
        return Kind::State;
    static constexpr const char* kPadPrefixes[] = {"part0:", "part1:", "part2:"};
    if (Has(dictionary, "allPartNamesArray") || HasKeyWithPrefix(dictionary, kPadPrefixes, std::size(kPadPrefixes)))
        return Kind::Kit;
    if (Has(dictionary, "partName") || Has(dictionary, "Model"))
        return Kind::Pad;
    return Kind::Other;
}

const char* PresetFile::Describe(Kind kind)
{
    switch (kind) {
    case Kind::Kit:
        return "a kit file";
    case Kind::Pad:
        return "a pad file";
    case Kind::State:
        return "a saved state";
    case Kind::Other:
        break;
    }
    return "some other property list";
}

} // namespace tkhost
