// Additions of this platform layer that the platform itself has no name for: the
// count that proves every listener made was disposed of.
#pragma once

#include <cstddef>

namespace AudioToolboxPlatform {

// Parameter and event listeners created in this process and not yet disposed of.
std::size_t LiveListenerCount();

} // namespace AudioToolboxPlatform
