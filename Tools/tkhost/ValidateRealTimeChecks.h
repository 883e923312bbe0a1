// Render and its MIDI delivery allocate nothing and lock nothing.
#pragma once

#include "ValidateContext.h"

namespace tkhost {

class ValidateRealTimeChecks {
public:
    static void Run(ValidateContext& context);
};

} // namespace tkhost
