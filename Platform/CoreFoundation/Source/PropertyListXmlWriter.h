// Writes CF property-list values as XML through libplist. libplist prints reals with
// 17 significant digits (enough to read back bit for bit) but drops the sign of
// negative zero, so those reals are patched in its output.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <string>
#include <vector>

namespace CFInternal {

class PropertyListXmlWriter {
public:
    // Checks that value is a property list (types, string keys, finite reals, text XML
    // can carry, nesting within maxDepth); the reason when it is not, else "".
    static std::string Check(CFPropertyListRef value, CFIndex maxDepth);
    // The XML text of a value that passed Check; false if libplist fails.
    static bool Write(CFPropertyListRef value, std::vector<UInt8>& xml);
};

} // namespace CFInternal
