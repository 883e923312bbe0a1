// The automation gesture code a control sets just before it sends its action, read by
// the controller that receives it (inside the action) and handed to its parameter
// sender.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

using AutomationGesture = UInt32;

// A value change within a gesture, or outside any: set the value only.
inline constexpr AutomationGesture kGestureValueChange = 0;
// The start of a gesture; the value changes too.
inline constexpr AutomationGesture kGestureBegin = 1;
// The end of a gesture; no value goes with it.
inline constexpr AutomationGesture kGestureEnd = 2;
// Begin, change and end in one step: made only by the controllers, for menus,
// switches and buttons, which have no drag.
inline constexpr AutomationGesture kGestureBeginSetEnd = 3;
