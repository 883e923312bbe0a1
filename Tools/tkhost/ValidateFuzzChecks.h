// Every parameter at its extremes and beyond, and random values between 32-frame sub-blocks, for
// each drum model.
#pragma once

#include "ValidateContext.h"

namespace tkhost {

class ValidateFuzzChecks {
public:
    static void Run(ValidateContext& context);
};

} // namespace tkhost
