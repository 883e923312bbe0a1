// Immutable UTF-8 text on a Core Foundation string (the two bridge without copying,
// see NSBridge.h). Lengths, indexes and ranges count UTF-16 units, as on the
// platform. Factories answer autoreleased strings; init... methods fill an object
// made with alloc. "text"_ns is a constant string (like @"text"): it lives for the
// process and ignores retain and release.
#pragma once

#include <Foundation/NSObject.h>

#include <CoreFoundation/CoreFoundation.h>

#include <cstdarg>
#include <string>
#include <string_view>

class NSArray;
class NSCharacterSet;

using NSStringEncoding = NSUInteger;
inline constexpr NSStringEncoding NSASCIIStringEncoding = 1;
inline constexpr NSStringEncoding NSUTF8StringEncoding = 4;
inline constexpr NSStringEncoding NSISOLatin1StringEncoding = 5;

using NSStringCompareOptions = NSUInteger;
inline constexpr NSStringCompareOptions NSCaseInsensitiveSearch = 1;
inline constexpr NSStringCompareOptions NSLiteralSearch = 2;
inline constexpr NSStringCompareOptions NSBackwardsSearch = 4;
inline constexpr NSStringCompareOptions NSNumericSearch = 64;

class NSString : public NSSubclass<NSString, NSObject> {
public:
    NSString() noexcept = default;
    // compare: and isEqualToString:, for sorting and messages by name.
    static NSClassTable<NSString> classTable();

    static NSString* string();
    // Nil for a null pointer or bytes that are not UTF-8.
    static NSString* stringWithUTF8String(const char* text);
    static NSString* stringWithCString(const char* text, NSStringEncoding encoding);
    static NSString* stringWithString(NSString* other);
    static NSString* stringWithFormat(const char* format, ...);
    static NSString* stringWithFormat(NSString* format, ...);
    // Our addition: from C++ text (must be UTF-8; invalid bytes become U+FFFD).
    static NSString* stringWithStdString(std::string_view text);

    NSString* init() override;
    NSString* initWithUTF8String(const char* text);
    NSString* initWithString(NSString* other); // nil raises NSInvalidArgumentException
    NSString* initWithFormat(const char* format, ...);
    NSString* initWithFormat(NSString* format, ...);
    // initWithFormat:arguments:
    NSString* initWithFormatArguments(const char* format, va_list arguments);
    // Takes a reference of its own (a mutable string is copied).
    NSString* initWithCFString(CFStringRef string);

    const char* UTF8String() const noexcept;
    const char* cString() const noexcept { return UTF8String(); }
    // Our addition: the UTF-8 bytes, valid while the string lives unchanged.
    std::string_view view() const noexcept;
    std::string stdString() const { return std::string(view()); }
    // The backing string (Get rule: not retained).
    CFStringRef cfString() const noexcept { return mString; }

    NSUInteger length() const noexcept;
    UniChar characterAtIndex(NSUInteger index) const; // NSRangeException past the end

    BOOL isEqualToString(NSString* other) const noexcept;
    BOOL isEqual(id other) const override;
    NSUInteger hash() const override;
    NSComparisonResult compare(NSString* other) const;
    NSComparisonResult compare(NSString* other, NSStringCompareOptions options) const;
    NSComparisonResult caseInsensitiveCompare(NSString* other) const;
    BOOL hasPrefix(NSString* prefix) const;
    BOOL hasSuffix(NSString* suffix) const;
    NSRange rangeOfString(NSString* other) const; // {NSNotFound, 0} when absent
    NSRange rangeOfString(NSString* other, NSStringCompareOptions options) const;
    // The first character (UTF-16 range of one code point) in the set; {NSNotFound, 0} when none.
    NSRange rangeOfCharacterFromSet(NSCharacterSet* set) const;

    // Leading number after white space, 0 when there is none; intValue saturates at
    // the int range.
    int intValue() const;
    NSInteger integerValue() const;
    long long longLongValue() const;
    float floatValue() const;
    double doubleValue() const;
    // YES for a leading "Y", "y", "T", "t" or a non-zero digit.
    BOOL boolValue() const;

    NSString* stringByAppendingString(NSString* other) const;
    NSString* stringByAppendingFormat(const char* format, ...) const;
    NSString* substringFromIndex(NSUInteger from) const;      // NSRangeException past the end
    NSString* substringToIndex(NSUInteger to) const;          // NSRangeException past the end
    NSString* substringWithRange(NSRange range) const;        // NSRangeException past the end
    // The text with the range (UTF-16 units) replaced; NSRangeException past the end.
    NSString* stringByReplacingCharactersInRange(NSRange range, NSString* replacement) const;
    NSString* lowercaseString() const; // ASCII letters
    NSString* uppercaseString() const; // ASCII letters
    NSString* stringByTrimmingWhitespace() const;
    NSString* stringByReplacingOccurrencesOfString(NSString* target, NSString* replacement) const;
    NSArray* componentsSeparatedByString(NSString* separator) const;

    // Paths ("/" separated).
    NSString* lastPathComponent() const;
    NSString* pathExtension() const;
    NSString* stringByAppendingPathComponent(NSString* component) const;
    NSString* stringByAppendingPathExtension(NSString* extension) const;
    NSString* stringByDeletingLastPathComponent() const;
    NSString* stringByDeletingPathExtension() const;
    NSArray* pathComponents() const;
    BOOL isAbsolutePath() const;
    // "~" and "~/..." become the home folder ($HOME, else the password database);
    // "~user/..." that user's home; anything else is answered unchanged.
    NSString* stringByExpandingTildeInPath() const;
    NSString* stringByAbbreviatingWithTildeInPath() const;
    NSString* stringByStandardizingPath() const;
    const char* fileSystemRepresentation() const noexcept { return UTF8String(); }

    // Percent escapes of URLs: every byte outside the unreserved and reserved URL
    // characters becomes %XX (upper-case hex); the reverse answers nil for a broken
    // escape or bytes that are not UTF-8.
    NSString* stringByAddingPercentEscapesUsingEncoding(NSStringEncoding encoding) const;
    NSString* stringByReplacingPercentEscapesUsingEncoding(NSStringEncoding encoding) const;

    NSString* description() override { return this; }
    id copyWithZone(NSZone* zone) override;
    id mutableCopyWithZone(NSZone* zone) override;

protected:
    void dealloc() override;
    // Replaces the backing string, taking over one reference.
    void adoptString(CFStringRef adopted) noexcept;

    CFStringRef mString = nullptr; // owned; null reads as ""
};

namespace NSRuntimeDetail {
NSString* ConstantString(std::string_view text);
template <std::size_t N> struct StringLiteral {
    constexpr StringLiteral(const char (&text)[N])
    {
        for (std::size_t i = 0; i < N; ++i) chars[i] = text[i];
    }
    char chars[N];
};
} // namespace NSRuntimeDetail

// "Tarvokinelle"_ns: one shared constant string per text.
template <NSRuntimeDetail::StringLiteral Literal> NSString* operator""_ns()
{
    static NSString* const constant =
        NSRuntimeDetail::ConstantString(std::string_view(Literal.chars, sizeof(Literal.chars) - 1));
    return constant;
}
