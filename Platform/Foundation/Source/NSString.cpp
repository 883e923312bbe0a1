/*
 * Implements text on top of a CFStringRef. The initializers build a Core Foundation string and
 * hand it to adoptString(), which owns it from then on. Searching, editing and path methods read
 * the text back as UTF-8 through view(), work on standard strings and return a new autoreleased
 * object through Make(). Lengths, indexes and ranges count UTF-16 units, so methods that take or
 * return them convert from and to UTF-8 bytes. Numeric, path and percent-escape methods rest on
 * the file-local helpers that come before them.
 */
#include <Foundation/NSString.h>

#include "NSFormat.h"
#include "NSTextUtilities.h"

#include <Foundation/NSCharacterSet.h>
#include <Foundation/NSMutableArray.h>
#include <Foundation/NSException.h>
#include <Foundation/NSMutableString.h>

#include <CoreFoundation/CFRef.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

using NSText::MakeCFString;

// A string that lives for the process: "text"_ns and the exception names.
class NSConstantString : public NSSubclass<NSConstantString, NSString> {
public:
    explicit NSConstantString(std::string_view text)
    {
        // A Core Foundation constant string: it lives for the process too.
        adoptString(__CFStringMakeConstantString(NSText::SanitizedUtf8(text).c_str()));
        excludeFromLiveCount();
    }
    // With counting switched off, release() can never free the object, so globals can hold it
    // without owning it and an unmatched release does no harm. It also means the Core Foundation
    // constant adopted above is not released this way.
    NSConstantString* retain() override { return this; }
    void release() override {}
    NSConstantString* autorelease() override { return this; }
    NSUInteger retainCount() const override { return 4294967295u; }
};

// Each call creates another object that stays for good, so this suits literals and not text built
// at run time.
NSString* NSRuntimeDetail::ConstantString(std::string_view text) { return new NSConstantString(text); }

namespace {

NSString* Make(std::string_view text) { return NSString::stringWithStdString(text); }

// Leading white space, as the platform's numeric readers skip it.
std::string_view SkipSpace(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\f' || text[i] == '\v'))
        ++i;
    return text.substr(i);
}

// The leading integer; saturates at the limits of long long.
long long LeadingInteger(std::string_view text)
{
    text = SkipSpace(text);
    bool negative = false;
    std::size_t i = 0;
    // At most one sign is taken: "-5" gives -5, while "--5" stops at the second sign and gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    unsigned long long magnitude = 0;
    bool overflow = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        unsigned digit = static_cast<unsigned>(text[i] - '0');
        // Tests whether magnitude * 10 + digit would pass ULLONG_MAX without computing it. Once
        // set, overflow stays set, and the remaining digits no longer matter.
        if (magnitude > (ULLONG_MAX - digit) / 10) overflow = true;
        else magnitude = magnitude * 10 + digit;
    }
    constexpr unsigned long long kMaxPositive = static_cast<unsigned long long>(LLONG_MAX);
    if (negative) {
        // The negative range reaches one further than the positive. For "-9223372036854775808" the
        // magnitude is LLONG_MAX + 1, which does not fit a long long before negation, so LLONG_MIN
        // is returned directly.
        if (overflow || magnitude > kMaxPositive + 1) return LLONG_MIN;
        return magnitude == kMaxPositive + 1 ? LLONG_MIN : -static_cast<long long>(magnitude);
    }
    if (overflow || magnitude > kMaxPositive) return LLONG_MAX;
    return static_cast<long long>(magnitude);
}

// The leading decimal number ("-1.5e3"), point decimal whatever the C locale says.
double LeadingDouble(std::string_view text)
{
    text = SkipSpace(text);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    // A sign or point without a digit is no number: "-." gives 0, while ".5" and "5." both count.
    if (digits == 0) return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // An exponent is taken only when a digit follows it, so "2em" reads as 2 and "1e+" as 1,
        // while "-1.5e3" reads as -1500.
        std::size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        if (e < text.size() && text[e] >= '0' && text[e] <= '9') {
            while (e < text.size() && text[e] >= '0' && text[e] <= '9') ++e;
            i = e;
        }
    }
    std::string_view number = text.substr(0, i);
    bool negative = !number.empty() && number[0] == '-';
    // from_chars does not accept a leading plus. Both signs are removed here, and the negative one
    // is applied to the result.
    if (!number.empty() && (number[0] == '+' || number[0] == '-')) number.remove_prefix(1);
    double value = 0.0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves value alone: huge magnitudes become infinite, tiny ones 0.
        bool tiny = number.find_first_of("eE") != std::string_view::npos &&
                    number.find('-', number.find_first_of("eE")) != std::string_view::npos;
        value = tiny ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

// Path helpers on "/"-separated text: repeated separators collapse and a trailing one
// goes, except for the root.
std::string NormalizedPath(std::string_view path)
{
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    // The size test spares the root: "//a///b/" becomes "/a/b", but "/" stays "/".
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// Index of the extension's dot in the last component, npos when it has none.
std::size_t ExtensionDot(const std::string& normalized)
{
    std::size_t slash = normalized.rfind('/');
    std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = normalized.rfind('.');
    // A dot before the last separator belongs to a folder, so "/a.b/c" has no extension.
    if (dot == std::string::npos || dot < begin) return std::string::npos;
    if (dot == begin) return std::string::npos;            // ".hidden" has no extension
    if (dot + 1 == normalized.size()) return std::string::npos; // "name." neither
    return dot;
}

// An empty user means the current one: HOME wins when it is set and not empty, then the password
// database is asked. A named user is looked up only in the database. Empty text means that no
// folder was found. The result is copied into a std::string because the passwd entry lives in
// storage that later calls may overwrite.
std::string HomeFolder(std::string_view user)
{
    if (user.empty()) {
        const char* home = std::getenv("HOME");
        if (home && *home) return home;
        if (const passwd* entry = getpwuid(getuid())) return entry->pw_dir ? entry->pw_dir : "";
        return {};
    }
    std::string name(user);
    if (const passwd* entry = getpwnam(name.c_str())) return entry->pw_dir ? entry->pw_dir : "";
    return {};
}

bool IsUrlCharacterKept(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // strchr also matches the terminating zero of its list, so the zero byte has to be ruled out
    // separately. The percent sign is not in the list, so it is escaped itself and survives a
    // round trip.
    return std::strchr("-._~!*'();:@&=+$,/?#[]", c) != nullptr && c != '\0';
}

// Returns 0 to 15 for a hex digit in either case, or -1, which the percent decoder takes as
// malformed input.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

NSClassTable<NSString> NSString::classTable()
{
    // compare has two overloads, so the cast picks the one with a single argument, in line with
    // the one colon of its selector.
    return {.methods = {{"compare:", static_cast<NSComparisonResult (NSString::*)(NSString*) const>(&NSString::compare)},
                        {"caseInsensitiveCompare:", &NSString::caseInsensitiveCompare},
                        {"isEqualToString:", &NSString::isEqualToString}}};
}

NSString* NSString::string() { return NSAutorelease(allocInit()); }

NSString* NSString::stringWithUTF8String(const char* text)
{
    NSString* made = alloc()->initWithUTF8String(text);
    return NSAutorelease(made);
}

NSString* NSString::stringWithCString(const char* text, NSStringEncoding encoding)
{
    if (!text) return nil;
    // Only Latin-1 and ASCII are told apart; any other encoding value is read as UTF-8.
    CFStringEncoding cfEncoding = encoding == NSISOLatin1StringEncoding ? kCFStringEncodingISOLatin1
                                  : encoding == NSASCIIStringEncoding   ? kCFStringEncodingASCII
                                                                        : kCFStringEncodingUTF8;
    CFStringRef made = CFStringCreateWithCString(kCFAllocatorDefault, text, cfEncoding);
    if (!made) return nil;
    NSString* string = alloc();
    string->adoptString(made);
    return NSAutorelease(string);
}

NSString* NSString::stringWithString(NSString* other) { return NSAutorelease(alloc()->initWithString(other)); }

NSString* NSString::stringWithFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    NSString* made = alloc()->initWithFormatArguments(format, arguments);
    va_end(arguments);
    return NSAutorelease(made);
}

NSString* NSString::stringWithFormat(NSString* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    NSString* made = alloc()->initWithFormatArguments(format ? format->UTF8String() : "", arguments);
    va_end(arguments);
    return NSAutorelease(made);
}

NSString* NSString::stringWithStdString(std::string_view text)
{
    NSString* made = alloc();
    made->adoptString(MakeCFString(text));
    return NSAutorelease(made);
}

NSString* NSString::init()
{
    if (!super::init()) return nil;
    // Text that has already been adopted is kept; otherwise the object starts out as an empty
    // string.
    if (!mString) adoptString(MakeCFString(""));
    return this;
}

NSString* NSString::initWithUTF8String(const char* text)
{
    // A failing initializer releases the object itself: the caller gets nil and would have no
    // pointer left to release.
    if (!text) {
        release();
        return nil;
    }
    CFStringRef made = CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8);
    // Creation fails for bytes that are not valid UTF-8, and the result is then nil, as for null
    // text.
    if (!made) {
        release();
        return nil;
    }
    adoptString(made);
    return this;
}

NSString* NSString::initWithString(NSString* other)
{
    if (!other) {
        release(); // the caller's object goes with the failed init
        // raise() does not return, so other is not nil when its text is copied below.
        NSException::raise(NSInvalidArgumentException, "-[NSString initWithString:]: nil argument");
    }
    adoptString(CFStringCreateCopy(kCFAllocatorDefault, other->cfString()));
    return this;
}

NSString* NSString::initWithFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    NSString* made = initWithFormatArguments(format, arguments);
    va_end(arguments);
    return made;
}

NSString* NSString::initWithFormat(NSString* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // A nil format is treated as an empty one and gives an empty string.
    NSString* made = initWithFormatArguments(format ? format->UTF8String() : "", arguments);
    va_end(arguments);
    return made;
}

NSString* NSString::initWithFormatArguments(const char* format, va_list arguments)
{
    // The arguments are consumed by this call, but the va_list still belongs to the caller, which
    // has to end it.
    adoptString(MakeCFString(NSFormat::FormatV(format, arguments)));
    return this;
}

NSString* NSString::initWithCFString(CFStringRef string)
{
    if (!string) {
        release();
        return nil;
    }
    adoptString(CFStringCreateCopy(kCFAllocatorDefault, string));
    return this;
}

// Takes over the caller's reference without retaining it, so it is meant for results of Create and
// Copy functions; a borrowed string would be released once too often. Passing null just gives up
// the current text, as dealloc() does.
void NSString::adoptString(CFStringRef adopted) noexcept
{
    if (mString) CFRelease(mString);
    mString = adopted;
}

void NSString::dealloc()
{
    adoptString(nullptr);
    super::dealloc();
}

// The pointer leads into storage of mString, and view() wraps the same pointer. Neither may be
// used once this object is gone or has adopted other text.
const char* NSString::UTF8String() const noexcept
{
    const char* text = mString ? CFStringGetCStringPtr(mString, kCFStringEncodingUTF8) : nullptr;
    return text ? text : "";
}

std::string_view NSString::view() const noexcept { return std::string_view(UTF8String()); }

NSUInteger NSString::length() const noexcept
{
    return mString ? static_cast<NSUInteger>(CFStringGetLength(mString)) : 0;
}

UniChar NSString::characterAtIndex(NSUInteger index) const
{
    // The whole text is converted on every call, so a loop over all indexes takes quadratic time;
    // such a loop should convert once and walk the units.
    std::u16string units = NSText::ToUtf16(view());
    if (index >= units.size())
        NSException::raise(NSRangeException, "-[NSString characterAtIndex:]: index %llu beyond bounds %zu",
                           static_cast<unsigned long long>(index), units.size());
    return units[index];
}

BOOL NSString::isEqualToString(NSString* other) const noexcept
{
    if (!other) return NO;
    // Equality compares the UTF-8 bytes exactly, without regard to case rules or Unicode
    // normalization.
    return other == this || view() == other->view();
}

BOOL NSString::isEqual(id other) const
{
    // An object of another class fails the cast and is simply unequal, and so is nil.
    auto* string = dynamic_cast<NSString*>(other);
    return string && isEqualToString(string);
}

// Hashes the same bytes that isEqualToString() compares, so equal strings have equal hashes. The
// two must change together.
NSUInteger NSString::hash() const { return std::hash<std::string_view>()(view()); }

NSComparisonResult NSString::compare(NSString* other) const { return compare(other, 0); }

NSComparisonResult NSString::compare(NSString* other, NSStringCompareOptions options) const
{
    // Any string sorts after nil.
    if (!other) return NSOrderedDescending;
    CFOptionFlags flags = 0;
    // Only these two options are translated for Core Foundation; other bits have no effect here.
    if (options & NSCaseInsensitiveSearch) flags |= kCFCompareCaseInsensitive;
    if (options & NSNumericSearch) flags |= kCFCompareNumerically;
    return static_cast<NSComparisonResult>(CFStringCompare(cfString(), other->cfString(), flags));
}

NSComparisonResult NSString::caseInsensitiveCompare(NSString* other) const
{
    return compare(other, NSCaseInsensitiveSearch);
}

BOOL NSString::hasPrefix(NSString* prefix) const { return prefix && view().starts_with(prefix->view()); }

BOOL NSString::hasSuffix(NSString* suffix) const { return suffix && view().ends_with(suffix->view()); }

NSRange NSString::rangeOfString(NSString* other) const { return rangeOfString(other, 0); }

NSRange NSString::rangeOfString(NSString* other, NSStringCompareOptions options) const
{
    // An empty search text counts as not found, although std::string would report a match at 0.
    if (!other || other->length() == 0) return NSMakeRange(static_cast<NSUInteger>(NSNotFound), 0);
    std::string haystack(view());
    std::string needle(other->view());
    if (options & NSCaseInsensitiveSearch) {
        haystack = NSText::AsciiLower(haystack);
        needle = NSText::AsciiLower(needle);
    }
    std::size_t at = (options & NSBackwardsSearch) ? haystack.rfind(needle) : haystack.find(needle);
    if (at == std::string::npos) return NSMakeRange(static_cast<NSUInteger>(NSNotFound), 0);
    // The match is a byte offset and has to become UTF-16 units. In "é=1" the "=" lies at byte 2,
    // but its location is 1, because "é" takes two bytes and one unit.
    return NSMakeRange(NSText::Utf16Length(std::string_view(haystack).substr(0, at)),
                       NSText::Utf16Length(needle));
}

NSRange NSString::rangeOfCharacterFromSet(NSCharacterSet* set) const
{
    if (set) {
        std::u16string units = NSText::ToUtf16(view());
        for (std::size_t i = 0; i < units.size(); ++i) {
            char32_t c = units[i];
            std::size_t width = 1;
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D <<
                // 10) + 0x200 = 0x1F600. A lone surrogate is tested as it stands, with width 1.
                c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                width = 2;
            }
            if (set->longCharacterIsMember(c)) return NSMakeRange(i, width);
            // Steps over the second half of a pair, so that it is not tested as a character of its
            // own.
            i += width - 1;
        }
    }
    return NSMakeRange(static_cast<NSUInteger>(NSNotFound), 0);
}

int NSString::intValue() const
{
    long long value = LeadingInteger(view());
    // Clamps where a cast would drop the high bits: "3000000000" gives 2147483647.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

NSInteger NSString::integerValue() const { return LeadingInteger(view()); }

long long NSString::longLongValue() const { return LeadingInteger(view()); }

float NSString::floatValue() const { return static_cast<float>(LeadingDouble(view())); }

double NSString::doubleValue() const { return LeadingDouble(view()); }

BOOL NSString::boolValue() const
{
    std::string_view text = SkipSpace(view());
    // One sign and any leading zeros are skipped, and the next character decides: "-007" is YES
    // because of the 7, "0" runs out of text and is NO, and "0.5" stops at the point and is NO.
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    while (!text.empty() && text[0] == '0') text.remove_prefix(1);
    if (text.empty()) return NO;
    char c = text[0];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

NSString* NSString::stringByAppendingString(NSString* other) const
{
    if (!other) NSException::raise(NSInvalidArgumentException, "-[NSString stringByAppendingString:]: nil argument");
    return Make(std::string(view()) + std::string(other->view()));
}

NSString* NSString::stringByAppendingFormat(const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = NSFormat::FormatV(format, arguments);
    va_end(arguments);
    return Make(std::string(view()) + text);
}

NSString* NSString::substringFromIndex(NSUInteger from) const
{
    NSUInteger total = length();
    if (from > total)
        NSException::raise(NSRangeException, "-[NSString substringFromIndex:]: index %llu beyond bounds %llu",
                           static_cast<unsigned long long>(from), static_cast<unsigned long long>(total));
    // The check above keeps total - from from wrapping, since both are unsigned.
    return substringWithRange(NSMakeRange(from, total - from));
}

NSString* NSString::substringToIndex(NSUInteger to) const
{
    NSUInteger total = length();
    if (to > total)
        NSException::raise(NSRangeException, "-[NSString substringToIndex:]: index %llu beyond bounds %llu",
                           static_cast<unsigned long long>(to), static_cast<unsigned long long>(total));
    return substringWithRange(NSMakeRange(0, to));
}

NSString* NSString::substringWithRange(NSRange range) const
{
    NSUInteger total = length();
    // Written as a subtraction because location + length could wrap. With 5 units, location 2 and
    // a huge length, the test compares the length with 3 and raises. The first condition keeps the
    // subtraction itself from going below zero.
    if (range.location > total || range.length > total - range.location)
        NSException::raise(NSRangeException, "-[NSString substringWithRange:]: range {%llu, %llu} beyond bounds %llu",
                           static_cast<unsigned long long>(range.location),
                           static_cast<unsigned long long>(range.length), static_cast<unsigned long long>(total));
    std::u16string units = NSText::ToUtf16(view());
    return Make(NSText::FromUtf16(std::u16string_view(units).substr(range.location, range.length)));
}

NSString* NSString::stringByReplacingCharactersInRange(NSRange range, NSString* replacement) const
{
    NSUInteger total = length();
    if (range.location > total || range.length > total - range.location)
        NSException::raise(NSRangeException,
                           "-[NSString stringByReplacingCharactersInRange:withString:]: range {%llu, %llu} beyond "
                           "bounds %llu",
                           static_cast<unsigned long long>(range.location),
                           static_cast<unsigned long long>(range.length), static_cast<unsigned long long>(total));
    std::u16string units = NSText::ToUtf16(view());
    // A nil replacement deletes the range. The new text is converted first, so both sides of the
    // replacement are UTF-16.
    units.replace(range.location, range.length, replacement ? NSText::ToUtf16(replacement->view()) : u"");
    return Make(NSText::FromUtf16(units));
}

NSString* NSString::lowercaseString() const { return Make(NSText::AsciiLower(view())); }

NSString* NSString::uppercaseString() const
{
    std::string text(view());
    // Changes ASCII letters only. The bytes of other characters are all above 0x7F in UTF-8, so
    // they pass through intact.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return Make(text);
}

NSString* NSString::stringByTrimmingWhitespace() const
{
    std::string_view text = view();
    // Narrower than SkipSpace(): form feeds and vertical tabs are kept.
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return Make(text);
}

NSString* NSString::stringByReplacingOccurrencesOfString(NSString* target, NSString* replacement) const
{
    if (!target || !replacement)
        NSException::raise(NSInvalidArgumentException,
                           "-[NSString stringByReplacingOccurrencesOfString:withString:]: nil argument");
    std::string_view text = view();
    std::string_view find = target->view();
    // An empty target would match at every position without moving at forward, and the loop would
    // never end.
    if (find.empty()) return Make(text);
    std::string out;
    std::size_t at = 0;
    // Matches are taken from left to right without overlap, and inserted text is not searched
    // again: replacing "aa" by "b" in "aaa" gives "ba".
    for (std::size_t hit; (hit = text.find(find, at)) != std::string_view::npos; at = hit + find.size()) {
        out.append(text.substr(at, hit - at));
        out.append(replacement->view());
    }
    out.append(text.substr(at));
    return Make(out);
}

NSArray* NSString::componentsSeparatedByString(NSString* separator) const
{
    if (!separator || separator->view().empty())
        NSException::raise(NSInvalidArgumentException, "-[NSString componentsSeparatedByString:]: empty separator");
    NSMutableArray* parts = NSMutableArray::array();
    std::string_view text = view();
    std::string_view sep = separator->view();
    std::size_t at = 0;
    // Neighboring separators and one at the end give empty parts: "a,,b," split at "," gives "a",
    // "", "b" and "". Text without a separator gives one part, the whole text.
    for (std::size_t hit; (hit = text.find(sep, at)) != std::string_view::npos; at = hit + sep.size())
        parts->addObject(Make(text.substr(at, hit - at)));
    parts->addObject(Make(text.substr(at)));
    return parts;
}

NSString* NSString::lastPathComponent() const
{
    std::string path = NormalizedPath(view());
    // Only the root still ends in a separator after normalizing. Without this case the cut after
    // the slash would return empty text for "/".
    if (path == "/") return Make(path);
    std::size_t slash = path.rfind('/');
    return Make(slash == std::string::npos ? path : path.substr(slash + 1));
}

NSString* NSString::pathExtension() const
{
    std::string path = NormalizedPath(view());
    std::size_t dot = ExtensionDot(path);
    return Make(dot == std::string::npos ? std::string() : path.substr(dot + 1));
}

NSString* NSString::stringByAppendingPathComponent(NSString* component) const
{
    std::string path(view());
    std::string_view add = component ? component->view() : std::string_view();
    // Without this case the joining slash would make a relative component absolute: "" plus "a"
    // would give "/a".
    if (path.empty()) return Make(NormalizedPath(add));
    if (add.empty()) return Make(NormalizedPath(path));
    // Extra slashes at the joint collapse, so "a/" plus "/b" gives "a/b". An absolute component is
    // appended and does not replace the receiver.
    return Make(NormalizedPath(path + "/" + std::string(add)));
}

NSString* NSString::stringByAppendingPathExtension(NSString* extension) const
{
    std::string path = NormalizedPath(view());
    std::string_view add = extension ? extension->view() : std::string_view();
    // There is no file name to extend in an empty path or the root, and an extension with a slash
    // would add a component. The path then comes back normalized but without the extension.
    if (path.empty() || path == "/" || add.find('/') != std::string_view::npos) return Make(path);
    return Make(path + "." + std::string(add));
}

NSString* NSString::stringByDeletingLastPathComponent() const
{
    std::string path = NormalizedPath(view());
    if (path == "/") return Make(path);
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return Make("");
    // A parent directly under the root is "/" and not the empty text before the slash: "/usr"
    // gives "/", while the relative "usr" gives "".
    if (slash == 0) return Make("/");
    return Make(path.substr(0, slash));
}

NSString* NSString::stringByDeletingPathExtension() const
{
    std::string path = NormalizedPath(view());
    std::size_t dot = ExtensionDot(path);
    return Make(dot == std::string::npos ? path : path.substr(0, dot));
}

NSArray* NSString::pathComponents() const
{
    NSMutableArray* parts = NSMutableArray::array();
    std::string_view path = view();
    if (path.empty()) return parts;
    if (path.front() == '/') parts->addObject(Make("/"));
    std::size_t at = 0;
    while (at < path.size()) {
        std::size_t slash = path.find('/', at);
        std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        // Skips the empty stretch between neighboring slashes and before a leading one: "/a//b/"
        // gives "/", "a", "b" and a final "/".
        if (end > at) parts->addObject(Make(path.substr(at, end - at)));
        if (slash == std::string_view::npos) break;
        at = slash + 1;
    }
    // The size test keeps the single slash of the root from being listed both as start and as end.
    if (path.size() > 1 && path.back() == '/') parts->addObject(Make("/"));
    return parts;
}

BOOL NSString::isAbsolutePath() const
{
    std::string_view path = view();
    return !path.empty() && (path.front() == '/' || path.front() == '~');
}

NSString* NSString::stringByExpandingTildeInPath() const
{
    std::string_view path = view();
    if (path.empty() || path.front() != '~') return Make(NormalizedPath(path));
    std::size_t slash = path.find('/');
    // Takes the text between the tilde and the first slash: in "~name/x" the slash is at 5, so 4
    // characters are taken from position 1. "~/x" gives an empty name, which HomeFolder() reads as
    // the current user.
    std::string_view user = path.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1);
    std::string home = HomeFolder(user);
    // With no home folder found, the tilde stays in place and the path is only normalized.
    if (home.empty()) return Make(NormalizedPath(path));
    std::string rest = slash == std::string_view::npos ? std::string() : std::string(path.substr(slash));
    return Make(NormalizedPath(home + rest));
}

NSString* NSString::stringByAbbreviatingWithTildeInPath() const
{
    std::string path = NormalizedPath(view());
    std::string home = NormalizedPath(HomeFolder(""));
    // A home of "/" is not abbreviated, or the root itself would turn into "~".
    if (home.empty() || home == "/") return Make(path);
    if (path == home) return Make("~");
    // The added slash makes the match end at a component boundary: with the home "/home/u",
    // "/home/u2/x" stays as it is, while "/home/u/x" becomes "~/x".
    if (path.starts_with(home + "/")) {
        std::string abbreviated = "~";
        abbreviated.append(path, home.size());
        return Make(abbreviated);
    }
    return Make(path);
}

NSString* NSString::stringByStandardizingPath() const
{
    std::string path(stringByExpandingTildeInPath()->view());
    bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t slash = path.find('/', at);
        std::size_t end = slash == std::string::npos ? path.size() : slash;
        std::string part = path.substr(at, end - at);
        if (part == "..") {
            // In an absolute path ".." removes the component before it and is dropped at the root:
            // "/a/./b/../c" gives "/a/c" and "/../a" gives "/a". A relative path keeps each "..",
            // so "a/../b" is unchanged. This works on the text alone and does not look at links on
            // disk.
            if (absolute && !parts.empty()) parts.pop_back();
            else if (!absolute) parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (slash == std::string::npos) break;
        at = slash + 1;
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '/';
        out += parts[i];
    }
    return Make(out);
}

NSString* NSString::stringByAddingPercentEscapesUsingEncoding(NSStringEncoding) const
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : view()) {
        auto byte = static_cast<unsigned char>(c);
        // Works on the UTF-8 bytes whatever encoding is passed: a space becomes "%20", and "é"
        // becomes "%C3%A9", one escape for each of its two bytes.
        if (IsUrlCharacterKept(byte)) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return Make(out);
}

NSString* NSString::stringByReplacingPercentEscapesUsingEncoding(NSStringEncoding) const
{
    std::string_view text = view();
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // An escape needs two more characters. "%4" has size 2, so 0 + 2 >= 2 holds and the whole
        // result is nil; "%41" passes and gives 4 * 16 + 1 = 65, the letter "A".
        if (i + 2 >= text.size()) return nil;
        int high = HexValue(text[i + 1]);
        int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return nil;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // Checked only at the end, because one character may be spread over several escapes. "%FF"
    // decodes to a byte that UTF-8 does not allow and gives nil.
    if (!NSText::IsValidUtf8(out)) return nil;
    return Make(out);
}

// Unchanging text can be shared, so a copy is just one more reference, which the caller has to
// release. A subclass whose text can change must override this with a real copy.
id NSString::copyWithZone(NSZone*) { return retain(); }

// Returns a separate object that the caller owns and that is not autoreleased.
id NSString::mutableCopyWithZone(NSZone*) { return NSMutableString::alloc()->initWithString(this); }
