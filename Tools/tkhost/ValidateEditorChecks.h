// The editor checks of tkhost validate: the editor the component names as its Cocoa
// view, whatever editor that is, exercised through its view tree while the instrument
// plays at real time, one line each. The editor's windows are X11 windows when DISPLAY
// names a server that can be reached, off-screen (headless) windows otherwise; the
// check that drives every control always uses a headless window.
//
//   editor-opens              the factory gives a view of a size, shown in a window of it
//   editor-open-close-cycles  50 opens and closes: the size, moving meters, nothing left
//   editor-host-automation    every parameter set at 100 Hz from another thread; the
//                             bound controls follow
//   editor-every-control      every control pressed, dragged, released, clicked and wheeled
//   editor-kit-and-pad-loads  kit, pad and state changes the bound controls show
//   editor-bridge-cycles      50 cycles through the view component for toolbox windows
//   editor-hostile-values     NaN, infinities and far-out values on every parameter
#pragma once

#include "ValidateContext.h"

#include <ostream>

namespace tkhost {

class ValidateEditorChecks {
public:
    // With required (validate --editor), a component that names no editor fails
    // "editor-opens"; otherwise it is told on out and the checks are left out.
    static void Run(ValidateContext& context, bool required, std::ostream& out);
};

} // namespace tkhost
