// Every parameter at its extremes and beyond (alone and several at once), and random values
// between 32-frame sub-blocks, for each drum model, with every pad section switched on and each
// value announced so that it reaches the pads' signal objects.
#pragma once

#include "ValidateContext.h"

namespace tkhost {

class ValidateFuzzChecks {
public:
    static void Run(ValidateContext& context);
};

} // namespace tkhost
