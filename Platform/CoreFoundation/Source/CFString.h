// CFString: UTF-8 text; lengths and ranges are counted in UTF-16 units.
#pragma once

#include "CFObject.h"

#include <string>
#include <string_view>

struct __CFString final : CFInternal::Object {
    static constexpr CFTypeID kTypeID = CFInternal::kTypeString;

    __CFString(std::string text, bool isMutable, Lifetime lifetime = Lifetime::Counted);

    // A new immutable string holding text, which must be valid UTF-8.
    static CFStringRef Create(std::string text);
    static CFMutableStringRef CreateMutable(std::string text);

    const std::string& Text() const noexcept { return mText; }
    bool IsMutable() const noexcept { return mMutable; }
    CFIndex Length() const noexcept { return mLength; }
    void Append(std::string_view text);
    void Assign(std::string text);

    bool Equal(const Object& other) const override;
    CFHashCode Hash() const override;
    std::string Describe() const override { return mText; }

private:
    std::string mText;
    CFIndex mLength; // UTF-16 units
    bool mMutable;
};

namespace CFInternal {

bool IsValidUtf8(std::string_view text) noexcept;
// Number of UTF-16 units of valid UTF-8 text.
CFIndex Utf16Length(std::string_view text) noexcept;
std::u16string ToUtf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string FromUtf16(std::u16string_view text);
void AppendUtf8(std::string& out, char32_t codePoint);
// Decodes one code point of valid UTF-8 at text[index] and advances index.
char32_t NextCodePoint(std::string_view text, std::size_t& index) noexcept;

// The UTF-8 text of a string reference; empty for null or another type.
const std::string& StringText(CFStringRef str) noexcept;

} // namespace CFInternal
