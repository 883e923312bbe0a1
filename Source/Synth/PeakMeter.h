#pragma once

#include <cstdint>

#include "DspUnitHeader.h"

// Windowed peak level of a pad's block for the editor's meters. Windows run
// on across blocks; Process reports the peak of the last window completed in
// the block, or -1 when none completed. Render thread only, no allocation.
struct PeakMeter {
    DspUnitHeader header;
    uint32_t windowEnd = 0;   // frame in the block at which the last window completed
    double runningPeak = 0.0; // peak of the open window
    uint32_t samplesLeft = 0; // samples until the open window completes

    void Init(double sampleRate) noexcept;

    // holdTime: window length in seconds; a window shorter than one sample
    // counts as one sample.
    float Process(const double* block, double holdTime, const uint32_t* frames) noexcept;

private:
    uint32_t WindowLength(double holdTime) const noexcept;
};
