/*
 * Expands a printf-style format into a std::string, adding %@ for objects. FormatV walks the
 * format once, copies plain text, and for each conversion rebuilds a small specification, reads
 * the argument with its proper type and passes both to AppendFormatted, which lets snprintf do the
 * rendering. Arguments are read strictly in order, so a wrong type or a skipped one would shift
 * those that follow.
 */
#include "NSFormat.h"

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSObject.h>
#include <Foundation/NSString.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The value's type must match the conversion in spec, since snprintf cannot check it.
template <class T> void AppendFormatted(std::string& out, const std::string& spec, T value)
{
    char small[128];
    // snprintf returns the full length without the terminator, even when the text was cut. A
    // result of 127 fits the 128 bytes, while 128 needs the second pass with 129 bytes.
    int n = std::snprintf(small, sizeof small, spec.c_str(), value);
    if (n < 0) return;
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, static_cast<std::size_t>(n));
        return;
    }
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec.c_str(), value);
    out.append(big.data(), static_cast<std::size_t>(n));
}

} // namespace

std::string NSFormat::FormatV(const char* format, va_list arguments)
{
    std::string out;
    if (!format) return out;
    va_list ap;
    // Reading from a copy leaves the caller's list where it was.
    va_copy(ap, arguments);
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        const char* start = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        // The specification is rebuilt without the original length modifier, because integers are
        // widened to long long below. For example, "%5hd" becomes "%5lld".
        std::string spec = "%";
        while (*p && std::strchr("-+ #0'", *p)) spec += *p++;
        if (*p == '*') {
            // The width argument comes before the value and is written in as digits, so "%*d" with
            // 6 becomes "%6lld". A negative width becomes a minus flag, which aligns left as in C.
            spec += std::to_string(va_arg(ap, int));
            ++p;
        } else {
            while (*p >= '0' && *p <= '9') spec += *p++;
        }
        if (*p == '.') {
            spec += *p++;
            if (*p == '*') {
                spec += std::to_string(va_arg(ap, int));
                ++p;
            } else {
                while (*p >= '0' && *p <= '9') spec += *p++;
            }
        }
        enum class Length { None, Char, Short, Long, LongLong, Size, PtrDiff, Max, LongDouble } length = Length::None;
        // The doubled letters are tested first, otherwise "hh" would match as a single "h" and
        // leave the second as the conversion.
        if (p[0] == 'h' && p[1] == 'h') length = Length::Char, p += 2;
        else if (p[0] == 'h') length = Length::Short, ++p;
        else if (p[0] == 'l' && p[1] == 'l') length = Length::LongLong, p += 2;
        else if (p[0] == 'l') length = Length::Long, ++p;
        else if (p[0] == 'q') length = Length::LongLong, ++p;
        else if (p[0] == 'z') length = Length::Size, ++p;
        else if (p[0] == 't') length = Length::PtrDiff, ++p;
        else if (p[0] == 'j') length = Length::Max, ++p;
        else if (p[0] == 'L') length = Length::LongDouble, ++p;
        char conversion = *p;
        // The format ended inside a conversion, so the fragment is kept as text: "50%" stays
        // "50%".
        if (!conversion) {
            out.append(start);
            break;
        }
        ++p;
        switch (conversion) {
        case 'd':
        case 'i': {
            spec += "lld";
            long long value = 0;
            // Types smaller than int arrive promoted to int, so they are read as int and then
            // narrowed. "%hhd" with 300 prints 44, which is 300 - 256.
            switch (length) {
            case Length::Char: value = static_cast<signed char>(va_arg(ap, int)); break;
            case Length::Short: value = static_cast<short>(va_arg(ap, int)); break;
            case Length::Long: value = va_arg(ap, long); break;
            case Length::LongLong: value = va_arg(ap, long long); break;
            case Length::Size: value = static_cast<long long>(va_arg(ap, std::size_t)); break;
            case Length::PtrDiff: value = va_arg(ap, std::ptrdiff_t); break;
            case Length::Max: value = va_arg(ap, std::intmax_t); break;
            default: value = va_arg(ap, int); break;
            }
            AppendFormatted(out, spec, value);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            spec += "ll";
            spec += conversion;
            unsigned long long value = 0;
            // Narrowing drops the sign-extended high bits: "%hhx" with -1 prints ff, not ffffffff.
            switch (length) {
            case Length::Char: value = static_cast<unsigned char>(va_arg(ap, unsigned)); break;
            case Length::Short: value = static_cast<unsigned short>(va_arg(ap, unsigned)); break;
            case Length::Long: value = va_arg(ap, unsigned long); break;
            case Length::LongLong: value = va_arg(ap, unsigned long long); break;
            case Length::Size: value = va_arg(ap, std::size_t); break;
            case Length::PtrDiff: value = static_cast<unsigned long long>(va_arg(ap, std::ptrdiff_t)); break;
            case Length::Max: value = va_arg(ap, std::uintmax_t); break;
            default: value = va_arg(ap, unsigned); break;
            }
            AppendFormatted(out, spec, value);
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
            // A float argument arrives promoted to double, so only the L modifier needs a
            // different read.
            if (length == Length::LongDouble) {
                spec += 'L';
                spec += conversion;
                AppendFormatted(out, spec, va_arg(ap, long double));
            } else {
                spec += conversion;
                AppendFormatted(out, spec, va_arg(ap, double));
            }
            break;
        case 'c':
            spec += 'c';
            AppendFormatted(out, spec, va_arg(ap, int));
            break;
        case 's': {
            const char* text = va_arg(ap, const char*);
            spec += 's';
            AppendFormatted(out, spec, text ? text : "(null)");
            break;
        }
        case 'p':
            spec += 'p';
            AppendFormatted(out, spec, va_arg(ap, void*));
            break;
        case 'n':
            (void)va_arg(ap, void*);
            break;
        case '@': {
            NSObject* object = va_arg(ap, NSObject*);
            std::string text;
            if (object) {
                // The text is copied into a std::string before the pool ends, because the
                // description may not outlive it.
                NSAutoreleaseScope pool; // descriptions are autoreleased
                NSString* description = object->description();
                text = description ? description->stdString() : "(null)";
            } else {
                text = "(null)";
            }
            // Rendering through %s lets flags, width and precision work for objects too, so "%8@"
            // pads like "%8s".
            spec += 's';
            AppendFormatted(out, spec, text.c_str());
            break;
        }
        default:
            // The type of the matching argument is unknown, so reading on could misread the
            // others. The rest of the format is copied from this percent sign onward.
            out.append(start);
            va_end(ap);
            return out;
        }
    }
    va_end(ap);
    return out;
}
