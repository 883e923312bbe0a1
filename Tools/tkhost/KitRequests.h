// The kit, pad and state options of a tkhost run, carried out through the
// component's properties and state calls as a host or the editor would.
#pragma once

#include "CommandLine.h"

#include <Host/AudioUnitInstance.h>

#include <ostream>

namespace tkhost {

class KitRequests {
public:
    // Before the run: restores the state, loads the kit and the pads, then sets the
    // names, the global volume and the MIDI channel. Each file is looked at first:
    // one that is not a regular file, is over the read limit or is of another kind
    // (a pad file given as a kit) is refused, naming what it is. Throws Failure with
    // the reason for a state the instrument refuses and the component's alert text
    // for a load it refuses. A global volume outside the instrument's range is set
    // with a warning naming the range.
    static void Apply(Host::AudioUnitInstance& instance, const KitOptions& options, std::ostream& warnings);
    // After the run: saves the kit, the pads and the state, each under the names the
    // instrument holds. Throws Failure for a save that fails.
    static void Save(Host::AudioUnitInstance& instance, const KitOptions& options, std::ostream& out);
};

} // namespace tkhost
