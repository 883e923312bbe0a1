// `tkhost render`: plays a MIDI file or the demo pattern into a WAV file.
#pragma once

#include "CommandLine.h"

#include <iosfwd>

namespace tkhost {

class RenderCommand {
public:
    // Renders longer than this are refused before they start.
    static constexpr int kMaxRenderSeconds = 24 * 3600;

    // Streams the render into the WAV file block by block and prints the summary
    // line to out; warnings (a pad routed to a bus the instrument lacks, reported
    // once per pad; values outside their ranges; clipped samples) and, on a
    // terminal, the progress of a long render go to err. Returns 0. Throws Failure,
    // leaving no file behind, when the component, the MIDI file or the WAV file
    // fails, when a render call fails (naming its block) and when a block holds a
    // sample that is not finite.
    static int Run(const RenderOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal = false);
};

} // namespace tkhost
