// Text that can change. Each change makes a new backing string: a Core Foundation
// reference taken from a mutable string (cfString) stays valid only until the next
// change.
#pragma once

#include <Foundation/NSString.h>

class NSMutableString : public NSSubclass<NSMutableString, NSString> {
public:
    static NSMutableString* string();
    static NSMutableString* stringWithCapacity(NSUInteger capacity);
    static NSMutableString* stringWithString(NSString* other);
    static NSMutableString* stringWithFormat(const char* format, ...);

    NSMutableString* initWithCapacity(NSUInteger capacity);

    void appendString(NSString* other);
    void appendFormat(const char* format, ...);
    void appendFormat(NSString* format, ...);
    void setString(NSString* other);
    // Ranges and indexes count UTF-16 units; past the end raises NSRangeException.
    void insertString(NSString* other, NSUInteger index);
    void deleteCharactersInRange(NSRange range);
    void replaceCharactersInRange(NSRange range, NSString* other);

    // An immutable copy.
    id copyWithZone(NSZone* zone) override;

private:
    void setText(std::string_view text);
};
