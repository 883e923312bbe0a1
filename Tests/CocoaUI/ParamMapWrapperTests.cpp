// The parameter-map wrappers over the editor's tables: sizes, forwarding with worked
// values of the tables' laws, the name string's lifetime and indices past a table.
#include "TaVo_ParamMapWrappers.h"

#include <CoreFoundation/CFRef.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSPlatform.h>
#include <Foundation/NSString.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Allocates the wrappers, asks them about rows by index and releases them again, while the fixture
// compares the count of live objects before and after. Name strings belong to the autorelease pool
// that the fixture keeps open. Display strings come back through an out parameter and belong to
// the test, which calls CFRelease on them. Logged messages are shared by the whole process, so the
// fixture empties them first and the last case can count its own.
std::string Text(CFStringRef string)
{
    if (!string) return "(null)";
    char buffer[256] = {};
    CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8);
    return buffer;
}

class ParamMapWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSPlatform::SetLogEchoToStandardError(false);
        NSPlatform::TakeLogMessages();
        // Drains the scope that the member initializer opened, so the baseline is counted with no
        // pool held; a fresh scope is opened only afterwards.
        pool.reset();
        live = NSPlatform::LiveObjectCount();
        pool.emplace();
    }
    void TearDown() override
    {
        // Autoreleased names stay alive until this drain, so counting before it would report them
        // as left behind.
        pool.reset();
        EXPECT_EQ(NSPlatform::LiveObjectCount(), live) << "a wrapper or a string was left behind";
        NSPlatform::SetLogEchoToStandardError(true);
    }
    std::optional<NSAutoreleaseScope> pool{std::in_place};
    NSUInteger live = 0;
};

TEST_F(ParamMapWrapperTest, EachWrapperHoldsItsTable)
{
    struct Case {
        TaVo_ParamSpecMapWrapper* wrapper;
        NSUInteger rows;
        const char* firstName;
    };
    const Case cases[] = {{TaVo_StdParamMapWrapper::allocInit(), 75, "Model"},
                          {TaVo_GlobalParamMapWrapper::allocInit(), 1, "Velocity Curve"},
                          {TaVo_BassDrumParamMapWrapper::allocInit(), 24, nullptr},
                          {TaVo_WoodDrumParamMapWrapper::allocInit(), 24, nullptr},
                          {TaVo_ElectroHiHatParamMapWrapper::allocInit(), 24, nullptr},
                          {TaVo_DistortionParamMapWrapper::allocInit(), 18, nullptr}};
    for (const Case& c : cases) {
        ASSERT_NE(c.wrapper, nil);
        EXPECT_EQ(c.wrapper->numParameters(), c.rows) << c.wrapper->className()->stdString();
        EXPECT_NE(c.wrapper->paramMapRef(), nullptr);
        // A null firstName means that only the row count and the table pointer are checked for
        // that wrapper.
        if (c.firstName) {
            EXPECT_EQ(c.wrapper->name(0)->stdString(), c.firstName);
        }
        c.wrapper->release();
    }
}

TEST_F(ParamMapWrapperTest, MappingsAndDisplayStringsFollowTheTablesLaws)
{
    TaVo_StdParamMapWrapper* standard = TaVo_StdParamMapWrapper::allocInit();
    // Tuning, index 4: -12 to 12 semitones, linear, preset 0.
    EXPECT_EQ(standard->min(4), -12.0f);
    EXPECT_EQ(standard->max(4), 12.0f);
    EXPECT_EQ(standard->preset(4), 0.0f);
    // Linear over a span of 24: -12 + 0.75 * 24 = 6. The way back on the next line is (-6 + 12) /
    // 24 = 0.25.
    EXPECT_FLOAT_EQ(standard->map(4, 0.75f), 6.0f);
    EXPECT_FLOAT_EQ(standard->unmap(4, -6.0f), 0.25f);
    EXPECT_TRUE(standard->automate(4));
    EXPECT_EQ(standard->name(4)->stdString(), "Tuning");
    // Volume, index 8: the fader, unity gain at 0.76; shown in decibels.
    CFStringRef display = nullptr;
    EXPECT_NEAR(standard->mapParameter(8, 0.76f, &display), 1.0f, 1e-5f);
    EXPECT_EQ(Text(display), "0db");
    // The next call overwrites the pointer, so the string has to be released first or it would
    // leak and fail TearDown.
    CFRelease(display);
    // Pan, index 5: -1 to 1, shown as percent of the value.
    EXPECT_NEAR(standard->unmapParameter(5, -0.5f, &display), 0.25f, 1e-6f);
    // The position is (-0.5 + 1) / 2 = 0.25, yet the text is made from the value itself: -0.5 *
    // 100 gives -50%.
    EXPECT_EQ(Text(display), "-50%");
    CFRelease(display);
    // The same value whichever way it is mapped.
    for (float linear : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f}) {
        display = nullptr;
        // Compared exactly, not within a tolerance: asking for the display string must not change
        // the mapped value by even one bit.
        EXPECT_EQ(standard->map(8, linear), standard->mapParameter(8, linear, &display)) << linear;
        CFRelease(display);
    }
    // A value from no row: unit 7 shows hertz of the mapped value, whatever the position.
    for (float linear : {0.0f, 0.3f, 1.0f}) {
        standard->createDisplayString(&display, linear, 9.6f, 7);
        EXPECT_EQ(Text(display), "9.6Hz") << linear;
        CFRelease(display);
    }
    standard->release();
}

TEST_F(ParamMapWrapperTest, ANameOutlivesTheNextNameUntilThePoolDrains)
{
    TaVo_StdParamMapWrapper* standard = TaVo_StdParamMapWrapper::allocInit();
    NSString* first = nil;
    NSString* second = nil;
    {
        NSAutoreleaseScope inner;
        first = standard->name(4);
        second = standard->name(5);
        // The first string is still good after the second call (the sanitizer build
        // would see a freed one here).
        EXPECT_EQ(first->stdString(), "Tuning");
        EXPECT_EQ(second->stdString(), "Pan");
        // Taken while the inner scope is still open; after its closing brace the pool's own claim
        // on the string is gone.
        first->retain();
    }
    EXPECT_EQ(first->stdString(), "Tuning") << "a caller that retains keeps it";
    first->release();
    standard->release();
}

TEST_F(ParamMapWrapperTest, AnIndexPastTheTableAnswersNothingAndIsLoggedOnce)
{
    TaVo_GlobalParamMapWrapper* global = TaVo_GlobalParamMapWrapper::allocInit();
    // The global table has one row, so index 1 is already the first one past its end.
    EXPECT_EQ(global->min(1), 0.0f);
    EXPECT_EQ(global->max(7), 0.0f);
    EXPECT_EQ(global->map(1, 0.5f), 0.0f);
    EXPECT_EQ(global->unmap(1000, 3.0f), 0.0f);
    EXPECT_FALSE(global->automate(2));
    EXPECT_EQ(global->name(1)->stdString(), "");
    CFStringRef display = nullptr;
    EXPECT_EQ(global->mapParameter(1, 0.5f, &display), 0.0f);
    EXPECT_EQ(Text(display), "") << "an empty string for the caller to release, never an unset one";
    CFRelease(display);
    display = nullptr;
    global->unmapParameter(9, 0.5f, &display);
    EXPECT_EQ(Text(display), "");
    CFRelease(display);
    // Eight lookups past the table were made above, through eight different methods, and together
    // they may leave just one line.
    const std::vector<std::string> log = NSPlatform::TakeLogMessages();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("TaVo_GlobalParamMapWrapper"), std::string::npos) << log[0];
    // Rows of the table still answer.
    EXPECT_EQ(global->min(0), -2.0f);
    EXPECT_EQ(global->max(0), 6.0f);
    global->release();
}

} // namespace
