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
    for (uint32_t i = 0; i < *frames; ++i) {
        peak = std::fmax(peak, std::fabs(block[i]));
        if (--left == 0) {
            result = static_cast<float>(peak);
            windowEnd = i;
            left = WindowLength(holdTime);
            peak = 0.0;
        }
    }
    runningPeak = peak;
    samplesLeft = left;
    return result;
}
