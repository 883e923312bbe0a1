/*
 * Implements string editing by replacing the whole content. Each edit builds the complete new text
 * and passes it to setText, which makes a new CFString and has the object adopt it. Insertion and
 * deletion are special cases of replaceCharactersInRange, which counts positions in UTF-16 units.
 */
#include <Foundation/NSMutableString.h>

#include "NSFormat.h"
#include "NSTextUtilities.h"

#include <Foundation/NSException.h>

NSMutableString* NSMutableString::string() { return NSAutorelease(allocInit()); }

NSMutableString* NSMutableString::stringWithCapacity(NSUInteger capacity)
{
    return NSAutorelease(alloc()->initWithCapacity(capacity));
}

NSMutableString* NSMutableString::stringWithString(NSString* other)
{
    NSMutableString* made = allocInit();
    made->setString(other);
    return NSAutorelease(made);
}

NSMutableString* NSMutableString::stringWithFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = NSFormat::FormatV(format, arguments);
    va_end(arguments);
    NSMutableString* made = allocInit();
    made->setText(text);
    return NSAutorelease(made);
}

// The capacity is ignored, since each edit makes a new string anyway.
NSMutableString* NSMutableString::initWithCapacity(NSUInteger) { return static_cast<NSMutableString*>(init()); }

void NSMutableString::setText(std::string_view text) { adoptString(NSText::MakeCFString(text)); }

void NSMutableString::appendString(NSString* other)
{
    if (!other) NSException::raise(NSInvalidArgumentException, "-[NSMutableString appendString:]: nil argument");
    // The joined text is a separate buffer built before the content is replaced, so a string can
    // be appended to itself: "ab" becomes "abab".
    setText(std::string(view()) + std::string(other->view()));
}

void NSMutableString::appendFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // Formatting finishes before the content is replaced, so this string may also be one of the
    // arguments.
    std::string text = NSFormat::FormatV(format, arguments);
    va_end(arguments);
    setText(std::string(view()) + text);
}

void NSMutableString::appendFormat(NSString* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = NSFormat::FormatV(format ? format->UTF8String() : "", arguments);
    va_end(arguments);
    setText(std::string(view()) + text);
}

void NSMutableString::setString(NSString* other) { setText(other ? other->view() : std::string_view()); }

void NSMutableString::insertString(NSString* other, NSUInteger index)
{
    // An empty range replaces nothing, so other is inserted in front of index. An index equal to
    // the length appends.
    replaceCharactersInRange(NSMakeRange(index, 0), other);
}

void NSMutableString::deleteCharactersInRange(NSRange range) { replaceCharactersInRange(range, nil); }

void NSMutableString::replaceCharactersInRange(NSRange range, NSString* other)
{
    // Positions refer to UTF-16 units, not bytes or visible characters: "é" is one unit, while an
    // emoji beyond U+FFFF takes two.
    std::u16string units = NSText::ToUtf16(view());
    // The first test keeps the subtraction from wrapping, and comparing with the remainder avoids
    // an overflowing sum. With 5 units and location 3, a length of 2 passes and 3 raises.
    if (range.location > units.size() || range.length > units.size() - range.location)
        NSException::raise(NSRangeException, "-[NSMutableString replaceCharactersInRange:withString:]: "
                                             "range {%llu, %llu} beyond bounds %zu",
                           static_cast<unsigned long long>(range.location),
                           static_cast<unsigned long long>(range.length), units.size());
    units.replace(range.location, range.length, other ? NSText::ToUtf16(other->view()) : std::u16string());
    setText(NSText::FromUtf16(units));
}

id NSMutableString::copyWithZone(NSZone*) { return NSString::alloc()->initWithString(this); }
