// Display strings that do not change under a comma-decimal locale.
#pragma once

#include "ValidateContext.h"

namespace tkhost {

class ValidateLocaleChecks {
public:
    static void Run(ValidateContext& context);
};

} // namespace tkhost
