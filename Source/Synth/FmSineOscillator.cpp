#include "FmSineOscillator.h"

#include <cmath>

void FmSineOscillator::Render(double* out, const double* frequency, double startPhase,
                              const double* index, const uint32_t* frames) noexcept
{
    if (header.isNew) {
        phase = startPhase;
        header.isNew = 0;
    }
    const double step = header.radiansPerHz;
    double p = phase;
    for (uint32_t i = 0; i < *frames; ++i) {
        const double depth = index[i];
        out[i] = depth > 0.0 ? std::sin(p + depth * std::sin(p)) : std::sin(p);
        p += frequency[i] * step;
    }
    if (p > DspUnitHeader::kTwoPi)
        p -= DspUnitHeader::kTwoPi;
    phase = p;
}
