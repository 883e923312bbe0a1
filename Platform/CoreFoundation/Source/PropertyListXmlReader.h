// Reads an XML property list into CF objects. A strict, iterative parser: it walks
// the text once with an explicit stack (no recursion, so no nesting can overflow the
// thread's stack), checks every byte before it is used, and either hands back the
// whole value or nothing.
#pragma once

#include <CoreFoundation/CFRef.h>
#include <CoreFoundation/CoreFoundation.h>

#include <string>
#include <string_view>

namespace CFInternal {

class PropertyListXmlReader {
public:
    struct Result {
        CFRef<CFTypeRef> value; // null on failure
        std::string error;      // why, with the line number, on failure
    };

    static Result Read(std::string_view xml, CFOptionFlags mutability, CFIndex maxDepth);
};

} // namespace CFInternal
