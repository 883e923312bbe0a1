// tkhost validate: opens the component like a host and runs named checks, one line
// each ("PASS name" or "FAIL name: ..."), ending with "N passed, N failed".
#pragma once

#include "CommandLine.h"

#include <ostream>

namespace tkhost {

class ValidateCommand {
public:
    // Exit status: 0 when every check passed, 1 otherwise.
    static int Run(const ValidateOptions& options, std::ostream& out);
};

} // namespace tkhost
