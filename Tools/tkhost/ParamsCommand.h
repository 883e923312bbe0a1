// `tkhost params`: every parameter with its information and value, as text.
#pragma once

#include "CommandLine.h"

#include <iosfwd>

namespace tkhost {

class ParamsCommand {
public:
    // One tab-separated line per parameter: identifier, name, minimum, maximum,
    // default, current value, display string, flags in hex, clump identifier;
    // then one line per clump: "clump", its identifier and its name. Throws
    // Failure when the component fails.
    static int Run(const ParamsOptions& options, std::ostream& out);
};

} // namespace tkhost
