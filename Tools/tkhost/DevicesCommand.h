// tkhost devices: the sound outputs `tkhost edit --audio DEVICE` can name, by index or
// by name, the default one marked.
#pragma once

#include <ostream>

namespace tkhost {

class DevicesCommand {
public:
    // One line per output: index, name, host interface, channels, default rate, latency.
    // Exit status 0, also when there is none (a line says so).
    static int Run(std::ostream& out);
};

} // namespace tkhost
