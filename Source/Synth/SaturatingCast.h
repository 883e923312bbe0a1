#pragma once

#include <concepts>
#include <cstdint>
#include <limits>

// Float-to-integer conversion for counts, lengths, indices and selectors taken
// from parameter values and times. A plain cast of NaN, of a negative value or
// of a value past the target's range is undefined; here NaN and every value
// below or at zero give 0, values past the range give the type's maximum and
// everything else truncates toward zero. Safe on the render thread.
template <std::integral T, std::floating_point F>
constexpr T saturatingCast(F x) noexcept
{
    if (!(x > F(0)))
        return T(0);
    // max() as a double rounds up for 64-bit types, so ">=" also catches the
    // values that would round into the top of the range.
    constexpr double kLimit = static_cast<double>(std::numeric_limits<T>::max());
    if (static_cast<double>(x) >= kLimit)
        return std::numeric_limits<T>::max();
    return static_cast<T>(x);
}

// A segment or step length in samples: like saturatingCast, but a length that
// comes out as 0 becomes 1, so a length can always be divided by.
template <std::floating_point F>
constexpr uint32_t saturatingLength(F samples) noexcept
{
    const uint32_t length = saturatingCast<uint32_t>(samples);
    return length == 0 ? 1u : length;
}

// For the rare signed results (a running count that may go below zero): NaN
// gives 0, values past either end give that end, the rest truncate toward zero.
template <std::signed_integral T, std::floating_point F>
constexpr T saturatingSignedCast(F x) noexcept
{
    if (x != x)
        return T(0);
    constexpr double kMax = static_cast<double>(std::numeric_limits<T>::max());
    constexpr double kMin = static_cast<double>(std::numeric_limits<T>::min());
    if (static_cast<double>(x) >= kMax)
        return std::numeric_limits<T>::max();
    if (static_cast<double>(x) <= kMin)
        return std::numeric_limits<T>::min();
    return static_cast<T>(x);
}
