// Counts heap allocations made by any thread while counting is on. The test binary
// replaces the global operator new, so the instrument's module is counted too.
#pragma once

#include <cstddef>

namespace AllocationCounter {

void Start();
// Allocations since Start.
std::size_t Stop();

} // namespace AllocationCounter
