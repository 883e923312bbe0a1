// The display-string formatter, unit by unit, against values worked out from each
// unit's rule by hand (the decibel rows from 20 log10 of the gain; unit 9 from the
// sustain law 1.5e-5 ^ (1 - x)).
#include "TaVo_ControllerClasses.h"
#include "TaVo_Formatter.h"

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSNumberFormatter.h>
#include <Foundation/NSPlatform.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

std::string Text(CFStringRef string)
{
    if (!string) return "(none)";
    char buffer[128] = {};
    CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8);
    return buffer;
}

struct Case {
    NSUInteger unit;
    float mapped;
    float linear;
    float min;
    float max;
    const char* number;
    const char* symbol;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

const Case kCases[] = {
    // 2: a factor, two decimals below 10.
    {2, 1.25f, 0, 0, 1, "1.25", "x"},
    {2, 12.34f, 0, 0, 1, "12.3", "x"},
    // 4: a velocity, truncated.
    {4, 100.9f, 0, 0, 1, "100", ""},
    // 5: pan as percent, left up to 0.
    {5, -0.5f, 0, 0, 1, "-50", "% Left"},
    {5, 0.0f, 0, 0, 1, "0", "% Left"},
    {5, 0.25f, 0, 0, 1, "25", "% Right"},
    // 6: times.
    {6, 0.0f, 0, 0, 1, "0", "ms"},
    {6, 0.005f, 0, 0, 1, "5", "ms"},
    {6, 0.00125f, 0, 0, 1, "1.25", "ms"},
    {6, 0.0123f, 0, 0, 1, "12", "ms"},
    {6, 0.5f, 0, 0, 1, "500", "ms"},
    {6, 2.5f, 0, 0, 1, "2.5", "sec"},
    {6, 12.34f, 0, 0, 1, "12.3", "sec"},
    // 7: frequencies.
    {7, 352.0f, 0, 0, 1, "352", "hz"},
    {7, 352.9f, 0, 0, 1, "352", "hz"},
    {7, 12.5f, 0, 0, 1, "12.5", "hz"},
    {7, 1500.0f, 0, 0, 1, "1.5", "khz"},
    {7, 12000.0f, 0, 0, 1, "12", "khz"},
    // 8 and 11: amplitude in decibels; silence at the -200 dB floor.
    {8, 1.0f, 0, 0, 1, "0", "db"},
    {8, 0.5f, 0, 0, 1, "-6.02", "db"},
    {8, 0.01f, 0, 0, 1, "-40", "db"},
    {8, 1e-6f, 0, 0, 1, "-120", "db"},
    {8, 0.0f, 0, 0, 1, "-200", "db"},
    {8, -1.0f, 0, 0, 1, "-200", "db"},
    {11, 0.5f, 0, 0, 1, "-6.02", "db"},
    // 9: the sustain level.
    {9, 1.0f, 0, 0, 1, "0", "db"},
    {9, 0.5f, 0, 0, 1, "-48.2", "db"},
    {9, 0.9f, 0, 0, 1, "-9.65", "db"},
    // 10: a value in decibels.
    {10, 3.456f, 0, 0, 1, "3.46", "db"},
    {10, -12.34f, 0, 0, 1, "-12.3", "db"},
    // 12 and 15: percent of the position, truncated.
    {12, 0, 0.456f, 0, 1, "45", "%"},
    {15, 0, 0.999f, 0, 1, "99", "%"},
    // 13: percent of the range, doubled for a bipolar one; 0 for an empty range.
    {13, 0.5f, 0, -1, 1, "50", "%"},
    {13, 0.5f, 0, 0, 2, "25", "%"},
    {13, 0.5f, 0, 3, 3, "0", "%"},
    // 14: percent of a bipolar ratio toward its largest factor.
    {14, 2.0f, 0, 0.25f, 4, "+33", "%"},
    {14, 0.5f, 0, 0.5f, 2, "-100", "%"},
    {14, 1.0f, 0, 0.5f, 2, "0", "%"},
    {14, 0.0f, 0, 0.5f, 2, "0", "%"},
    // 16: percent either side of the centre.
    {16, 0, 0.75f, 0, 1, "+50", "%"},
    {16, 0, 0.25f, 0, 1, "-50", "%"},
    {16, 0, 0.5f, 0, 1, "0", "%"},
    // Units without rules of their own: the mapped value, no symbol.
    {0, 1.234f, 0, 0, 1, "1.23", ""},
    {1, 3.7f, 0, 0, 1, "4", ""},
    {3, 36.0f, 0, 0, 1, "36", ""},
    {17, 2.4f, 0, 0, 1, "2", ""},
    // Not a number shows as 0.
    {2, kNaN, 0, 0, 1, "0", "x"},
    {7, kNaN, 0, 0, 1, "0", "khz"},
    {12, 0, kNaN, 0, 1, "0", "%"},
    {8, kNaN, 0, 0, 1, "-200", "db"},
};

class FormatterTest : public ::testing::Test {
protected:
    void SetUp() override { formatter = TaVo_Formatter::allocInit(); }
    void TearDown() override { formatter->release(); }
    NSAutoreleaseScope pool;
    TaVo_Formatter* formatter = nil;
};

TEST_F(FormatterTest, EachUnitShowsItsNumberAndSymbol)
{
    for (const Case& c : kCases) {
        CFStringRef number = nullptr;
        CFStringRef symbol = nullptr;
        formatter->formatHelpValue(&number, &symbol, c.mapped, c.linear, c.min, c.max, c.unit);
        EXPECT_EQ(Text(number), c.number) << "unit " << c.unit << " mapped " << c.mapped << " linear " << c.linear;
        EXPECT_EQ(Text(symbol), c.symbol) << "unit " << c.unit << " mapped " << c.mapped;
        if (number) CFRelease(number);
        if (symbol) CFRelease(symbol);
    }
}

TEST_F(FormatterTest, ThePlusSignGoesOnlyToTheFormattingThatAskedForIt)
{
    CFStringRef number = nullptr;
    formatter->formatHelpValue(&number, nullptr, 0, 0.75f, 0, 1, 16);
    EXPECT_EQ(Text(number), "+50");
    CFRelease(number);
    formatter->formatHelpValue(&number, nullptr, 0.25f, 0, 0, 1, 5);
    EXPECT_EQ(Text(number), "25") << "no plus left over for the next one";
    CFRelease(number);
}

TEST_F(FormatterTest, MakingOneLeavesTheProcessDefaultBehaviourAsItWas)
{
    NSNumberFormatter::setDefaultFormatterBehavior(NSNumberFormatterBehavior10_0);
    TaVo_Formatter* another = TaVo_Formatter::allocInit();
    EXPECT_EQ(NSNumberFormatter::defaultFormatterBehavior(), NSNumberFormatterBehavior10_0);
    CFStringRef number = nullptr;
    another->formatHelpValue(&number, nullptr, 0.5f, 0, 0, 1, 8);
    EXPECT_EQ(Text(number), "-6.02");
    CFRelease(number);
    another->release();
    NSNumberFormatter::setDefaultFormatterBehavior(NSNumberFormatterBehavior10_4);
}

TEST(Lin2Exp, InterpolatesExponentiallyAndStaysFiniteAtTheEdges)
{
    EXPECT_FLOAT_EQ(lin2exp(0.5f, 0, 1, 1, 100), 10.0f);
    EXPECT_FLOAT_EQ(lin2exp(0.0f, 0, 1, 2, 8), 2.0f);
    EXPECT_FLOAT_EQ(lin2exp(1.0f, 0, 1, 2, 8), 8.0f);
    EXPECT_FLOAT_EQ(lin2exp(0.5f, 0, 2, 1, 16), 2.0f) << "a quarter of the span 0 to 2";
    // An empty span answers the start; ends without a positive ratio interpolate linearly.
    EXPECT_EQ(lin2exp(0.3f, 0.5f, 0.5f, 4, 9), 4.0f);
    EXPECT_FLOAT_EQ(lin2exp(0.5f, 0, 1, 0, 10), 5.0f);
    EXPECT_FLOAT_EQ(lin2exp(0.5f, 0, 1, -1, 1), 0.0f);
    EXPECT_TRUE(std::isfinite(lin2exp(0.7f, 0, 1, 0, 0)));
}

} // namespace
