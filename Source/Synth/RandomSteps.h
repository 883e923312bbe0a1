#pragma once

#include "DspUnitHeader.h"
#include "TauswortheGenerator.h"

#include <cstdint>

// Random values in [-1, 1), each held for sampleRate / rate samples
// (truncated, at least one). A reset frame starts a new step exactly there;
// -1 (or any frame outside the block) means none. A rate of 0 holds the
// current value. Render thread only; no allocation.
struct RandomSteps {
    DspUnitHeader head;
    TauswortheGenerator generator;
    uint32_t stepsLeft = 0;
    double held = 0.0;

    void Init(double sampleRate) noexcept;
    void Render(double* out, double rate, const uint32_t* frames, int32_t resetFrame) noexcept;
    void Render(double* out, const double* rate, const uint32_t* frames, int32_t resetFrame) noexcept;

private:
    double Step(double rate, bool reset) noexcept;
};
