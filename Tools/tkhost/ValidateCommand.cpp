#include "ValidateCommand.h"

namespace tkhost {

int ValidateCommand::Run(const ValidateOptions&, std::ostream& out)
{
    // The checks are not written yet: say so rather than pass.
    out << "FAIL validate: no checks yet\n0 passed, 1 failed\n";
    return 1;
}

} // namespace tkhost
