// The engine keeps its sound: every case of the reference set, rendered by the
// component built now, matches the render stored in Tests/Instrument/reference
// within 1e-6 of full scale at every sample.
#include "ReferenceSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class ReferenceRenderTest : public ::testing::TestWithParam<reference::Case> {};

TEST_P(ReferenceRenderTest, MatchesTheStoredRender)
{
    const reference::Case& c = GetParam();
    std::vector<float> expected;
    ASSERT_TRUE(reference::ReadSamples(std::string(TK_SOURCE_DIR) + "/Tests/Instrument/reference/" +
                                           reference::FileName(c),
                                       &expected))
        << "no stored render for " << c.name;
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(c.frames) * c.channels);

    const std::vector<float> actual = reference::RenderInFreshProcess(TK_INSTRUMENT_BUNDLE, c);
    ASSERT_EQ(actual.size(), expected.size());
    const reference::Difference d = reference::Compare(expected, actual);
    EXPECT_LE(d.largest, reference::kTolerance)
        << c.name << ": frame " << d.index / c.channels << ", channel " << d.index % c.channels << ": expected "
        << expected[d.index] << ", rendered " << actual[d.index];
    for (float sample : actual)
        ASSERT_TRUE(std::isfinite(sample)) << c.name;
}

// The stored set is not silent: a comparison against silence would pass nothing.
TEST(ReferenceRenders, EveryCaseSounds)
{
    for (const reference::Case& c : reference::Cases()) {
        std::vector<float> expected;
        ASSERT_TRUE(reference::ReadSamples(std::string(TK_SOURCE_DIR) + "/Tests/Instrument/reference/" +
                                               reference::FileName(c),
                                           &expected))
            << c.name;
        float peak = 0.0f;
        for (float sample : expected)
            peak = std::max(peak, std::fabs(sample));
        EXPECT_GT(peak, 1.0e-3f) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReferenceRenderTest, ::testing::ValuesIn(reference::Cases()),
                         [](const ::testing::TestParamInfo<reference::Case>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace
