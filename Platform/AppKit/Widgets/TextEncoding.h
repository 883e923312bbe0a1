// UTF-8 and UTF-16 conversions for the text classes, which count UTF-16 units as
// NSString does. Bytes that are not UTF-8 become U+FFFD; lone surrogates too.
#pragma once

#include <string>
#include <string_view>

namespace AppKitWidgetsDetail {

std::u16string ToUTF16(std::string_view utf8);
std::string ToUTF8(std::u16string_view utf16);
inline bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

} // namespace AppKitWidgetsDetail
