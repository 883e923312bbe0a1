/*
 * Each frame steps two saw phases, squares them and scales the difference between the squares'
 * frame-to-frame changes into one pulse sample. Init comes first; a Render that finds the unit new
 * runs Begin, and later ones ignore their duty argument. Phases, last squares and scale carry
 * over, so the pulse continues across blocks.
 */
#include "DpwPulseOscillator.h"

#include "OscillatorFrequency.h"

void DpwPulseOscillator::Init(double sampleRate) noexcept
{
    header.Init(sampleRate, 2.0 / sampleRate);
    // No frequency in the allowed range equals -1, so the first frame computes the scale.
    cachedFrequency = -1.0;
    duty = 0.0f;
    phaseA = 0.0;
    phaseB = 0.0;
    previousA2 = 0.0;
    previousB2 = 0.0;
    scale = 0.0;
}

void DpwPulseOscillator::Begin(float dutyCycle) noexcept
{
    duty = dutyCycle;
    const double d = Offset();
    phaseB = d;
    previousB2 = d * d;
    header.isNew = 0;
}

double DpwPulseOscillator::Offset() const noexcept
{
    double d = 2.0 * static_cast<double>(duty);
    // Duty 0.75 gives 1.5, which folds to -0.5, the same point on a saw of period 2.
    if (d > 1.0)
        d -= 2.0;
    return d;
}

namespace {

// One saw step with the wrap taken in either direction.
inline double wrapSaw(double phase) noexcept
{
    if (phase >= 1.0)
        phase -= 2.0;
    else if (phase < -1.0)
        phase += 2.0;
    return phase;
}

} // namespace

void DpwPulseOscillator::Render(double* out, const double* frequency, float dutyCycle,
                                const uint32_t* frames, int32_t resetFrame) noexcept
{
    if (header.isNew)
        Begin(dutyCycle);
    const double sampleRate = header.sampleRate;
    const double incrementFactor = header.unitScale;
    double a = phaseA;
    double b = phaseB;
    double a2Previous = previousA2;
    double b2Previous = previousB2;
    double k = scale;
    for (uint32_t i = 0; i < *frames; ++i) {
        if (static_cast<int64_t>(i) == resetFrame) {
            // Restart as after set-up: the previous squares match the restarted
            // phases, so the restart makes no spike.
            const double d = Offset();
            a = 0.0;
            b = d;
            a2Previous = 0.0;
            b2Previous = d * d;
        }
        const double f = clampOscillatorFrequency(frequency[i], sampleRate);
        const double increment = f * incrementFactor;
        a = wrapSaw(a + increment);
        b = wrapSaw(b + increment);
        // Between wraps the output is about (a - b) / 2: at duty 0.25, B leads by 0.5 and gives
        // -0.25, then 0.75 once it has wrapped.
        if (f != cachedFrequency) {
            cachedFrequency = f;
            k = sampleRate / (8.0 * f * (1.0 - f / sampleRate));
        }
        const double a2 = a * a;
        const double b2 = b * b;
        out[i] = k * ((a2 - a2Previous) - (b2 - b2Previous));
        a2Previous = a2;
        b2Previous = b2;
    }
    // cachedFrequency is already updated, so its scale must be stored too, or a steady next block
    // would use a stale one.
    scale = k;
    phaseA = a;
    phaseB = b;
    previousA2 = a2Previous;
    previousB2 = b2Previous;
}
