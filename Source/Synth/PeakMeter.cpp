#include "PeakMeter.h"

#include <cmath>

#include "SaturatingCast.h"

void PeakMeter::Init(double sampleRate) noexcept
{
    header.Init(sampleRate, 1.0);
    windowEnd = 0;
    runningPeak = 0.0;
    samplesLeft = 0;
}

uint32_t PeakMeter::WindowLength(double holdTime) const noexcept
{
    return saturatingLength(header.sampleRate * holdTime);
}

float PeakMeter::Process(const double* block, double holdTime, const uint32_t* frames) noexcept
{
    if (header.isNew) {
        samplesLeft = WindowLength(holdTime);
        runningPeak = 0.0;
        windowEnd = 0;
        header.isNew = 0;
    }
    float result = -1.0f;
    double peak = runningPeak;
    uint32_t left = samplesLeft;
    const uint32_t n = *frames;
    uint32_t i = 0;
    while (i < n) {
        // The rest of the current window, or of the block: a plain maximum
        // (as fmax: a NaN sample leaves the peak as it is).
        // Four maxima side by side: the maximum does not depend on the order.
        const uint32_t end = left > 0 && left <= n - i ? i + left : n;
        double lanes[4] = {peak, peak, peak, peak};
        uint32_t k = i;
        for (; k + 4 <= end; k += 4)
            for (uint32_t l = 0; l < 4; ++l) {
                const double magnitude = std::fabs(block[k + l]);
                lanes[l] = magnitude > lanes[l] ? magnitude : lanes[l];
            }
        for (; k < end; ++k) {
            const double magnitude = std::fabs(block[k]);
            lanes[0] = magnitude > lanes[0] ? magnitude : lanes[0];
        }
        for (uint32_t l = 1; l < 4; ++l)
            lanes[0] = lanes[l] > lanes[0] ? lanes[l] : lanes[0];
        peak = lanes[0];
        left -= end - i;
        i = end;
        if (left == 0) {
            result = static_cast<float>(peak);
            windowEnd = end - 1;
            left = WindowLength(holdTime);
            peak = 0.0;
        }
    }
    runningPeak = peak;
    samplesLeft = left;
    return result;
}
