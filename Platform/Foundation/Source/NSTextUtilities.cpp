/*
 * Converts between UTF-8 and UTF-16, turning malformed input into U+FFFD instead of failing. The
 * UTF-8 loops share one step: SequenceLength judges the bytes at the current index, and the
 * converting callers advance by its answer, or by one byte when that is 0. Decode relies on this
 * verdict and checks nothing itself, while Append encodes for SanitizedUtf8 and FromUtf16.
 */
#include "NSTextUtilities.h"

namespace {

// Length of the valid UTF-8 sequence at text[i], 0 when it is not valid.
std::size_t SequenceLength(std::string_view text, std::size_t i) noexcept
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) return 1;
    std::size_t n = 0;
    // The smallest code point that needs n bytes, so overlong forms are refused: C0 80 decodes to
    // 0, below 0x80.
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) n = 2, min = 0x80;
    else if ((b0 & 0xF0) == 0xE0) n = 3, min = 0x800;
    else if ((b0 & 0xF8) == 0xF0) n = 4, min = 0x10000;
    else return 0;
    // Must precede the loop, which would otherwise read past the view when the text ends inside a
    // sequence.
    if (i + n > text.size()) return 0;
    // The mask is 0x1F, 0x0F or 0x07 for n of 2, 3 or 4, leaving the lead byte's payload: E2 82 AC
    // builds up 0x2, 0x82, 0x20AC.
    char32_t cp = b0 & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

char32_t Decode(std::string_view text, std::size_t i, std::size_t n) noexcept
{
    auto b0 = static_cast<unsigned char>(text[i]);
    if (n == 1) return b0;
    char32_t cp = b0 & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    return cp;
}

void Append(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

bool NSText::IsValidUtf8(std::string_view text) noexcept
{
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = SequenceLength(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string NSText::SanitizedUtf8(std::string_view text)
{
    if (IsValidUtf8(text)) return std::string(text);
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = SequenceLength(text, i);
        if (n == 0) {
            Append(out, 0xFFFD);
            // Skipping a single byte keeps a valid character that follows a bad one; a cut-off E2
            // 82 gives two U+FFFD.
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

CFStringRef NSText::MakeCFString(std::string_view text)
{
    // CFStringCreateWithBytes answers null for malformed UTF-8, so the bytes are repaired first.
    std::string valid = SanitizedUtf8(text);
    return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(valid.data()),
                                   static_cast<CFIndex>(valid.size()), kCFStringEncodingUTF8, false);
}

std::u16string NSText::ToUtf16(std::string_view text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = SequenceLength(text, i);
        char32_t cp = n ? Decode(text, i, n) : 0xFFFD;
        i += n ? n : 1;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper bits 0x3D and lower ten bits 0x200 give D83D
            // DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string NSText::FromUtf16(std::u16string_view units)
{
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t u = units[i];
        // The bounds test guards units[i + 1]; a high surrogate in last place falls through to the
        // U+FFFD branch.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            Append(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            Append(out, 0xFFFD);
        } else {
            Append(out, u);
        }
    }
    return out;
}

std::size_t NSText::Utf16Length(std::string_view text) noexcept
{
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = SequenceLength(text, i);
        // Agrees with the size of ToUtf16's result: a surrogate pair for four bytes, one unit for
        // anything else, U+FFFD included.
        units += n == 4 ? 2 : 1;
        i += n ? n : 1;
    }
    return units;
}

std::string NSText::AsciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}
