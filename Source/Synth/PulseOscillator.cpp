/*
 * Compares a phase counted in cycles with a duty latched at the first render, and carries the
 * phase from block to block.
 */
#include "PulseOscillator.h"

#include "OscillatorFrequency.h"

void PulseOscillator::Init(double sampleRate) noexcept
{
    header.Init(sampleRate, 1.0 / sampleRate);
    duty = 0.0;
    phase = 0.0;
}

void PulseOscillator::Render(double* out, double frequency, float dutyCycle,
                             const uint32_t* frames, int32_t resetFrame) noexcept
{
    if (header.isNew) {
        duty = dutyCycle;
        phase = 0.0;
        header.isNew = 0;
    }
    const double increment =
        clampOscillatorFrequency(frequency, header.sampleRate) * header.unitScale;
    const double d = duty;
    double p = phase;
    for (uint32_t i = 0; i < *frames; ++i) {
        // Widened to 64 bits so that -1 matches no frame; as an unsigned value it would be
        // 4294967295.
        if (static_cast<int64_t>(i) == resetFrame) {
            p = 0.0;
            out[i] = d > p ? 1.0 : 0.0;
        } else if (p >= 1.0) {
            // One subtraction is enough, since the clamped frequency advances the phase by less
            // than half a cycle per sample.
            p -= 1.0;
            // The wrap sample: high only for a narrow pulse.
            out[i] = d < 0.5 ? 1.0 : 0.0;
        } else {
            if (p < 0.0)
                p += 1.0;
            out[i] = d > p ? 1.0 : 0.0;
        }
        p += increment;
    }
    phase = p;
}
