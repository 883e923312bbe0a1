// Counts heap allocations and mutex locks made by any code in the process
// (the component's module included) while probing is on. The test program that
// links it replaces the global operator new and interposes pthread_mutex_lock.
#pragma once

#include <cstddef>

namespace RealTimeProbe {

struct Counts {
    std::size_t allocations = 0;
    std::size_t locks = 0;
};

void Start();
// Whether locks (and the C allocator) are counted in this build.
bool CountsLocks();
Counts Stop();

} // namespace RealTimeProbe
