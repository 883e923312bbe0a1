/*
 * Checks the text NSNumberFormatter makes from numbers: rounding, digit minimums, behaviour
 * versions and thousands grouping. The fixture creates one formatter per test, starting from one
 * integer digit and no required fraction digits, and releases it afterwards. Format() changes the
 * maximum fraction digits on that formatter and leaves it changed, so the settings carry over from
 * call to call within a test.
 */
#include "FoundationTestSupport.h"

#include "CommaLocale.h"

namespace {

class NumberFormatter : public PooledFoundationTest {
protected:
    void SetUp() override
    {
        PooledFoundationTest::SetUp();
        mFormatter = NSNumberFormatter::allocInit();
        mFormatter->setMinimumIntegerDigits(1);
        mFormatter->setMinimumFractionDigits(0);
    }
    void TearDown() override
    {
        // allocInit made the fixture an owner, so this one release balances it. It comes before
        // the base teardown to undo SetUp in reverse order.
        mFormatter->release();
        PooledFoundationTest::TearDown();
    }
    std::string Format(float value, NSUInteger places)
    {
        mFormatter->setMaximumFractionDigits(places);
        return mFormatter->stringFromNumber(NSNumber::numberWithFloat(value))->stdString();
    }
    NSNumberFormatter* mFormatter = nullptr;
};

TEST_F(NumberFormatter, TheDisplayFormatterShowsAtMostThePlacesAskedForWithoutTrailingZeros)
{
    // For a tie the even digit wins: 0.375f lies midway between 0.37 and 0.38 and gives 0.38.
    // 1.005f rounds to 1.00 and then loses both zeros, since the fixture requires no fraction
    // digits.
    struct Case {
        float value;
        NSUInteger places;
        const char* expected;
    };
    // Rounding is half to even on the float's exact binary value: 0.125f and 2.5f are
    // exact ties, 0.3f lies just above 0.3 and 1.005f just below 1.005.
    const Case cases[] = {
        {3.14159f, 2, "3.14"}, {0.75f, 2, "0.75"},    {0.1f, 3, "0.1"},  {2.5f, 0, "2"},     {3.5f, 0, "4"},
        {0.125f, 2, "0.12"},   {0.375f, 2, "0.38"},   {1.005f, 2, "1"},  {-12.5f, 1, "-12.5"},
        {1234.5f, 1, "1234.5"}, {1e7f, 0, "10000000"}, {0.0f, 2, "0"},   {20.0f, 1, "20"},   {440.0f, 2, "440"},
    };
    CommaLocale comma; // the generic locale decides, not the process's
    for (const Case& c : cases) EXPECT_EQ(Format(c.value, c.places), c.expected) << c.value << " with " << c.places;
}

TEST_F(NumberFormatter, TenFourBehaviourAndDigitSettings)
{
    EXPECT_EQ(mFormatter->formatterBehavior(), NSNumberFormatterBehavior10_4);
    EXPECT_EQ(mFormatter->minimumIntegerDigits(), 1u);
    mFormatter->setMinimumFractionDigits(2);
    mFormatter->setMaximumFractionDigits(3);
    // The minimum pads with zeros: 1.5 needs two places and becomes 1.50.
    EXPECT_EQ(mFormatter->stringFromNumber(NSNumber::numberWithDouble(1.5))->stdString(), "1.50");
    EXPECT_EQ(mFormatter->stringFromNumber(NSNumber::numberWithInt(7))->stdString(), "7.00");
    mFormatter->setMinimumIntegerDigits(3);
    EXPECT_EQ(mFormatter->stringFromNumber(NSNumber::numberWithDouble(4.25))->stdString(), "004.25");
    EXPECT_EQ(mFormatter->stringFromNumber(nil), nil);

    // The default behaviour can be switched around a creation and restored.
    NSNumberFormatterBehavior saved = NSNumberFormatter::defaultFormatterBehavior();
    // The default belongs to the class, not to one formatter, so it is put back straight after the
    // creation. The new formatter keeps the behaviour it was created under.
    NSNumberFormatter::setDefaultFormatterBehavior(NSNumberFormatterBehavior10_0);
    NSNumberFormatter* old = NSNumberFormatter::allocInit();
    NSNumberFormatter::setDefaultFormatterBehavior(saved);
    EXPECT_EQ(old->formatterBehavior(), NSNumberFormatterBehavior10_0);
    old->release();
    EXPECT_EQ(NSNumberFormatter::defaultFormatterBehavior(), NSNumberFormatterBehavior10_4);
}

TEST_F(NumberFormatter, DecimalStyleGroupsThousands)
{
    mFormatter->setNumberStyle(NSNumberFormatterDecimalStyle);
    EXPECT_TRUE(mFormatter->usesGroupingSeparator());
    // The fixture sets no maximum for fraction digits, and this test relies on three being shown.
    EXPECT_EQ(mFormatter->stringFromNumber(NSNumber::numberWithDouble(12345.678))->stdString(), "12,345.678");
    mFormatter->setUsesGroupingSeparator(NO);
    EXPECT_EQ(mFormatter->stringFromNumber(NSNumber::numberWithDouble(12345.678))->stdString(), "12345.678");
}

} // namespace
