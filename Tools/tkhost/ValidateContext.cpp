/*
 * Turns statuses, CoreFoundation strings, numbers and lists into the text that report lines are
 * made of.
 */
#include "ValidateContext.h"

#include <Host/StatusName.h>

#include <cstdio>

namespace tkhost {

std::string StatusText(OSStatus status) {
    return Host::DescribeStatus(status);
}

std::string CFText(CFStringRef string) {
    if (!string)
        return "";
    // The worst case for UTF-8 plus the closing zero, so the conversion has room for any string.
    const CFIndex length =
        CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1;
    std::string text(static_cast<std::size_t>(length), '\0');
    if (!CFStringGetCString(string, text.data(), length, kCFStringEncodingUTF8))
        return "";
    // Cuts the unused rest, so that the length matches the text.
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

// Six significant digits: 1234567 becomes 1.23457e+06, well within the 32 characters.
std::string NumberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Five items give "5 problems: a; b; c and 2 more", and a single one takes the word in one.
std::string ListedText(const std::vector<std::string>& items, const std::string& one, const std::string& many) {
    // The rest of a long list is only counted: a report line stays readable.
    constexpr std::size_t kMostNamed = 3;
    std::string text = std::to_string(items.size()) + " " + (items.size() == 1 ? one : many) + ": ";
    for (std::size_t i = 0; i < items.size() && i < kMostNamed; ++i)
        text += (i ? "; " : "") + items[i];
    if (items.size() > kMostNamed)
        text += " and " + std::to_string(items.size() - kMostNamed) + " more";
    return text;
}

} // namespace tkhost
