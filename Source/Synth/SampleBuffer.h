#pragma once

#include <cstdint>

// Owner of one or more signal blocks of 64-bit samples. Constructed and freed
// off the render thread (the instrument's Initialize and Cleanup); a failed
// allocation leaves `data` null and `allocated` 0 for the owner to report.
struct SampleBuffer {
    uint32_t frames = 0;     // samples the buffer was sized for
    uint32_t allocated = 0;  // 1 while data holds an allocation
    uint32_t bytes = 0;      // frames * 8
    double* data = nullptr;

    explicit SampleBuffer(uint32_t frameCount) noexcept;
    ~SampleBuffer();
    SampleBuffer(const SampleBuffer&) = delete;
    SampleBuffer& operator=(const SampleBuffer&) = delete;

    // Releases the samples; does nothing when there is no allocation.
    void Free() noexcept;
};
