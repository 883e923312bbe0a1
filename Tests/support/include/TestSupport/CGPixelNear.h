// A bitmap pixel compared with the one expected, channel by channel within a tolerance,
// for the tests of the drawing layers; the failure names both pixels.
#pragma once

#include <CoreGraphics/CoreGraphics.h>

#include <gtest/gtest.h>

#include <cstdlib>

inline ::testing::AssertionResult CGPixelNear(CGPixel actual, CGPixel expected, int tolerance)
{
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.red, expected.red) || off(actual.green, expected.green) || off(actual.blue, expected.blue) ||
        off(actual.alpha, expected.alpha)) {
        return ::testing::AssertionFailure()
               << "pixel (" << int(actual.red) << ", " << int(actual.green) << ", " << int(actual.blue) << ", "
               << int(actual.alpha) << ") expected (" << int(expected.red) << ", " << int(expected.green) << ", "
               << int(expected.blue) << ", " << int(expected.alpha) << ") within " << tolerance;
    }
    return ::testing::AssertionSuccess();
}
