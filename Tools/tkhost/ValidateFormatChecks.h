// Stream formats accepted and refused, sample rates, maximum frames and render calls shorter or
// longer than the maximum.
#pragma once

#include "ValidateContext.h"

namespace tkhost {

class ValidateFormatChecks {
public:
    static void Run(ValidateContext& context);
};

} // namespace tkhost
