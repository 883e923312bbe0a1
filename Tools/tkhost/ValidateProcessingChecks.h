// Rendering at every rate and block size, silence, notes on every pad, all notes off, all sound off
// and reset.
#pragma once

#include "ValidateContext.h"

namespace tkhost {

class ValidateProcessingChecks {
public:
    static void Run(ValidateContext& context);
};

} // namespace tkhost
