/*
 * Produces a sine from its last two outputs, which Render keeps between blocks along with the
 * phase they stand for, so the recursion can be set up again when the frequency changes.
 */
#include "RecursiveSineOscillator.h"

#include <cmath>

void RecursiveSineOscillator::Init(double sampleRate) noexcept
{
    head.Init(sampleRate, 1.0 / sampleRate);
    frequency = 0.0;
    phase = 0.0;
    y1 = y2 = k = 0.0;
}

void RecursiveSineOscillator::Render(double* out, double hz, int32_t resetFrame,
                                     const uint32_t* frames) noexcept
{
    if (head.isNew != 0) {
        phase = 0.0;
        frequency = hz;
        const double w = hz * head.radiansPerHz;
        k = 2.0 * std::cos(w);
        y1 = 0.0;
        // With y1 at 0 and y2 at -sin(w), the first output is k * 0 + sin(w), one step past phase
        // 0.
        y2 = std::sin(-w);
        head.isNew = 0;
    } else if (hz != frequency) {
        // Continue from the stored phase at the new step.
        frequency = hz;
        const double w = hz * head.radiansPerHz;
        k = 2.0 * std::cos(w);
        y1 = std::sin(phase);
        // Both past outputs are recomputed with the new w; keeping the old y2 would change the
        // amplitude and phase of the wave.
        y2 = std::sin(phase - w);
    }
    const double w = frequency * head.radiansPerHz;
    double startPhase = phase;
    uint32_t samplesSinceStart = 0;
    double a = y1;
    double b = y2;
    for (uint32_t i = 0; i < *frames; ++i) {
        if (static_cast<int64_t>(i) == resetFrame) {
            startPhase = 0.0;
            samplesSinceStart = 0;
            a = 0.0;
            b = std::sin(-w);
        }
        const double y = k * a - b;
        out[i] = y;
        b = a;
        a = y;
        ++samplesSinceStart;
    }
    y1 = a;
    y2 = b;
    // Taken from the sample count since the block start or the reset, so no per-sample phase sum
    // is needed.
    phase = std::fmod(startPhase + w * samplesSinceStart, DspUnitHeader::kTwoPi);
}
