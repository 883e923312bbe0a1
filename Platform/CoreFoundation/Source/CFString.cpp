/*
 * Holds string text as UTF-8 while the public calls count and index it in UTF-16 units. Input
 * bytes are checked or converted on the way in, and the stored text is then decoded without
 * further checks by the helpers that measure, slice, compare and re-encode it. Each string keeps
 * its UTF-16 length beside its text, so the two have to change together, as the constructor,
 * Append and Assign do. Slicing and comparing go through a temporary UTF-16 copy, while prefix,
 * suffix and equality tests work on the stored bytes directly. Calls that change a string first
 * pass through MutableString, which turns them into no-ops on immutable ones.
 */
#include "CFString.h"

#include "CFArray.h"

#include <CoreFoundation/CFPlatform.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstring>
#include <mutex>
#include <unordered_map>

using namespace CFInternal;

namespace CFInternal {

// Accepts only well-formed UTF-8: no stray continuation bytes, cut sequences, overlong forms,
// surrogates or values above 0x10FFFF. NextCodePoint relies on this having been checked, since it
// does no validation of its own.
bool IsValidUtf8(std::string_view text) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        char32_t cp;
        // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII. They
        // and lone continuation bytes, 0x80 to 0xBF, fall through to the final else.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Must come before the loop below, which reads p[1] to p[extra]. With one byte left and
        // extra at 2, 1 <= 2 rejects the text.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Rejects values that a shorter sequence could hold, so that each character has one
        // spelling and byte equality means text equality. E0 80 80 decodes to 0 and fails the
        // first test; F4 90 80 80 decodes to 0x110000 and fails the last.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        // Surrogates belong to UTF-16 alone; ED A0 80 would decode to 0xD800.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            return false;
        p += extra + 1;
    }
    return true;
}

// Decodes the character at index and moves index past it. The text must be valid UTF-8, with index
// below its size and on a lead byte. For E2 82 AC the lead gives 2, the next byte makes 0x82 and
// the last makes 0x20AC, and index grows by 3.
char32_t NextCodePoint(std::string_view text, std::size_t& index) noexcept {
    auto c = static_cast<unsigned char>(text[index]);
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int i = 1; i <= extra && index + i < text.size(); ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(text[index + i]) & 0x3F);
    index += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Counts UTF-16 units without decoding. A lead byte of 0xF0 or more begins a character beyond
// 0xFFFF, which takes a surrogate pair, so it counts as 2. A two-byte character followed by a
// four-byte one gives 1 + 2 = 3.
CFIndex Utf16Length(std::string_view text) noexcept {
    CFIndex length = 0;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) != 0x80)
            length += c >= 0xF0 ? 2 : 1; // lead bytes only
    }
    return length;
}

void AppendUtf8(std::string& out, char32_t cp) {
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

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough in all cases, as no character takes more UTF-16 units than UTF-8 bytes.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = NextCodePoint(text, i);
        if (cp >= 0x10000) {
            // Splits the 20 bits left after the subtraction into two halves of 10. For 0x1F600
            // that leaves 0xF600, whose halves are 0x3D and 0x200, giving the pair 0xD83D 0xDE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

// The inverse of ToUtf16 for well-formed input. A surrogate without its partner becomes U+FFFD, so
// the result is valid UTF-8 even when a slice has cut a pair in two.
std::string FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // The low surrogate has been consumed with the high one; without this step it would be
            // read again as unpaired.
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

// Returns a reference into the string object, or to a shared empty string when the cast gives
// null. The reference is good only while the object lives and its text is left alone, so copy it
// before changing the same string.
const std::string& StringText(CFStringRef str) noexcept {
    static const std::string empty;
    const __CFString* s = As<__CFString>(str);
    return s ? s->Text() : empty;
}

} // namespace CFInternal

// mLength is measured from mText because the parameter has been moved from by then. This needs
// mText to be declared before mLength in the class, as members are initialized in declaration
// order.
__CFString::__CFString(std::string text, bool isMutable, Lifetime lifetime)
    : Object(kTypeID, lifetime), mText(std::move(text)), mLength(Utf16Length(mText)),
      mMutable(isMutable) {}

CFStringRef __CFString::Create(std::string text) {
    return new __CFString(std::move(text), false);
}

CFMutableStringRef __CFString::CreateMutable(std::string text) {
    return new __CFString(std::move(text), true);
}

// The added text must be whole, valid UTF-8 sequences, so that its own length can simply be added.
// It must not point into mText: the append may reallocate the buffer, and text is read again
// afterwards to measure it.
void __CFString::Append(std::string_view text) {
    mText.append(text);
    mLength += Utf16Length(text);
}

void __CFString::Assign(std::string text) {
    mText = std::move(text);
    mLength = Utf16Length(mText);
}

// The other object must already be known to be a string, as the cast is unchecked. Mutability
// plays no part, so a mutable string equals an immutable one with the same bytes.
bool __CFString::Equal(const Object& other) const {
    return mText == static_cast<const __CFString&>(other).mText;
}

// Covers the same bytes that Equal compares, so equal strings hash alike. Changing a mutable
// string changes its hash.
CFHashCode __CFString::Hash() const {
    return std::hash<std::string>{}(mText);
}

namespace {

// Latin-1 bytes to UTF-8.
std::string FromLatin1(const UInt8* bytes, CFIndex length) {
    std::string out;
    out.reserve(static_cast<std::size_t>(length));
    for (CFIndex i = 0; i < length; ++i)
        AppendUtf8(out, bytes[i]);
    return out;
}

bool KnownEncoding(CFStringEncoding encoding) {
    return encoding == kCFStringEncodingUTF8 || encoding == kCFStringEncodingASCII ||
           encoding == kCFStringEncodingISOLatin1 || encoding == kCFStringEncodingMacRoman;
}

// Returns null for a negative length, a null pointer with a positive length, an encoding not
// listed in KnownEncoding, or malformed UTF-8. A null pointer with length 0 gives an empty string.
CFStringRef CreateFromBytes(const UInt8* bytes, CFIndex length, CFStringEncoding encoding,
                            bool external) {
    if (length < 0 || (!bytes && length > 0) || !KnownEncoding(encoding))
        return nullptr;
    if (encoding == kCFStringEncodingUTF8) {
        std::string_view text(reinterpret_cast<const char*>(bytes),
                              static_cast<std::size_t>(length));
        // The byte order mark is dropped only for external representations; otherwise it stays in
        // the text as U+FEFF and counts as one unit of length.
        if (external && text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        if (!IsValidUtf8(text))
            return nullptr;
        return __CFString::Create(std::string(text));
    }
    return __CFString::Create(FromLatin1(bytes, length));
}

// Converts valid UTF-8 into the encoding; false when a character has no place in it.
bool Encode(const std::string& text, CFStringEncoding encoding, std::string& out) {
    if (encoding == kCFStringEncodingUTF8) {
        out = text;
        return true;
    }
    // The highest code point that fits. Anything other than ASCII gets 0xFF here, so the caller
    // has to rule out unknown encodings first.
    char32_t limit = encoding == kCFStringEncodingASCII ? 0x7F : 0xFF;
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = NextCodePoint(text, i);
        // On failure out holds the characters converted so far, so it must not be used.
        if (cp > limit)
            return false;
        out += static_cast<char>(cp);
    }
    return true;
}

// The gate for the calls that change a string: it gives null for an immutable one, and those
// callers then return without doing anything.
__CFString* MutableString(CFMutableStringRef str) {
    __CFString* s = AsMutable<__CFString>(str);
    return s && s->IsMutable() ? s : nullptr;
}

char32_t FoldCase(char32_t cp) {
    if (cp < 0x80)
        return static_cast<char32_t>(std::tolower(static_cast<int>(cp)));
    // 0xD7, the multiplication sign, sits among the capitals but has no lower case; adding 0x20
    // would make it equal to the division sign, 0xF7. Characters above 0xDE come back unchanged,
    // so beyond Latin-1 case still counts.
    if ((cp >= 0xC0 && cp <= 0xDE && cp != 0xD7))
        return cp + 0x20; // Latin-1 capitals
    return cp;
}

bool IsDigit(char32_t cp) {
    return cp >= '0' && cp <= '9';
}

} // namespace

CFTypeID CFStringGetTypeID() {
    return kTypeString;
}

CFStringRef __CFStringMakeConstantString(const char* cStr) {
    if (!cStr)
        return nullptr;
    // Interned for the life of the process: never freed, so references stay valid in
    // static destructors too.
    static auto* mutex = new std::mutex;
    static auto* table = new std::unordered_map<std::string, CFStringRef>;
    // Held from lookup to insertion, so that two threads asking for the same literal get the same
    // object rather than one each.
    std::lock_guard lock(*mutex);
    auto found = table->find(cStr);
    if (found != table->end())
        return found->second;
    std::string text(cStr);
    // Bytes that are not UTF-8 are taken as Latin-1, so a literal ending in a lone E9 is stored
    // with C3 A9. The table key stays the original bytes, which is what later lookups search by.
    if (!IsValidUtf8(text))
        text = FromLatin1(reinterpret_cast<const UInt8*>(cStr), static_cast<CFIndex>(text.size()));
    CFStringRef str = new __CFString(text, false, Object::Lifetime::Immortal);
    table->emplace(cStr, str);
    return str;
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* cStr, CFStringEncoding encoding) {
    if (!cStr)
        return nullptr;
    return CreateFromBytes(reinterpret_cast<const UInt8*>(cStr),
                           static_cast<CFIndex>(std::strlen(cStr)), encoding, false);
}

CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const UInt8* bytes, CFIndex numBytes,
                                    CFStringEncoding encoding, Boolean isExternalRepresentation) {
    return CreateFromBytes(bytes, numBytes, encoding, isExternalRepresentation);
}

CFStringRef CFStringCreateCopy(CFAllocatorRef, CFStringRef str) {
    const __CFString* s = As<__CFString>(str);
    if (!s)
        return nullptr;
    // An immutable string can be shared, so it is only retained; a mutable one is copied so that
    // later changes don't show. Either way the caller gets a reference to release.
    if (!s->IsMutable()) {
        CFRetain(str);
        return str;
    }
    return __CFString::Create(s->Text());
}

CFStringRef CFStringCreateWithSubstring(CFAllocatorRef, CFStringRef str, CFRange range) {
    const __CFString* s = As<__CFString>(str);
    // The length is compared with what remains after location, because adding location and length
    // could overflow. A location equal to the string's length is allowed and gives an empty
    // string.
    if (!s || range.location < 0 || range.length < 0 || range.location > s->Length() ||
        range.length > s->Length() - range.location)
        return nullptr;
    // Ranges count UTF-16 units, so the slice is taken from a UTF-16 copy. If a range covers just
    // half of a surrogate pair, that half comes out as U+FFFD.
    std::u16string units = ToUtf16(s->Text());
    return __CFString::Create(FromUtf16(std::u16string_view(units).substr(
        static_cast<std::size_t>(range.location), static_cast<std::size_t>(range.length))));
}

CFMutableStringRef CFStringCreateMutable(CFAllocatorRef, CFIndex) {
    return __CFString::CreateMutable({});
}

// A source that isn't a string gives an empty mutable string, whereas CFStringCreateCopy gives
// null.
CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef, CFIndex, CFStringRef str) {
    return __CFString::CreateMutable(StringText(str));
}

CFStringRef CFStringCreateByCombiningStrings(CFAllocatorRef, CFArrayRef strings,
                                             CFStringRef separator) {
    if (!As<__CFArray>(strings))
        return nullptr;
    std::string out;
    CFIndex count = CFArrayGetCount(strings);
    for (CFIndex i = 0; i < count; ++i) {
        if (i > 0)
            out += StringText(separator);
        // Elements need not be strings, as each is turned into text by DescribeObject. A separator
        // that isn't a string adds nothing between them.
        out += DescribeObject(CFArrayGetValueAtIndex(strings, i));
    }
    return __CFString::Create(std::move(out));
}

CFIndex CFStringGetLength(CFStringRef str) {
    const __CFString* s = As<__CFString>(str);
    return s ? s->Length() : 0;
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
    if (length < 0)
        return 0;
    // One UTF-16 unit needs at most 3 bytes of UTF-8; a pair needs 4 bytes for its 2 units. The
    // limit is tested before multiplying to avoid overflow. The result leaves no room for the
    // terminator that CFStringGetCString writes.
    if (encoding == kCFStringEncodingUTF8)
        return length > LONG_MAX / 3 ? kCFNotFound : length * 3;
    return length;
}

Boolean CFStringGetCString(CFStringRef str, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding) {
    const __CFString* s = As<__CFString>(str);
    if (!buffer || bufferSize < 1)
        return false;
    // Done before the remaining checks, so a call that fails on the string, the encoding or the
    // conversion still leaves an empty C string behind.
    buffer[0] = '\0';
    if (!s || !KnownEncoding(encoding))
        return false;
    std::string encoded;
    if (!Encode(s->Text(), encoding, encoded))
        return false;
    // bufferSize includes the terminator, so one byte is held back for it.
    auto capacity = static_cast<std::size_t>(bufferSize - 1);
    if (encoded.size() <= capacity) {
        std::memcpy(buffer, encoded.data(), encoded.size());
        buffer[encoded.size()] = '\0';
        return true;
    }
    // As many whole characters as fit: never cut a UTF-8 sequence.
    std::size_t cut = capacity;
    // Steps back while the first byte left out is a continuation byte. With bytes 61 C3 A9 and a
    // bufferSize of 3, cut starts at 2 on A9, moves to 1 on C3 and stops, leaving just the 61.
    // Reading encoded[cut] is in range because encoded is longer than capacity here. The shortened
    // text is delivered, but the result is false.
    if (encoding == kCFStringEncodingUTF8)
        while (cut > 0 && (static_cast<unsigned char>(encoded[cut]) & 0xC0) == 0x80)
            --cut;
    std::memcpy(buffer, encoded.data(), cut);
    buffer[cut] = '\0';
    return false;
}

// Returns the string's own buffer, not a copy, so the pointer lasts only until the string is
// changed or freed. For the single-byte encodings it works only if the text is pure ASCII, where
// the stored bytes are the same; otherwise the caller gets null.
const char* CFStringGetCStringPtr(CFStringRef str, CFStringEncoding encoding) {
    const __CFString* s = As<__CFString>(str);
    if (!s)
        return nullptr;
    if (encoding == kCFStringEncodingUTF8)
        return s->Text().c_str();
    if (encoding == kCFStringEncodingASCII || encoding == kCFStringEncodingISOLatin1 ||
        encoding == kCFStringEncodingMacRoman) {
        bool ascii = std::all_of(s->Text().begin(), s->Text().end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        return ascii ? s->Text().c_str() : nullptr;
    }
    return nullptr;
}

// Orders by UTF-16 units, not by the rules of a language. An argument that isn't a string compares
// as empty text.
CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b, CFOptionFlags options) {
    std::u16string left = ToUtf16(StringText(a));
    std::u16string right = ToUtf16(StringText(b));
    const bool caseless = options & kCFCompareCaseInsensitive;
    const bool numeric = options & kCFCompareNumerically;
    std::size_t i = 0, j = 0;
    while (i < left.size() && j < right.size()) {
        char32_t x = left[i], y = right[j];
        if (numeric && IsDigit(x) && IsDigit(y)) {
            // Compare digit runs by value: skip leading zeros, then longer is larger.
            std::size_t iEnd = i, jEnd = j;
            while (iEnd < left.size() && IsDigit(left[iEnd]))
                ++iEnd;
            while (jEnd < right.size() && IsDigit(right[jEnd]))
                ++jEnd;
            std::size_t iStart = i, jStart = j;
            // Stops at the last digit, so a run of zeros keeps one and counts as the value 0.
            while (iStart + 1 < iEnd && left[iStart] == '0')
                ++iStart;
            while (jStart + 1 < jEnd && right[jStart] == '0')
                ++jStart;
            // Works on digit counts instead of converted numbers, so runs of any length are
            // handled without overflow. For "file10" and "file9" the counts are 2 and 1, and the
            // first is greater.
            if (iEnd - iStart != jEnd - jStart)
                return iEnd - iStart < jEnd - jStart ? kCFCompareLessThan : kCFCompareGreaterThan;
            // Both runs now have the same length, so character order is also numeric order.
            int order = left.compare(iStart, iEnd - iStart, right, jStart, jEnd - jStart);
            if (order != 0)
                return order < 0 ? kCFCompareLessThan : kCFCompareGreaterThan;
            // Both positions skip their whole runs, which may differ in length: "a007" and "a7"
            // match here and go on to whatever follows.
            i = iEnd;
            j = jEnd;
            continue;
        }
        if (caseless) {
            x = FoldCase(x);
            y = FoldCase(y);
        }
        if (x != y)
            return x < y ? kCFCompareLessThan : kCFCompareGreaterThan;
        ++i;
        ++j;
    }
    // One string has run out with no difference found, so the longer one sorts last.
    if (i < left.size())
        return kCFCompareGreaterThan;
    if (j < right.size())
        return kCFCompareLessThan;
    return kCFCompareEqualTo;
}

Boolean CFStringHasPrefix(CFStringRef str, CFStringRef prefix) {
    if (!As<__CFString>(str) || !As<__CFString>(prefix))
        return false;
    // Comparing bytes is enough: both texts are valid UTF-8, so a match can't begin or end inside
    // a character. An empty prefix matches any string.
    return StringText(str).starts_with(StringText(prefix));
}

Boolean CFStringHasSuffix(CFStringRef str, CFStringRef suffix) {
    if (!As<__CFString>(str) || !As<__CFString>(suffix))
        return false;
    return StringText(str).ends_with(StringText(suffix));
}

// Skips white space, takes one optional sign and reads digits up to the first other character:
// "42abc" gives 42 and "abc" gives 0. Values out of range are held at the nearest limit.
SInt32 CFStringGetIntValue(CFStringRef str) {
    const std::string& text = StringText(str);
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && IsDigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap keeps the next multiplication by 10 far from overflow. It is one above INT_MAX
        // so that "-2147483648" still comes out exactly; the clamp at the end brings a positive
        // value back to INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    return static_cast<SInt32>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

double CFStringGetDoubleValue(CFStringRef str) {
    const std::string& text = StringText(str);
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    // The sign is read by hand because std::from_chars accepts a minus but no plus, and skips no
    // white space.
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i < text.size() && text[i] == '-')
        return 0; // "+-1" and "--1" are not numbers
    double value = 0;
    // Reads the longest number at this point and ignores what follows, so "3.5kg" gives 3.5. It
    // doesn't depend on the locale.
    auto result = std::from_chars(text.data() + i, text.data() + text.size(), value,
                                  std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        return 0;
    return negative ? -value : value;
}

void CFStringAppend(CFMutableStringRef str, CFStringRef appended) {
    __CFString* s = MutableString(str);
    // The text is copied first because both arguments may be the same string, and Append must not
    // be given a view of the buffer it is growing.
    if (s && As<__CFString>(appended))
        s->Append(std::string(StringText(appended)));
}

void CFStringAppendCString(CFMutableStringRef str, const char* cStr, CFStringEncoding encoding) {
    __CFString* s = MutableString(str);
    if (!s || !cStr)
        return;
    // Going through a temporary string checks and converts the bytes, so malformed input leaves
    // the target unchanged.
    CFStringRef piece = CFStringCreateWithCString(nullptr, cStr, encoding);
    if (!piece)
        return;
    s->Append(StringText(piece));
    CFRelease(piece);
}

void CFStringAppendFormat(CFMutableStringRef str, CFDictionaryRef formatOptions, CFStringRef format,
                          ...) {
    __CFString* s = MutableString(str);
    if (!s)
        return;
    va_list arguments;
    va_start(arguments, format);
    CFStringRef piece =
        CFStringCreateWithFormatAndArguments(nullptr, formatOptions, format, arguments);
    va_end(arguments);
    if (!piece)
        return;
    s->Append(StringText(piece));
    CFRelease(piece);
}

namespace CFPlatform {
// Returns an independent copy of the UTF-8 text, so later changes to the string don't affect it.
std::string ToStdString(CFStringRef str) {
    return StringText(str);
}
} // namespace CFPlatform
