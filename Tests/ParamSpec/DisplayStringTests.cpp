// Display strings of every unit, on both sides of each threshold.
#include "PV_ParamSpecMap.h"

#include <CoreFoundation/CFRef.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Takes the created string, returns its text and releases it.
std::string Adopt(CFStringRef created)
{
    CFRef<CFStringRef> held(created);
    if (!created) return "(null)";
    char buffer[128];
    if (!CFStringGetCString(created, buffer, sizeof buffer, kCFStringEncodingUTF8)) return "(unreadable)";
    return buffer;
}

struct DisplayCase {
    UInt32 unit;
    float min, max, linear, mapped;
    const char* expected;
};

const DisplayCase kCases[] = {
    // 0: plain, two fraction digits
    {0, 0, 1, 0, 0.123f, "0.12"},
    {0, 0, 1, 0, 1.5f, "1.5"},
    {0, 0, 1, 0, -2.0f, "-2"},
    // 1, 3, 4 and codes above 16: whole numbers
    {1, 0, 127, 0, 36, "36"},
    {1, 0, 127, 0, 2.7f, "3"},
    {3, 0, 1, 0, 2.7f, "3"},
    {4, 0, 1, 0, 0.4f, "0"},
    {17, 0, 1, 0, 36, "36"},
    {40, 0, 1, 0, 36, "36"},
    // 2: factor, two digits below 10 and one from 10
    {2, 1, 20, 0, 4, "4x"},
    {2, 1, 20, 0, 9.99f, "9.99x"},
    {2, 1, 20, 0, 10.04f, "10x"},
    {2, 1, 20, 0, 12.5f, "12.5x"},
    // 5: percent of the value, no plus sign
    {5, -1, 1, 0, -0.5f, "-50%"},
    {5, -1, 1, 0, 0.333f, "33%"},
    {5, -1, 1, 0, 1, "100%"},
    // 6: time; milliseconds with two digits below 0.01 s, none below 1 s; seconds with two below 10 s
    {6, 0, 9, 0, 0.0025f, "2.5ms"},
    {6, 0, 9, 0, 0.003f, "3ms"},
    {6, 0, 9, 0, 0.00999f, "9.99ms"},
    {6, 0, 9, 0, 0.0123f, "12ms"},
    {6, 0, 9, 0, 0.5f, "500ms"},
    {6, 0, 9, 0, 0.999f, "999ms"},
    {6, 0, 9, 0, 1, "1sec"},
    {6, 0, 9, 0, 2, "2sec"},
    {6, 0, 9, 0, 2.35f, "2.35sec"},
    {6, 0, 9, 0, 9.99f, "9.99sec"},
    {6, 0, 9, 0, 10, "10sec"},
    {6, 0, 9, 0, 12.36f, "12.4sec"},
    {6, 0, 23, 0, 23, "23sec"},
    // 7: frequency; two digits below 20 Hz, one below 1 kHz, then kHz with two and one
    {7, 10, 22022, 0, 9.6f, "9.6Hz"},
    {7, 10, 22022, 0, 12.34f, "12.34Hz"},
    {7, 10, 22022, 0, 19.99f, "19.99Hz"},
    {7, 10, 22022, 0, 20, "20Hz"},
    {7, 10, 22022, 0, 20.06f, "20.1Hz"},
    {7, 10, 22022, 0, 123.46f, "123.5Hz"},
    {7, 10, 22022, 0, 352, "352Hz"},
    {7, 10, 22022, 0, 999.9f, "999.9Hz"},
    {7, 10, 22022, 0, 1000, "1kHz"},
    {7, 10, 22022, 0, 1234, "1.23kHz"},
    {7, 10, 22022, 0, 9990, "9.99kHz"},
    {7, 10, 22022, 0, 10000, "10kHz"},
    {7, 10, 22022, 0, 12345, "12.3kHz"},
    {7, 10, 22022, 0, 20002, "20kHz"},
    // 8 and 11: amplitude in decibels; none below -99 dB, two within 10 dB of unity
    {11, 0, 1, 0, 1, "0db"},
    {11, 0, 1, 0, 3.16227766f, "10db"},
    {11, 0, 1, 0, 3.0f, "9.54db"},
    {11, 0, 1, 0, 0.5f, "-6.02db"},
    {11, 0, 1, 0, 0.3f, "-10.5db"},
    {11, 0, 1, 0, 4.0f, "12db"},
    {11, 0, 1, 0, 1.2e-5f, "-98.4db"},
    {11, 0, 1, 0, 1.1e-5f, "-99db"},
    {11, 0, 1, 0, 1e-10f, "-200db"},
    {8, 0, 1, 0, 0.5f, "-6.02db"},
    {8, 0, 1, 0, 1e-10f, "-200db"},
    // 9: sustain level, the value an exponent: 0 dB at 1, -96.5 dB at 0
    {9, 0, 1, 0, 1, "0db"},
    {9, 0, 1, 0, 0.95f, "-4.82db"},
    {9, 0, 1, 0, 0.9f, "-9.65db"},
    {9, 0, 1, 0, 0.89f, "-10.6db"},
    {9, 0, 1, 0, 0.5f, "-48.2db"},
    {9, 0, 1, 0, 0, "-96.5db"},
    // 10: a value already in decibels
    {10, -2, 6, 0, 2.3f, "2.3db"},
    {10, -2, 6, 0, 10, "10db"},
    {10, -2, 6, 0, 10.06f, "10.1db"},
    {10, -2, 6, 0, -10, "-10db"},
    {10, -2, 6, 0, -10.26f, "-10.3db"},
    {10, -2, 6, 0, -12.5f, "-12.5db"},
    // 12 and 15: percent of the position
    {12, 0, 4, 0.5f, 2, "50%"},
    {12, 0, 4, 0.123f, 0.5f, "12%"},
    {15, 0.001f, 3, 1, 0.001f, "100%"},
    // 13: percent of the range, doubled for a symmetric range
    {13, -4, 4, 0, 2, "50%"},
    {13, -1, 1, 0, -0.5f, "-50%"},
    {13, 0, 1, 0, 0.5f, "50%"},
    {13, -8, 8, 0, 0, "0%"},
    {13, 1, 4, 0, 2.5f, "83%"},
    {13, 1, 1, 0, 1, "0%"}, // no range: nothing to divide by
    // 14: percent of the way to the largest factor, with a plus sign upward
    {14, 1, 9, 0, 9, "+100%"},
    {14, 1, 9, 0, 5, "+50%"},
    {14, 1, 9, 0, 1, "0%"},
    {14, 1, 9, 0, 1.0f / 9, "-100%"},
    {14, 1, 9, 0, 0.2f, "-50%"},
    {14, 1, 1, 0, 3, "0%"}, // largest factor 1: nothing to divide by
    // 16: percent either side of the centre, with a plus sign above it
    {16, 0, 1, 0.75f, 0, "+50%"},
    {16, 0, 1, 0.5f, 0, "0%"},
    {16, 0, 1, 0.25f, 0, "-50%"},
    {16, 0, 1, 1, 0, "+100%"},
};

class DisplayStrings : public ::testing::Test {
protected:
    PV_ParamSpecMap table;
};

TEST_F(DisplayStrings, EveryUnitShowsItsText)
{
    for (const DisplayCase& c : kCases) {
        CFStringRef text = nullptr;
        table.CreateDisplayString(&text, c.min, c.max, c.linear, c.mapped, c.unit);
        EXPECT_EQ(Adopt(text), c.expected) << "unit " << c.unit << " linear " << c.linear << " mapped " << c.mapped;
    }
}

TEST_F(DisplayStrings, ShortFormUsesTheUnitRange)
{
    CFStringRef text = nullptr;
    table.CreateDisplayString(&text, 0.3f, 9.6f, 7);
    EXPECT_EQ(Adopt(text), "9.6Hz");
    table.CreateDisplayString(&text, 0.0f, 0.5f, 13); // range 0 to 1: not doubled
    EXPECT_EQ(Adopt(text), "50%");
    table.CreateDisplayString(&text, 0.75f, 0.0f, 16);
    EXPECT_EQ(Adopt(text), "+50%");
}

TEST_F(DisplayStrings, NullOutParameterIsIgnored)
{
    const CFIndex live = CFPlatformLiveObjectCount();
    table.CreateDisplayString(nullptr, 0.5f, 0.5f, 7);
    EXPECT_EQ(CFPlatformLiveObjectCount(), live);
}

TEST_F(DisplayStrings, CallerOwnsTheOnlyObjectLeft)
{
    CFStringRef warmUp = nullptr;
    table.CreateDisplayString(&warmUp, 0.5f, 0.5f, 14);
    CFRelease(warmUp);
    const CFIndex live = CFPlatformLiveObjectCount();
    CFStringRef text = nullptr;
    table.CreateDisplayString(&text, -1, 1, 0.75f, 0.5f, 16);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(CFGetRetainCount(text), 1);
    EXPECT_EQ(CFPlatformLiveObjectCount(), live + 1);
    CFRelease(text);
    EXPECT_EQ(CFPlatformLiveObjectCount(), live);
}

TEST(TableDisplayStrings, MapAndUnMapFormsUseTheRow)
{
    const TaVo_StdParamMap std;
    CFStringRef text = nullptr;
    // "Pan", unit 5: the stored value in display units.
    EXPECT_EQ(std.UnMapValueCreatingDisplayString(5, -0.5f, &text), 0.25f);
    EXPECT_EQ(Adopt(text), "-50%");
    // "Tuning", unit 16: the position derived from the value is shown.
    EXPECT_EQ(std.UnMapValueCreatingDisplayString(4, 6.0f, &text), 0.75f);
    EXPECT_EQ(Adopt(text), "+50%");
    // "Filter Cutoff", unit 7: the mapped value of the position.
    const float cutoff = std.MapLinearValueCreatingDisplayString(68, 1.0f, &text);
    EXPECT_EQ(cutoff, std.Map(68, 1.0f));
    EXPECT_EQ(Adopt(text), "22kHz");
    // "Volume", unit 11, at unity.
    EXPECT_EQ(std.MapLinearValueCreatingDisplayString(8, 0.76f, &text), 1.0f);
    EXPECT_EQ(Adopt(text), "0db");
    // "Env1 Attack Curve", unit 13 over -4..4.
    std.UnMapValueCreatingDisplayString(18, 2.0f, &text);
    EXPECT_EQ(Adopt(text), "50%");

    const TaVo_WoodDrumParamMap wood;
    // "WD:Pitch Scalar", unit 14 over 1..9: the ends of the control are the full factor.
    EXPECT_FLOAT_EQ(wood.MapLinearValueCreatingDisplayString(0, 1.0f, &text), 9.0f);
    EXPECT_EQ(Adopt(text), "+100%");
    wood.MapLinearValueCreatingDisplayString(0, 0.0f, &text);
    EXPECT_EQ(Adopt(text), "-100%");
    wood.MapLinearValueCreatingDisplayString(0, 0.5f, &text);
    EXPECT_EQ(Adopt(text), "0%");

    const TaVo_GlobalParamMap global;
    // "Velocity Curve", unit 10: position 0.5 of -2..6 is 2 dB as shown.
    EXPECT_EQ(global.MapLinearValueCreatingDisplayString(0, 0.5f, &text), 2.0f);
    EXPECT_EQ(Adopt(text), "2db");

    const PV_DistortionParamMap distortion;
    // Row 16 ("Rate", unit 7) shows a frequency.
    distortion.MapLinearValueCreatingDisplayString(16, 1.0f, &text);
    EXPECT_EQ(Adopt(text), "22kHz");
}

// Sets the first installed locale that writes a comma as decimal separator.
bool SetCommaLocale()
{
    const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8",
                                "it_IT.UTF-8", "es_ES.UTF-8", "ru_RU.UTF-8", "de_DE",      "fr_FR"};
    for (const char* name : candidates)
        if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) return true;
    std::setlocale(LC_ALL, "C");
    return false;
}

TEST(DisplayStringLocale, PointWhateverTheProcessLocale)
{
    if (!SetCommaLocale()) GTEST_SKIP() << "no comma-decimal locale is installed";
    const PV_ParamSpecMap table;
    CFStringRef text = nullptr;
    table.CreateDisplayString(&text, 0, 1, 0, 9.6f, 7);
    const std::string hertz = Adopt(text);
    table.CreateDisplayString(&text, 0, 1, 0, 2.35f, 6);
    const std::string seconds = Adopt(text);
    table.CreateDisplayString(&text, 0, 1, 0, 0.5f, 11);
    const std::string decibels = Adopt(text);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(hertz, "9.6Hz");
    EXPECT_EQ(seconds, "2.35sec");
    EXPECT_EQ(decibels, "-6.02db");
}

} // namespace
