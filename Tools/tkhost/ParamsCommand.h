// `tkhost params`: every parameter with its information and value, as text.
#pragma once

#include "CommandLine.h"

#include <iosfwd>

namespace tkhost {

class ParamsCommand {
public:
    // The first line names the columns.
    static constexpr const char* kHeader =
        "# id\tname\tmin\tmax\tdefault (the middle of the range, as hosts are told)\tvalue (now)\t"
        "value as text\tflags\tclump";

    // The header, then one tab-separated line per parameter: identifier, name,
    // minimum, maximum, the default the parameter information gives (the middle of
    // the range, not the value a new instrument starts with), current value, display
    // string, flags in hex, clump identifier; then one line per clump: "clump", its
    // identifier and its name. Warnings go to err. Throws Failure when the component
    // fails.
    static int Run(const ParamsOptions& options, std::ostream& out, std::ostream& err);
};

} // namespace tkhost
