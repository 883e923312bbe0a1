// tkhost edit: the instrument's editor in a window, the instrument playing at real
// time on a thread of its own (a sound device through PortAudio, or a null sink paced
// by the clock) the MIDI file or the demo pattern over and over. The run ends when the
// window closes, with --quit-after, a control channel's quit or end of input, or an
// interrupt (Ctrl-C); the saves of the kit options (--state-out among them) are made
// then. Teardown runs in this order: the view leaves its window, the factory is
// released, the run loop drains, the render thread stops, the unit is uninitialised
// and closed. With --carbon the editor shows through the host-window view component
// (CarbonEditor.h): closing its panel or the host window ends the run, and the host
// window and then the view component go where the view and the factory go above.
#pragma once

#include "CommandLine.h"

#include <ostream>

namespace tkhost {

class EditCommand {
public:
    // The exit status: 0, or 1 for a failure the output names. Start-up lines go to
    // out, or to err with --control (its answers keep out to themselves).
    static int Run(const EditOptions& options, const KitOptions& kit, const std::vector<ParameterSetting>& settings,
                   std::ostream& out, std::ostream& err);
};

} // namespace tkhost
