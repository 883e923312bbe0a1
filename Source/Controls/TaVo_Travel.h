// Positions of the value controls: every value is held to its range before it is
// stored or drawn (NaN goes to the range's lower end, so no handle is ever drawn at a
// position that is not a number), and pointer coordinates along a travel map to a
// position from 0 to 1. A travel of no length maps nothing: a drag along it leaves
// the value as it is.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

// value held to [low, high]; NaN gives low.
inline float HeldToRange(float value, float low, float high)
{
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

inline float HeldToUnitRange(float value) { return HeldToRange(value, 0.0f, 1.0f); }

// (coordinate − start) / length, not held; nothing for a travel of no length.
inline std::optional<float> TravelPosition(float coordinate, float start, float length)
{
    if (!(length > 0)) return std::nullopt;
    return (coordinate - start) / length;
}

// One step of a relative drag: the value moves by the pointer's motion from previous
// to coordinate over the travel's length, times factor. With pinEnds (outside fine
// mode) a pointer before the travel's start gives 0 and one past its end gives 1. The
// result is held to [0, 1]; a travel of no length leaves value as it is.
inline float DraggedValue(float value, float coordinate, float previous, float start, float length, float factor,
                          bool pinEnds)
{
    if (!(length > 0)) return value;
    float moved = value + (coordinate - previous) / length * factor;
    if (pinEnds) {
        if (coordinate < start)
            moved = 0;
        else if (coordinate > length + start)
            moved = 1;
    }
    return HeldToUnitRange(moved);
}
