// Sets of Unicode characters, for text that must keep to an alphabet (a field that
// takes digits only). Immutable; factories are autoreleased.
#pragma once

#include <Foundation/NSObject.h>

#include <CoreFoundation/CoreFoundation.h>

#include <functional>

class NSCharacterSet : public NSSubclass<NSCharacterSet, NSObject> {
public:
    NSCharacterSet() noexcept = default;

    // The characters (code points) of the string.
    static NSCharacterSet* characterSetWithCharactersInString(NSString* characters);
    // location up to location + length - 1.
    static NSCharacterSet* characterSetWithRange(NSRange range);
    // 0 to 9.
    static NSCharacterSet* decimalDigitCharacterSet();
    // Space and tab.
    static NSCharacterSet* whitespaceCharacterSet();
    // Space, tab, line feed, carriage return, form feed, vertical tab, next line,
    // line and paragraph separators.
    static NSCharacterSet* whitespaceAndNewlineCharacterSet();

    BOOL characterIsMember(UniChar character) const;
    BOOL longCharacterIsMember(char32_t character) const;
    // Every character the receiver does not hold.
    NSCharacterSet* invertedSet() const;

    id copyWithZone(NSZone*) override { return retain(); }

private:
    static NSCharacterSet* withTest(std::function<bool(char32_t)> test);
    std::function<bool(char32_t)> mContains;
};
