#include "ValidateStateChecks.h"

namespace tkhost {

void ValidateStateChecks::Run(ValidateContext&) {}

} // namespace tkhost
