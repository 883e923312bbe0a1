/*
 * Interposes the process's allocation entry points to count calls while a probe is open. Start
 * clears two global counters and opens a gate, each replaced function adds to its counter while
 * the gate is open and then forwards to the real allocator or lock, and Stop closes the gate and
 * returns both totals. Without a sanitizer, operator new is counted through the malloc it calls;
 * under one, the C functions are left alone and operator new counts itself.
 */
#include "ValidateAllocationProbe.h"

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#if defined(__has_feature)
#if !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer)
// GCC announces a sanitizer by macro and Clang by __has_feature, so both must deny one before the
// C functions are replaced.
#define TK_VALIDATE_PROBE_C 1
#endif
#else
#define TK_VALIDATE_PROBE_C 1
#endif
#endif

#if defined(TK_VALIDATE_PROBE_C)
// glibc's own entries behind the interposed names.
extern "C" int ValidateRealMutexLock(pthread_mutex_t* mutex);
extern "C" int ValidateRealMutexTryLock(pthread_mutex_t* mutex);
// The private names are bound to glibc's versioned symbols, because a plain call to
// pthread_mutex_lock from the replacement would come back to itself.
__asm__(".symver ValidateRealMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
__asm__(".symver ValidateRealMutexTryLock, __pthread_mutex_trylock@GLIBC_2.2.5");
// Direct entries are used instead of a dlsym lookup, which may allocate and so re-enter malloc.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* p, std::size_t size);
extern "C" void* __libc_memalign(std::size_t alignment, std::size_t size);
#endif

namespace {

// Constant-initialised, so malloc may read them before any dynamic initialiser has run.
std::atomic<bool> gProbing{false};
std::atomic<std::size_t> gAllocations{0};
std::atomic<std::size_t> gLocks{0};

void CountAllocation() noexcept {
    if (gProbing.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
}

// A size of 0 asks for 1 byte, since malloc(0) may return null and would pass for exhausted
// memory.
void* Allocate(std::size_t size) {
#if !defined(TK_VALIDATE_PROBE_C)
    CountAllocation(); // otherwise malloc below counts it
#endif
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
#if !defined(TK_VALIDATE_PROBE_C)
    CountAllocation();
#endif
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a multiple of the alignment: 100 bytes at 64 become 163 / 64 * 64 = 128.
    // A size of 0 rounds to 0 and takes one full alignment instead.
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded ? rounded : align))
        return p;
    throw std::bad_alloc();
}

} // namespace

namespace tkhost {

// Both counters are zeroed before the gate opens. There is one pair for the process, so probes
// must not overlap.
void ValidateAllocationProbe::Start() {
    gAllocations.store(0);
    gLocks.store(0);
    gProbing.store(true);
}

ValidateAllocationProbe::Counts ValidateAllocationProbe::Stop() {
    gProbing.store(false);
    return {gAllocations.load(), gLocks.load()};
}

bool ValidateAllocationProbe::CountsCAllocatorAndLocks() {
#if defined(TK_VALIDATE_PROBE_C)
    return true;
#else
    return false;
#endif
}

bool ValidateAllocationProbe::SeesModuleAllocations() {
    // The dynamic symbol table's operator new is what every module binds to.
    void* global = dlsym(RTLD_DEFAULT, "_Znwm");
    // The cast picks the single-argument overload, the one whose mangled name is looked up above.
    void* ours = reinterpret_cast<void*>(static_cast<void* (*)(std::size_t)>(&::operator new));
    return global == ours;
}

} // namespace tkhost

#if defined(TK_VALIDATE_PROBE_C)
extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) {
    if (gProbing.load(std::memory_order_relaxed))
        gLocks.fetch_add(1, std::memory_order_relaxed);
    return ValidateRealMutexLock(mutex);
}

// An attempt counts even when the mutex turns out to be busy.
extern "C" int pthread_mutex_trylock(pthread_mutex_t* mutex) {
    if (gProbing.load(std::memory_order_relaxed))
        gLocks.fetch_add(1, std::memory_order_relaxed);
    return ValidateRealMutexTryLock(mutex);
}

extern "C" void* malloc(std::size_t size) {
    CountAllocation();
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size) {
    CountAllocation();
    return __libc_calloc(count, size);
}

// Each call counts as one allocation, also when the block shrinks or stays where it is.
extern "C" void* realloc(void* p, std::size_t size) {
    CountAllocation();
    return __libc_realloc(p, size);
}

extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size) {
    CountAllocation();
    return __libc_memalign(alignment, size);
}

extern "C" int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    CountAllocation();
    void* p = __libc_memalign(alignment, size);
    // Failure is told by the return value alone, and *out keeps its old content.
    if (!p)
        return 12; // ENOMEM
    *out = p;
    return 0;
}
#endif

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
// The nothrow forms turn the bad_alloc of Allocate into null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
// Every form of delete can use free, because every form of new above takes its memory from malloc
// or aligned_alloc. The two sets must be changed together.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
