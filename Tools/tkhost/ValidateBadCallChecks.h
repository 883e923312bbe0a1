// Calls a careless host makes: wrong scopes and elements, unknown properties and parameters, short
// data, null pointers, render before initialise.
#pragma once

#include "ValidateContext.h"

namespace tkhost {

class ValidateBadCallChecks {
public:
    static void Run(ValidateContext& context);
};

} // namespace tkhost
