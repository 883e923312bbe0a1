// What a host does to an instrument while its editor is open, and what the editor
// must stand: automation of every parameter from another thread, kit and pad loads,
// pad copies and swaps, model changes and state restores, and values that are not
// numbers or lie far outside their ranges.
#pragma once

#include "ValidateEditorContext.h"

namespace tkhost {

class ValidateEditorHostChecks {
public:
    // "editor-host-automation", "editor-kit-and-pad-loads", "editor-hostile-values".
    static void RunAutomation(ValidateEditorContext& context);
    static void RunLoads(ValidateEditorContext& context);
    static void RunHostileValues(ValidateEditorContext& context);
};

} // namespace tkhost
