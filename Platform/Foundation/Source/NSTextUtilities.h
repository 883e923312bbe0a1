// UTF-8 and UTF-16 helpers shared by the string classes.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <string>
#include <string_view>

namespace NSText {

bool IsValidUtf8(std::string_view text) noexcept;
// Valid UTF-8: invalid bytes become U+FFFD.
std::string SanitizedUtf8(std::string_view text);
// A new immutable CF string of the text (made valid UTF-8 first).
CFStringRef MakeCFString(std::string_view text);
std::u16string ToUtf16(std::string_view text);
std::string FromUtf16(std::u16string_view units); // unpaired surrogates become U+FFFD
std::size_t Utf16Length(std::string_view text) noexcept;
std::string AsciiLower(std::string_view text);

} // namespace NSText
