// Additions of this platform layer that the toolbox has no name for, for hosts and
// tests: the toolkit window behind a toolbox window.
#pragma once

#include <Carbon/MacWindows.h>

class NSWindow;

namespace CarbonPlatform {

// The window that shows it (owned by the toolbox window); nil for a window that does
// not exist.
NSWindow* BackingWindow(WindowRef window);

} // namespace CarbonPlatform
