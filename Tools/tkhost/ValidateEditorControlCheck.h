// "editor-every-control": every control the editor shows, found from its view list,
// pressed, dragged and released with the toolkit's event driver on a headless window,
// plain and with each modifier the editor's conventions use (option, command, shift,
// control), clicked with the right button, and given wheel steps; after each gesture
// every parameter is finite and inside its range, every gesture the editor began is
// ended, no pad it played is left sounding, and nothing is logged as an exception.
// Pages a control brings up are gone through as well.
#pragma once

#include "ValidateEditorContext.h"

namespace tkhost {

class ValidateEditorControlCheck {
public:
    static void Run(ValidateEditorContext& context);
};

} // namespace tkhost
