// `tkhost render`: plays a MIDI file or the demo pattern into a WAV file.
#pragma once

#include "CommandLine.h"

#include <iosfwd>

namespace tkhost {

class RenderCommand {
public:
    // Prints the summary line to out and problems to err. Returns the exit status:
    // 0, or 1 when a render call failed (the first failure is reported by name
    // with its block; the file is still written). Throws Failure when the
    // component, the MIDI file or the WAV file fails.
    static int Run(const RenderOptions& options, std::ostream& out, std::ostream& err);
};

} // namespace tkhost
