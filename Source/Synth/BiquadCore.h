#pragma once

#include <cmath>
#include <cstdint>

#include "DspUnitHeader.h"
#include "FastMath.h"

// Shared body of the four resonant biquads. `Kind` supplies
//   static void FeedForward(double cosW, double sinW, double alpha, double invA0,
//                      double& b0, double& b1, double& b2);
// the feedback terms are the same for every kind. The process forms differ
// only in whether frequency and damping arrive per frame (a block) or for the
// whole call (a scalar); the same block may be input and output. Render thread:
// no allocation; coefficients are recomputed only when a setting changes.
//
// Ringing guard. When the coefficients jump while the filter rings, the direct
// form reads its output history (y1, y2) as an oscillation of the new design,
// whose amplitude depends on where in the cycle the jump fell: up to the ratio
// of the two frequencies larger, or smaller. A narrow resonance hardly decays
// between jumps, so a square or random-step modulation of its cutoff pumps the
// ringing up by orders of magnitude, to the flush ceiling. So for
// kGuardHoldSeconds after its coefficients last moved, the filter may ring at
// most kGuardHeadroom + kGuardResonanceShare / damping times the peak of its
// input (held as long as any ringing of this damping lasts); a louder output is
// scaled back, with the history that carries it. Steady settings are never
// touched, and moving ones (ramps, sweeps, envelopes) ring far below the limit
// in use.
template <class Kind>
struct BiquadCore {
    static constexpr double kMinFrequencyHz = 10.0;
    static constexpr double kMaxFrequencyHz = 20000.0;
    // Resonances below this upper frequency limit stay clear of Nyquist at low sample rates.
    static constexpr double kMaxFrequencyRatio = 0.49;
    // States outside (1e-15, 1e15) are flushed at the end of each call: no
    // subnormals or runaway values reach the next block.
    static constexpr double kFlushFloor = 1.0e-15;
    static constexpr double kFlushCeiling = 1.0e15;
    // The ringing guard's limit per unit of held input peak: a margin for broad
    // filters (whose passband and tails stay about the input's size) plus half of
    // the 1/damping gain at the centre of a resonance, which only a tone held
    // steadily there builds up. At the narrowest damping, 0.001, that is +54 dB.
    static constexpr double kGuardHeadroom = 8.0;
    static constexpr double kGuardResonanceShare = 0.5;
    // One period of the lowest frequency: by then a jump's new ringing has shown.
    static constexpr double kGuardHoldSeconds = 1.0 / kMinFrequencyHz;

    DspUnitHeader header;
    double lastFrequency = -1.0; // Hz, after clamping
    double lastDamping = -1.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    double invA0 = 0.0, c1 = 0.0, c2 = 0.0, b0 = 0.0, b1 = 0.0, b2 = 0.0;
    double maxFrequency = kMaxFrequencyHz; // min(20 kHz, 0.49 sampleRate)
    int32_t designed = 0;                  // 0 until the first coefficients exist
    // The ringing guard (see the top of the file).
    double inputPeak = 0.0;      // |input| held, decaying with this damping's slowest pole
    double inputPeakDecay = 0.0; // per sample
    double ringingLimit = 0.0;   // times inputPeak; 0 turns the guard off
    uint32_t guardHold = 0;      // kGuardHoldSeconds in samples
    uint32_t guardLeft = 0;      // samples the guard still watches

    void Init(double sampleRate) noexcept
    {
        header.Init(sampleRate, 1.0);
        lastFrequency = -1.0;
        lastDamping = -1.0;
        x1 = x2 = y1 = y2 = 0.0;
        invA0 = c1 = c2 = b0 = b1 = b2 = 0.0;
        maxFrequency = std::fmin(kMaxFrequencyHz, kMaxFrequencyRatio * sampleRate);
        designed = 0;
        inputPeak = 0.0;
        inputPeakDecay = 0.0;
        ringingLimit = 0.0;
        guardHold = static_cast<uint32_t>(kGuardHoldSeconds * sampleRate);
        guardLeft = 0;
    }

    void Process(const double* in, double* out, const double* frequency, const double* damping,
                 const uint32_t* frames) noexcept
    {
        Run<true, true>(in, out, frequency, 0.0, damping, 0.0, *frames);
    }

    void Process(const double* in, double* out, const double* frequency, double damping,
                 const uint32_t* frames) noexcept
    {
        Run<true, false>(in, out, frequency, 0.0, nullptr, damping, *frames);
    }

    void Process(const double* in, double* out, double frequency, const double* damping,
                 const uint32_t* frames) noexcept
    {
        Run<false, true>(in, out, nullptr, frequency, damping, 0.0, *frames);
    }

    void Process(const double* in, double* out, double frequency, double damping,
                 const uint32_t* frames) noexcept
    {
        if (*frames == 0)
            return;
        if (!designed || frequency != lastFrequency || damping != lastDamping)
            Design(frequency, damping);
        State s = Load();
        const Coefficients k = Current();
        for (uint32_t i = 0; i < *frames; ++i)
            out[i] = s.Step(in[i], k);
        Store(s);
        Flush();
    }

    // The form for a frequency and a damping that each come from a ramp: the
    // ramp's block while it moves, its value as a constant otherwise.
    void Process(const double* in, double* out, bool frequencyMoving, const double* frequencyBlock,
                 double frequency, bool dampingMoving, const double* dampingBlock, double damping,
                 const uint32_t* frames) noexcept
    {
        if (frequencyMoving && dampingMoving)
            Process(in, out, frequencyBlock, dampingBlock, frames);
        else if (frequencyMoving)
            Process(in, out, frequencyBlock, damping, frames);
        else if (dampingMoving)
            Run<false, true>(in, out, nullptr, frequency, dampingBlock, 0.0, *frames);
        else
            Process(in, out, frequency, damping, frames);
    }

    // This filter and then `second`, both with steady scalar settings, in one
    // loop so that their two recursions overlap: in through this filter into
    // mid, scaled by `between`, and on through `second` into out. Frame by
    // frame the same steps as the two scalar Process calls with the scaling
    // between them; when either filter has a setting to take up, it is those
    // calls.
    template <class Second>
    void ProcessThen(Second& second, const double* in, double* mid, double* out, double frequency,
                     double damping, double between, double secondFrequency, double secondDamping,
                     const uint32_t* frames) noexcept
    {
        const uint32_t n = *frames;
        if (n == 0)
            return;
        if (!designed || frequency != lastFrequency || damping != lastDamping || !second.designed ||
            secondFrequency != second.lastFrequency || secondDamping != second.lastDamping) {
            Process(in, mid, frequency, damping, frames);
            for (uint32_t i = 0; i < n; ++i)
                mid[i] *= between;
            second.Process(mid, out, secondFrequency, secondDamping, frames);
            return;
        }
        State s = Load();
        const Coefficients k = Current();
        auto s2 = second.Load();
        const auto k2 = second.Current();
        for (uint32_t i = 0; i < n; ++i) {
            const double m = s.Step(in[i], k) * between;
            mid[i] = m;
            out[i] = s2.Step(m, k2);
        }
        Store(s);
        Flush();
        second.Store(s2);
        second.Flush();
    }

private:
    template <class> friend struct BiquadCore;

    // Frames whose settings are compared, and whose designs' sines and cosines
    // are computed, side by side before the recursion runs over them.
    static constexpr uint32_t kChunkFrames = 64;

    // The recursion's state in locals for the length of a loop (the output
    // block may be the input block, so members would be reloaded every frame).
    struct Coefficients {
        double b0, b1, b2, c1, c2, inputPeakDecay, ringingLimit;
    };

    struct State {
        double x1, x2, y1, y2, inputPeak;
        uint32_t guardLeft;

        double Step(double x, const Coefficients& f) noexcept
        {
            const double magnitude = std::fabs(x);
            const double decayed = inputPeak * f.inputPeakDecay;
            // As fmax: a NaN on either side gives the other.
            inputPeak = (magnitude > decayed || decayed != decayed) ? magnitude : decayed;
            // The last output's term is added last: the recursion waits only for it.
            double y = (f.b0 * x + f.b1 * x1 + f.b2 * x2 + f.c2 * y2) + f.c1 * y1;
            if (guardLeft > 0) {
                --guardLeft;
                const double limit = inputPeak * f.ringingLimit;
                if (std::fabs(y) > limit) {
                    const double scale = limit / std::fabs(y);
                    y *= scale;
                    y1 *= scale;
                }
            }
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };

    State Load() const noexcept { return {x1, x2, y1, y2, inputPeak, guardLeft}; }
    Coefficients Current() const noexcept { return {b0, b1, b2, c1, c2, inputPeakDecay, ringingLimit}; }

    void Store(const State& s) noexcept
    {
        x1 = s.x1;
        x2 = s.x2;
        y1 = s.y1;
        y2 = s.y2;
        inputPeak = s.inputPeak;
        guardLeft = s.guardLeft;
    }

    // The block forms. A frame is designed when its frequency differs from the
    // remembered (clamped) one or its damping from the remembered one; what is
    // remembered after frame i is always frame i's clamped frequency and
    // damping, so which frames design is known before the recursion runs.
    template <bool kFrequencyBlock, bool kDampingBlock>
    void Run(const double* in, double* out, const double* frequencyBlock, double frequency,
             const double* dampingBlock, double damping, uint32_t n) noexcept
    {
        if (n == 0)
            return;
        if (!designed)
            Design(kFrequencyBlock ? frequencyBlock[0] : frequency, kDampingBlock ? dampingBlock[0] : damping);
        for (uint32_t start = 0; start < n; start += kChunkFrames) {
            const uint32_t count = n - start < kChunkFrames ? n - start : kChunkFrames;
            bool design[kChunkFrames];
            double clamped[kChunkFrames];
            bool any = false;
            const double previousFrequency = lastFrequency;
            const double previousDamping = lastDamping;
            for (uint32_t i = 0; i < count; ++i) {
                const double f = kFrequencyBlock ? frequencyBlock[start + i] : frequency;
                clamped[i] = f >= kMinFrequencyHz ? (f > maxFrequency ? maxFrequency : f) : kMinFrequencyHz;
            }
            // Each frame compares with the one before it (the first with what is remembered).
            for (uint32_t i = 0; i < count; ++i) {
                const double f = kFrequencyBlock ? frequencyBlock[start + i] : frequency;
                const double d = kDampingBlock ? dampingBlock[start + i] : damping;
                const double fBefore = i == 0 ? previousFrequency : clamped[i - 1];
                const double dBefore = i == 0 ? previousDamping
                                              : (kDampingBlock ? dampingBlock[start + i - 1] : damping);
                design[i] = f != fBefore || d != dBefore;
                any |= design[i];
            }
            State s = Load();
            Coefficients k = Current();
            if (!any) {
                for (uint32_t i = 0; i < count; ++i)
                    out[start + i] = s.Step(in[start + i], k);
                Store(s);
                continue;
            }
            double cosines[kChunkFrames];
            double sines[kChunkFrames];
            for (uint32_t i = 0; i < count; ++i) {
                const double w = DspUnitHeader::kTwoPi * clamped[i] * header.invSampleRate;
                cosines[i] = fast_math::fastCos(w);
                sines[i] = fast_math::fastSin(w);
            }
            // Every frame's design side by side; the frames that design take theirs.
            Coefficients designs[kChunkFrames];
            double invA0s[kChunkFrames];
            for (uint32_t i = 0; i < count; ++i) {
                const double d = kDampingBlock ? dampingBlock[start + i] : damping;
                invA0s[i] = Designed(cosines[i], sines[i], d, designs[i]);
            }
            bool dampingSteady = true;
            for (uint32_t i = 0; i < count; ++i)
                dampingSteady &= (kDampingBlock ? dampingBlock[start + i] : damping) == previousDamping;
            if (!dampingSteady) {
                for (uint32_t i = 0; i < count; ++i) {
                    if (design[i]) {
                        Store(s);
                        Apply(clamped[i], kDampingBlock ? dampingBlock[start + i] : damping, invA0s[i], designs[i]);
                        s = Load();
                        k = Current();
                    }
                    out[start + i] = s.Step(in[start + i], k);
                }
                Store(s);
                continue;
            }
            // The damping holds, and with it the guard's limits: a design only
            // replaces the coefficients and, when the feedback moves, watches again.
            uint32_t lastDesign = count;
            for (uint32_t i = 0; i < count; ++i) {
                if (design[i]) {
                    const Coefficients& d = designs[i];
                    if ((d.c1 != k.c1 || d.c2 != k.c2) && k.ringingLimit > 0.0)
                        s.guardLeft = guardHold;
                    k.b0 = d.b0;
                    k.b1 = d.b1;
                    k.b2 = d.b2;
                    k.c1 = d.c1;
                    k.c2 = d.c2;
                    lastDesign = i;
                }
                out[start + i] = s.Step(in[start + i], k);
            }
            Store(s);
            if (lastDesign < count) {
                invA0 = invA0s[lastDesign];
                b0 = k.b0;
                b1 = k.b1;
                b2 = k.b2;
                c1 = k.c1;
                c2 = k.c2;
                lastFrequency = clamped[lastDesign];
            }
        }
        Flush();
    }

    double ClampFrequency(double f) const noexcept
    {
        if (!(f >= kMinFrequencyHz)) // also catches NaN
            return kMinFrequencyHz;
        return f > maxFrequency ? maxFrequency : f;
    }

    void Design(double frequency, double damping) noexcept
    {
        const double f = ClampFrequency(frequency);
        const double w = DspUnitHeader::kTwoPi * f * header.invSampleRate;
        DesignFrom(f, fast_math::fastCos(w), fast_math::fastSin(w), damping);
    }

    void DesignFrom(double f, double cosW, double sinW, double damping) noexcept
    {
        Coefficients fresh;
        const double newInvA0 = Designed(cosW, sinW, damping, fresh);
        Apply(f, damping, newInvA0, fresh);
    }

    // The design for a frequency's cosine and sine and a damping: returns 1/a0
    // and fills the feed-forward and feedback terms.
    static double Designed(double cosW, double sinW, double damping, Coefficients& k) noexcept
    {
        const double alpha = sinW * damping * 0.5;
        const double newInvA0 = 1.0 / (1.0 + alpha);
        k.c1 = 2.0 * cosW * newInvA0;
        k.c2 = (alpha - 1.0) * newInvA0;
        Kind::FeedForward(cosW, sinW, alpha, newInvA0, k.b0, k.b1, k.b2);
        return newInvA0;
    }

    // Takes a design: the ringing guard watches from a change of the feedback
    // on, its limits follow the damping.
    void Apply(double f, double damping, double newInvA0, const Coefficients& k) noexcept
    {
        if (!designed || damping != lastDamping) {
            inputPeakDecay = SlowestPole(damping);
            ringingLimit = damping > 0.0 ? kGuardHeadroom + kGuardResonanceShare / damping : 0.0;
        }
        if (designed && (k.c1 != c1 || k.c2 != c2) && ringingLimit > 0.0)
            guardLeft = guardHold;
        invA0 = newInvA0;
        c1 = k.c1;
        c2 = k.c2;
        b0 = k.b0;
        b1 = k.b1;
        b2 = k.b2;
        lastFrequency = f;
        lastDamping = damping;
        designed = 1;
    }

    // The magnitude of the slowest pole any design of this damping has: the one
    // at the lowest frequency. 0 (no hold) for a damping that is not positive.
    double SlowestPole(double damping) const noexcept
    {
        if (!(damping > 0.0))
            return 0.0;
        const double w = DspUnitHeader::kTwoPi * kMinFrequencyHz * header.invSampleRate;
        const double alpha = std::sin(w) * damping * 0.5;
        const double feedback1 = 2.0 * std::cos(w) / (1.0 + alpha);
        const double feedback2 = (alpha - 1.0) / (1.0 + alpha);
        // Poles of z^2 - c1 z - c2: a complex pair of radius sqrt(-c2), or two real ones.
        const double discriminant = feedback1 * feedback1 + 4.0 * feedback2;
        const double slowest = discriminant < 0.0 ? std::sqrt(-feedback2)
                                                  : 0.5 * (std::fabs(feedback1) + std::sqrt(discriminant));
        return std::fmin(slowest, 1.0);
    }

    static double Flushed(double v) noexcept
    {
        const double m = std::fabs(v);
        return (m > kFlushFloor && m < kFlushCeiling) ? v : 0.0;
    }

    void Flush() noexcept
    {
        x1 = Flushed(x1);
        x2 = Flushed(x2);
        y1 = Flushed(y1);
        y2 = Flushed(y2);
        inputPeak = Flushed(inputPeak);
    }
};
