/*
 * Covers NSString, its mutable subclass and character sets: paths, formatting, number reading,
 * percent escapes, searching and editing. Most checks build a string from UTF-8 with S(), call one
 * operation and compare the UTF-8 result. Positions and lengths count UTF-16 units while the
 * literals are UTF-8 bytes, so expected ranges differ from byte offsets once a character is not
 * ASCII. Tests that change the locale or HOME affect the whole process and depend on the setting
 * being put back.
 */
#include "FoundationTestSupport.h"

#include "CommaLocale.h"

#include <climits>
#include <cstdlib>

namespace {

class Strings : public PooledFoundationTest {
protected:
    static NSString* S(const char* text) { return NSString::stringWithUTF8String(text); }
};

// One row of the path table: the operation's name, the receiver, an optional argument and the
// result. argument is null for operations that take none.
struct PathCase {
    const char* operation;
    const char* input;
    const char* argument;
    const char* expected;
};

// The platform's documented examples of its path operations.
const PathCase kPathCases[] = {
    {"lastPathComponent", "/tmp/scratch.tiff", nullptr, "scratch.tiff"},
    {"lastPathComponent", "/tmp/scratch", nullptr, "scratch"},
    {"lastPathComponent", "/tmp/", nullptr, "tmp"},
    {"lastPathComponent", "scratch///", nullptr, "scratch"},
    {"lastPathComponent", "/", nullptr, "/"},
    {"lastPathComponent", "", nullptr, ""},
    {"pathExtension", "/tmp/scratch.tiff", nullptr, "tiff"},
    {"pathExtension", ".scratch.tiff", nullptr, "tiff"},
    {"pathExtension", "/tmp/scratch", nullptr, ""},
    {"pathExtension", "/tmp/", nullptr, ""},
    {"pathExtension", "/tmp/scratch..tiff", nullptr, "tiff"},
    {"pathExtension", "/Kits/Dark Room.tkpl", nullptr, "tkpl"},
    {"stringByDeletingLastPathComponent", "/tmp/scratch.tiff", nullptr, "/tmp"},
    {"stringByDeletingLastPathComponent", "/tmp/lock/", nullptr, "/tmp"},
    {"stringByDeletingLastPathComponent", "/tmp/", nullptr, "/"},
    {"stringByDeletingLastPathComponent", "/tmp", nullptr, "/"},
    {"stringByDeletingLastPathComponent", "/", nullptr, "/"},
    {"stringByDeletingLastPathComponent", "scratch.tiff", nullptr, ""},
    {"stringByDeletingPathExtension", "/tmp/scratch.tiff", nullptr, "/tmp/scratch"},
    {"stringByDeletingPathExtension", "/tmp/", nullptr, "/tmp"},
    {"stringByDeletingPathExtension", "scratch.bundle/", nullptr, "scratch"},
    {"stringByDeletingPathExtension", "scratch..tiff", nullptr, "scratch."},
    {"stringByDeletingPathExtension", ".tiff", nullptr, ".tiff"},
    {"stringByDeletingPathExtension", "/", nullptr, "/"},
    {"stringByAppendingPathComponent", "/tmp", "scratch.tiff", "/tmp/scratch.tiff"},
    {"stringByAppendingPathComponent", "/tmp/", "scratch.tiff", "/tmp/scratch.tiff"},
    {"stringByAppendingPathComponent", "/", "scratch.tiff", "/scratch.tiff"},
    {"stringByAppendingPathComponent", "", "scratch.tiff", "scratch.tiff"},
    {"stringByAppendingPathComponent", "/Library/Audio/Presets/", "Kits/", "/Library/Audio/Presets/Kits"},
    {"stringByAppendingPathExtension", "/tmp/scratch.old", "tiff", "/tmp/scratch.old.tiff"},
    {"stringByAppendingPathExtension", "/tmp/scratch.", "tiff", "/tmp/scratch..tiff"},
    {"stringByAppendingPathExtension", "/tmp/", "tiff", "/tmp.tiff"},
    {"stringByAppendingPathExtension", "scratch", "tiff", "scratch.tiff"},
    {"stringByStandardizingPath", "/tmp/./a//b/../c/", nullptr, "/tmp/a/c"},
};

// Turns the name in a row into a method call. An unknown name gives nil, which the table test
// reports, so a misspelt row fails and is not skipped.
NSString* Apply(const PathCase& c)
{
    NSString* in = NSString::stringWithUTF8String(c.input);
    NSString* arg = c.argument ? NSString::stringWithUTF8String(c.argument) : nil;
    std::string op = c.operation;
    if (op == "lastPathComponent") return in->lastPathComponent();
    if (op == "pathExtension") return in->pathExtension();
    if (op == "stringByDeletingLastPathComponent") return in->stringByDeletingLastPathComponent();
    if (op == "stringByDeletingPathExtension") return in->stringByDeletingPathExtension();
    if (op == "stringByAppendingPathComponent") return in->stringByAppendingPathComponent(arg);
    if (op == "stringByAppendingPathExtension") return in->stringByAppendingPathExtension(arg);
    if (op == "stringByStandardizingPath") return in->stringByStandardizingPath();
    return nil;
}

TEST_F(Strings, PathOperationsTable)
{
    for (const PathCase& c : kPathCases) {
        NSString* out = Apply(c);
        // Ends the test on nil, because the next line dereferences the result.
        ASSERT_NE(out, nil) << c.operation;
        EXPECT_EQ(out->stdString(), c.expected) << c.operation << "(\"" << c.input << "\")";
    }
}

TEST_F(Strings, PathComponents)
{
    auto components = [](const char* path) {
        std::vector<std::string> out;
        // The array yields plain ids, so each part is cast back to NSString before its text is
        // read.
        for (id part : *NSString::stringWithUTF8String(path)->pathComponents())
            out.push_back(static_cast<NSString*>(part)->stdString());
        return out;
    };
    EXPECT_EQ(components("tmp/scratch"), (std::vector<std::string>{"tmp", "scratch"}));
    EXPECT_EQ(components("/tmp/scratch"), (std::vector<std::string>{"/", "tmp", "scratch"}));
    // A root slash and a trailing slash each count as a component, so this path has three parts.
    EXPECT_EQ(components("/tmp/"), (std::vector<std::string>{"/", "tmp", "/"}));
}

TEST_F(Strings, TildeExpandsToTheHomeFolderAndBack)
{
    const char* saved = std::getenv("HOME");
    // The value is copied because setenv may invalidate the pointer getenv returned. Afterwards
    // saved serves just to tell an unset HOME from one that was set.
    std::string previous = saved ? saved : "";
    setenv("HOME", "/home/tester", 1);
    EXPECT_EQ(S("~")->stringByExpandingTildeInPath()->stdString(), "/home/tester");
    // Expansion also drops the trailing slash.
    EXPECT_EQ(S("~/Library/Audio/Plug-Ins/Components/")->stringByExpandingTildeInPath()->stdString(),
              "/home/tester/Library/Audio/Plug-Ins/Components");
    EXPECT_EQ(S("/Library/Audio")->stringByExpandingTildeInPath()->stdString(), "/Library/Audio");
    // A tilde counts only at the start of the path.
    EXPECT_EQ(S("a~b")->stringByExpandingTildeInPath()->stdString(), "a~b");
    // A named user's folder does not depend on HOME, which points elsewhere here. An unknown user
    // leaves the path unchanged.
    EXPECT_EQ(S("~root/x")->stringByExpandingTildeInPath()->stdString(), "/root/x");
    EXPECT_EQ(S("~nosuchuser12345/x")->stringByExpandingTildeInPath()->stdString(), "~nosuchuser12345/x");
    EXPECT_EQ(S("/home/tester/Library")->stringByAbbreviatingWithTildeInPath()->stdString(), "~/Library");
    // The home folder must match whole components. /home/testerX begins with the same letters but
    // is another folder.
    EXPECT_EQ(S("/home/testerX")->stringByAbbreviatingWithTildeInPath()->stdString(), "/home/testerX");
    // An unset HOME is removed again rather than set to an empty string, which programs can tell
    // apart.
    if (saved) setenv("HOME", previous.c_str(), 1);
    else unsetenv("HOME");
}

TEST_F(Strings, FormatsLikePrintfWithObjects)
{
    // Mixes argument sizes on purpose: were one read with the wrong width, the values after it
    // could go wrong too. 1LL << 40 is 1099511627776, which does not fit in 32 bits.
    NSString* text = NSString::stringWithFormat("%@ has %d pads, %.2f dB,%5s|%-3d|%%, %lld, %zu, %x, %c, %@", "Kit"_ns, 3,
                                                -6.0, "ab", 7, 1LL << 40, std::size_t{9}, 255u, 'q',
                                                static_cast<id>(nil));
    EXPECT_EQ(text->stdString(), "Kit has 3 pads, -6.00 dB,   ab|7  |%, 1099511627776, 9, ff, q, (null)");
    // The star takes width 4 and precision 1 from the arguments. The short forms keep just the low
    // bits: 300 - 256 = 44 for %hhd and 70000 - 65536 = 4464 for %hu.
    EXPECT_EQ(NSString::stringWithFormat("%*d|%.*f|%hhd|%hu", 4, 7, 1, 2.25, 300, 70000)->stdString(),
              "   7|2.2|44|4464");
    EXPECT_EQ(NSString::stringWithFormat("%@ %@", NSNumber::numberWithInt(12), NSNumber::numberWithDouble(0.5))->stdString(),
              "12 0.5");
    // A null C string prints as (null), the same text a nil object gives for %@.
    EXPECT_EQ(NSString::stringWithFormat("%s", static_cast<const char*>(nullptr))->stdString(), "(null)");
    NSString* zero = NSString::alloc()->initWithFormat("%d", 0); // 0 must not pass for an argument list
    EXPECT_EQ(zero->stdString(), "0");
    zero->release();
}

TEST_F(Strings, NumericValuesReadTheLeadingNumber)
{
    struct Case {
        const char* text;
        int intValue;
        double doubleValue;
    };
    // Reading skips leading spaces and stops at the first character that does not fit. " -2.25e2x"
    // is -2 as an integer, which ends at the point, and -225 as a double. "1e" has no exponent
    // digits and stays 1, and values too large for int stick at its limits.
    const Case cases[] = {
        {"42", 42, 42.0},         {"  -17abc", -17, -17.0}, {"abc", 0, 0.0},     {"+5", 5, 5.0},
        {"", 0, 0.0},             {"3.9", 3, 3.9},          {".5", 0, 0.5},      {" -2.25e2x", -2, -225.0},
        {"1e", 1, 1.0},           {"1,5", 1, 1.0},          {"1000", 1000, 1000.0},
        {"99999999999", INT_MAX, 99999999999.0},            {"-99999999999", INT_MIN, -99999999999.0},
    };
    CommaLocale comma; // the readers ignore the process locale
    for (const Case& c : cases) {
        NSString* s = S(c.text);
        EXPECT_EQ(s->intValue(), c.intValue) << c.text;
        EXPECT_DOUBLE_EQ(s->doubleValue(), c.doubleValue) << c.text;
        EXPECT_FLOAT_EQ(s->floatValue(), static_cast<float>(c.doubleValue)) << c.text;
    }
    // The same text that intValue cuts to INT_MAX fits here, because integerValue is wider than
    // int.
    EXPECT_EQ(S("99999999999")->integerValue(), 99999999999LL);
    EXPECT_TRUE(S(" yes")->boolValue());
    // Leading zeros are passed over, so the 7 decides.
    EXPECT_TRUE(S("007")->boolValue());
    EXPECT_FALSE(S("0")->boolValue());
    EXPECT_FALSE(S("no")->boolValue());
}

TEST_F(Strings, PercentEscapesBothWays)
{
    // Spaces and the percent sign are escaped, while the slash and # stay as they are.
    EXPECT_EQ(S("/Kits/My Kit 100%#1.tkpl")->stringByAddingPercentEscapesUsingEncoding(NSUTF8StringEncoding)->stdString(),
              "/Kits/My%20Kit%20100%25#1.tkpl");
    // One character can give several escapes, one for each UTF-8 byte: the umlaut becomes %C3%A4.
    EXPECT_EQ(S("B\xC3\xA4r")->stringByAddingPercentEscapesUsingEncoding(NSUTF8StringEncoding)->stdString(), "B%C3%A4r");
    EXPECT_EQ(S("My%20Kit.tkpl")->stringByReplacingPercentEscapesUsingEncoding(NSUTF8StringEncoding)->stdString(),
              "My Kit.tkpl");
    // Lower-case hex digits are accepted when reading, although writing uses upper case.
    EXPECT_EQ(S("B%c3%a4r")->stringByReplacingPercentEscapesUsingEncoding(NSUTF8StringEncoding)->stdString(),
              "B\xC3\xA4r");
    // A cut-off or non-hex escape makes the whole result nil; no partly decoded string comes back.
    EXPECT_EQ(S("bad%2")->stringByReplacingPercentEscapesUsingEncoding(NSUTF8StringEncoding), nil);
    EXPECT_EQ(S("bad%")->stringByReplacingPercentEscapesUsingEncoding(NSUTF8StringEncoding), nil);
    EXPECT_EQ(S("%ZZ")->stringByReplacingPercentEscapesUsingEncoding(NSUTF8StringEncoding), nil);
    // A well-formed escape, but the byte FF cannot occur in UTF-8, so decoding still fails.
    EXPECT_EQ(S("%FF")->stringByReplacingPercentEscapesUsingEncoding(NSUTF8StringEncoding), nil);
}

TEST_F(Strings, ComparisonsAndSearches)
{
    EXPECT_EQ(S("a")->compare(S("b")), NSOrderedAscending);
    EXPECT_EQ(S("b")->compare(S("a")), NSOrderedDescending);
    EXPECT_EQ(S("Kit")->caseInsensitiveCompare(S("kIT")), NSOrderedSame);
    // Digit runs compare as numbers, so 10 comes after 9. Character by character, 1 would come
    // before 9.
    EXPECT_EQ(S("Kit 10")->compare(S("Kit 9"), NSNumericSearch), NSOrderedDescending);
    EXPECT_TRUE(S("Tarvokinelle")->isEqualToString("Tarvokinelle"_ns));
    EXPECT_FALSE(S("Tarvokinelle")->isEqualToString(nil));
    EXPECT_TRUE(S("abc")->isEqual(S("abc")));
    // Equal strings must have equal hashes, or hashed collections could not find one by the other.
    EXPECT_EQ(S("abc")->hash(), S("abc")->hash());
    EXPECT_TRUE(S("Pad 1")->hasPrefix("Pad"_ns));
    EXPECT_TRUE(S("kit.tkpl")->hasSuffix(".tkpl"_ns));
    // The umlaut is two bytes but one unit, so b is at 1. The literal is split because b is a hex
    // digit and would be read as part of the escape.
    EXPECT_EQ(S("\xC3\xA4" "b")->rangeOfString("b"_ns), NSMakeRange(1, 1));
    EXPECT_EQ(S("abc")->rangeOfString("x"_ns).location, static_cast<NSUInteger>(NSNotFound));
    // Searching backwards finds the last match, the x at 3, and not the X at 1 that a forward
    // search would meet first.
    EXPECT_EQ(S("aXbx")->rangeOfString("x"_ns, NSCaseInsensitiveSearch | NSBackwardsSearch), NSMakeRange(3, 1));
}

TEST_F(Strings, LengthsAndIndexesCountUtf16Units)
{
    NSString* s = S("\xC3\xA4\xF0\x9D\x84\x9E" "c"); // a-umlaut, G clef (a surrogate pair), c
    // One unit for the umlaut, two for the clef and one for c make 4, although the text takes 7
    // bytes.
    EXPECT_EQ(s->length(), 4u);
    EXPECT_EQ(s->characterAtIndex(0), 0xE4);
    // An index may land inside a pair, in which case one half is returned, here the leading
    // surrogate.
    EXPECT_EQ(s->characterAtIndex(1), 0xD834);
    EXPECT_EQ(s->substringFromIndex(3)->stdString(), "c");
    EXPECT_EQ(s->substringWithRange(NSMakeRange(1, 2))->stdString(), "\xF0\x9D\x84\x9E");
    // The last valid index is 3. A range may reach the end at 4 but not pass it: 3 + 2 = 5 raises
    // below.
    EXPECT_EQ(Raised([&] { s->characterAtIndex(4); }).first, "NSRangeException");
    EXPECT_EQ(Raised([&] { s->substringFromIndex(5); }).first, "NSRangeException");
    EXPECT_EQ(Raised([&] { s->substringWithRange(NSMakeRange(3, 2)); }).first, "NSRangeException");
    EXPECT_EQ(NSString::stringWithUTF8String("\xFF"), nil);
    EXPECT_EQ(Raised([] { NSString::stringWithString(nil); }).first, "NSInvalidArgumentException");
    // Bad bytes are replaced by U+FFFD here, whereas stringWithUTF8String above answers nil for
    // them.
    EXPECT_EQ(NSString::stringWithStdString("a\xFF")->stdString(), "a\xEF\xBF\xBD");
}

TEST_F(Strings, ReplacingARangeCountsUTF16UnitsAndRefusesARangePastTheEnd)
{
    NSString* name = "Kick 12"_ns;
    // The replacement may be longer than the range: two units go and three come in.
    EXPECT_EQ(name->stringByReplacingCharactersInRange(NSMakeRange(5, 2), "127"_ns)->stdString(), "Kick 127");
    EXPECT_EQ(name->stringByReplacingCharactersInRange(NSMakeRange(0, 0), "A "_ns)->stdString(), "A Kick 12");
    // An empty range at 7, the string's length, is allowed and appends. At 8 it raises, as checked
    // further down.
    EXPECT_EQ(name->stringByReplacingCharactersInRange(NSMakeRange(7, 0), "8"_ns)->stdString(), "Kick 128");
    EXPECT_EQ(name->stringByReplacingCharactersInRange(NSMakeRange(4, 3), ""_ns)->stdString(), "Kick");
    // nil acts as an empty replacement, so the range is just deleted.
    EXPECT_EQ(name->stringByReplacingCharactersInRange(NSMakeRange(4, 3), nil)->stdString(), "Kick");
    // A character outside the basic plane is two units.
    NSString* clef = NSString::stringWithUTF8String("a\xF0\x9D\x84\x9E" "b");
    EXPECT_EQ(clef->stringByReplacingCharactersInRange(NSMakeRange(1, 2), "-"_ns)->stdString(), "a-b");
    EXPECT_EQ(Raised([&] { name->stringByReplacingCharactersInRange(NSMakeRange(8, 0), "x"_ns); }).first,
              "NSRangeException");
    // The start is valid but 5 + 3 = 8 passes the length of 7, so the end of the range is checked
    // as well.
    EXPECT_EQ(Raised([&] { name->stringByReplacingCharactersInRange(NSMakeRange(5, 3), "x"_ns); }).first,
              "NSRangeException");
    // The receiver is unchanged after all the calls, since each one returned a new string.
    EXPECT_EQ(name->stdString(), "Kick 12");
}

TEST_F(Strings, MutableStringsEditAndCopyImmutably)
{
    NSMutableString* text = NSMutableString::stringWithString("Pad"_ns);
    text->appendString(" 1"_ns);
    text->appendFormat(": %@", "Kick"_ns);
    EXPECT_EQ(text->stdString(), "Pad 1: Kick");
    text->insertString("\xC3\xA4"_ns, 0);
    // Position 1 comes after the umlaut, which is one unit. As a byte offset it would cut the
    // character in half.
    text->insertString("-"_ns, 1);
    EXPECT_EQ(text->stdString(), "\xC3\xA4-Pad 1: Kick");
    // Removes the umlaut and the dash, leaving "Pad 1: Kick" for the next edit.
    text->deleteCharactersInRange(NSMakeRange(0, 2));
    text->replaceCharactersInRange(NSMakeRange(0, 3), "Part"_ns);
    EXPECT_EQ(text->stdString(), "Part 1: Kick");
    // The text has 12 units by now, and 10 + 5 = 15 goes past them.
    EXPECT_EQ(Raised([&] { text->deleteCharactersInRange(NSMakeRange(10, 5)); }).first, "NSRangeException");

    // Copying a mutable string gives a plain NSString with its own text, so the later setString
    // does not show in it. The caller owns the copy and releases it.
    id copy = text->copy();
    EXPECT_TRUE(copy->isMemberOfClass(NSString::classObject()));
    text->setString("changed"_ns);
    EXPECT_EQ(static_cast<NSString*>(copy)->stdString(), "Part 1: Kick");
    copy->release();
    id mutableCopy = "x"_ns->mutableCopy();
    EXPECT_TRUE(mutableCopy->isKindOf<NSMutableString>());
    mutableCopy->release();
}

TEST_F(Strings, SplittingJoiningAndCase)
{
    NSArray* parts = S("a,b,,c")->componentsSeparatedByString(","_ns);
    // The empty piece between the two commas is kept, so joining with another separator rebuilds
    // the same shape.
    EXPECT_EQ(parts->count(), 4u);
    EXPECT_EQ(parts->componentsJoinedByString("+"_ns)->stdString(), "a+b++c");
    EXPECT_EQ(S("Kit One")->uppercaseString()->stdString(), "KIT ONE");
    EXPECT_EQ(S("Kit One")->lowercaseString()->stdString(), "kit one");
    // Trims at the ends only: the space between x and y stays.
    EXPECT_EQ(S("  x y \n")->stringByTrimmingWhitespace()->stdString(), "x y");
    EXPECT_EQ(S("a.b.c")->stringByReplacingOccurrencesOfString("."_ns, "::"_ns)->stdString(), "a::b::c");
}

} // namespace

namespace {

using CharacterSets = Strings;

TEST_F(CharacterSets, ADigitsOnlyFieldFindsTheFirstCharacterOutsideItsSet)
{
    NSCharacterSet* digits = NSCharacterSet::decimalDigitCharacterSet();
    // Searching for the inverted set finds the first character that is not a digit. NSNotFound
    // then means that the text is all digits, and any other location points at the offending
    // character.
    NSCharacterSet* refused = digits->invertedSet();
    EXPECT_EQ(S("127")->rangeOfCharacterFromSet(refused).location, static_cast<NSUInteger>(NSNotFound));
    EXPECT_EQ(S("12a")->rangeOfCharacterFromSet(refused), NSMakeRange(2, 1));
    EXPECT_TRUE(digits->characterIsMember('7'));
    EXPECT_FALSE(digits->characterIsMember('a'));

    NSCharacterSet* own = NSCharacterSet::characterSetWithCharactersInString(S("ab\xF0\x9D\x84\x9E"));
    // Sets hold whole characters, so the clef is a member by its code point while half of its pair
    // is not.
    EXPECT_TRUE(own->longCharacterIsMember(0x1D11E));
    EXPECT_FALSE(own->characterIsMember(0xD834)) << "a surrogate pair is one character";
    // The range found covers both units of the pair, so it can be used to cut or replace the whole
    // character.
    EXPECT_EQ(S("x\xF0\x9D\x84\x9E")->rangeOfCharacterFromSet(own), NSMakeRange(1, 2));
    // The range is a start and a length: 26 characters from A end at Z, and [ is the next one
    // after it.
    EXPECT_TRUE(NSCharacterSet::characterSetWithRange(NSMakeRange('A', 26))->characterIsMember('Z'));
    EXPECT_FALSE(NSCharacterSet::characterSetWithRange(NSMakeRange('A', 26))->characterIsMember('['));
    EXPECT_TRUE(NSCharacterSet::whitespaceAndNewlineCharacterSet()->characterIsMember('\n'));
    // A line break belongs to the newline variant of the set alone.
    EXPECT_FALSE(NSCharacterSet::whitespaceCharacterSet()->characterIsMember('\n'));
}

} // namespace
