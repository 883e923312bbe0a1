// Whether an editor's meters move while the instrument plays, told the way a user
// sees it and the way the editor gets its levels: its window's pixels change, and it
// reads the instrument's peak meters. Main thread.
#pragma once

#include "ValidateEditorRecorder.h"

#include <string>

class NSWindow;

namespace tkhost {

class ValidateEditorMeters {
public:
    // Runs the main thread's work until both have happened (the meters read at least
    // twice), at most for maxSeconds. Empty when they have; otherwise what was seen.
    static std::string WaitForMotion(NSWindow* window, const ValidateEditorRecorder& recorder, double maxSeconds);
};

} // namespace tkhost
