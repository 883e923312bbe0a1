/*
 * Checks how a model number selects one of three parameter tables, and that numbers outside 0 to 2
 * fall back to the bass drum. Addresses are compared, so a copy of the right table would not do.
 */
#include "ParamMapSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(ParamMapSet, ModelMapPicksTheTableOfTheModel)
{
    const ParamMapSet maps;
    EXPECT_EQ(&maps.ModelMap(0), &maps.mBassDrum);
    EXPECT_EQ(&maps.ModelMap(1), &maps.mWoodDrum);
    EXPECT_EQ(&maps.ModelMap(2), &maps.mElectroHiHat);
    EXPECT_EQ(&maps.ModelMap(3), &maps.mBassDrum);
    EXPECT_EQ(&maps.ModelMap(7), &maps.mBassDrum);
    EXPECT_EQ(&maps.ModelMap(-1), &maps.mBassDrum);
}

TEST(ParamMapSet, StoredModelValuesAreConvertedBySaturation)
{
    const ParamMapSet maps;
    // The fraction is dropped, so 1.9 selects model 1.
    EXPECT_EQ(&maps.ModelMapForValue(1.9f), &maps.mWoodDrum);
    EXPECT_EQ(&maps.ModelMapForValue(2.0f), &maps.mElectroHiHat);
    EXPECT_EQ(&maps.ModelMapForValue(7.0f), &maps.mBassDrum);
    EXPECT_EQ(&maps.ModelMapForValue(-1.0f), &maps.mBassDrum);
    EXPECT_EQ(&maps.ModelMapForValue(std::numeric_limits<float>::quiet_NaN()), &maps.mBassDrum);
    // Larger than any 32-bit integer, so the value has to be limited before it is converted.
    EXPECT_EQ(&maps.ModelMapForValue(4.3e9f + 1.0f), &maps.mBassDrum);
    EXPECT_EQ(&maps.ModelMapForValue(std::numeric_limits<float>::infinity()), &maps.mBassDrum);
}

TEST(ParamMapSet, TablesHaveTheirRowCounts)
{
    const ParamMapSet maps;
    // 75 standard and 24 model rows give each pad 99 parameters.
    EXPECT_EQ(maps.mStd.count, 75u);
    EXPECT_EQ(maps.mGlobal.count, 1u);
    EXPECT_EQ(maps.mBassDrum.count, 24u);
    EXPECT_EQ(maps.mWoodDrum.count, 24u);
    EXPECT_EQ(maps.mElectroHiHat.count, 24u);
}
