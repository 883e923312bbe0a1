// A voice's parameter refresh through its cache maps only what changed, and
// always gives the vector a full read gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "support/VoiceTestHost.h"

using namespace voice_test;

namespace {

constexpr uint32_t kCount = PercussionNoteHost::kPadParameterCount;

void ExpectSameVector(const std::vector<float>& full, const std::vector<float>& cached, int round) {
    for (uint32_t i = 0; i < kCount; ++i)
        ASSERT_EQ(std::memcmp(&full[i], &cached[i], sizeof(float)), 0)
            << "round " << round << ", index " << i << ": " << full[i] << " vs " << cached[i];
}

TEST(ParameterCache, RefreshesAgreeWithFullReadsThroughChangesOfValuesModelAndPad) {
    TestHost host;
    std::vector<float> full(kCount), cached(kCount);
    PercussionNoteHost::ParameterCache cache;
    std::mt19937 random(5);
    std::uniform_int_distribution<uint32_t> index(0, kCount - 1);
    std::uniform_real_distribution<float> position(-0.5f, 1.5f); // also outside the rows
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), 0.0f, -0.0f};
    int32_t pad = 0;
    int32_t model = 0;
    for (int round = 0; round < 300; ++round) {
        // A few stored values change each round, now and then to a special value.
        for (int k = 0; k < 3; ++k) {
            const uint32_t i = index(random);
            const float value = round % 17 == 0 ? specials[round % 5]
                                : i < PercussionNoteHost::kStandardParameterCount
                                    ? host.GetPadParameter(pad, i) * position(random) * 2.0f
                                    : position(random);
            host.Set(static_cast<uint32_t>(pad), i, value);
        }
        if (round % 50 == 49)
            model = (model + 1) % 3; // another table maps the model rows
        if (round % 70 == 69)
            pad = (pad + 1) % 3;
        host.ReadPadParameters(pad, model, full);
        host.ReadPadParameters(pad, model, cached, cache);
        ExpectSameVector(full, cached, round);
    }
}

TEST(ParameterCache, AForgottenEntryIsReadAgainThoughItsValueStayed) {
    TestHost host;
    std::vector<float> out(kCount);
    PercussionNoteHost::ParameterCache cache;
    host.Set(0, PercussionNoteHost::kAccentDepthIndex, 0.6f);
    host.ReadPadParameters(0, 0, out, cache);
    out[PercussionNoteHost::kAccentDepthIndex] = 0.0f; // as a voice's attack does
    host.ReadPadParameters(0, 0, out, cache);
    EXPECT_EQ(out[PercussionNoteHost::kAccentDepthIndex], 0.0f); // the cache saw no change
    cache.Forget(PercussionNoteHost::kAccentDepthIndex);
    host.ReadPadParameters(0, 0, out, cache);
    EXPECT_FLOAT_EQ(out[PercussionNoteHost::kAccentDepthIndex], 0.6f);
}

} // namespace
