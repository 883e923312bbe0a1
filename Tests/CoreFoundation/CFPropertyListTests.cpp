// XML property lists: round trips of every type, bit-exact reals, the writer's output
// against a hand-written fixture, mutability options, and malformed or hostile input.
#include "CFTestSupport.h"
#include "CommaLocale.h"
#include "MiniXml.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

// Each test turns plist text into CF values through Parse, or CF values into plist text through
// Write, and then compares the two sides. EveryType and Wrap supply the input: one builds a value
// in memory, the other puts the standard header and plist element around a body. Parse and Write
// return an empty reference on failure and hand the error to the caller who asked for it, so a
// test can check the result and the reason separately. Values fetched from inside a parsed
// container are borrowed and stay usable while the reference returned by Parse is alive.
class CFPropertyList : public CFLeakCheckedTest {};

// The length comes from the string, not from a terminator, so a zero byte inside the text does not
// shorten what the parser is given.
CFRef<CFDataRef> DataOf(const std::string& text) {
    return CFRef<CFDataRef>(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text.data()),
                                         static_cast<CFIndex>(text.size())));
}

// CFData carries no terminator, so the string is built from pointer and length. The argument must
// not be null, which is why most callers assert the result of Write first.
std::string TextOf(CFDataRef data) {
    return std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)),
                       static_cast<std::size_t>(CFDataGetLength(data)));
}

// Returns an empty reference when the text is refused. A caller that passes error becomes the
// owner of the CFError. For the others it is released here, because the create call returns it
// with a reference that would otherwise leak.
CFRef<CFTypeRef> Parse(const std::string& xml, CFOptionFlags options = kCFPropertyListImmutable,
                       CFRef<CFErrorRef>* error = nullptr) {
    CFErrorRef raw = nullptr;
    // Starts as the binary format on purpose: the check below can then pass only if the reader
    // itself stored the XML format.
    CFPropertyListFormat format = kCFPropertyListBinaryFormat_v1_0;
    CFRef<CFTypeRef> value(
        CFPropertyListCreateWithData(nullptr, DataOf(xml).get(), options, &format, &raw));
    if (value) {
        EXPECT_EQ(format, kCFPropertyListXMLFormat_v1_0);
    }
    if (error)
        error->Reset(raw);
    else if (raw)
        CFRelease(raw);
    return value;
}

// Counterpart of Parse with the same ownership of the error: it moves to the caller's reference
// when one is given and is released otherwise. The zero is the options argument.
CFRef<CFDataRef> Write(CFTypeRef value, CFRef<CFErrorRef>* error = nullptr) {
    CFErrorRef raw = nullptr;
    CFRef<CFDataRef> data(
        CFPropertyListCreateData(nullptr, value, kCFPropertyListXMLFormat_v1_0, 0, &raw));
    if (error)
        error->Reset(raw);
    else if (raw)
        CFRelease(raw);
    return data;
}

// The body is inserted as it is, without escaping or checking, so the same helper serves valid
// lists and broken ones. Markup characters meant as text must already be written as entities.
std::string Wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

// Values that a careless number format loses. 0.30000000000000004 needs 17 significant digits,
// 5e-324 is the smallest positive double, 2.2250738585072014e-308 the smallest normal one, and the
// two DBL_MAX entries sit at the edge of overflow. The two zeros differ only in their sign bit.
// The last entry is a float widened to double, so its digits are not those of 0.1.
const double kReals[] = {0.1,
                         1.0 / 3.0,
                         -2.5,
                         5e-324,
                         2.2250738585072014e-308,
                         DBL_MAX,
                         -DBL_MAX,
                         1e21,
                         123456789.12345679,
                         0.30000000000000004,
                         -0.0,
                         0.0,
                         100.0,
                         static_cast<double>(0.1f)};

// A kit-like value holding every type once or more.
CFRef<CFMutableDictionaryRef> EveryType() {
    // Temporaries such as MakeInt64(110) give up their reference at the end of their statement, so
    // the entries added below live on the references that the containers hold.
    auto dict = MakeMutableDictionary();
    // Covers the characters that XML must escape, quotes, and UTF-8 sequences of four bytes and
    // two bytes.
    CFDictionarySetValue(dict.get(), CFSTR("kitName"),
                         CFSTR("Fat <Kit> & \"friends\" \xF0\x9F\xA5\x81 caf\xC3\xA9"));
    CFDictionarySetValue(dict.get(), CFSTR("empty"), CFSTR(""));
    CFDictionarySetValue(dict.get(), CFSTR("versionNumber"), MakeInt64(110).get());
    CFDictionarySetValue(dict.get(), CFSTR("smallest"),
                         MakeInt64(std::numeric_limits<SInt64>::min()).get());
    CFDictionarySetValue(dict.get(), CFSTR("largest"),
                         MakeInt64(std::numeric_limits<SInt64>::max()).get());
    CFDictionarySetValue(dict.get(), CFSTR("on"), kCFBooleanTrue);
    CFDictionarySetValue(dict.get(), CFSTR("off"), kCFBooleanFalse);
    std::vector<UInt8> bytes;
    // The product wraps at 256, so i = 7 gives 259 and stores 3. Because 37 is odd, no byte
    // repeats within the hundred. A hundred bytes are 33 groups of three and one left over, so the
    // base64 text ends in two padding signs.
    for (int i = 0; i < 100; ++i)
        bytes.push_back(static_cast<UInt8>(i * 37));
    CFRef<CFDataRef> data(CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size())));
    CFDictionarySetValue(dict.get(), CFSTR("blob"), data.get());
    // Zero bytes with a null pointer: the value must come back as empty data and not disappear
    // from the dictionary.
    CFRef<CFDataRef> noBytes(CFDataCreate(nullptr, nullptr, 0));
    CFDictionarySetValue(dict.get(), CFSTR("noBytes"), noBytes.get());
    auto reals = MakeMutableArray();
    for (double r : kReals)
        CFArrayAppendValue(reals.get(), MakeDouble(r).get());
    CFDictionarySetValue(dict.get(), CFSTR("reals"), reals.get());
    // 9.6 has no exact binary form, and the nearest float is about 9.60000038. Text that said just
    // 9.6 would read back as a different double, which the round-trip test would notice.
    float single = 9.6f;
    CFRef<CFNumberRef> floatNumber(CFNumberCreate(nullptr, kCFNumberFloat32Type, &single));
    CFDictionarySetValue(dict.get(), CFSTR("single"), floatNumber.get());
    // An empty string is used as a key here, and both container types also appear with nothing in
    // them.
    auto nested = MakeMutableDictionary();
    CFDictionarySetValue(nested.get(), CFSTR(""), MakeMutableArray().get());
    CFDictionarySetValue(nested.get(), CFSTR("inner"), MakeMutableDictionary().get());
    CFDictionarySetValue(dict.get(), CFSTR("Pad 1"), nested.get());
    return dict;
}

// CFEqual compares the whole tree first. The reals are then checked again one by one, because
// equality of numbers says nothing about the sign of zero or the stored number type.
TEST_F(CFPropertyList, EveryTypeRoundTripsAndRealsReadBackBitForBit) {
    auto original = EveryType();
    auto xml = Write(original.get());
    ASSERT_TRUE(xml);
    auto back = Parse(TextOf(xml.get()));
    ASSERT_TRUE(back) << TextOf(xml.get());
    EXPECT_TRUE(CFEqual(back.get(), original.get()));
    // A borrowed reference owned by the parsed dictionary, so it is neither wrapped in CFRef nor
    // released.
    auto reals = static_cast<CFArrayRef>(
        CFDictionaryGetValue(static_cast<CFDictionaryRef>(back.get()), CFSTR("reals")));
    ASSERT_EQ(CFArrayGetCount(reals), static_cast<CFIndex>(std::size(kReals)));
    for (std::size_t i = 0; i < std::size(kReals); ++i) {
        auto number =
            static_cast<CFNumberRef>(CFArrayGetValueAtIndex(reals, static_cast<CFIndex>(i)));
        EXPECT_EQ(CFNumberGetType(number), kCFNumberFloat64Type);
        // Starts at a value that is not in kReals. Starting at zero would let the 0.0 entry pass
        // even if nothing had been stored.
        double value = 1;
        ASSERT_TRUE(CFNumberGetValue(number, kCFNumberFloat64Type, &value));
        // Compares bytes, since == treats -0.0 and 0.0 as equal.
        EXPECT_EQ(std::memcmp(&value, &kReals[i], sizeof value), 0)
            << "real " << i << ": " << kReals[i];
    }
    // A Float32 number is written as a real and reads back as the same value in a Float64.
    auto single = static_cast<CFNumberRef>(
        CFDictionaryGetValue(static_cast<CFDictionaryRef>(back.get()), CFSTR("single")));
    double widened = 0;
    ASSERT_TRUE(CFNumberGetValue(single, kCFNumberFloat64Type, &widened));
    // The expected value is the widened float and not the double 9.6, so the writer has to give
    // enough digits to identify the widened value exactly.
    EXPECT_EQ(widened, static_cast<double>(9.6f));
    EXPECT_EQ(CFNumberGetType(single), kCFNumberFloat64Type);
    auto integer = static_cast<CFNumberRef>(
        CFDictionaryGetValue(static_cast<CFDictionaryRef>(back.get()), CFSTR("smallest")));
    // The smallest 64-bit integer has a magnitude one above the largest positive one. The reader
    // must take the sign into account when it checks the range, since the same digits without the
    // minus are refused in the malformed cases.
    EXPECT_EQ(CFNumberGetType(integer), kCFNumberSInt64Type);
}

// Checks the writer against text it did not produce. A round trip alone would also pass if writer
// and reader shared the same mistake.
TEST_F(CFPropertyList, WrittenXmlMatchesAHandWrittenFixture) {
    auto dict = MakeMutableDictionary();
    CFDictionarySetValue(dict.get(), CFSTR("kitName"), CFSTR("A&B <1>"));
    CFDictionarySetValue(dict.get(), CFSTR("globalVolume"), MakeDouble(0.75).get());
    CFDictionarySetValue(dict.get(), CFSTR("versionNumber"), MakeInt64(110).get());
    auto pads = MakeMutableArray();
    CFArrayAppendValue(pads.get(), kCFBooleanTrue);
    CFArrayAppendValue(pads.get(), kCFBooleanFalse);
    CFArrayAppendValue(pads.get(), MakeDouble(-0.0).get());
    CFArrayAppendValue(pads.get(), MakeInt64(-3).get());
    CFDictionarySetValue(dict.get(), CFSTR("pads"), pads.get());
    // Four bytes make one full base64 group and a partial one: 0, 1, 254 become AAH+ and 255
    // becomes /w==. The fixture therefore covers both special symbols and the padding.
    const UInt8 bytes[] = {0, 1, 254, 255};
    CFRef<CFDataRef> data(CFDataCreate(nullptr, bytes, 4));
    CFDictionarySetValue(dict.get(), CFSTR("state"), data.get());

    // Written by hand, keys in another order than inserted.
    const std::string fixture = Wrap(R"(<dict>
    <key>state</key>
    <data>AAH+/w==</data>
    <key>versionNumber</key>
    <integer>110</integer>
    <key>pads</key>
    <array>
        <true/>
        <false/>
        <real>-0.0</real>
        <integer>-3</integer>
    </array>
    <key>kitName</key>
    <string>A&amp;B &lt;1&gt;</string>
    <key>globalVolume</key>
    <real>0.75</real>
</dict>)");
    auto xml = Write(dict.get());
    ASSERT_TRUE(xml);
    const std::string written = TextOf(xml.get());
    // Both texts are parsed by MiniXml, not by the reader under test, and compared in canonical
    // form. The order in which the dictionary hands out its keys must not matter here, and the
    // fixture lists them differently from the insertions above.
    EXPECT_EQ(MiniXml::Canonical(MiniXml::Reader(written).Root()),
              MiniXml::Canonical(MiniXml::Reader(fixture).Root()))
        << written;
    // Matches just the start of the element, so -0 and -0.0 are both accepted.
    EXPECT_NE(written.find("<real>-0"), std::string::npos) << "negative zero keeps its sign";
    // And the reader takes the fixture to the same value.
    auto read = Parse(fixture);
    ASSERT_TRUE(read);
    EXPECT_TRUE(CFEqual(read.get(), dict.get()));
}

TEST_F(CFPropertyList, ReadsWhatOtherWritersProduce) {
    // Leading zeros are decimal, entities and CDATA decode, whitespace around numbers and
    // inside base64 is allowed, an empty key is a key, and a bare root value is read.
    auto value = Parse(Wrap(R"(<dict><key>a</key><integer> 010 </integer>
        <key></key><string>&#65;&#x1F941;<![CDATA[<raw>&]]>&apos;</string>
        <key>b</key><data>
            AAH+
            /w==
        </data><key>c</key><real>1e-400</real><key>d</key><real>+.5</real><key>e</key><true></true></dict>)"));
    ASSERT_TRUE(value);
    auto dict = static_cast<CFDictionaryRef>(value.get());
    // The results of CFNumberGetValue are not checked in this test. Instead each variable starts
    // at a value other than the expected one. If the leading zero were taken as octal, the result
    // would be 8.
    SInt64 ten = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(dict, CFSTR("a"))),
                     kCFNumberSInt64Type, &ten);
    EXPECT_EQ(ten, 10);
    // The references give the letter A and one four-byte character, the CDATA section keeps its
    // markup characters as plain text, and the last entity gives the apostrophe. All four pieces
    // must join into one string.
    EXPECT_EQ(Text(static_cast<CFStringRef>(CFDictionaryGetValue(dict, CFSTR("")))),
              "A\xF0\x9F\xA5\x81<raw>&'");
    // The first line of symbols gives three bytes and the padded one gives one, with the line
    // break and indentation between them skipped.
    EXPECT_EQ(CFDataGetLength(static_cast<CFDataRef>(CFDictionaryGetValue(dict, CFSTR("b")))), 4);
    double tiny = 1, half = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(dict, CFSTR("c"))),
                     kCFNumberFloat64Type, &tiny);
    CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(dict, CFSTR("d"))),
                     kCFNumberFloat64Type, &half);
    // 1e-400 lies below the smallest double and is accepted as zero. Overflow is treated
    // differently: 1e999 is among the refused inputs.
    EXPECT_EQ(tiny, 0.0);
    EXPECT_EQ(half, 0.5);
    // A pointer comparison is enough because the CF booleans are single shared objects. An element
    // with separate start and end tags and nothing between must give the same object as the short
    // form.
    EXPECT_EQ(CFDictionaryGetValue(dict, CFSTR("e")), kCFBooleanTrue);
    auto bare = Parse("<array><string>x</string></array>");
    ASSERT_TRUE(bare);
    EXPECT_EQ(CFArrayGetCount(static_cast<CFArrayRef>(bare.get())), 1);
}

TEST_F(CFPropertyList, MutabilityOptionsDecideWhatCanChange) {
    const std::string xml = Wrap("<dict><key>list</key><array><string>a</string></array></dict>");
    auto frozen = Parse(xml, kCFPropertyListImmutable);
    // The cast only satisfies the compiler. Whether the array may change is decided at run time by
    // the object, and here the append must leave the count at one.
    auto list = static_cast<CFMutableArrayRef>(const_cast<void*>(
        CFDictionaryGetValue(static_cast<CFDictionaryRef>(frozen.get()), CFSTR("list"))));
    CFArrayAppendValue(list, CFSTR("b"));
    EXPECT_EQ(CFArrayGetCount(list), 1);

    auto containers = Parse(xml, kCFPropertyListMutableContainers);
    list = static_cast<CFMutableArrayRef>(const_cast<void*>(
        CFDictionaryGetValue(static_cast<CFDictionaryRef>(containers.get()), CFSTR("list"))));
    CFArrayAppendValue(list, CFSTR("b"));
    EXPECT_EQ(CFArrayGetCount(list), 2);
    // With mutable containers the strings inside stay immutable, so the append to the leaf is
    // ignored while the array around it has just grown to two.
    auto leaf = static_cast<CFMutableStringRef>(const_cast<void*>(CFArrayGetValueAtIndex(list, 0)));
    CFStringAppend(leaf, CFSTR("!"));
    EXPECT_EQ(Text(leaf), "a");

    auto everything = Parse(xml, kCFPropertyListMutableContainersAndLeaves);
    list = static_cast<CFMutableArrayRef>(const_cast<void*>(
        CFDictionaryGetValue(static_cast<CFDictionaryRef>(everything.get()), CFSTR("list"))));
    // The leaves option makes the string mutable in place: the array still holds the same object,
    // and its text changes under it.
    leaf = static_cast<CFMutableStringRef>(const_cast<void*>(CFArrayGetValueAtIndex(list, 0)));
    CFStringAppend(leaf, CFSTR("!"));
    EXPECT_EQ(Text(leaf), "a!");
}

// One refused input. The name appears in failure messages, and the text is a std::string because
// it may hold a zero byte, at which a plain C string would end.
struct Hostile {
    const char* name;
    std::string xml;
};

TEST_F(CFPropertyList, MalformedAndHostileListsFailCleanly) {
    // Some cases sit right beside a valid form. 9223372036854775808 is one above the largest
    // signed 64-bit value. AAAAA is a full base64 group plus one symbol, whose six bits cannot
    // fill a byte. In the control character case the literal is split after \x01, since the
    // following b would otherwise be read as another hex digit. The byte \xE9 opens a three-byte
    // UTF-8 sequence that the next character does not continue.
    const Hostile cases[] = {
        {"empty input", ""},
        {"whitespace only", "   \n"},
        {"no root element", Wrap("")},
        {"unknown element", Wrap("<foo>1</foo>")},
        {"key outside a dict", Wrap("<array><key>a</key></array>")},
        {"key as the root value", Wrap("<key>a</key>")},
        {"dict value without key", Wrap("<dict><string>v</string></dict>")},
        {"dict key without value", Wrap("<dict><key>a</key></dict>")},
        {"two keys in a row", Wrap("<dict><key>a</key><key>b</key><string>v</string></dict>")},
        {"two root values", Wrap("<string>a</string><string>b</string>")},
        {"mismatched end tag", Wrap("<array></dict>")},
        {"unclosed array", "<plist><array><string>a</string>"},
        {"text between elements", Wrap("<array>junk<true/></array>")},
        {"element inside a string", Wrap("<string>a<b/>c</string>")},
        {"real nan", Wrap("<real>nan</real>")},
        {"real inf", Wrap("<real>inf</real>")},
        {"real -infinity", Wrap("<real>-infinity</real>")},
        {"real overflowing", Wrap("<real>1e999</real>")},
        {"real with a comma", Wrap("<real>1,5</real>")},
        {"real empty", Wrap("<real></real>")},
        {"real hex", Wrap("<real>0x1p3</real>")},
        {"integer with a fraction", Wrap("<integer>1.5</integer>")},
        {"integer past 64 bits", Wrap("<integer>9223372036854775808</integer>")},
        {"integer hex", Wrap("<integer>0x10</integer>")},
        {"integer words", Wrap("<integer>abc</integer>")},
        {"integer double sign", Wrap("<integer>+-1</integer>")},
        {"data not base64", Wrap("<data>!!!!</data>")},
        {"data dangling symbol", Wrap("<data>AAAAA</data>")},
        {"data padding inside", Wrap("<data>AA==AAAA</data>")},
        {"true with content", Wrap("<true>yes</true>")},
        {"date", Wrap("<date>2026-01-01T00:00:00Z</date>")},
        {"plist inside plist", Wrap("<plist><true/></plist>")},
        {"unknown entity", Wrap("<string>&nbsp;</string>")},
        {"reference to NUL", Wrap("<string>&#0;</string>")},
        {"reference to a surrogate", Wrap("<string>&#xD800;</string>")},
        {"unterminated reference", Wrap("<string>&amp</string>")},
        {"raw control character", Wrap("<string>a\x01"
                                       "b</string>")},
        {"NUL byte", Wrap(std::string("<string>a\0b</string>", 18))},
        {"not UTF-8", Wrap("<string>caf\xE9</string>")},
        {"unterminated comment", "<plist><!-- <true/></plist>"},
        {"internal DTD subset",
         "<!DOCTYPE plist [<!ENTITY a \"b\">]><plist><string>&a;</string></plist>"},
        {"content after the list", Wrap("<true/>") + "<false/>"},
        {"binary list", "bplist00\x01\x02\x03"},
        {"unquoted attribute", "<plist version=1.0><true/></plist>"},
    };
    for (const Hostile& c : cases) {
        // Declared inside the loop so that an error left by the previous case cannot satisfy the
        // checks for this one.
        CFRef<CFErrorRef> error;
        auto value = Parse(c.xml, kCFPropertyListImmutable, &error);
        EXPECT_FALSE(value) << c.name;
        // An assertion and not an expectation, because the lines below use the error without
        // checking it again.
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(CFErrorGetDomain(error.get()), kCFErrorDomainCocoa) << c.name;
        EXPECT_TRUE(CFErrorGetCode(error.get()) == kCFPropertyListReadCorruptError ||
                    CFErrorGetCode(error.get()) == kCFPropertyListReadUnknownVersionError)
            << c.name;
        CFRef<CFStringRef> description(CFErrorCopyDescription(error.get()));
        EXPECT_FALSE(Text(description.get()).empty()) << c.name;
    }
    // Null data is refused with a null result, and both output arguments may be null as well.
    EXPECT_EQ(CFPropertyListCreateWithData(nullptr, nullptr, 0, nullptr, nullptr), nullptr);
}

TEST_F(CFPropertyList, EveryTruncationOfAValidListFails) {
    auto xml = Write(EveryType().get());
    const std::string text = TextOf(xml.get());
    // Finds the closing tag of the list. It is eight characters long, so end + 8 is the first
    // length that holds the complete list.
    const std::size_t end = text.rfind("</plist>");
    ASSERT_NE(end, std::string::npos);
    // Stops one short of the complete list, so the longest cut lacks just the final angle bracket.
    // Longer cuts would drop no more than trailing whitespace and could be valid. The first cut is
    // the empty text.
    for (std::size_t length = 0; length < end + 8; ++length)
        EXPECT_FALSE(Parse(text.substr(0, length))) << "cut at " << length;
}

TEST_F(CFPropertyList, NestingIsLimitedWithoutRecursion) {
    auto nested = [](std::size_t depth) {
        std::string xml = "<plist>";
        for (std::size_t i = 0; i < depth; ++i)
            xml += "<array>";
        for (std::size_t i = 0; i < depth; ++i)
            xml += "</array>";
        return xml + "</plist>";
    };
    // The limit is inclusive: exactly the maximum number of arrays is read, and one more is
    // refused. The plist element around them does not count as a level.
    EXPECT_TRUE(Parse(nested(static_cast<std::size_t>(kCFPropertyListMaxDepth))));
    EXPECT_FALSE(Parse(nested(static_cast<std::size_t>(kCFPropertyListMaxDepth) + 1)));
    CFRef<CFErrorRef> error;
    // At this depth a parser that called itself for each element could exhaust the stack. The word
    // searched for in the description shows that the depth limit gave the refusal, not some other
    // error.
    EXPECT_FALSE(Parse(nested(100000), kCFPropertyListImmutable, &error));
    EXPECT_NE(Text(CFRef<CFStringRef>(CFErrorCopyDescription(error.get())).get()).find("nested"),
              std::string::npos);
    // Unclosed, and dicts too.
    std::string open = "<plist>";
    // No level is ever closed, so the nesting has to be stopped on the way in and not when end
    // tags are matched.
    for (int i = 0; i < 100000; ++i)
        open += "<dict><key>k</key>";
    EXPECT_FALSE(Parse(open));
}

TEST_F(CFPropertyList, OversizedInputIsRefusedUnread) {
    // More than five million characters in a well-formed list, so size is the one reason to refuse
    // it. The word checked in the description confirms that reason.
    std::string big = Wrap("<string>" + std::string(5 * 1024 * 1024, 'x') + "</string>");
    CFRef<CFErrorRef> error;
    EXPECT_FALSE(Parse(big, kCFPropertyListImmutable, &error));
    EXPECT_NE(Text(CFRef<CFStringRef>(CFErrorCopyDescription(error.get())).get()).find("larger"),
              std::string::npos);
    // Just under the limit still reads.
    std::string fits =
        Wrap("<string>" + std::string(kCFPropertyListMaxBytes - 400, 'x') + "</string>");
    // The 400 bytes held back leave room for the header, the plist element and the string tags, so
    // the whole text stays within the limit.
    EXPECT_TRUE(Parse(fits));
}

TEST_F(CFPropertyList, BinaryJunkNeverParses) {
    // A fixed start value makes the sequence the same on each run, so the round number in a
    // failure message is enough to reproduce it.
    UInt32 state = 12345;
    for (int round = 0; round < 2000; ++round) {
        std::string junk;
        // Lengths go from 1 to 300 and then start over: round 299 gives 300 and round 300 gives 1
        // again.
        const std::size_t length = 1 + round % 300;
        for (std::size_t i = 0; i < length; ++i) {
            // Unsigned arithmetic wraps at 32 bits, as this kind of generator needs. The top byte
            // is used because the low bits of such a sequence repeat after short periods.
            state = state * 1664525u + 1013904223u;
            junk += static_cast<char>(state >> 24);
        }
        if (round % 2)
            junk = "<plist><array>" + junk; // junk behind a plausible start
        EXPECT_FALSE(Parse(junk)) << "round " << round;
    }
}

TEST_F(CFPropertyList, WriterRefusesWhatIsNotAPropertyList) {
    auto dict = MakeMutableDictionary();
    // Property list dictionaries take string keys only. The value here is a plain string, so the
    // key is the reason for the refusal.
    CFDictionarySetValue(dict.get(), MakeInt64(1).get(), CFSTR("number key"));
    auto withNaN = MakeMutableArray();
    CFArrayAppendValue(withNaN.get(), MakeDouble(std::nan("")).get());
    auto withInf = MakeMutableArray();
    CFArrayAppendValue(withInf.get(), MakeDouble(std::numeric_limits<double>::infinity()).get());
    auto withControl = MakeMutableArray();
    // XML 1.0 has no way to express this control character, not even as a numeric reference, so
    // the writer has to fail and not emit text that no reader would take.
    CFArrayAppendValue(withControl.get(), MakeString("bell\x07").get());
    // A genuine CF object, but of a type that property lists do not have.
    CFRef<CFNumberFormatterRef> formatter(
        CFNumberFormatterCreate(nullptr, nullptr, kCFNumberFormatterDecimalStyle));
    auto withFormatter = MakeMutableArray();
    CFArrayAppendValue(withFormatter.get(), formatter.get());
    auto deep = MakeMutableArray();
    // Starts from one array and wraps it once per step, which ends one level above the limit. This
    // matches the first depth that the reader refuses. The assignment lets go of the inner array,
    // which the new outer one keeps alive.
    for (CFIndex i = 0; i < kCFPropertyListMaxDepth; ++i) {
        auto outer = MakeMutableArray();
        CFArrayAppendValue(outer.get(), deep.get());
        deep = outer;
    }
    // A container holding itself is refused by the depth limit instead of looping.
    auto cycle = MakeMutableArray();
    CFArrayAppendValue(cycle.get(), cycle.get());
    for (CFTypeRef bad :
         {static_cast<CFTypeRef>(dict.get()), static_cast<CFTypeRef>(withNaN.get()),
          static_cast<CFTypeRef>(withInf.get()), static_cast<CFTypeRef>(withControl.get()),
          static_cast<CFTypeRef>(withFormatter.get()), static_cast<CFTypeRef>(deep.get()),
          static_cast<CFTypeRef>(cycle.get()), static_cast<CFTypeRef>(nullptr)}) {
        // A fresh error for each value. The null entry must report one too, and
        // CFPropertyListIsValid must agree with the writer on all of them.
        CFRef<CFErrorRef> error;
        EXPECT_FALSE(Write(bad, &error));
        EXPECT_TRUE(error);
        EXPECT_FALSE(CFPropertyListIsValid(bad, kCFPropertyListXMLFormat_v1_0));
    }
    CFArrayRemoveAllValues(cycle.get()); // break the cycle so the array is freed
    // Writing the binary format is refused even for a valid value, and a null error argument is
    // accepted.
    EXPECT_FALSE(CFPropertyListCreateData(nullptr, CFSTR("x"), kCFPropertyListBinaryFormat_v1_0, 0,
                                          nullptr));
    EXPECT_TRUE(CFPropertyListIsValid(EveryType().get(), kCFPropertyListXMLFormat_v1_0));
}

TEST_F(CFPropertyList, CommaDecimalLocaleChangesNothing) {
    // Written before the comma locale is set up, so this text is the reference for the comparison
    // below. Both texts come from separate but identical EveryType values.
    auto xmlInC = Write(EveryType().get());
    CommaLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << "no comma-decimal locale available on this machine";
    auto original = EveryType();
    auto xml = Write(original.get());
    ASSERT_TRUE(xml);
    EXPECT_EQ(TextOf(xml.get()), TextOf(xmlInC.get()));
    auto back = Parse(TextOf(xml.get()));
    ASSERT_TRUE(back);
    EXPECT_TRUE(CFEqual(back.get(), original.get()));
    // Number parsing that follows the locale would stop at the point and give 0. The value below
    // also starts at 0, so a failed read cannot pass for 0.5.
    auto half = Parse(Wrap("<real>0.5</real>"));
    double value = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(half.get()), kCFNumberFloat64Type, &value);
    EXPECT_EQ(value, 0.5);
}

// Every input kept with the fuzz target (its seeds and any input that once failed) is
// replayed here with the same checks the fuzz target makes.
TEST_F(CFPropertyList, FuzzCorpusInputsRoundTrip) {
    const std::filesystem::path folder =
        std::filesystem::path(TK_SOURCE_DIR) / "Tests/Fuzz/corpus/plist_fuzz";
    // Checked first because the directory iterator throws when the folder does not exist.
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int parsed = 0, files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        // Binary mode keeps line endings and other bytes unchanged on platforms that translate
        // text files. An empty file gives an empty string, which Parse refuses.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        auto value = Parse(bytes.str());
        // A refused input is no failure, since the folder may hold malformed files. It has merely
        // been shown not to crash the parser.
        if (!value)
            continue;
        ++parsed;
        auto written = Write(value.get());
        ASSERT_TRUE(written) << entry.path();
        auto again = Parse(TextOf(written.get()));
        ASSERT_TRUE(again) << entry.path();
        EXPECT_TRUE(CFEqual(value.get(), again.get())) << entry.path();
        // Writing the reread value must give the same bytes as the first writing, so the output is
        // stable after one pass even where the original file was formatted differently.
        EXPECT_EQ(TextOf(Write(again.get()).get()), TextOf(written.get())) << entry.path();
    }
    // Without these minimum counts an empty folder, or a parser that refused everything, would
    // pass.
    EXPECT_GE(files, 5);
    EXPECT_GE(parsed, 4) << "the valid seed lists parse";
}

} // namespace
