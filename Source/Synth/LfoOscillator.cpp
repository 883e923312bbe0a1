/*
 * Generates control waveforms by sending each call to the state of one shape. Render and
 * RenderModulated hand the sine and the random steps to their own units and the four remaining
 * shapes to RenderShape, whose templates read the rate through an index, so one loop serves fixed
 * and per-sample rates. Each loop works on a local copy of the phase or value and stores it at the
 * end, which carries the waveform across blocks.
 */
#include "LfoOscillator.h"

#include <cmath>

namespace {

struct ConstantRate {
    double hz;
    double operator[](uint32_t) const noexcept { return hz; }
};

// A rate that is not finite would poison the shape's phase for good; it
// counts as 0 and holds the shape instead.
double finiteRate(double hz) noexcept
{
    return std::isfinite(hz) ? hz : 0.0;
}

struct BlockRate {
    const double* hz;
    double operator[](uint32_t i) const noexcept { return finiteRate(hz[i]); }
};

// Widened to a signed 64-bit value, so a resetFrame of -1 matches no frame; an unsigned comparison
// would turn it into 4294967295.
bool isReset(uint32_t i, int32_t resetFrame) noexcept
{
    return static_cast<int64_t>(i) == resetFrame;
}

void writeZeros(double* out, const uint32_t* frames) noexcept
{
    for (uint32_t i = 0; i < *frames; ++i)
        out[i] = 0.0;
}

template <class Rate>
void renderTriangle(LfoTriangle& s, double* out, Rate rate, int32_t resetFrame,
                    const uint32_t* frames) noexcept
{
    if (s.head.isNew != 0) {
        s.phase = 0.0;
        s.head.isNew = 0;
    }
    double p = s.phase;
    for (uint32_t i = 0; i < *frames; ++i) {
        if (isReset(i, resetFrame)) {
            p = 0.0;
            out[i] = 0.0;
        } else {
            out[i] = p <= 1.0 ? p : 2.0 - p;
        }
        // One period spans 4 units of phase. From 2.9 (output -0.9) a step of 0.2 reaches 3.1 and
        // wraps to -0.9, so the output turns upwards without a jump. A single subtraction is
        // enough while the step stays below 4.
        p += rate[i] * s.incrementFactor;
        if (p >= 3.0)
            p -= 4.0;
    }
    s.phase = p;
}

template <class Rate>
void renderSquare(LfoSquare& s, double* out, Rate rate, int32_t resetFrame,
                  const uint32_t* frames) noexcept
{
    if (s.head.isNew != 0) {
        s.duty = 0.5;
        s.phase = 0.0;
        s.head.isNew = 0;
    }
    // The wrap is made when the next sample is written, so the stored phase may be 1 or more
    // between blocks. From phase 0 with a step of 0.25 the output is 1, 1, 0, 0, 0, 1.
    double q = s.phase;
    for (uint32_t i = 0; i < *frames; ++i) {
        if (isReset(i, resetFrame)) {
            q = 0.0;
            out[i] = s.duty > q ? 1.0 : 0.0;
        } else if (q >= 1.0) {
            q -= 1.0;
            out[i] = 0.0;  // the wrapping sample is low
        } else {
            out[i] = s.duty > q ? 1.0 : 0.0;
        }
        q += rate[i] * s.head.unitScale;
    }
    s.phase = q;
}

template <class Rate>
void renderRisingRamp(LfoRamp& s, double* out, Rate rate, int32_t resetFrame,
                      const uint32_t* frames) noexcept
{
    // Wrapping before the write keeps the output below 1 for steps under 2: 0.9 plus 0.2 is stored
    // as 1.1 and comes out as -0.9.
    double v = s.value;
    for (uint32_t i = 0; i < *frames; ++i) {
        if (isReset(i, resetFrame))
            v = -1.0;
        else if (v >= 1.0)
            v -= 2.0;
        out[i] = v;
        v += rate[i] * s.head.unitScale;
    }
    s.value = v;
}

template <class Rate>
void renderFallingRamp(LfoRamp& s, double* out, Rate rate, int32_t resetFrame,
                       const uint32_t* frames) noexcept
{
    double v = s.value;
    for (uint32_t i = 0; i < *frames; ++i) {
        if (isReset(i, resetFrame))
            v = 1.0;
        else if (v <= -1.0)
            v += 2.0;
        out[i] = v;
        v -= rate[i] * s.head.unitScale;
    }
    s.value = v;
}

}  // namespace

LfoOscillator::LfoOscillator(double sampleRate) noexcept
{
    head.Init(sampleRate, 1.0 / sampleRate);
    sine.Init(sampleRate);
    triangle.head.Init(sampleRate, 1.0 / sampleRate);
    triangle.phase = 0.0;
    triangle.incrementFactor = 4.0 / sampleRate;
    square.head.Init(sampleRate, 1.0 / sampleRate);
    risingRamp.head.Init(sampleRate, 2.0 / sampleRate);
    // The ramps have no first-render setup in their loops, so their starting edges are set here.
    risingRamp.value = -1.0;
    fallingRamp.head.Init(sampleRate, 2.0 / sampleRate);
    fallingRamp.value = 1.0;
    randomSteps.Init(sampleRate);
}

template <class Rate>
void LfoOscillator::RenderShape(double* out, uint32_t shape, Rate rate, int32_t resetFrame,
                                const uint32_t* frames) noexcept
{
    switch (shape) {
    case 1:
        renderTriangle(triangle, out, rate, resetFrame, frames);
        break;
    case 2:
        renderSquare(square, out, rate, resetFrame, frames);
        break;
    case 3:
        renderRisingRamp(risingRamp, out, rate, resetFrame, frames);
        break;
    case 4:
        renderFallingRamp(fallingRamp, out, rate, resetFrame, frames);
        break;
    default:
        writeZeros(out, frames);
        break;
    }
}

void LfoOscillator::Render(double* out, uint32_t shape, double rate, int32_t resetFrame,
                           const uint32_t* frames) noexcept
{
    // The shape's state is left alone here, so it resumes where it stood, and a resetFrame in such
    // a block has no effect.
    if (rate == 0.0 || !std::isfinite(rate) || shape >= kShapeCount) {
        writeZeros(out, frames);
        return;
    }
    if (shape == 0)
        sine.Render(out, rate, resetFrame, frames);
    else if (shape == 5)
        randomSteps.Render(out, rate, frames, resetFrame);
    else
        RenderShape(out, shape, ConstantRate{rate}, resetFrame, frames);
}

void LfoOscillator::RenderModulated(double* out, uint32_t shape, const double* rate,
                                    int32_t resetFrame, const uint32_t* frames) noexcept
{
    if (shape >= kShapeCount) {
        writeZeros(out, frames);
        return;
    }
    if (shape == 0) {
        // An empty block has no first rate to read.
        if (*frames > 0)
            sine.Render(out, finiteRate(rate[0]), resetFrame, frames);
    } else if (shape == 5) {
        randomSteps.Render(out, rate, frames, resetFrame);
    } else {
        RenderShape(out, shape, BlockRate{rate}, resetFrame, frames);
    }
}

bool LfoOscillator::Skip(uint32_t shape, double rate, uint32_t frames) noexcept
{
    if (shape != 1 || !(rate > 0.0) || !std::isfinite(rate))
        return false;
    LfoTriangle& s = triangle;
    // Clearing isNew here keeps the next render from setting the skipped phase back to 0.
    if (s.head.isNew != 0) {
        s.phase = 0.0;
        s.head.isNew = 0;
    }
    // As many steps as frames, then the wraps by 4 that bring the phase back
    // below 3 (it never falls below -1 at a positive rate).
    double p = s.phase + static_cast<double>(frames) * (rate * s.incrementFactor);
    // From phase 0, 100 frames at a step of 0.1 give 10; floor(11 / 4) = 2 wraps take off 8 and
    // leave 2, the phase that stepping would reach apart from rounding.
    if (p >= 3.0)
        p -= 4.0 * std::floor((p + 1.0) / 4.0);
    s.phase = p;
    return true;
}
