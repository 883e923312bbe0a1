// The command-line options of `tkhost edit` and `tkhost devices`.
#pragma once

#include "CommandLine.h"

namespace tkhost {

// Reads the options after "edit" (arguments[first] onwards) into the edit options,
// the kit options and the --set values. Throws UsageError.
void ParseEditOptions(const std::vector<std::string>& arguments, std::size_t first, EditOptions& edit,
                      KitOptions& kit, std::vector<ParameterSetting>& settings);

} // namespace tkhost
