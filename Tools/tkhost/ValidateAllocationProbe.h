// Counts heap allocations and mutex locks made by any code in the process, the
// component's module included, while a probe is open on the calling thread's
// behalf. tkhost replaces the global operator new and, outside the sanitizer
// builds, the C allocator and pthread_mutex_lock; its executable exports them so
// the module's calls land here.
#pragma once

#include <cstddef>

namespace tkhost {

class ValidateAllocationProbe {
public:
    struct Counts {
        std::size_t allocations = 0;
        std::size_t locks = 0;
    };

    static void Start();
    static Counts Stop();
    // Whether the C allocator and locks are counted (not under the sanitizers,
    // which intercept them themselves).
    static bool CountsCAllocatorAndLocks();
    // Whether the module's operator new reaches this probe (the executable exports it).
    static bool SeesModuleAllocations();
};

} // namespace tkhost
