// Opening and closing, initialise and cleanup cycles, and what the component tells a host about
// itself.
#pragma once

#include "ValidateContext.h"

namespace tkhost {

class ValidateLifecycleChecks {
public:
    static void Run(ValidateContext& context);
};

} // namespace tkhost
