#pragma once

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

// Flush-to-zero and denormals-are-zero for the life of the object, the previous
// mode restored at its end. Subnormal arithmetic is many times slower than
// normal arithmetic, and a validator counts subnormal output as an error.
class DenormalScope {
public:
#if defined(__SSE__)
    DenormalScope() noexcept : mSaved(_mm_getcsr()) { _mm_setcsr(mSaved | kFlushToZero | kDenormalsAreZero); }
    ~DenormalScope() { _mm_setcsr(mSaved); }
#else
    DenormalScope() noexcept = default;
#endif
    DenormalScope(const DenormalScope&) = delete;
    DenormalScope& operator=(const DenormalScope&) = delete;

private:
#if defined(__SSE__)
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned mSaved;
#endif
};
