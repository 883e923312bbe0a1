// The editor opened as a host opens it while the instrument plays: once, to find it
// and its size, then open and closed again and again, each time the size it had, its
// meters moving, and nothing of it left once closed.
#pragma once

#include "ValidateEditorContext.h"

namespace tkhost {

class ValidateEditorOpenChecks {
public:
    // "editor-opens": fills the context's editor size; false when the editor did not
    // open (the other checks then have nothing to check).
    static bool RunFirstOpen(ValidateEditorContext& context);
    // "editor-open-close-cycles".
    static void RunCycles(ValidateEditorContext& context);
};

} // namespace tkhost
