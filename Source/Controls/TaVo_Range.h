// Values held to their range before a control stores or draws them: NaN goes to the
// range's lower end, so that no NaN position or size reaches the drawing layer, and
// conversions to whole points stay defined for any input.
#pragma once

#include <Foundation/NSObjCRuntime.h>

#include <algorithm>
#include <cmath>
#include <limits>

// value held to [low, high]; NaN gives low.
template <class T> constexpr T TaVo_Clamp(T value, T low, T high)
{
    if (!(value >= low)) return low; // also NaN
    return value > high ? high : value;
}

// value truncated toward zero; NaN gives 0 and values beyond the integers the nearest
// one.
inline NSInteger TaVo_Truncate(double value)
{
    if (std::isnan(value)) return 0;
    constexpr double kLimit = 9.0e15; // well inside both double's exact integers and NSInteger
    return static_cast<NSInteger>(std::trunc(std::clamp(value, -kLimit, kLimit)));
}
