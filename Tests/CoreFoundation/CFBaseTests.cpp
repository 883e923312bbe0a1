// Reference counting, the create/copy rule, and the value types: strings, numbers,
// booleans, data, arrays, dictionaries, descriptions and notices.
#include "CFTestSupport.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The fixture adds nothing to CFLeakCheckedTest and only groups the tests. They own what they
// create through CFRef and the Make helpers, and call CFRelease by hand only where counting or
// shared constants are the subject.
class CFBase : public CFLeakCheckedTest {};

TEST_F(CFBase, RetainAndReleaseCountAndFreeTheObject) {
    // A baseline, because objects made elsewhere may already be alive; the later checks look only
    // at the difference from it.
    const CFIndex before = CFPlatformLiveObjectCount();
    CFStringRef str = CFStringCreateWithCString(nullptr, "kit", kCFStringEncodingUTF8);
    ASSERT_NE(str, nullptr);
    EXPECT_EQ(CFPlatformLiveObjectCount(), before + 1);
    EXPECT_EQ(CFGetRetainCount(str), 1);
    // CFRetain hands back its argument, so the count goes from 1 to 2 without a second pointer to
    // keep track of.
    EXPECT_EQ(CFRetain(str), str);
    EXPECT_EQ(CFGetRetainCount(str), 2);
    CFRelease(str);
    EXPECT_EQ(CFGetRetainCount(str), 1);
    // This gives up the last reference, so str must not be used after it; only the live count can
    // show that the object is gone.
    CFRelease(str);
    EXPECT_EQ(CFPlatformLiveObjectCount(), before);
    // Null is tolerated everywhere.
    EXPECT_EQ(CFRetain(nullptr), nullptr);
    CFRelease(nullptr);
    EXPECT_EQ(CFGetTypeID(nullptr), 0u);
    // Two nulls do not count as equal, although the pointers are the same.
    EXPECT_FALSE(CFEqual(nullptr, nullptr));
}

TEST_F(CFBase, ConstantStringsAreInternedAndOutliveReleases) {
    // Taken before the literal is first used in this test, so that a count raised by making the
    // constant would show up below.
    const CFIndex before = CFPlatformLiveObjectCount();
    CFStringRef a = CFSTR("Pad 1");
    CFStringRef b = CFSTR("Pad 1");
    // This compares pointers, not text: both uses of the literal must yield one object.
    EXPECT_EQ(a, b);
    EXPECT_EQ(CFPlatformLiveObjectCount(), before)
        << "constant strings are not counted as live objects";
    // Nothing was retained here, so an ordinary string with a count of 1 would be gone after the
    // first release. Since a and b are the same object, reading through b afterwards shows that
    // the constant survived.
    for (int i = 0; i < 5; ++i)
        CFRelease(a);
    EXPECT_EQ(Text(b), "Pad 1");
    EXPECT_EQ(CFStringGetLength(b), 5);
}

TEST_F(CFBase, TypeIdentifiersTellTypesApart) {
    auto str = MakeString("x");
    auto num = MakeInt64(1);
    auto array = MakeMutableArray();
    auto dict = MakeMutableDictionary();
    // Null bytes are accepted together with length 0 and give an empty data object, not a null
    // reference.
    CFRef<CFDataRef> data(CFDataCreate(nullptr, nullptr, 0));
    EXPECT_EQ(CFGetTypeID(str.get()), CFStringGetTypeID());
    EXPECT_EQ(CFGetTypeID(num.get()), CFNumberGetTypeID());
    EXPECT_EQ(CFGetTypeID(kCFBooleanTrue), CFBooleanGetTypeID());
    EXPECT_EQ(CFGetTypeID(array.get()), CFArrayGetTypeID());
    EXPECT_EQ(CFGetTypeID(dict.get()), CFDictionaryGetTypeID());
    EXPECT_EQ(CFGetTypeID(data.get()), CFDataGetTypeID());
    std::vector<CFTypeID> ids{
        CFStringGetTypeID(), CFNumberGetTypeID(),         CFBooleanGetTypeID(),
        CFArrayGetTypeID(),  CFDictionaryGetTypeID(),     CFDataGetTypeID(),
        CFURLGetTypeID(),    CFBundleGetTypeID(),         CFRunLoopGetTypeID(),
        CFErrorGetTypeID(),  CFNumberFormatterGetTypeID()};
    // Starting j at i + 1 compares each pair once and never an id with itself: 11 ids give 55
    // pairs.
    for (std::size_t i = 0; i < ids.size(); ++i)
        for (std::size_t j = i + 1; j < ids.size(); ++j)
            EXPECT_NE(ids[i], ids[j]);
    // A reference of the wrong type gets a neutral answer.
    EXPECT_EQ(CFStringGetLength(reinterpret_cast<CFStringRef>(num.get())), 0);
    EXPECT_EQ(CFArrayGetCount(reinterpret_cast<CFArrayRef>(dict.get())), 0);
    // The number holds 1, yet it does not equal true: a boolean and a number differ by type before
    // any value is looked at.
    EXPECT_FALSE(CFEqual(kCFBooleanTrue, num.get()));
}

TEST_F(CFBase, ContainersRetainWhatTheyHoldAndReleaseItOnRemoval) {
    auto value = MakeString("Bass Drum");
    auto array = MakeMutableArray();
    CFArrayAppendValue(array.get(), value.get());
    // One reference belongs to the local CFRef and one to the array; appending does not take over
    // the caller's reference.
    EXPECT_EQ(CFGetRetainCount(value.get()), 2);
    CFArrayRemoveValueAtIndex(array.get(), 0);
    EXPECT_EQ(CFGetRetainCount(value.get()), 1);

    auto dict = MakeMutableDictionary();
    auto key = MakeString("name");
    CFDictionarySetValue(dict.get(), key.get(), value.get());
    EXPECT_EQ(CFGetRetainCount(value.get()), 2);
    EXPECT_EQ(CFGetRetainCount(key.get()), 2);
    CFDictionarySetValue(dict.get(), key.get(), kCFBooleanTrue); // replaces: old value released
    EXPECT_EQ(CFGetRetainCount(value.get()), 1);
    // Dropping the only reference frees the dictionary, which in turn releases the key it still
    // held. The value was already let go when it was replaced above.
    dict.Reset();
    EXPECT_EQ(CFGetRetainCount(key.get()), 1);

    // Null callbacks hold unretained references.
    CFRef<CFMutableArrayRef> weak(CFArrayCreateMutable(nullptr, 0, nullptr));
    // Such an array does not keep its elements alive, so value has to outlive every read through
    // it. It does here because it is declared earlier and therefore destroyed later.
    CFArrayAppendValue(weak.get(), value.get());
    EXPECT_EQ(CFGetRetainCount(value.get()), 1);
    EXPECT_EQ(CFArrayGetValueAtIndex(weak.get(), 0), value.get());
}

TEST_F(CFBase, CopiesOfMutableContainersAreIndependentSnapshots) {
    auto array = MakeMutableArray();
    CFArrayAppendValue(array.get(), kCFBooleanTrue);
    CFRef<CFArrayRef> copy(CFArrayCreateCopy(nullptr, array.get()));
    CFArrayAppendValue(array.get(), kCFBooleanFalse);
    // The original has two elements by now, while the copy keeps the one it had when it was made.
    EXPECT_EQ(CFArrayGetCount(copy.get()), 1);
    // An immutable copy is immutable: appending does nothing.
    CFArrayAppendValue(const_cast<CFMutableArrayRef>(copy.get()), kCFBooleanFalse);
    EXPECT_EQ(CFArrayGetCount(copy.get()), 1);
    // Copying an immutable object may hand back the same object, retained.
    CFRef<CFArrayRef> again(CFArrayCreateCopy(nullptr, copy.get()));
    // Compares by value, so the check holds whether the copy is the same object or a new one.
    EXPECT_TRUE(CFEqual(again.get(), copy.get()));

    auto str = CFRef<CFMutableStringRef>(CFStringCreateMutable(nullptr, 0));
    CFStringAppendCString(str.get(), "Kit", kCFStringEncodingUTF8);
    CFRef<CFStringRef> frozen(CFStringCreateCopy(nullptr, str.get()));
    CFStringAppendCString(str.get(), " 2", kCFStringEncodingUTF8);
    EXPECT_EQ(Text(frozen.get()), "Kit");
    EXPECT_EQ(Text(str.get()), "Kit 2");
}

TEST_F(CFBase, StringLengthsCountUtf16Units) {
    // A string as UTF-8 bytes and the number of UTF-16 units it must report, which is neither its
    // byte count nor always its character count.
    struct Case {
        const char* utf8;
        CFIndex length;
    };
    // For example, é takes two bytes but one unit, so the third row is 5 bytes and 3 units; the
    // euro sign is 3 bytes and 1 unit; the drum is 4 bytes and 2 units, which makes 4 with the
    // letters around it. The last literal is split before "b" because b is a hex digit and would
    // otherwise be read as part of the \x81 escape.
    for (Case c :
         {Case{"", 0}, Case{"Tom", 3}, Case{"\xC3\xA9t\xC3\xA9", 3}, Case{"\xE2\x82\xAC", 1},
          Case{"a\xF0\x9F\xA5\x81"
               "b",
               4}}) {
        auto str = MakeString(c.utf8);
        ASSERT_TRUE(str) << c.utf8;
        EXPECT_EQ(CFStringGetLength(str.get()), c.length) << c.utf8;
    }
    // The drum emoji is one surrogate pair: a substring that takes it whole keeps it.
    auto str = MakeString("a\xF0\x9F\xA5\x81"
                          "b");
    // In units, "a" is at 0, the drum at 1 and 2, and "b" at 3. The range is a location and a
    // length, so (1, 2) covers both halves of the pair.
    CFRef<CFStringRef> drum(CFStringCreateWithSubstring(nullptr, str.get(), CFRangeMake(1, 2)));
    EXPECT_EQ(Text(drum.get()), "\xF0\x9F\xA5\x81");
    CFRef<CFStringRef> tail(CFStringCreateWithSubstring(nullptr, str.get(), CFRangeMake(3, 1)));
    EXPECT_EQ(Text(tail.get()), "b");
    // The string has 4 units and this range would end at 5. A range that does not fit gives null
    // and is not cut down to what is there; the same goes for a negative location.
    EXPECT_EQ(CFStringCreateWithSubstring(nullptr, str.get(), CFRangeMake(3, 2)), nullptr);
    EXPECT_EQ(CFStringCreateWithSubstring(nullptr, str.get(), CFRangeMake(-1, 1)), nullptr);
}

TEST_F(CFBase, StringCreationChecksTheEncoding) {
    // In order: a byte that never occurs in UTF-8, a lead byte with nothing after it, an overlong
    // form of NUL, an encoded surrogate, a code point above U+10FFFF, and a three-byte character
    // cut short after valid text. One bad sequence rejects the whole string.
    for (const char* bad :
         {"\xFF", "\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "ab\xE2\x82"})
        EXPECT_EQ(CFStringCreateWithCString(nullptr, bad, kCFStringEncodingUTF8), nullptr) << bad;
    // The lone byte E9 would be invalid as UTF-8, but in Latin-1 it is é, which comes back as the
    // two bytes C3 A9.
    CFRef<CFStringRef> latin(
        CFStringCreateWithCString(nullptr, "caf\xE9", kCFStringEncodingISOLatin1));
    EXPECT_EQ(Text(latin.get()), "caf\xC3\xA9");
    // The first three bytes are the UTF-8 byte order mark. With the last argument true it is
    // dropped, so six bytes become the three characters "kit".
    const UInt8 bytes[] = {0xEF, 0xBB, 0xBF, 'k', 'i', 't'};
    CFRef<CFStringRef> external(
        CFStringCreateWithBytes(nullptr, bytes, 6, kCFStringEncodingUTF8, true));
    EXPECT_EQ(Text(external.get()), "kit");
    // Null bytes with a length above 0 are refused, as are a null C string and an encoding number
    // the library does not know.
    EXPECT_EQ(CFStringCreateWithBytes(nullptr, nullptr, 3, kCFStringEncodingUTF8, false), nullptr);
    EXPECT_EQ(CFStringCreateWithCString(nullptr, nullptr, kCFStringEncodingUTF8), nullptr);
    EXPECT_EQ(CFStringCreateWithCString(nullptr, "x", 0x12345), nullptr);
}

TEST_F(CFBase, GetCStringCopiesWholeCharactersAndReportsTruncation) {
    auto str = MakeString("a\xC3\xA9"
                          "b"); // 4 bytes of UTF-8
    char buffer[8];
    // The capacity includes the terminator: 4 bytes of text and a zero make 5 the smallest size
    // that succeeds.
    EXPECT_TRUE(CFStringGetCString(str.get(), buffer, 5, kCFStringEncodingUTF8));
    EXPECT_STREQ(buffer, "a\xC3\xA9"
                         "b");
    // Overwrites the result of the call above, so that the "a" and its terminator found next can
    // only come from the truncated copy.
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_FALSE(CFStringGetCString(str.get(), buffer, 3,
                                    kCFStringEncodingUTF8)); // room for "a" and half of é
    EXPECT_STREQ(buffer, "a");
    // There is room enough, but é has no ASCII form, so the conversion fails instead of dropping
    // or replacing the character.
    EXPECT_FALSE(CFStringGetCString(str.get(), buffer, 8, kCFStringEncodingASCII));
    EXPECT_TRUE(CFStringGetCString(str.get(), buffer, 8, kCFStringEncodingISOLatin1));
    EXPECT_STREQ(buffer, "a\xE9"
                         "b");
    // With capacity 0 there is no room even for a terminator, so the call can only fail.
    EXPECT_FALSE(CFStringGetCString(str.get(), buffer, 0, kCFStringEncodingUTF8));
    // The buffer held the Latin-1 text before; after the failed call on a null string it must read
    // as empty, not as that stale text.
    EXPECT_FALSE(CFStringGetCString(nullptr, buffer, 8, kCFStringEncodingUTF8));
    EXPECT_STREQ(buffer, "");
    // This pointer is into the string's own storage and is not the caller's to free. A null
    // answer, as for ASCII below, means that no direct pointer is to be had, so callers need
    // CFStringGetCString to fall back on.
    EXPECT_STREQ(CFStringGetCStringPtr(str.get(), kCFStringEncodingUTF8), "a\xC3\xA9"
                                                                          "b");
    EXPECT_EQ(CFStringGetCStringPtr(str.get(), kCFStringEncodingASCII), nullptr);
}

TEST_F(CFBase, StringComparisonAndNumbersInText) {
    struct Case {
        const char* a;
        const char* b;
        CFOptionFlags options;
        CFComparisonResult expected;
    };
    // Without options the units are compared one by one: "K" sorts before "k", and "pad10" before
    // "pad9" because 1 is less than 9. With the numeric option runs of digits compare as numbers,
    // so 10 is greater than 9 and 007 equals 7. A string that is a prefix of the other sorts
    // first.
    for (Case c :
         {Case{"kit", "kit", 0, kCFCompareEqualTo}, Case{"Kit", "kit", 0, kCFCompareLessThan},
          Case{"Kit", "kIT", kCFCompareCaseInsensitive, kCFCompareEqualTo},
          Case{"pad10", "pad9", 0, kCFCompareLessThan},
          Case{"pad10", "pad9", kCFCompareNumerically, kCFCompareGreaterThan},
          Case{"pad007", "pad7", kCFCompareNumerically, kCFCompareEqualTo},
          Case{"ab", "abc", 0, kCFCompareLessThan}}) {
        auto a = MakeString(c.a), b = MakeString(c.b);
        EXPECT_EQ(CFStringCompare(a.get(), b.get(), c.options), c.expected) << c.a << " vs " << c.b;
    }
    // Leading spaces are skipped and reading stops at the first character that does not belong to
    // the number. The temporary string lives until the end of the full expression, so passing its
    // get() is sound.
    EXPECT_EQ(CFStringGetIntValue(MakeString("  -42 dB").get()), -42);
    // A number too large for 32 bits is held at the largest SInt32 and does not wrap around.
    EXPECT_EQ(CFStringGetIntValue(MakeString("99999999999").get()), 2147483647);
    // Text that does not start with a number gives 0, so a caller cannot tell it from a real "0".
    EXPECT_EQ(CFStringGetIntValue(MakeString("x1").get()), 0);
    EXPECT_DOUBLE_EQ(CFStringGetDoubleValue(MakeString(" 9.6Hz").get()), 9.6);
    EXPECT_DOUBLE_EQ(CFStringGetDoubleValue(MakeString("-1e3").get()), -1000.0);
    EXPECT_EQ(CFStringGetDoubleValue(MakeString("Hz").get()), 0.0);
    EXPECT_TRUE(CFStringHasPrefix(MakeString("TarvokinelleKits").get(), CFSTR("Tarvo")));
    EXPECT_TRUE(CFStringHasSuffix(MakeString("kit.tkpl").get(), CFSTR(".tkpl")));
    EXPECT_FALSE(CFStringHasSuffix(MakeString("kit.tkpl").get(), CFSTR(".tkpp")));
}

TEST_F(CFBase, MutableStringsAppendAndImmutableOnesRefuse) {
    // The 0 is the maximum length and means no limit, so the string may grow beyond the three
    // characters it starts with.
    CFRef<CFMutableStringRef> str(CFStringCreateMutableCopy(nullptr, 0, CFSTR("Pad")));
    CFStringAppend(str.get(), CFSTR(" "));
    CFStringAppendFormat(str.get(), nullptr, CFSTR("%d"), 3);
    // Source and destination are the same object here: the append must take the 5 units "Pad 3" as
    // they were before the string grew, which gives exactly 10.
    CFStringAppend(str.get(), str.get());
    EXPECT_EQ(Text(str.get()), "Pad 3Pad 3");
    EXPECT_EQ(CFStringGetLength(str.get()), 10);
    auto fixed = MakeString("fixed");
    // The cast only satisfies the compiler. The object itself is still immutable, and the append
    // leaves it unchanged.
    CFStringAppend(const_cast<CFMutableStringRef>(fixed.get()), CFSTR("!"));
    EXPECT_EQ(Text(fixed.get()), "fixed");
    const void* parts[] = {CFSTR("a"), CFSTR("b"), CFSTR("c")};
    CFRef<CFArrayRef> array(CFArrayCreate(nullptr, parts, 3, &kCFTypeArrayCallBacks));
    // The separator goes between the parts and not after the last: three parts, two separators.
    CFRef<CFStringRef> joined(CFStringCreateByCombiningStrings(nullptr, array.get(), CFSTR(", ")));
    EXPECT_EQ(Text(joined.get()), "a, b, c");
}

// Each row: a number as created, the type asked for, whether the conversion is exact,
// and the value that must be stored all the same.
struct Conversion {
    const char* name;
    // Chooses which of the two source fields counts: Create reads createdInteger for the integer
    // types and createdValue for the others.
    CFNumberType createdAs;
    double createdValue; // integers below 2^53 are exact here; larger ones use createdInteger
    SInt64 createdInteger;
    CFNumberType askedAs;
    // What CFNumberGetValue must return; false means that the value was changed on the way, not
    // that nothing was stored.
    bool exact;
    // Held as a double for every type. The largest SInt64 has no exact double and rounds to 2^63,
    // but Stored rounds the same way, so both sides still match.
    double storedValue;
};

// Makes the number in the storage type the row names. An integer type without its own case would
// fall to the default and be built from createdValue, which is 0 in the integer rows.
CFRef<CFNumberRef> Create(const Conversion& c) {
    switch (c.createdAs) {
    case kCFNumberSInt64Type:
        return MakeInt64(c.createdInteger);
    case kCFNumberSInt32Type: {
        auto v = static_cast<SInt32>(c.createdInteger);
        return CFRef<CFNumberRef>(CFNumberCreate(nullptr, kCFNumberSInt32Type, &v));
    }
    case kCFNumberFloat32Type: {
        auto v = static_cast<float>(c.createdValue);
        return CFRef<CFNumberRef>(CFNumberCreate(nullptr, kCFNumberFloat32Type, &v));
    }
    default:
        return MakeDouble(c.createdValue);
    }
}

// Reads the bytes back as the type that was asked for and widens them to double, so one comparison
// serves all rows. The memcpy calls avoid reading a byte buffer through a pointer of another type,
// and each size must match its type.
double Stored(CFNumberType type, const unsigned char* bytes) {
    switch (type) {
    case kCFNumberSInt8Type: {
        SInt8 v;
        std::memcpy(&v, bytes, 1);
        return v;
    }
    case kCFNumberSInt16Type: {
        SInt16 v;
        std::memcpy(&v, bytes, 2);
        return v;
    }
    case kCFNumberSInt32Type: {
        SInt32 v;
        std::memcpy(&v, bytes, 4);
        return v;
    }
    // CFIndex is read as a 64-bit integer, the same as SInt64.
    case kCFNumberCFIndexType:
    case kCFNumberSInt64Type: {
        SInt64 v;
        std::memcpy(&v, bytes, 8);
        return static_cast<double>(v);
    }
    case kCFNumberFloat32Type: {
        float v;
        std::memcpy(&v, bytes, 4);
        return v;
    }
    default: {
        double v;
        std::memcpy(&v, bytes, 8);
        return v;
    }
    }
}

TEST_F(CFBase, NumberConversionsReportLossAndStoreTheNearestValue) {
    // Up to 2^53 every integer has an exact double; 2^53 + 1 lies between two doubles and is
    // stored as 2^53, which the table expects to be reported as a loss. For Float32 the same limit
    // is 2^24.
    constexpr SInt64 kTwo53 = SInt64{1} << 53;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Out-of-range values stop at the limit of the type: 300 becomes 127, -129 becomes -128, and
    // 1e300 becomes FLT_MAX, not infinity. Fractions are cut towards zero, so 2.5 gives 2 and -2.5
    // gives -2.
    const Conversion table[] = {
        {"int 100 to SInt8", kCFNumberSInt64Type, 0, 100, kCFNumberSInt8Type, true, 100},
        {"int 300 to SInt8", kCFNumberSInt64Type, 0, 300, kCFNumberSInt8Type, false, 127},
        {"int -129 to SInt8", kCFNumberSInt64Type, 0, -129, kCFNumberSInt8Type, false, -128},
        {"int 40000 to SInt16", kCFNumberSInt64Type, 0, 40000, kCFNumberSInt16Type, false, 32767},
        {"int 3e9 to SInt32", kCFNumberSInt64Type, 0, 3000000000, kCFNumberSInt32Type, false,
         2147483647},
        {"int32 -5 to CFIndex", kCFNumberSInt32Type, 0, -5, kCFNumberCFIndexType, true, -5},
        {"int 2^53 to Float64", kCFNumberSInt64Type, 0, kTwo53, kCFNumberFloat64Type, true,
         9007199254740992.0},
        {"int 2^53+1 to Float64", kCFNumberSInt64Type, 0, kTwo53 + 1, kCFNumberFloat64Type, false,
         9007199254740992.0},
        {"int 2^24 to Float32", kCFNumberSInt64Type, 0, 16777216, kCFNumberFloat32Type, true,
         16777216.0},
        {"int 2^24+1 to Float32", kCFNumberSInt64Type, 0, 16777217, kCFNumberFloat32Type, false,
         16777216.0},
        {"int max to Float64", kCFNumberSInt64Type, 0, std::numeric_limits<SInt64>::max(),
         kCFNumberFloat64Type, false, 9223372036854775808.0},
        {"real 3 to SInt32", kCFNumberFloat64Type, 3.0, 0, kCFNumberSInt32Type, true, 3},
        {"real 127 to SInt8", kCFNumberFloat64Type, 127.0, 0, kCFNumberSInt8Type, true, 127},
        {"real 2.5 to SInt32", kCFNumberFloat64Type, 2.5, 0, kCFNumberSInt32Type, false, 2},
        {"real -2.5 to SInt32", kCFNumberFloat64Type, -2.5, 0, kCFNumberSInt32Type, false, -2},
        {"real 3e9 to SInt32", kCFNumberFloat64Type, 3e9, 0, kCFNumberSInt32Type, false,
         2147483647},
        {"real 2^63 to SInt64", kCFNumberFloat64Type, 9223372036854775808.0, 0, kCFNumberSInt64Type,
         false, 9223372036854775807.0},
        {"real 0.5 to Float32", kCFNumberFloat64Type, 0.5, 0, kCFNumberFloat32Type, true, 0.5},
        {"real 0.1 to Float32", kCFNumberFloat64Type, 0.1, 0, kCFNumberFloat32Type, false,
         static_cast<double>(0.1f)},
        {"real 1e300 to Float32", kCFNumberFloat64Type, 1e300, 0, kCFNumberFloat32Type, false,
         static_cast<double>(FLT_MAX)},
        {"float 0.1 to Float64", kCFNumberFloat32Type, 0.1, 0, kCFNumberFloat64Type, true,
         static_cast<double>(0.1f)},
        {"real 127 to SInt32 via Int type", kCFNumberFloat64Type, 127.0, 0, kCFNumberSInt32Type,
         true, 127},
    };
    for (const Conversion& c : table) {
        auto number = Create(c);
        ASSERT_TRUE(number) << c.name;
        // Eight bytes hold the widest type in the table, and the alignment lets any of them be
        // written in place. The buffer is cleared for each row, so nothing is left over from the
        // one before.
        alignas(8) unsigned char bytes[8] = {};
        EXPECT_EQ(CFNumberGetValue(number.get(), c.askedAs, bytes) != 0, c.exact) << c.name;
        // Exact equality is meant: rounded results are listed already rounded, such as 0.1f
        // widened to double.
        EXPECT_EQ(Stored(c.askedAs, bytes), c.storedValue) << c.name;
    }
    auto notANumber = MakeDouble(nan);
    SInt32 out = 7;
    // NaN has no nearest integer, so the conversion must report failure.
    EXPECT_FALSE(CFNumberGetValue(notANumber.get(), kCFNumberSInt32Type, &out));
    EXPECT_FALSE(CFNumberGetValue(nullptr, kCFNumberSInt32Type, &out));
    // Each of these two calls has a single bad argument: here an unknown type with a valid
    // pointer, then a known type with a null pointer.
    EXPECT_EQ(CFNumberCreate(nullptr, static_cast<CFNumberType>(99), &out), nullptr);
    EXPECT_EQ(CFNumberCreate(nullptr, kCFNumberSInt32Type, nullptr), nullptr);
}

TEST_F(CFBase, NumbersKeepTheirStoredTypeAndCompareByValue) {
    // 0.25 is a power of two and thus exact in both float and double, which the equality with
    // MakeDouble(0.25) below depends on.
    float f = 0.25f;
    SInt16 s = 7;
    CFRef<CFNumberRef> floatNumber(CFNumberCreate(nullptr, kCFNumberFloatType, &f));
    CFRef<CFNumberRef> shortNumber(CFNumberCreate(nullptr, kCFNumberShortType, &s));
    EXPECT_EQ(CFNumberGetType(floatNumber.get()), kCFNumberFloat32Type);
    // A short is widened when stored, so the type reported is SInt64 and not the one it was
    // created with.
    EXPECT_EQ(CFNumberGetType(shortNumber.get()), kCFNumberSInt64Type);
    EXPECT_EQ(CFNumberGetType(MakeDouble(1).get()), kCFNumberFloat64Type);
    EXPECT_TRUE(CFNumberIsFloatType(floatNumber.get()));
    EXPECT_FALSE(CFNumberIsFloatType(shortNumber.get()));
    // Equal values are equal and hash alike whatever their storage.
    EXPECT_TRUE(CFEqual(floatNumber.get(), MakeDouble(0.25).get()));
    EXPECT_TRUE(CFEqual(shortNumber.get(), MakeDouble(7.0).get()));
    // Equal objects must hash alike, or a dictionary could miss a key stored as 7 when asked for
    // 7.0.
    EXPECT_EQ(CFHash(shortNumber.get()), CFHash(MakeDouble(7.0).get()));
    EXPECT_FALSE(CFEqual(shortNumber.get(), MakeDouble(7.5).get()));
    // 2^53 + 1 as an integer is not equal to the double 2^53 it rounds to.
    EXPECT_FALSE(
        CFEqual(MakeInt64((SInt64{1} << 53) + 1).get(), MakeDouble(9007199254740992.0).get()));
    // Turning the integer into a double first would round it to 2^53 and make the two look equal,
    // so the comparison has to be exact.
    EXPECT_EQ(CFNumberCompare(MakeInt64((SInt64{1} << 53) + 1).get(),
                              MakeDouble(9007199254740992.0).get(), nullptr),
              kCFCompareGreaterThan);
    // Cutting -0.5 to an integer would give 0 and hide the difference, so the fraction has to
    // count.
    EXPECT_EQ(CFNumberCompare(MakeDouble(-0.5).get(), MakeInt64(0).get(), nullptr),
              kCFCompareLessThan);
    EXPECT_EQ(CFNumberCompare(MakeInt64(-1).get(), MakeDouble(-0.5).get(), nullptr),
              kCFCompareLessThan);
}

TEST_F(CFBase, BooleansAreTwoProcessWideObjects) {
    EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
    EXPECT_FALSE(CFBooleanGetValue(kCFBooleanFalse));
    EXPECT_FALSE(CFEqual(kCFBooleanTrue, kCFBooleanFalse));
    EXPECT_FALSE(CFEqual(kCFBooleanTrue, MakeInt64(1).get()));
    // There is no matching retain; the shared constant has to withstand a surplus release.
    CFRelease(kCFBooleanTrue);
    EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
}

TEST_F(CFBase, DataHoldsBytesAndAppendsToItself) {
    const UInt8 bytes[] = {0, 1, 0xFF};
    CFRef<CFDataRef> data(CFDataCreate(nullptr, bytes, 3));
    EXPECT_EQ(CFDataGetLength(data.get()), 3);
    EXPECT_EQ(std::memcmp(CFDataGetBytePtr(data.get()), bytes, 3), 0);
    CFRef<CFMutableDataRef> growing(CFDataCreateMutable(nullptr, 0));
    // Even with no bytes in it, the mutable data gives a pointer that is not null.
    EXPECT_NE(CFDataGetBytePtr(growing.get()), nullptr);
    CFDataAppendBytes(growing.get(), bytes, 3);
    // The source is the object's own buffer, which may move when it grows from 3 to 6 bytes, so
    // the append has to cope with its input being relocated.
    CFDataAppendBytes(growing.get(), CFDataGetBytePtr(growing.get()), 3);
    EXPECT_EQ(CFDataGetLength(growing.get()), 6);
    // Index 5 is the third byte of the second copy, hence 0xFF.
    EXPECT_EQ(CFDataGetBytePtr(growing.get())[5], 0xFF);
    CFDataAppendBytes(const_cast<CFMutableDataRef>(data.get()), bytes, 3);
    EXPECT_EQ(CFDataGetLength(data.get()), 3);
    CFRef<CFDataRef> same(CFDataCreate(nullptr, bytes, 3));
    EXPECT_TRUE(CFEqual(data.get(), same.get()));
    EXPECT_EQ(CFHash(data.get()), CFHash(same.get()));
}

TEST_F(CFBase, ArraysInsertSetRemoveWithinBounds) {
    auto array = MakeMutableArray();
    CFArrayAppendValue(array.get(), CFSTR("b"));
    CFArrayInsertValueAtIndex(array.get(), 0, CFSTR("a"));
    // The array holds "a" and "b", so index 5 is beyond the end and the insertion does nothing.
    CFArrayInsertValueAtIndex(array.get(), 5, CFSTR("ignored"));
    CFArraySetValueAtIndex(array.get(), 2, CFSTR("c")); // at count: appends
    CFArraySetValueAtIndex(array.get(), 1, CFSTR("B"));
    ASSERT_EQ(CFArrayGetCount(array.get()), 3);
    EXPECT_EQ(Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(array.get(), 1))), "B");
    EXPECT_EQ(CFArrayGetValueAtIndex(array.get(), 3), nullptr);
    EXPECT_EQ(CFArrayGetValueAtIndex(array.get(), -1), nullptr);
    auto c = MakeString("c"); // another object with the same text
    // The search compares by value, and the range is a location and a length: (0, 3) reaches index
    // 2, while (0, 2) below stops at index 1 and misses it.
    EXPECT_EQ(CFArrayGetFirstIndexOfValue(array.get(), CFRangeMake(0, 3), c.get()), 2);
    EXPECT_EQ(CFArrayGetFirstIndexOfValue(array.get(), CFRangeMake(0, 2), c.get()), kCFNotFound);
    // Index 7 does not exist and is ignored; removing index 0 then leaves "B" and "c".
    CFArrayRemoveValueAtIndex(array.get(), 7);
    CFArrayRemoveValueAtIndex(array.get(), 0);
    EXPECT_EQ(CFArrayGetCount(array.get()), 2);
    CFRef<CFMutableArrayRef> copy(CFArrayCreateMutableCopy(nullptr, 0, array.get()));
    EXPECT_TRUE(CFEqual(copy.get(), array.get()));
    CFArrayRemoveAllValues(array.get());
    EXPECT_EQ(CFArrayGetCount(array.get()), 0);
    EXPECT_FALSE(CFEqual(copy.get(), array.get()));
}

TEST_F(CFBase, DictionariesKeepInsertionOrderThroughReplaceAndRemove) {
    auto dict = MakeMutableDictionary();
    // The key and value temporaries end with each statement; the entries live on because the
    // dictionary holds its own references.
    for (const char* key : {"kitName", "Pad 1", "Pad 2", "Pad 3", "globalVolume"})
        CFDictionarySetValue(dict.get(), MakeString(key).get(),
                             MakeString(std::string("v-") + key).get());
    CFDictionarySetValue(dict.get(), CFSTR("Pad 1"), CFSTR("Snare")); // replaced in place
    CFDictionaryRemoveValue(dict.get(), CFSTR("Pad 2"));
    // Add only acts when the key is absent and replace only when it is present, so neither this
    // line nor the next changes anything. Four entries remain after the removal, and versionNumber
    // makes five.
    CFDictionaryAddValue(dict.get(), CFSTR("kitName"), CFSTR("not added: present"));
    CFDictionaryReplaceValue(dict.get(), CFSTR("missing"), CFSTR("not added: absent"));
    CFDictionaryAddValue(dict.get(), CFSTR("versionNumber"), MakeInt64(110).get());
    ASSERT_EQ(CFDictionaryGetCount(dict.get()), 5);
    // Both arrays need room for every entry, which the count check above guarantees. What is
    // written into them is borrowed, not retained for the caller.
    std::vector<const void*> keys(5), values(5);
    CFDictionaryGetKeysAndValues(dict.get(), keys.data(), values.data());
    std::vector<std::string> order;
    for (const void* key : keys)
        order.push_back(Text(static_cast<CFStringRef>(key)));
    EXPECT_EQ(order, (std::vector<std::string>{"kitName", "Pad 1", "Pad 3", "globalVolume",
                                               "versionNumber"}));
    EXPECT_EQ(Text(static_cast<CFStringRef>(values[0])), "v-kitName");
    EXPECT_EQ(Text(static_cast<CFStringRef>(values[1])), "Snare");
    EXPECT_EQ(CFDictionaryGetValue(dict.get(), CFSTR("missing")), nullptr);
    EXPECT_FALSE(CFDictionaryContainsKey(dict.get(), CFSTR("Pad 2")));
    const void* found = nullptr;
    // The key is a new string object with the same text, so the lookup works by value, not by
    // pointer.
    EXPECT_TRUE(CFDictionaryGetValueIfPresent(dict.get(), MakeString("Pad 3").get(), &found));
    EXPECT_EQ(Text(static_cast<CFStringRef>(found)), "v-Pad 3");

    CFRef<CFMutableDictionaryRef> copy(CFDictionaryCreateMutableCopy(nullptr, 0, dict.get()));
    CFDictionaryRemoveValue(dict.get(), CFSTR("kitName"));
    EXPECT_EQ(CFDictionaryGetCount(copy.get()), 5);
    // Null may be passed for the half that is not wanted; values keeps its earlier contents.
    CFDictionaryGetKeysAndValues(copy.get(), keys.data(), nullptr);
    EXPECT_EQ(Text(static_cast<CFStringRef>(keys[0])), "kitName");
    EXPECT_EQ(Text(static_cast<CFStringRef>(keys[4])), "versionNumber");
}

TEST_F(CFBase, DictionaryKeysCompareByValue) {
    auto dict = MakeMutableDictionary();
    CFDictionarySetValue(dict.get(), MakeInt64(1).get(), CFSTR("one"));
    // 1 and 1.0 are equal and hash alike across storage types, so the second call finds the first
    // entry.
    CFDictionarySetValue(dict.get(), MakeDouble(1.0).get(), CFSTR("uno")); // equal key: replaces
    EXPECT_EQ(CFDictionaryGetCount(dict.get()), 1);
    // Equality ignores order.
    auto a = MakeMutableDictionary(), b = MakeMutableDictionary();
    // The same two entries go into a and b in opposite order, so only their contents can make the
    // two equal.
    CFDictionarySetValue(a.get(), CFSTR("x"), kCFBooleanTrue);
    CFDictionarySetValue(a.get(), CFSTR("y"), MakeDouble(0.5).get());
    CFDictionarySetValue(b.get(), CFSTR("y"), MakeDouble(0.5).get());
    CFDictionarySetValue(b.get(), CFSTR("x"), kCFBooleanTrue);
    EXPECT_TRUE(CFEqual(a.get(), b.get()));
    CFDictionarySetValue(b.get(), CFSTR("x"), kCFBooleanFalse);
    EXPECT_FALSE(CFEqual(a.get(), b.get()));
    // Mutable string keys are copied with the copy-string callbacks.
    CFRef<CFMutableDictionaryRef> copying(CFDictionaryCreateMutable(
        nullptr, 0, &kCFCopyStringDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    CFRef<CFMutableStringRef> key(CFStringCreateMutableCopy(nullptr, 0, CFSTR("name")));
    CFDictionarySetValue(copying.get(), key.get(), kCFBooleanTrue);
    // Had the dictionary merely retained the key, this would change the stored key as well, and
    // looking up "name" would fail.
    CFStringAppend(key.get(), CFSTR("changed"));
    EXPECT_TRUE(CFDictionaryContainsKey(copying.get(), CFSTR("name")));
    // Many keys: the index finds each.
    auto big = MakeMutableDictionary();
    for (int i = 0; i < 500; ++i)
        CFDictionarySetValue(big.get(), MakeInt64(i).get(), MakeInt64(i * 2).get());
    // Removes the ten keys 0, 50, up to 450, which leaves 490. Key 499 is not among them and must
    // still be found with its value 2 * 499 = 998.
    for (int i = 0; i < 500; i += 50)
        CFDictionaryRemoveValue(big.get(), MakeInt64(i).get());
    EXPECT_EQ(CFDictionaryGetCount(big.get()), 490);
    // Starts at 0, so a failed lookup cannot pass for the expected 998.
    SInt64 v = 0;
    CFNumberGetValue(
        static_cast<CFNumberRef>(CFDictionaryGetValue(big.get(), MakeInt64(499).get())),
        kCFNumberSInt64Type, &v);
    EXPECT_EQ(v, 998);
}

TEST_F(CFBase, DescriptionsShowValues) {
    // The description belongs to the caller, hence the CFRef around it. A double is shown in its
    // short form, not with all the digits of its binary value.
    EXPECT_EQ(Text(CFRef<CFStringRef>(CFCopyDescription(MakeDouble(0.1).get())).get()), "0.1");
    EXPECT_EQ(Text(CFRef<CFStringRef>(CFCopyDescription(MakeInt64(-3).get())).get()), "-3");
    EXPECT_EQ(Text(CFRef<CFStringRef>(CFCopyDescription(nullptr)).get()), "(null)");
    EXPECT_EQ(Text(CFRef<CFStringRef>(CFCopyDescription(CFSTR("kit"))).get()), "kit");
    auto dict = MakeMutableDictionary();
    CFDictionarySetValue(dict.get(), CFSTR("on"), kCFBooleanTrue);
    EXPECT_EQ(Text(CFRef<CFStringRef>(CFCopyDescription(dict.get())).get()),
              "{\n    on = true;\n}");
}

TEST_F(CFBase, NoticesReachTheSinkWithoutBlocking) {
    // Keeps the test's notice off standard error until the echo is switched back on at the end.
    // The sink is then emptied, so that notices left from earlier do not count.
    CFPlatform::SetNoticesEchoToStandardError(false);
    CFPlatform::TakeNotices();
    // Returns 0 for success straight away; no one has to dismiss the notice.
    EXPECT_EQ(CFUserNotificationDisplayNotice(0, kCFUserNotificationCautionAlertLevel, nullptr,
                                              nullptr, nullptr, CFSTR("Message from Tarvokinelle"),
                                              CFSTR("The kit could not be read."), nullptr),
              0);
    // Taking the notices also clears them, which is why the second call below finds none.
    auto notices = CFPlatform::TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].flags, kCFUserNotificationCautionAlertLevel);
    EXPECT_EQ(notices[0].header, "Message from Tarvokinelle");
    EXPECT_EQ(notices[0].message, "The kit could not be read.");
    EXPECT_TRUE(CFPlatform::TakeNotices().empty());
    CFPlatform::SetNoticesEchoToStandardError(true);
}

TEST_F(CFBase, AbsoluteTimeCountsFromTwoThousandOne) {
    // 2026 is about 25 years after the reference date.
    const double years = CFAbsoluteTimeGetCurrent() / (365.25 * 86400);
    // The bounds are loose and depend on the machine's clock: with a correct one, the lower holds
    // from 2021 and the upper until about 2101.
    EXPECT_GT(years, 20);
    EXPECT_LT(years, 100);
}

} // namespace
