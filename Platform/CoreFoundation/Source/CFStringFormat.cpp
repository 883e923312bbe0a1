// printf-style formatting into a CFString. Numbers are formatted by the C library in
// the "C" locale (switched for the calling thread only), so a comma-decimal process
// locale never leaks into display strings.
#include "CFString.h"
#include "CLocaleScope.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace CFInternal;

namespace {

// One parsed conversion, filled from left to right by the loop in
// CFStringCreateWithFormatAndArguments. A width or precision of -1 means it was not given, which
// differs from 0: "%.0f" rounds to a whole number, while "%f" takes the default six decimals.
struct Directive {
    std::string flags;
    int width = -1;
    int precision = -1;
    std::string length; // "", "hh", "h", "l", "ll", "z", "j", "t", "L", "q"
    char conversion = 0;
};

// Rebuilds a printf format from the parsed directive and lets snprintf do the work. The caller
// must pass a lengthModifier that matches the type of value, not the modifier the user wrote,
// because snprintf reads value by that modifier. A failed call yields an empty piece.
std::string PrintfPiece(const Directive& directive, const char* lengthModifier, auto value) {
    std::string format = "%" + directive.flags;
    if (directive.width >= 0)
        format += std::to_string(directive.width);
    if (directive.precision >= 0)
        format += "." + std::to_string(directive.precision);
    format += lengthModifier;
    format += directive.conversion;
    char small[128];
    int needed = std::snprintf(small, sizeof small, format.c_str(), value);
    if (needed < 0)
        return {};
    // needed excludes the terminator, so 127 characters still fit in small and 128 do not. "%200d"
    // reports 200, so big gets 201 bytes for the second pass and is then cut back to 200 to drop
    // the NUL.
    if (static_cast<std::size_t>(needed) < sizeof small)
        return std::string(small, static_cast<std::size_t>(needed));
    std::string big(static_cast<std::size_t>(needed) + 1, '\0');
    std::snprintf(big.data(), big.size(), format.c_str(), value);
    big.resize(static_cast<std::size_t>(needed));
    return big;
}

// Pads text to the width counted in UTF-16 units, as the platform counts characters.
std::string Pad(std::string text, const Directive& directive) {
    // Precision cuts before width pads, so "%5.2@" on "abcd" gives three spaces and "ab". A cut in
    // the middle of a surrogate pair leaves half of it, which FromUtf16 turns into U+FFFD, so the
    // piece stays valid UTF-8.
    if (directive.precision >= 0 && Utf16Length(text) > directive.precision) {
        std::u16string units = ToUtf16(text);
        text = FromUtf16(
            std::u16string_view(units).substr(0, static_cast<std::size_t>(directive.precision)));
    }
    CFIndex length = Utf16Length(text);
    if (directive.width > length) {
        // Padding is made of spaces even with the 0 flag; only the - flag matters here, putting
        // the padding after the text.
        std::string padding(static_cast<std::size_t>(directive.width - length), ' ');
        text = directive.flags.find('-') != std::string::npos ? text + padding : padding + text;
    }
    return text;
}

// Reads one integer at the width its modifier names, then widens it to 64 bits so a single "ll"
// format serves all cases. The list is taken by reference so the caller's position moves past the
// argument.
std::string FormatInteger(const Directive& directive, va_list& arguments) {
    const bool isSigned = directive.conversion == 'd' || directive.conversion == 'i';
    const std::string& l = directive.length;
    // Signed values must be narrowed before widening: "%hhd" with 300 keeps the low byte 0x2C and
    // prints 44.
    if (isSigned) {
        long long value;
        if (l == "ll" || l == "q")
            value = va_arg(arguments, long long);
        else if (l == "l")
            value = va_arg(arguments, long);
        else if (l == "z" || l == "t")
            value = va_arg(arguments, long);
        else if (l == "j")
            value = va_arg(arguments, long long);
        else if (l == "h")
            value = static_cast<short>(va_arg(arguments, int));
        else if (l == "hh")
            value = static_cast<signed char>(va_arg(arguments, int));
        else
            value = va_arg(arguments, int);
        return PrintfPiece(directive, "ll", value);
    }
    // Reading at the unsigned source width keeps the sign from spreading: "%x" with -1 goes
    // through unsigned int and prints ffffffff, not sixteen f digits.
    unsigned long long value;
    if (l == "ll" || l == "q" || l == "j")
        value = va_arg(arguments, unsigned long long);
    else if (l == "l" || l == "z" || l == "t")
        value = va_arg(arguments, unsigned long);
    else if (l == "h")
        value = static_cast<unsigned short>(va_arg(arguments, unsigned int));
    else if (l == "hh")
        value = static_cast<unsigned char>(va_arg(arguments, unsigned int));
    else
        value = va_arg(arguments, unsigned int);
    return PrintfPiece(directive, "ll", value);
}

} // namespace

CFStringRef CFStringCreateWithFormatAndArguments(CFAllocatorRef, CFDictionaryRef,
                                                 CFStringRef format, va_list arguments) {
    // The type check comes first because StringText gives empty text for null or a foreign object,
    // which would look like an empty format.
    if (!As<__CFString>(format))
        return nullptr;
    const std::string& text = StringText(format);
    // Stays in force until the function returns, so it covers each snprintf call made below.
    CLocaleScope cLocale;
    // A local copy is needed for two reasons: the caller's list stays where it was, and
    // FormatInteger needs a real va_list to bind to, while a va_list parameter is a plain pointer
    // on platforms where the type is an array.
    va_list args;
    va_copy(args, arguments);
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c != '%') {
            // Literal text is copied in whole runs. Searching for the byte '%' cannot split a
            // character, since UTF-8 uses no ASCII bytes inside multi-byte sequences.
            std::size_t next = text.find('%', i);
            if (next == std::string::npos)
                next = text.size();
            out.append(text, i, next - i);
            i = next;
            continue;
        }
        // start marks the '%' so an incomplete or unknown directive can be copied out unchanged.
        const std::size_t start = i++;
        Directive directive;
        while (i < text.size() && std::strchr("-+ #0'", text[i])) {
            if (text[i] != '\'')
                directive.flags += text[i]; // grouping would follow the process locale
            ++i;
        }
        if (i < text.size() && text[i] == '*') {
            directive.width = va_arg(args, int);
            // A negative '*' width means left alignment, as in printf: -8 becomes the - flag with
            // width 8.
            if (directive.width < 0) {
                directive.flags += '-';
                directive.width = -directive.width;
            }
            ++i;
        } else {
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
                directive.width =
                    (directive.width < 0 ? 0 : directive.width) * 10 + (text[i++] - '0');
                // Clamping after each digit keeps the next multiplication far from int overflow:
                // after 100000, one more digit gives at most 1000009, which is clamped again.
                if (directive.width > 100000)
                    directive.width = 100000;
            }
        }
        if (i < text.size() && text[i] == '.') {
            ++i;
            // A '.' without digits means precision 0. A negative '*' value needs no handling,
            // because PrintfPiece and Pad both treat it as not given.
            directive.precision = 0;
            if (i < text.size() && text[i] == '*') {
                directive.precision = va_arg(args, int);
                ++i;
            } else {
                while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
                    directive.precision = directive.precision * 10 + (text[i++] - '0');
                    if (directive.precision > 100000)
                        directive.precision = 100000;
                }
            }
        }
        // Two-letter modifiers must be tried before their one-letter prefixes; otherwise "lld"
        // would match "l" and leave the second l as the conversion. i may equal text.size() here,
        // which compare accepts.
        for (const char* modifier : {"hh", "ll", "h", "l", "q", "z", "j", "t", "L"}) {
            std::size_t n = std::strlen(modifier);
            if (text.compare(i, n, modifier) == 0) {
                directive.length = modifier;
                i += n;
                break;
            }
        }
        // The format ended inside a directive, so "100%" keeps its final '%'.
        if (i >= text.size()) {
            out.append(text, start, std::string::npos);
            break;
        }
        directive.conversion = text[i++];
        switch (directive.conversion) {
        case '%':
            out += '%';
            break;
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            out += FormatInteger(directive, args);
            break;
        case 'c':
        case 'C': {
            // %c takes a Latin-1 byte, %C a UTF-16 unit.
            unsigned int unit = va_arg(args, unsigned int);
            char32_t cp = directive.conversion == 'c' ? (unit & 0xFF) : (unit & 0xFFFF);
            if (cp >= 0xD800 && cp <= 0xDFFF)
                cp = 0xFFFD;
            std::string piece;
            AppendUtf8(piece, cp);
            // Precision is dropped for characters, since "%.0c" would otherwise make Pad cut the
            // character away.
            Directive padding = directive;
            padding.precision = -1;
            out += Pad(piece, padding);
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            // A long double must be read and printed as such; reading it as double would misplace
            // the arguments that follow.
            if (directive.length == "L")
                out += PrintfPiece(directive, "L", va_arg(args, long double));
            else
                out += PrintfPiece(directive, "", va_arg(args, double));
            break;
        case 's': {
            const char* value = va_arg(args, const char*);
            out += Pad(value ? value : "(null)", directive);
            break;
        }
        case 'p': {
            void* value = va_arg(args, void*);
            // C leaves precision with %p undefined, so it is removed before snprintf sees it.
            Directive pointer = directive;
            pointer.precision = -1;
            out += PrintfPiece(pointer, "", value);
            break;
        }
        case '@': {
            CFTypeRef value = va_arg(args, CFTypeRef);
            // Width and precision apply to the description, so "%.3@" keeps its first three UTF-16
            // units.
            out += Pad(DescribeObject(value), directive);
            break;
        }
        // The pointer is still consumed so that later directives read their own arguments.
        case 'n':
            (void)va_arg(args, void*); // never written through
            break;
        default:
            out.append(text, start, i - start); // not a conversion: kept as written
            break;
        }
    }
    va_end(args);
    if (!IsValidUtf8(out))
        return nullptr; // a %c or %s that was not UTF-8
    return __CFString::Create(std::move(out));
}

// Owns the start and end of the variable arguments; the other function works on a copy, so ending
// the list here is still required.
CFStringRef CFStringCreateWithFormat(CFAllocatorRef alloc, CFDictionaryRef formatOptions,
                                     CFStringRef format, ...) {
    va_list arguments;
    va_start(arguments, format);
    CFStringRef result =
        CFStringCreateWithFormatAndArguments(alloc, formatOptions, format, arguments);
    va_end(arguments);
    return result;
}
