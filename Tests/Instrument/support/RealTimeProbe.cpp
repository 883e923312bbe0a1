/*
 * Replaces the global allocation functions and, outside the sanitizers, interposes the C allocator
 * and mutex calls, passing each request on to the real implementation. Between Start and Stop
 * these calls also add to process-wide atomic counters, whichever thread makes them. An operator
 * new call is counted once, either in the interposed malloc it reaches or in CountNew. The
 * counters are shared, so probes cannot be nested.
 */
#include "RealTimeProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <pthread.h>

// The C allocator and the mutex calls are interposed too, except under the
// sanitizers, which intercept them themselves (there only operator new is counted).
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define TK_PROBE_MALLOC 1
#endif

#if defined(TK_PROBE_MALLOC)
// glibc's own entries behind the interposed names (exported only as versioned symbols).
extern "C" int RealMutexLock(pthread_mutex_t* mutex);
extern "C" int RealMutexTryLock(pthread_mutex_t* mutex);
// Calling pthread_mutex_lock by its own name from the interposed version would call itself without
// end; the alias reaches the library's entry instead.
__asm__(".symver RealMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
__asm__(".symver RealMutexTryLock, __pthread_mutex_trylock@GLIBC_2.2.5");
#endif

namespace {

// Constant-initialised, so allocations made before main, during static initialisation, can already
// read it.
std::atomic<bool> gProbing{false};
std::atomic<std::size_t> gAllocations{0};
std::atomic<std::size_t> gLocks{0};

// Runs inside malloc, so it must not allocate itself. Relaxed order is enough, since the counter
// guards no other data.
void CountAllocation() noexcept
{
    if (gProbing.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
}

// With the C allocator interposed below, operator new is counted there.
#if defined(TK_PROBE_MALLOC)
void CountNew() noexcept {}
#else
void CountNew() noexcept { CountAllocation(); }
#endif

void* Allocate(std::size_t size)
{
    CountNew();
    // operator new must not return null, while malloc(0) may, so a request for 0 bytes asks for 1.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    CountNew();
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a multiple of the alignment: 100 bytes at 64 become 163 / 64 * 64 = 128.
    // A size of 0 stays 0, and one whole alignment unit is requested below.
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded ? rounded : align))
        return p;
    throw std::bad_alloc();
}

} // namespace

namespace RealTimeProbe {

void Start()
{
    // The counters are cleared before the flag is raised, so nothing counted by this probe is
    // wiped.
    gAllocations.store(0);
    gLocks.store(0);
    gProbing.store(true);
}

// When this is false, Stop reports 0 locks whatever happened, so a lock check means nothing.
bool CountsLocks()
{
#if defined(TK_PROBE_MALLOC)
    return true;
#else
    return false;
#endif
}

Counts Stop()
{
    gProbing.store(false);
    return {gAllocations.load(), gLocks.load()};
}

} // namespace RealTimeProbe

#if defined(TK_PROBE_MALLOC)
extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    // Counted before the call, so a lock that has to wait is included.
    if (gProbing.load(std::memory_order_relaxed))
        gLocks.fetch_add(1, std::memory_order_relaxed);
    return RealMutexLock(mutex);
}

extern "C" int pthread_mutex_trylock(pthread_mutex_t* mutex)
{
    // An attempt counts even if the mutex turns out to be busy.
    if (gProbing.load(std::memory_order_relaxed))
        gLocks.fetch_add(1, std::memory_order_relaxed);
    return RealMutexTryLock(mutex);
}
#endif

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // Goes through Allocate to share its counting and turns the exception into null.
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
// Both allocation paths end in the C allocator, so free suits every form; size and alignment are
// not needed.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

#if defined(TK_PROBE_MALLOC)
// Entries of the C library under other names, which the functions below can call without
// re-entering themselves.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* p, std::size_t size);
extern "C" void* __libc_memalign(std::size_t alignment, std::size_t size);

extern "C" void* malloc(std::size_t size)
{
    CountAllocation();
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size)
{
    CountAllocation();
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* p, std::size_t size)
{
    // Counts even when the block is resized in place.
    CountAllocation();
    return __libc_realloc(p, size);
}

extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    CountAllocation();
    return __libc_memalign(alignment, size);
}

extern "C" int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    CountAllocation();
    void* p = __libc_memalign(alignment, size);
    // The error is returned rather than left to errno, and *out stays untouched.
    if (!p)
        return 12; // ENOMEM
    *out = p;
    return 0;
}
#endif
