// A failure of the component or the files: the message names what was asked and what
// went wrong. Exit status 1.
#pragma once

#include <stdexcept>

namespace tkhost {

class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tkhost
