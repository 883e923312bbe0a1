// Saved state, kit and pad files and the custom properties: round trips, restores at another rate,
// and bad input.
#pragma once

#include "ValidateContext.h"

namespace tkhost {

class ValidateStateChecks {
public:
    static void Run(ValidateContext& context);
};

} // namespace tkhost
