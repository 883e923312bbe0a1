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
    // names, the global volume and the MIDI channel. Throws Failure with the
    // component's alert text for a load it refuses.
    static void Apply(Host::AudioUnitInstance& instance, const KitOptions& options);
    // After the run: saves the kit, the pads and the state, each under the names the
    // instrument holds. Throws Failure for a save that fails.
    static void Save(Host::AudioUnitInstance& instance, const KitOptions& options, std::ostream& out);
};

} // namespace tkhost
