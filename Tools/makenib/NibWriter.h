// Writes an interface layout as the XML property list of an interface file.
#pragma once

#include "InterfaceLayout.h"

#include <CoreFoundation/CFRef.h>

#include <string>

namespace makenib {

// The file's root dictionary: objects, outlets and actions, with owner and
// firstResponder named as the toolkit names them.
CFRef<CFDictionaryRef> MakeNibDocument(const InterfaceLayout& layout);
// The document as XML; false (and the reason in *error) when it cannot be written.
// The file is replaced whole or left as it was.
bool WriteNibFile(const InterfaceLayout& layout, const std::string& path, std::string* error);

} // namespace makenib
