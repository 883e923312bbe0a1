// The window-based toolbox: events and handlers, windows, controls.
#pragma once

#include <Carbon/CarbonEvents.h>
#include <Carbon/CarbonTypes.h>
#include <Carbon/Controls.h>
#include <Carbon/MacWindows.h>
