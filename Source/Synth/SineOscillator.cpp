#include "SineOscillator.h"

#include <cmath>

#include "SaturatingCast.h"

void SineOscillator::Init(double sampleRate) noexcept
{
    header.Init(sampleRate, 1.0);
    phase = 0.0;
    startDelay = 0;
}

void SineOscillator::Render(double* out, const double* frequency, float startPhase,
                            float startDelaySeconds, const uint32_t* frames) noexcept
{
    if (header.isNew) {
        phase = startPhase;
        // Rounded to single precision first, so that 0.01 s at 48 kHz is the
        // 480 samples it reads as rather than 479.99998.
        startDelay = saturatingCast<uint32_t>(
            static_cast<float>(static_cast<double>(startDelaySeconds) * header.sampleRate));
        header.isNew = 0;
    }
    const double step = header.radiansPerHz;
    double p = phase;
    for (uint32_t i = 0; i < *frames; ++i) {
        if (startDelay > 0) {
            out[i] = 0.0;
            --startDelay;
            continue;
        }
        out[i] = std::sin(p);
        p += frequency[i] * step;
    }
    if (p > DspUnitHeader::kTwoPi)
        p -= DspUnitHeader::kTwoPi;
    phase = p;
}
