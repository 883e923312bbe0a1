/*
 * Turns a block of phases, first written into out, into sines in place, shifting each phase by
 * index times its own plain sine wherever the index is above 0.
 */
#include "FmSineOscillator.h"

#include "FastMath.h"

TK_VECTOR_CLONES void FmSineOscillator::Render(double* out, const double* frequency, double startPhase,
                              const double* index, const uint32_t* frames) noexcept
{
    if (header.isNew) {
        phase = startPhase;
        header.isNew = 0;
    }
    const uint32_t n = *frames;
    AdvancePhase(out, frequency, 0, n);
    bool modulated = false;
    for (uint32_t i = 0; i < n; ++i)
        modulated |= index[i] > 0.0;
    if (!modulated) {
        for (uint32_t i = 0; i < n; ++i)
            out[i] = fast_math::fastSin(out[i]);
        return;
    }
    // Both sines are computed for each frame and one is selected, so the loop has no branch on the
    // data.
    for (uint32_t i = 0; i < n; ++i) {
        const double p = out[i];
        const double depth = index[i];
        const double plain = fast_math::fastSin(p);
        const double bent = fast_math::fastSin(p + depth * plain);
        out[i] = depth > 0.0 ? bent : plain;
    }
}
