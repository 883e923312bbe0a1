#include "ValidateContext.h"

#include <Host/StatusName.h>

namespace tkhost {

std::string StatusText(OSStatus status) {
    return Host::DescribeStatus(status);
}

std::string CFText(CFStringRef string) {
    if (!string)
        return "";
    const CFIndex length =
        CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1;
    std::string text(static_cast<std::size_t>(length), '\0');
    if (!CFStringGetCString(string, text.data(), length, kCFStringEncodingUTF8))
        return "";
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

} // namespace tkhost
