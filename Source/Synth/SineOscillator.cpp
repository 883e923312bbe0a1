/*
 * Accumulates phase from a per-sample frequency and takes its sine, after an optional silence. The
 * first Render latches the start phase and delay; later calls continue from the stored state.
 */
#include "SineOscillator.h"

#include <cmath>

#include "FastMath.h"
#include "SaturatingCast.h"

void SineOscillator::Init(double sampleRate) noexcept
{
    header.Init(sampleRate, 1.0);
    phase = 0.0;
    startDelay = 0;
}

void SineOscillator::AdvancePhase(double* phases, const double* frequency, uint32_t from,
                                  uint32_t n) noexcept
{
    const double step = header.radiansPerHz;
    double p = phase;
    for (uint32_t i = from; i < n; ++i) {
        phases[i] = p;
        p += frequency[i] * step;
    }
    // floor handles both directions: 7.0 becomes about 0.717 and -1.0 about 5.283. Reduction
    // happens once per block, so phases within a block may pass one turn.
    if (!(p >= 0.0 && p < DspUnitHeader::kTwoPi) && std::isfinite(p))
        p -= DspUnitHeader::kTwoPi * std::floor(p / DspUnitHeader::kTwoPi);
    phase = p;
}

TK_VECTOR_CLONES void SineOscillator::Render(double* out, const double* frequency, float startPhase,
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
    const uint32_t n = *frames;
    uint32_t i = 0;
    // The countdown spans blocks: 480 samples in blocks of 256 silence one whole block and 224
    // frames of the next. The phase stands still meanwhile, so the sine begins at startPhase.
    for (; i < n && startDelay > 0; ++i, --startDelay)
        out[i] = 0.0;
    AdvancePhase(out, frequency, i, n);
    for (; i < n; ++i)
        out[i] = fast_math::fastSin(out[i]);
}
