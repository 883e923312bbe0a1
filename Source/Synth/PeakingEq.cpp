/*
 * Runs a second-order recursion whose coefficients follow a gain and a frequency given for each
 * frame. Process makes a first design after Init, then passes the block in chunks to ProcessChunk,
 * which reuses the stored coefficients while the settings hold still and otherwise designs the
 * frames one by one. The last frame's design is stored for the next chunk to compare with and
 * reuse. The input and output history carries across chunks and blocks, and is flushed once at the
 * end of a block.
 */
#include "PeakingEq.h"

#include <cmath>

#include "FastMath.h"
#include "LevelConstants.h"

namespace {
constexpr double kMinFrequencyHz = 10.0;
constexpr double kMaxFrequencyHz = 20000.0;
constexpr double kMaxFrequencyRatio = 0.49; // keeps the design below Nyquist at low rates
constexpr double kFlushFloor = 1.0e-15;
constexpr double kFlushCeiling = 1.0e15;

// NaN fails both comparisons and infinity fails the second, so either becomes 0 and does not
// circulate in the feedback into the next block. Tiny values go to 0 as well, which keeps a
// decaying tail out of the slow denormal range.
double flushed(double v) noexcept
{
    const double m = std::fabs(v);
    return (m > kFlushFloor && m < kFlushCeiling) ? v : 0.0;
}
} // namespace

void PeakingEq::Init(double sampleRate) noexcept
{
    header.Init(sampleRate, 1.0);
    lastFrequency = -1.0;
    lastGain = -1.0;
    x1 = x2 = y1 = y2 = 0.0;
    invA0 = b0 = b1 = b2 = c1 = c2 = 0.0;
    amplitude = omega = cosOmega = sinOmega = alpha = 0.0;
    // At 44100 Hz the ratio gives 21609, so 20000 holds; at 32000 Hz it gives 15680, which becomes
    // the limit.
    maxFrequency = std::fmin(kMaxFrequencyHz, kMaxFrequencyRatio * sampleRate);
    designed = 0;
}

double PeakingEq::ClampFrequency(double f) const noexcept
{
    // Written as a negated test so that NaN also ends at the minimum.
    if (!(f >= kMinFrequencyHz))
        return kMinFrequencyHz;
    return f > maxFrequency ? maxFrequency : f;
}

void PeakingEq::SetGain(double gainDb) noexcept
{
    amplitude = std::exp(gainDb * 0.025 * kLn10);
    lastGain = gainDb;
}

void PeakingEq::SetFrequency(double clampedFrequency, double bandwidthOctaves) noexcept
{
    omega = DspUnitHeader::kTwoPi * clampedFrequency * header.invSampleRate;
    cosOmega = std::cos(omega);
    sinOmega = std::sin(omega);
    // The clamp keeps omega between 0 and pi at ordinary sample rates, so the sine is not zero
    // here. For 1000 Hz at 48000 Hz and one octave, omega is about 0.131 and alpha about 0.046.
    alpha = sinOmega * std::sinh(omega * (bandwidthOctaves * 0.5 * kLn2) / sinOmega);
    lastFrequency = clampedFrequency;
}

void PeakingEq::UpdateProducts() noexcept
{
    const double alphaA = alpha * amplitude;
    const double alphaOverA = alpha / amplitude;
    // c1 and c2 already carry the sign of the feedback, so the recursion only adds. With alpha
    // 0.25 and amplitude 1 (0 dB), invA0 is 0.8, b0 0.6, b2 1 and c2 -0.6: the feed-forward terms
    // mirror the feedback and the magnitude stays flat.
    invA0 = 1.0 / (1.0 + alphaOverA);
    b0 = (1.0 - alphaA) * invA0;
    b1 = -2.0 * cosOmega * invA0;
    b2 = (1.0 + alphaA) * invA0;
    c1 = 2.0 * cosOmega * invA0;
    c2 = (alphaOverA - 1.0) * invA0;
}

void PeakingEq::Process(const double* in, double* out, const double* frequency,
                        double bandwidthOctaves, const double* gainDb,
                        const uint32_t* frames) noexcept
{
    const uint32_t n = *frames;
    if (n == 0)
        return;
    // The flag is needed because a real gain of -1 dB equals the value Init puts in lastGain, and
    // the comparison in ProcessChunk would then see no change.
    if (!designed) {
        SetGain(gainDb[0]);
        SetFrequency(ClampFrequency(frequency[0]), bandwidthOctaves);
        UpdateProducts();
        designed = 1;
    }
    // 150 frames run as 64, 64 and 22.
    for (uint32_t start = 0; start < n; start += kChunkFrames) {
        const uint32_t count = n - start < kChunkFrames ? n - start : kChunkFrames;
        ProcessChunk(in + start, out + start, frequency + start, bandwidthOctaves, gainDb + start, count);
    }
    x1 = flushed(x1);
    x2 = flushed(x2);
    y1 = flushed(y1);
    y2 = flushed(y2);
}

// The filter over a chunk with its state in locals (the output may be the
// input block); the last output's term is added last, so that each frame waits
// only for one multiply and one add on it.
template <typename ProductsAt>
void PeakingEq::Recursion(const double* in, double* out, uint32_t frames, ProductsAt productsAt) noexcept
{
    double sx1 = x1, sx2 = x2, sy1 = y1, sy2 = y2;
    for (uint32_t i = 0; i < frames; ++i) {
        const Products k = productsAt(i);
        const double x = in[i];
        const double y = (k.b0 * x + k.b1 * sx1 + k.b2 * sx2 + k.c2 * sy2) + k.c1 * sy1;
        sx2 = sx1;
        sx1 = x;
        sy2 = sy1;
        sy1 = y;
        out[i] = y;
    }
    x1 = sx1, x2 = sx2, y1 = sy1, y2 = sy2;
}

// The design of a frame depends on that frame's gain and clamped frequency
// alone (the remembered values only say when to compute it), so a chunk whose
// settings move is designed frame by frame in one pass, with the same
// formulas as SetGain, SetFrequency and UpdateProducts.
TK_VECTOR_CLONES void PeakingEq::ProcessChunk(const double* in, double* out, const double* frequency,
                             double bandwidthOctaves, const double* gainDb, uint32_t frames) noexcept
{
    // Frame 0 and frame frames - 1 are read below, so an empty chunk has to stop here.
    if (frames == 0) return;
    double clamped[kChunkFrames];
    for (uint32_t i = 0; i < frames; ++i) {
        const double f = frequency[i];
        clamped[i] = f >= kMinFrequencyHz ? (f > maxFrequency ? maxFrequency : f) : kMinFrequencyHz;
    }
    // Each frame compares with the one before it (the first with what is remembered).
    bool gainMoves = gainDb[0] != lastGain;
    bool frequencyMoves = clamped[0] != lastFrequency;
    for (uint32_t i = 1; i < frames; ++i) {
        gainMoves |= gainDb[i] != gainDb[i - 1];
        frequencyMoves |= clamped[i] != clamped[i - 1];
    }

    if (!gainMoves && !frequencyMoves) {
        // Local copies captured by value: writes to out could alias the members, which would force
        // a reload for each frame.
        const double k0 = b0, k1 = b1, k2 = b2, k3 = c1, k4 = c2;
        Recursion(in, out, frames, [=](uint32_t) { return Products{k0, k1, k2, k3, k4}; });
        return;
    }

    double amplitudes[kChunkFrames];
    double cosines[kChunkFrames];
    double alphas[kChunkFrames];
    if (gainMoves) {
        for (uint32_t i = 0; i < frames; ++i)
            amplitudes[i] = fast_math::fastExp(gainDb[i] * 0.025 * kLn10);
    } else {
        // gainMoves is false only if the gain also equals lastGain, so the stored amplitude
        // belongs to this gain.
        for (uint32_t i = 0; i < frames; ++i)
            amplitudes[i] = amplitude;
    }
    if (frequencyMoves) {
        const double bandwidthTerm = bandwidthOctaves * 0.5 * kLn2;
        for (uint32_t i = 0; i < frames; ++i) {
            const double w = DspUnitHeader::kTwoPi * clamped[i] * header.invSampleRate;
            const double s = fast_math::fastSin(w);
            cosines[i] = fast_math::fastCos(w);
            // Both w and s are positive here, so the argument is positive as long as the bandwidth
            // is.
            alphas[i] = s * fast_math::fastSinhPositive(w * bandwidthTerm / s);
        }
        omega = DspUnitHeader::kTwoPi * clamped[frames - 1] * header.invSampleRate;
        sinOmega = fast_math::fastSin(omega);
    } else {
        for (uint32_t i = 0; i < frames; ++i) {
            cosines[i] = cosOmega;
            alphas[i] = alpha;
        }
    }

    double k0[kChunkFrames], k1[kChunkFrames], k2[kChunkFrames], k3[kChunkFrames], k4[kChunkFrames];
    // No frame depends on another here, which lets the loop run in vector lanes; the recursion
    // cannot, as it needs the previous output.
    for (uint32_t i = 0; i < frames; ++i) {
        const double alphaA = alphas[i] * amplitudes[i];
        const double alphaOverA = alphas[i] / amplitudes[i];
        const double a0 = 1.0 / (1.0 + alphaOverA);
        k0[i] = (1.0 - alphaA) * a0;
        k1[i] = -2.0 * cosines[i] * a0;
        k2[i] = (1.0 + alphaA) * a0;
        k3[i] = 2.0 * cosines[i] * a0;
        k4[i] = (alphaOverA - 1.0) * a0;
    }
    Recursion(in, out, frames, [&](uint32_t i) { return Products{k0[i], k1[i], k2[i], k3[i], k4[i]}; });

    // These members must describe the same frame together, because the next chunk may reuse some
    // of them and redesign the rest.
    const uint32_t last = frames - 1;
    amplitude = amplitudes[last];
    cosOmega = cosines[last];
    alpha = alphas[last];
    lastGain = gainDb[last];
    lastFrequency = clamped[last];
    invA0 = 1.0 / (1.0 + alpha / amplitude);
    b0 = k0[last];
    b1 = k1[last];
    b2 = k2[last];
    c1 = k3[last];
    c2 = k4[last];
}
