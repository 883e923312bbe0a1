/*
 * Converts text between UTF-8 and UTF-16, going through one code point at a time. Malformed input
 * does not stop either function: U+FFFD is put in and decoding goes on. ToUTF16 splits code points
 * from 0x10000 up into surrogate pairs, and ToUTF8 joins such pairs again.
 */
#include "TextEncoding.h"

namespace AppKitWidgetsDetail {

std::u16string ToUTF16(std::string_view utf8)
{
    std::u16string out;
    // Enough for any input, since no sequence yields more units than it has bytes.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t code = 0xFFFD;
        std::size_t extra = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            code = lead & 0x1F;
            extra = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            code = lead & 0x0F;
            extra = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            code = lead & 0x07;
            extra = 3;
        } else {
            extra = 0;
            code = 0xFFFD;
        }
        // False for a stray continuation byte or a lead from 0xF8 up, neither of which starts a
        // sequence here.
        bool valid = lead < 0x80 || extra > 0;
        for (std::size_t k = 1; valid && k <= extra; ++k) {
            if (i + k >= utf8.size()) {
                valid = false;
                break;
            }
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid) {
            out += u'\uFFFD';
            // Only one byte is skipped, so a valid character right after a broken sequence is
            // still read. A truncated E2 82 at the end gives two U+FFFD, one for each byte.
            ++i;
            continue;
        }
        i += extra + 1;
        if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
        if (code >= 0x10000 && code <= 0x10FFFF) {
            // 0x1F600 leaves 0xF600; its upper ten bits, 0x3D, give D83D and its lower ten, 0x200,
            // give DE00.
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else if (code < 0x10000) {
            out += static_cast<char16_t>(code);
        } else {
            out += u'\uFFFD';
        }
    }
    return out;
}

std::string ToUTF8(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t code = utf16[i];
        // A high surrogate counts only with a low one right after it, and both are consumed: D83D
        // DE00 becomes 0x1F600, written as F0 9F 98 80. Any other surrogate falls to the next
        // branch and becomes U+FFFD.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
            code = 0x10000 + ((code - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

} // namespace AppKitWidgetsDetail
