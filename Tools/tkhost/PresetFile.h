// The kit, pad and state files tkhost hands the instrument, looked at first: read only
// when they are regular files within the property-list read limit, and told apart by
// their keys, so that a file of the wrong kind is named rather than loaded for
// nothing.
#pragma once

#include <CoreFoundation/CFRef.h>

#include <string>

namespace tkhost {

class PresetFile {
public:
    enum class Kind { Kit, Pad, State, Other };

    // Reads and parses the file. "" when it was read (dictionary then holds its
    // top-level dictionary, or null when it is not an XML property list holding
    // one); otherwise what is wrong, without the path: it cannot be opened, is not a
    // regular file, is over the limit.
    static std::string Read(const std::string& path, CFRef<CFDictionaryRef>& dictionary);

    // A saved state holds the component's "data" and "manufacturer"; a kit the
    // pad-prefixed keys ("part0:Model") or "allPartNamesArray"; a pad file the plain
    // parameter names ("Model") or "partName".
    static Kind KindOf(CFDictionaryRef dictionary);
    // "a kit file", "a pad file", "a saved state", "some other property list".
    static const char* Describe(Kind kind);
};

} // namespace tkhost
