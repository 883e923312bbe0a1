// A Core Foundation string as UTF-8 text for the instrument tests' comparisons
// ("<null>" for none).
#pragma once

#include <CoreFoundation/CFPlatform.h>
#include <CoreFoundation/CoreFoundation.h>

#include <string>

inline std::string Text(CFStringRef string)
{
    return string ? CFPlatform::ToStdString(string) : std::string("<null>");
}
