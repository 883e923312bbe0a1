// "editor-bridge-cycles": the editor through the view component the instrument names
// for hosts that embed only toolbox windows, as such a host drives it, again and
// again while the instrument plays: a host window, the view created in it, the window
// shown, hidden and shown, then closed in turn by the panel's close box, by the host
// window's close box, and by the host closing the component before its window.
#pragma once

#include "ValidateEditorContext.h"

namespace tkhost {

class ValidateEditorBridgeCheck {
public:
    static void Run(ValidateEditorContext& context);
};

} // namespace tkhost
