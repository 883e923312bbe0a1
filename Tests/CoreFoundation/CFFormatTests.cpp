// printf-style string formatting and the decimal number formatter, both independent of
// the process locale.
#include "CFTestSupport.h"
#include "CommaLocale.h"

#include <climits>
#include <cmath>
#include <limits>

namespace {

class CFFormat : public CFLeakCheckedTest {};

// Passes its variable arguments on as a va_list. The compiler does not check them against the
// format, so each must have the type its specifier reads. A null result is returned as "<null>",
// so it can be compared like any other text.
std::string Format(CFStringRef format, ...) {
    va_list arguments;
    va_start(arguments, format);
    CFRef<CFStringRef> str(
        CFStringCreateWithFormatAndArguments(nullptr, nullptr, format, arguments));
    va_end(arguments);
    return str ? Text(str.get()) : std::string("<null>");
}

TEST_F(CFFormat, IntegersWithFlagsWidthsAndLengths) {
    EXPECT_EQ(Format(CFSTR("%d|%5d|%-5d|%05d|%+d"), 42, 42, 42, 42, 42),
              "42|   42|42   |00042|+42");
    EXPECT_EQ(Format(CFSTR("%x %X %o %u %#x"), 255u, 255u, 255u, 255u, 255u), "ff FF 377 255 0xff");
    EXPECT_EQ(Format(CFSTR("%lld %ld"), LLONG_MIN, -7L), "-9223372036854775808 -7");
    // The short lengths cut the int down to its low bits: 300 - 256 = 44 for one byte and 70000 -
    // 65536 = 4464 for two.
    EXPECT_EQ(Format(CFSTR("%zu %hhd %hd"), std::size_t{12}, 300, 70000), "12 44 4464");
    // Each star takes its width from the arguments, ahead of the value: width 4 with value 7, then
    // width 3 with value 8 aligned to the left.
    EXPECT_EQ(Format(CFSTR("%*d|%-*d|"), 4, 7, 3, 8), "   7|8  |");
    EXPECT_EQ(Format(CFSTR("100%% %i"), -1), "100% -1");
}

TEST_F(CFFormat, RealsUseAPointWhateverTheLocale) {
    // Used twice, before and after the locale changes, so both runs have to give the same text.
    const std::string expected = "3.14|+2.50|1.234568e+04|0.0001|1.23e+03|  0.5";
    EXPECT_EQ(
        Format(CFSTR("%.2f|%+.2f|%e|%g|%.3g|%5.1f"), 3.14159, 2.5, 12345.678, 0.0001, 1234.5, 0.5),
        expected);
    // From here on the process uses a decimal comma, if the machine has such a locale; otherwise
    // the rest is skipped and only the check above has counted.
    CommaLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << "no comma-decimal locale available on this machine";
    // The C library's own formatting follows the locale. Getting "0,5" from it proves that the
    // switch took effect, without which the second comparison would show nothing.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5") << "the process locale is in force";
    EXPECT_EQ(
        Format(CFSTR("%.2f|%+.2f|%e|%g|%.3g|%5.1f"), 3.14159, 2.5, 12345.678, 0.0001, 1234.5, 0.5),
        expected);
    // Parsing is held to the same rule as formatting: the point is read as the decimal sign even
    // now.
    EXPECT_DOUBLE_EQ(CFStringGetDoubleValue(CFSTR("9.75")), 9.75);
}

TEST_F(CFFormat, StringsCharactersAndObjects) {
    auto number = MakeDouble(0.5);
    // A null C string prints as "(null)" instead of being read, and the precision cuts "abc" to
    // two characters.
    EXPECT_EQ(Format(CFSTR("[%s][%s][%.2s]"), "kit", static_cast<const char*>(nullptr), "abc"),
              "[kit][(null)][ab]");
    EXPECT_EQ(Format(CFSTR("[%@][%@][%@]"), CFSTR("Pad 1"), number.get(),
                     static_cast<CFTypeRef>(nullptr)),
              "[Pad 1][0.5][(null)]");
    // Widths count characters, not bytes. The first string has 3 characters in 5 UTF-8 bytes, so a
    // width of 6 adds 3 spaces; counting bytes would add only 1.
    EXPECT_EQ(Format(CFSTR("[%6@][%-6@]"), CFSTR("\xC3\xA9t\xC3\xA9"), CFSTR("ab")),
              "[   \xC3\xA9t\xC3\xA9][ab    ]");
    // Both specifiers produce Unicode characters: 0xE9 becomes the two bytes C3 A9, and 0x20AC the
    // three bytes E2 82 AC.
    EXPECT_EQ(Format(CFSTR("%c%c%C"), 'O', 0xE9, 0x20AC), "O\xC3\xA9\xE2\x82\xAC");
    // The text for a pointer changes from run to run, so only its presence is checked.
    EXPECT_NE(Format(CFSTR("%p"), static_cast<void*>(&number)), "");
}

TEST_F(CFFormat, MalformedFormatsAreKeptAsWritten) {
    EXPECT_EQ(Format(CFSTR("50%")), "50%");
    // The unknown %k uses up no argument, so the 3 is still there for %d.
    EXPECT_EQ(Format(CFSTR("%k and %d"), 3), "%k and 3");
    EXPECT_EQ(CFStringCreateWithFormat(nullptr, nullptr, nullptr), nullptr);
}

// The formatter reads the number through a pointer and trusts the type given with it, so a float
// must really be stored as a float. Any type other than kCFNumberFloat32Type is formatted as a
// double.
std::string FormatNumber(CFNumberFormatterRef formatter, double value,
                         CFNumberType type = kCFNumberFloat64Type) {
    CFRef<CFStringRef> str;
    if (type == kCFNumberFloat32Type) {
        auto f = static_cast<float>(value);
        str.Reset(CFNumberFormatterCreateStringWithValue(nullptr, formatter, type, &f));
    } else {
        str.Reset(CFNumberFormatterCreateStringWithValue(nullptr, formatter, kCFNumberFloat64Type,
                                                         &value));
    }
    return Text(str.get());
}

// Properties are set as objects, so the count is boxed in a number that is released on return.
void SetDigits(CFNumberFormatterRef formatter, CFStringRef key, CFIndex digits) {
    CFRef<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberCFIndexType, &digits));
    CFNumberFormatterSetProperty(formatter, key, number.get());
}

struct FormatterCase {
    double value;
    CFIndex maxFractionDigits;
    const char* expected;
    // Rows without a type are doubles. The float rows show the value after narrowing: 0.1 as a
    // float is about 0.100000001490116, which 17 digits make visible.
    CFNumberType type = kCFNumberFloat64Type;
};

// Expected strings worked out from the exact binary values: 0.125, 2.5 and 1234567.25
// are exact ties (rounded to even); 2.675 and 0.35 lie just below their ties.
const FormatterCase kFormatterCases[] = {
    {0.125, 2, "0.12"},
    {0.375, 2, "0.38"},
    {2.675, 2, "2.67"},
    {1.005, 2, "1"},
    {2.5, 0, "2"},
    {3.5, 0, "4"},
    {0.5, 0, "0"},
    {-0.5, 0, "0"},
    {-0.0, 3, "0"},
    {-0.0001, 2, "0"},
    {1234.5, 1, "1,234.5"},
    {0.25, 1, "0.2"},
    {0.35, 1, "0.3"},
    {-1234567.25, 1, "-1,234,567.2"},
    {-12.5, 2, "-12.5"},
    {1.0, 3, "1"},
    {0.1, 3, "0.1"},
    {123.456789, 3, "123.457"},
    {1000000, 3, "1,000,000"},
    {999.9996, 3, "1,000"},
    {20002, 0, "20,002"},
    {1e21, 0, "1,000,000,000,000,000,000,000"},
    {9.6, 1, "9.6", kCFNumberFloat32Type},
    {12.34, 2, "12.34", kCFNumberFloat32Type},
    {123.46, 1, "123.5", kCFNumberFloat32Type},
    {0.1, 17, "0.10000000149011612", kCFNumberFloat32Type},
};

// One formatter serves all rows, with only the maximum digits changed before each. The rows also
// cover carries and signs: 999.9996 at 3 digits rounds up into "1,000", and -0.5 at 0 digits gives
// "0" without a minus.
void ExpectFormatterTable(CFNumberFormatterRef formatter) {
    for (const FormatterCase& c : kFormatterCases) {
        SetDigits(formatter, kCFNumberFormatterMaxFractionDigits, c.maxFractionDigits);
        EXPECT_EQ(FormatNumber(formatter, c.value, c.type), c.expected)
            << c.value << " with " << c.maxFractionDigits << " digits";
    }
}

TEST_F(CFFormat, DecimalStyleRoundsHalfEvenOnTheExactBinaryValue) {
    CFRef<CFNumberFormatterRef> formatter(
        CFNumberFormatterCreate(nullptr, nullptr, kCFNumberFormatterDecimalStyle));
    ASSERT_TRUE(formatter);
    ExpectFormatterTable(formatter.get());
}

TEST_F(CFFormat, DecimalStyleIgnoresACommaDecimalProcessLocale) {
    // Switched before the formatter is created, so neither its creation nor its later use may pick
    // up the comma.
    CommaLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << "no comma-decimal locale available on this machine";
    CFRef<CFNumberFormatterRef> formatter(
        CFNumberFormatterCreate(nullptr, CFLocaleCopyCurrent(), kCFNumberFormatterDecimalStyle));
    ExpectFormatterTable(formatter.get());
}

// The settings build on each other: a property stays in force until it is set again, so the order
// of the steps matters.
TEST_F(CFFormat, FormatterSettingsAndDefaults) {
    CFRef<CFNumberFormatterRef> formatter(
        CFNumberFormatterCreate(nullptr, CFLocaleGetSystem(), kCFNumberFormatterDecimalStyle));
    // Decimal style starts with at most 3 fraction digits.
    EXPECT_EQ(FormatNumber(formatter.get(), 2.0 / 3.0), "0.667");
    CFRef<CFTypeRef> maxDigits(
        CFNumberFormatterCopyProperty(formatter.get(), kCFNumberFormatterMaxFractionDigits));
    CFIndex digits = 0;
    ASSERT_TRUE(
        CFNumberGetValue(static_cast<CFNumberRef>(maxDigits.get()), kCFNumberCFIndexType, &digits));
    EXPECT_EQ(digits, 3);
    // The minimum is now 2 and the maximum still 3, so 1.5 is filled up to "1.50" while 1.23456 is
    // rounded to "1.235".
    SetDigits(formatter.get(), kCFNumberFormatterMinFractionDigits, 2);
    EXPECT_EQ(FormatNumber(formatter.get(), 1.5), "1.50");
    EXPECT_EQ(FormatNumber(formatter.get(), 1.23456), "1.235");
    // Integers show the minimum fraction digits too.
    SInt32 seven = 7;
    CFRef<CFStringRef> wholeSeven(CFNumberFormatterCreateStringWithValue(
        nullptr, formatter.get(), kCFNumberSInt32Type, &seven));
    EXPECT_EQ(Text(wholeSeven.get()), "7.00");
    SetDigits(formatter.get(), kCFNumberFormatterMinFractionDigits, 0);
    // With no integer digit required, the zero before the point disappears. The setting goes back
    // to 1 before the grouping checks.
    SetDigits(formatter.get(), kCFNumberFormatterMinIntegerDigits, 0);
    EXPECT_EQ(FormatNumber(formatter.get(), 0.5), ".5");
    SetDigits(formatter.get(), kCFNumberFormatterMinIntegerDigits, 1);
    CFNumberFormatterSetProperty(formatter.get(), kCFNumberFormatterUseGroupingSeparator,
                                 kCFBooleanFalse);
    EXPECT_EQ(FormatNumber(formatter.get(), 1234.5), "1234.5");
    // The one value whose magnitude does not fit in SInt64, so simply negating it to print the
    // digits would overflow.
    SInt64 smallest = std::numeric_limits<SInt64>::min();
    CFNumberFormatterSetProperty(formatter.get(), kCFNumberFormatterUseGroupingSeparator,
                                 kCFBooleanTrue);
    CFRef<CFStringRef> integer(CFNumberFormatterCreateStringWithValue(
        nullptr, formatter.get(), kCFNumberSInt64Type, &smallest));
    EXPECT_EQ(Text(integer.get()), "-9,223,372,036,854,775,808");
    EXPECT_EQ(FormatNumber(formatter.get(), std::nan("")), "NaN");

    CFRef<CFNumberFormatterRef> plain(
        CFNumberFormatterCreate(nullptr, nullptr, kCFNumberFormatterNoStyle));
    // Without a style there are neither fraction digits nor grouping: 1234.56 rounds to "1235".
    EXPECT_EQ(FormatNumber(plain.get(), 1234.56), "1235");
    EXPECT_EQ(CFNumberFormatterCreateStringWithNumber(nullptr, nullptr, MakeDouble(1).get()),
              nullptr);
    EXPECT_EQ(
        CFNumberFormatterCreateStringWithValue(nullptr, plain.get(), kCFNumberFloat64Type, nullptr),
        nullptr);
}

} // namespace
