#pragma once

#include "DspUnitHeader.h"
#include "RandomSteps.h"
#include "RecursiveSineOscillator.h"

#include <cstdint>

// Shape 1: triangle from 0 rising, period sampleRate / rate samples.
struct LfoTriangle {
    DspUnitHeader head;
    double phase = 0.0;            // -1 to 3; the output folds it at 1
    double incrementFactor = 0.0;  // 4 / sampleRate
};

// Shape 2: unipolar square, 1 for the first half of each period.
struct LfoSquare {
    DspUnitHeader head;  // unitScale: 1 / sampleRate, the phase step per Hz
    double duty = 0.5;
    double phase = 0.0;  // cycles, 0 to 1
};

// Shapes 3 and 4: rising and falling ramps between -1 and 1.
struct LfoRamp {
    DspUnitHeader head;  // unitScale: 2 / sampleRate, the value step per Hz
    double value = 0.0;
};

// The low-frequency oscillator of the drum models (LFO1) and the pads (LFO2):
// a bank with one state per shape, so that switching shapes between blocks
// continues each shape where it stood; a shape that is not rendered does not
// advance. Shapes: 0 sine, 1 triangle, 2 square (0 or 1), 3 rising ramp,
// 4 falling ramp, 5 random steps; any other shape writes zeros.
// Constructed with its owner; Render on the render thread, no allocation.
class LfoOscillator {
public:
    explicit LfoOscillator(double sampleRate) noexcept;

    // Fixed rate in Hz. A rate of exactly 0 (or one that is not finite)
    // writes zeros for every shape.
    // resetFrame restarts the rendered shape at that sample; -1 or a frame
    // outside the block means none.
    void Render(double* out, uint32_t shape, double rate, int32_t resetFrame,
                const uint32_t* frames) noexcept;

    // One rate per sample (the sine takes the block's first rate for the
    // whole block). A rate of 0 holds the shape at its current output, and so
    // does a rate that is not finite.
    void RenderModulated(double* out, uint32_t shape, const double* rate, int32_t resetFrame,
                         const uint32_t* frames) noexcept;

    // Moves the shape on by `frames` samples at a steady rate (Hz, above 0)
    // without writing its output, where that takes no stepping through them:
    // the triangle, whose phase moves by the same step every sample. Returns
    // false, having done nothing, for the other shapes.
    bool Skip(uint32_t shape, double rate, uint32_t frames) noexcept;

    static constexpr uint32_t kShapeCount = 6;

    DspUnitHeader head;
    RecursiveSineOscillator sine;
    LfoTriangle triangle;
    LfoSquare square;
    LfoRamp risingRamp;
    LfoRamp fallingRamp;
    RandomSteps randomSteps;

private:
    template <class Rate>
    void RenderShape(double* out, uint32_t shape, Rate rate, int32_t resetFrame,
                     const uint32_t* frames) noexcept;
};
