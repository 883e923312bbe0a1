/*
 * Represents a character set as a predicate over code points. Each factory wraps its rule in a
 * function and passes it to withTest, which returns an autoreleased set; membership queries just
 * call that function.
 */
#include <Foundation/NSCharacterSet.h>

#include "NSTextUtilities.h"

#include <Foundation/NSString.h>

#include <memory>
#include <unordered_set>

NSCharacterSet* NSCharacterSet::withTest(std::function<bool(char32_t)> test)
{
    NSCharacterSet* made = allocInit();
    made->mContains = std::move(test);
    return NSAutorelease(made);
}

NSCharacterSet* NSCharacterSet::characterSetWithCharactersInString(NSString* characters)
{
    auto members = std::make_shared<std::unordered_set<char32_t>>();
    if (characters) {
        std::u16string units = NSText::ToUtf16(characters->view());
        for (std::size_t i = 0; i < units.size(); ++i) {
            char32_t c = units[i];
            // Joins a surrogate pair into one code point: 0xD83D, 0xDE00 gives 0x10000 + 0xF400 +
            // 0x200 = 0x1F600. A surrogate without its partner is stored as it stands.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                ++i;
            }
            members->insert(c);
        }
    }
    // The shared pointer lets copies of the function, such as the one invertedSet makes, use one
    // table.
    return withTest([members](char32_t c) { return members->count(c) > 0; });
}

NSCharacterSet* NSCharacterSet::characterSetWithRange(NSRange range)
{
    NSUInteger first = range.location, end = range.location + range.length;
    // The end is exclusive: location 65 with length 3 matches 65 to 67.
    return withTest([first, end](char32_t c) { return c >= first && c < end; });
}

NSCharacterSet* NSCharacterSet::decimalDigitCharacterSet()
{
    return withTest([](char32_t c) { return c >= U'0' && c <= U'9'; });
}

NSCharacterSet* NSCharacterSet::whitespaceCharacterSet()
{
    return withTest([](char32_t c) { return c == U' ' || c == U'\t'; });
}

NSCharacterSet* NSCharacterSet::whitespaceAndNewlineCharacterSet()
{
    return withTest([](char32_t c) {
        return c == U' ' || (c >= U'\t' && c <= U'\r') || c == 0x85 || c == 0x2028 || c == 0x2029;
    });
}

BOOL NSCharacterSet::characterIsMember(UniChar character) const { return longCharacterIsMember(character); }

// A set without a function has no members, so its inverse contains everything.
BOOL NSCharacterSet::longCharacterIsMember(char32_t character) const { return mContains && mContains(character); }

NSCharacterSet* NSCharacterSet::invertedSet() const
{
    auto contains = mContains;
    return withTest([contains](char32_t c) { return !(contains && contains(c)); });
}
