#include "SampleBuffer.h"

#include <algorithm>
#include <limits>
#include <new>

SampleBuffer::SampleBuffer(uint32_t frameCount) noexcept : frames(frameCount)
{
    // A byte count past 32 bits cannot be recorded: treat it as a failed
    // allocation rather than allocating a wrapped-around size.
    if (frameCount > std::numeric_limits<uint32_t>::max() / sizeof(double))
        return;
    bytes = frameCount * static_cast<uint32_t>(sizeof(double));
    data = new (std::nothrow) double[frameCount];
    if (data == nullptr)
        return;
    allocated = 1;
    std::fill(data, data + frameCount, 0.0);
}

SampleBuffer::~SampleBuffer()
{
    Free();
}

void SampleBuffer::Free() noexcept
{
    if (allocated == 0)
        return;
    delete[] data;
    data = nullptr;
    allocated = 0;
}
