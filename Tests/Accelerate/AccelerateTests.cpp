/*
 * Runs the vector divide, add, multiply and floor calls on small arrays with exact expected
 * values, including strides, counts shorter than the array and a negative count.
 */
#include <Accelerate/Accelerate.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

TEST(vDSP, ScalarDivideIsATrueDivision)
{
    // 1/3 times 3 is not 1 in single precision for every value; a division is.
    const std::array<float, 4> in{1.0f, 7.0f, -10.0f, 0.1f};
    std::array<float, 4> out{};
    const float three = 3.0f;
    vDSP_vsdiv(in.data(), 1, &three, out.data(), 1, in.size());
    for (size_t i = 0; i < in.size(); ++i)
        EXPECT_EQ(out[i], in[i] / 3.0f);
}

TEST(vDSP, AddAndMultiplyWithStridesTouchOnlyNElements)
{
    // The 100s fill the gaps of stride 2 and must survive the call.
    std::array<float, 6> v{1.0f, 100.0f, 2.0f, 100.0f, 3.0f, 100.0f};
    const float half = 0.5f;
    vDSP_vsadd(v.data(), 2, &half, v.data(), 2, 3);
    EXPECT_EQ(v, (std::array<float, 6>{1.5f, 100.0f, 2.5f, 100.0f, 3.5f, 100.0f}));
    const float two = -2.0f;
    std::array<float, 3> out{9.0f, 9.0f, 9.0f};
    // Two elements only: 1.5 and 2.5 times -2 give -3 and -5, and the last 9 stays.
    vDSP_vsmul(v.data(), 2, &two, out.data(), 1, 2);
    EXPECT_EQ(out, (std::array<float, 3>{-3.0f, -5.0f, 9.0f}));
}

TEST(vForce, FloorRoundsTowardMinusInfinity)
{
    std::array<float, 5> v{1.5f, -1.5f, -0.0f, 2.0f, 8.9f};
    const int n = 4;
    vvfloorf(v.data(), v.data(), &n);
    EXPECT_EQ(v, (std::array<float, 5>{1.0f, -2.0f, -0.0f, 2.0f, 8.9f}));
    // A negative count must leave the array alone.
    const int none = -3;
    vvfloorf(v.data(), v.data(), &none);
    EXPECT_EQ(v[4], 8.9f);
}

}  // namespace
