/*
 * Checks second-order filters and a peaking equaliser against closed-form designs worked out here.
 * A reference design gives expected coefficients, a sample-by-sample recursion turns such
 * coefficients into expected output, and a sine fit measures gain where only the magnitude
 * matters. Every filter gets its sample rate through Init before its first Process call, while the
 * frequency arrives with Process, either as one number or as a block with a value per frame.
 * Filters carry state from one call to the next, so cases that must start from silence use a new
 * object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "BiquadBandpass.h"
#include "BiquadHighpass.h"
#include "BiquadLowpass.h"
#include "BiquadNotch.h"
#include "ButterworthHighpass.h"
#include "ButterworthLowpass.h"
#include "PeakingEq.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Cookbook biquad, normalised so that y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
struct Reference {
    double b0, b1, b2, a1, a2;
};

enum class Kind { Lowpass, Highpass, Bandpass, Notch };

// Designs the expected filter. Damping is 1/Q, so damping 0.5 means Q = 2 and alpha = sin(w) / 4.
// All five results are divided by a0, which gives the current output a factor of 1 and lets the
// recursions here leave a0 out.
Reference cookbook(Kind kind, double fs, double f0, double damping)
{
    const double w = 2.0 * kPi * f0 / fs;
    const double alpha = std::sin(w) / (2.0 / damping); // sin w / (2Q)
    const double a0 = 1.0 + alpha;
    const double cw = std::cos(w);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (kind) {
    case Kind::Lowpass: b0 = (1 - cw) / 2; b1 = 1 - cw; b2 = (1 - cw) / 2; break;
    case Kind::Highpass: b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = (1 + cw) / 2; break;
    // This is the band-pass whose gain at the centre is Q, not the one with unity peak: b0 works
    // out to sin(w) / 2 whatever the damping, and the response at f0 is 1 / damping.
    case Kind::Bandpass: b0 = alpha / damping; b1 = 0; b2 = -alpha / damping; break; // Q alpha
    case Kind::Notch: b0 = 1; b1 = -2 * cw; b2 = 1; break;
    }
    return {b0 / a0, b1 / a0, b2 / a0, -2 * cw / a0, (1 - alpha) / a0};
}

// Runs the difference equation on a unit impulse from zero state. The sums are kept in long double
// so that, where that type is wider than double, the reference adds little rounding of its own to
// the 1e-12 comparisons.
std::vector<double> referenceImpulse(const Reference& r, size_t length)
{
    std::vector<double> y(length);
    long double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < length; ++i) {
        const long double x = i == 0 ? 1.0L : 0.0L;
        const long double v = r.b0 * x + r.b1 * x1 + r.b2 * x2 - r.a1 * y1 - r.a2 * y2;
        // The older value moves first; assigning x1 or y1 before x2 or y2 would lose a sample of
        // history.
        x2 = x1; x1 = x; y2 = y1; y1 = v;
        y[i] = static_cast<double>(v);
    }
    return y;
}

// Runs a filter (via fn(in, out, n)) on a sine at f and returns the
// steady-state amplitude: a least-squares fit of sine and cosine over the
// second half, exact for a pure tone over any span.
template <class Fn>
double steadyGain(Fn&& fn, double fs, double f, double seconds = 4.0)
{
    // The loop works in whole blocks, so it may run a little past this count: 4 s at 44100 Hz is
    // 176400 frames, rendered as 345 blocks or 176640 frames. The extra frames simply join the
    // fit.
    const uint32_t total = static_cast<uint32_t>(fs * seconds);
    const uint32_t n = 512;
    std::vector<double> in(n), out(n);
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (uint32_t start = 0; start < total; start += n) {
        // The phase comes from the absolute frame number, so the sine continues without a jump at
        // block borders. A jump would excite a new transient inside the measured half.
        for (uint32_t i = 0; i < n; ++i)
            in[i] = std::sin(2 * kPi * f * (start + i) / fs);
        fn(in.data(), out.data(), &n);
        for (uint32_t i = 0; i < n; ++i) {
            // The first half is left out of the sums to let the start-up transient die away. A
            // narrow resonance rings for long, so shortening the run can spoil the result.
            if (start + i < total / 2)
                continue;
            const double ph = 2 * kPi * f * (start + i) / fs;
            const double s = std::sin(ph), c = std::cos(ph);
            ss += s * s; cc += c * c; sc += s * c;
            ys += out[i] * s; yc += out[i] * c;
        }
    }
    // Solves the two normal equations for out = a sin + b cos. The determinant vanishes when sine
    // and cosine samples are not independent, as at f = 0 where every sine is zero, so f must lie
    // strictly between 0 and half the sample rate.
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    // Combining both parts drops the phase, so an inverted or delayed output gives the same gain.
    // Polarity needs a test of its own.
    return std::hypot(a, b);
}

// Compares a designed filter with the reference. The filters add their feedback terms, so c1 and
// c2 are the negated a1 and a2. The sign argument applies to the feed-forward terms alone:
// negating a whole response leaves its poles, and so its feedback, as they are.
template <class Filter>
void expectCoefficients(Filter& filter, const Reference& r, double sign = 1.0)
{
    EXPECT_NEAR(filter.b0, sign * r.b0, 1e-12);
    EXPECT_NEAR(filter.b1, sign * r.b1, 1e-12);
    EXPECT_NEAR(filter.b2, sign * r.b2, 1e-12);
    EXPECT_NEAR(filter.c1, -r.a1, 1e-12);
    EXPECT_NEAR(filter.c2, -r.a2, 1e-12);
}

struct BiquadCase {
    double fs, f0, damping;
};

// The dampings correspond to Q of about 0.707, 10, 0.5 and 2, which covers broad and resonant
// settings at four sample rates.
const BiquadCase kCases[] = {
    {44100.0, 1000.0, 0.7071067811865476},
    {48000.0, 150.0, 0.1},
    {96000.0, 12000.0, 2.0},
    {32000.0, 5000.0, 0.5},
};

// One frame of silence is enough here, because the design takes place in Process and the
// coefficients can be read afterwards. Input and output share the same variable.
TEST(Biquad, CoefficientsMatchTheCookbookHighpassNegated)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.f0);
        const uint32_t n = 1;
        double x = 0.0;
        BiquadLowpass lp; lp.Init(c.fs); lp.Process(&x, &x, c.f0, c.damping, &n);
        BiquadHighpass hp; hp.Init(c.fs); hp.Process(&x, &x, c.f0, c.damping, &n);
        BiquadBandpass bp; bp.Init(c.fs); bp.Process(&x, &x, c.f0, c.damping, &n);
        BiquadNotch no; no.Init(c.fs); no.Process(&x, &x, c.f0, c.damping, &n);
        expectCoefficients(lp, cookbook(Kind::Lowpass, c.fs, c.f0, c.damping));
        expectCoefficients(hp, cookbook(Kind::Highpass, c.fs, c.f0, c.damping), -1.0);
        expectCoefficients(bp, cookbook(Kind::Bandpass, c.fs, c.f0, c.damping));
        expectCoefficients(no, cookbook(Kind::Notch, c.fs, c.f0, c.damping));
    }
}

// At f0 the low-pass, high-pass and band-pass all reach 1 / damping, for example 10 at damping
// 0.1, so the tolerance is made relative. The notch numerator is zero at f0, so only a small
// residue may remain. The high-pass inversion does not show in a magnitude.
TEST(Biquad, GainAtTheCentreIsOneOverDampingAndTheNotchIsDeep)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.f0);
        BiquadLowpass lp; lp.Init(c.fs);
        BiquadBandpass bp; bp.Init(c.fs);
        BiquadNotch no; no.Init(c.fs);
        BiquadHighpass hp; hp.Init(c.fs);
        const double expected = 1.0 / c.damping;
        EXPECT_NEAR(steadyGain([&](auto in, auto out, auto n) { lp.Process(in, out, c.f0, c.damping, n); }, c.fs, c.f0),
                    expected, 1e-3 * expected);
        EXPECT_NEAR(steadyGain([&](auto in, auto out, auto n) { bp.Process(in, out, c.f0, c.damping, n); }, c.fs, c.f0),
                    expected, 1e-3 * expected);
        EXPECT_NEAR(steadyGain([&](auto in, auto out, auto n) { hp.Process(in, out, c.f0, c.damping, n); }, c.fs, c.f0),
                    expected, 1e-3 * expected);
        EXPECT_LT(steadyGain([&](auto in, auto out, auto n) { no.Process(in, out, c.f0, c.damping, n); }, c.fs, c.f0),
                  1e-3);
    }
}

// Each filter here takes a different mix of block and single-value arguments, so the overloads are
// checked against the same recursion along with the responses.
TEST(Biquad, ImpulseResponsesMatchTheCookbookRecursion)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.f0);
        const uint32_t n = 256;
        std::vector<double> buf(n, 0.0);
        buf[0] = 1.0;
        std::vector<double> damping(n, c.damping), freq(n, c.f0);
        BiquadLowpass lp; lp.Init(c.fs);
        lp.Process(buf.data(), buf.data(), freq.data(), damping.data(), &n); // in place, block/block
        const auto ref = referenceImpulse(cookbook(Kind::Lowpass, c.fs, c.f0, c.damping), n);
        for (uint32_t i = 0; i < n; ++i)
            ASSERT_NEAR(buf[i], ref[i], 1e-12) << i;
        // A new impulse is needed because the in-place run above replaced buf with its output.
        // This one stays intact and also serves the band-pass.
        std::vector<double> in(n, 0.0), out(n);
        in[0] = 1.0;
        BiquadNotch no; no.Init(c.fs);
        no.Process(in.data(), out.data(), freq.data(), c.damping, &n); // block/scalar
        const auto refN = referenceImpulse(cookbook(Kind::Notch, c.fs, c.f0, c.damping), n);
        for (uint32_t i = 0; i < n; ++i)
            ASSERT_NEAR(out[i], refN[i], 1e-12) << i;
        BiquadBandpass bp; bp.Init(c.fs);
        bp.Process(in.data(), out.data(), c.f0, damping.data(), &n); // scalar/block
        const auto refB = referenceImpulse(cookbook(Kind::Bandpass, c.fs, c.f0, c.damping), n);
        for (uint32_t i = 0; i < n; ++i)
            ASSERT_NEAR(out[i], refB[i], 1e-12) << i;
    }
}

// A constant input shows both the polarity and the gain at 0 Hz. With zero state the first output
// is b0 itself, hence the comparison with -b0. One second at 48 kHz is ample for a 500 Hz filter
// to settle.
TEST(Biquad, HighpassHasInvertedPolarityAndSettlesAtZeroLowpassAtOne)
{
    const uint32_t n = 48000;
    std::vector<double> ones(n, 1.0), hpOut(n), lpOut(n);
    BiquadHighpass hp; hp.Init(48000.0);
    BiquadLowpass lp; lp.Init(48000.0);
    hp.Process(ones.data(), hpOut.data(), 500.0, 1.0, &n);
    lp.Process(ones.data(), lpOut.data(), 500.0, 1.0, &n);
    const auto ref = cookbook(Kind::Highpass, 48000.0, 500.0, 1.0);
    EXPECT_LT(hpOut[0], 0.0); // the cookbook form starts positive
    EXPECT_NEAR(hpOut[0], -ref.b0, 1e-12);
    EXPECT_NEAR(hpOut[n - 1], 0.0, 1e-9);
    EXPECT_NEAR(lpOut[n - 1], 1.0, 1e-9);
}

// A clamped frequency must give exactly the output of the limit itself, so whole vectors are
// compared for equality. The upper limit is the smaller of 20000 Hz and 0.49 times the sample
// rate: 0.49 x 44100 is 21609, so 20000 applies, while 0.49 x 32000 is 15680 and applies instead.
TEST(Biquad, FrequenciesAreClampedTo10HzAndTheUpperLimit)
{
    auto run = [](double fs, double f) {
        BiquadLowpass lp; lp.Init(fs);
        const uint32_t n = 64;
        std::vector<double> in(n, 0.0), out(n);
        in[0] = 1.0;
        lp.Process(in.data(), out.data(), f, 0.5, &n);
        return out;
    };
    EXPECT_EQ(run(44100.0, 5.0), run(44100.0, 10.0));
    EXPECT_EQ(run(44100.0, 30000.0), run(44100.0, 20000.0));
    EXPECT_EQ(run(32000.0, 20000.0), run(32000.0, 0.49 * 32000.0)); // below Nyquist at 32 kHz
    // 15000 Hz lies under the 15680 Hz limit and must keep its own design; this would fail if the
    // clamp set in too early.
    EXPECT_NE(run(32000.0, 15000.0), run(32000.0, 0.49 * 32000.0));
}

// The frequency climbs from 200 to 3350 Hz in 64 frames. The reference keeps past inputs and
// outputs, which do not depend on the coefficients, so a match requires a redesign at every frame
// with the history left untouched.
TEST(Biquad, BlockFormsFollowAFrequencyChangingEverySample)
{
    constexpr double fs = 44100.0;
    const uint32_t n = 64;
    std::vector<double> in(n), freq(n), out(n);
    for (uint32_t i = 0; i < n; ++i) {
        in[i] = std::sin(0.1 * i);
        freq[i] = 200.0 + 50.0 * i;
    }
    BiquadBandpass bp; bp.Init(fs);
    bp.Process(in.data(), out.data(), freq.data(), 0.3, &n);
    // Reference: the cookbook recursion redesigned at every sample.
    long double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const auto r = cookbook(Kind::Bandpass, fs, freq[i], 0.3);
        const long double y = r.b0 * in[i] + r.b1 * x1 + r.b2 * x2 - r.a1 * y1 - r.a2 * y2;
        x2 = x1; x1 = in[i]; y2 = y1; y1 = y;
        ASSERT_NEAR(out[i], static_cast<double>(y), 1e-12) << i;
    }
}

// Settings as they are used, steady and moving (a knob's ramp, a sine or an
// envelope sweeping a narrow resonance, a square LFO on a broad one), run the
// cookbook recursion redesigned at every sample and nothing else.
TEST(Biquad, UsedSettingsFollowTheCookbookRecursion)
{
    constexpr double fs = 44100.0;
    constexpr uint32_t kBlock = 512;
    struct Case {
        const char* name;
        Kind kind;
        double damping;
        std::function<double(uint32_t)> frequency;
    };
    // Sweeps evenly in octaves: the exponent moves between 0 and 1, so the result stays from low
    // to high. For 100 to 10000 Hz it starts at the geometric middle, 1000 Hz.
    const auto sineSweep = [](double low, double high, double hz) {
        return [=](uint32_t i) { return low * std::pow(high / low, 0.5 + 0.5 * std::sin(2.0 * kPi * hz * i / fs)); };
    };
    // Frequencies are functions of the absolute frame number. The knob ramp adds 5 Hz per frame
    // for 551 frames, from 200 up to 2955 Hz, which is the value it then holds, so there is no
    // step at its end. The envelope restarts every 22050 frames, and the square waves jump between
    // two values.
    const Case cases[] = {
        {"steady narrow", Kind::Lowpass, 0.001, [](uint32_t) { return 1000.0; }},
        {"knob ramp", Kind::Highpass, 0.05,
         [](uint32_t i) { return i < 44100 ? 200.0 : (i < 44651 ? 200.0 + (i - 44100) * 5.0 : 2955.0); }},
        {"sine sweep narrow", Kind::Lowpass, 0.001, sineSweep(100.0, 10000.0, 20.0)},
        {"sine sweep band", Kind::Bandpass, 0.003, sineSweep(300.0, 3000.0, 5.0)},
        {"envelope sweep", Kind::Lowpass, 0.002,
         [](uint32_t i) { return 200.0 + 8000.0 * std::exp(-static_cast<double>(i % 22050) / 4000.0); }},
        {"square broad", Kind::Notch, 0.7, [](uint32_t i) { return (i / 2756) % 2 ? 700.0 : 7000.0; }},
        {"square moderate", Kind::Lowpass, 0.1, [](uint32_t i) { return (i / 5512) % 2 ? 700.0 : 1400.0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BiquadLowpass lp; lp.Init(fs);
        BiquadHighpass hp; hp.Init(fs);
        BiquadBandpass bp; bp.Init(fs);
        BiquadNotch no; no.Init(fs);
        // The fixed seed makes a failure repeatable and gives each case the same noise.
        std::mt19937 rng(9);
        std::uniform_real_distribution<double> noise(-1.0, 1.0);
        std::vector<double> in(kBlock), out(kBlock), freq(kBlock), damping(kBlock, c.damping);
        // Reference history and filters live outside the block loop, so state has to survive every
        // block border for the two to stay together.
        long double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double worst = 0.0, peak = 0.0;
        for (uint32_t start = 0; start < 5 * 44100; start += kBlock) {
            for (uint32_t i = 0; i < kBlock; ++i) {
                in[i] = 0.5 * noise(rng);
                freq[i] = c.frequency(start + i);
            }
            switch (c.kind) {
            case Kind::Lowpass: lp.Process(in.data(), out.data(), freq.data(), damping.data(), &kBlock); break;
            case Kind::Highpass: hp.Process(in.data(), out.data(), freq.data(), damping.data(), &kBlock); break;
            case Kind::Bandpass: bp.Process(in.data(), out.data(), freq.data(), damping.data(), &kBlock); break;
            case Kind::Notch: no.Process(in.data(), out.data(), freq.data(), damping.data(), &kBlock); break;
            }
            for (uint32_t i = 0; i < kBlock; ++i) {
                const auto r = cookbook(c.kind, fs, freq[i], c.damping);
                // The instrument's high-pass is the cookbook's negated.
                const long double sign = c.kind == Kind::Highpass ? -1.0L : 1.0L;
                // Only the feed-forward sum changes sign. The stored outputs y1 and y2 are already
                // inverted, so negating the feedback as well would describe a different filter.
                const long double y = sign * (r.b0 * in[i] + r.b1 * x1 + r.b2 * x2) - r.a1 * y1 - r.a2 * y2;
                x2 = x1; x1 = in[i]; y2 = y1; y1 = y;
                worst = std::fmax(worst, std::fabs(out[i] - static_cast<double>(y)));
                peak = std::fmax(peak, std::fabs(out[i]));
            }
        }
        // The bound grows with the output, since damping 0.001 means a gain near 1000 at resonance
        // and rounding errors grow alike. For peaks below 1 it stays at 1e-9.
        EXPECT_LT(worst, 1e-9 * std::fmax(1.0, peak)) << "peak " << peak;
    }
}

// One-frame calls put the end of a call after every sample. A stored input of 1e-16 is too small
// and 1e16 too large to be kept, so both become zero, while 0.5 stays.
TEST(Biquad, StatesOutsideTheFlushWindowAreClearedAtTheEndOfACall)
{
    BiquadLowpass lp; lp.Init(44100.0);
    const uint32_t n = 1;
    double x = 1e-16, y = 0.0;
    lp.Process(&x, &y, 1000.0, 1.0, &n);
    EXPECT_EQ(lp.x1, 0.0);
    EXPECT_EQ(lp.y1, 0.0);
    x = 1e16;
    lp.Process(&x, &y, 1000.0, 1.0, &n);
    EXPECT_EQ(lp.x1, 0.0);
    x = 0.5;
    lp.Process(&x, &y, 1000.0, 1.0, &n);
    EXPECT_EQ(lp.x1, 0.5);
}

// The first loop measures the boost or cut at the centre in decibels; the second sets 0 dB and
// measures below and above the 2000 Hz centre, where the magnitude must stay 1.
TEST(PeakingEq, GainAtTheCentreAndUnityAtZeroDb)
{
    struct Case { double fs, f0, bw, gain; };
    const Case cases[] = {{44100.0, 1000.0, 1.0, 12.0}, {48000.0, 300.0, 0.69, -9.0},
                          {96000.0, 8000.0, 2.32, 6.0}, {32000.0, 3000.0, 1.0, -1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f0);
        PeakingEq eq; eq.Init(c.fs);
        const uint32_t n = 512;
        // These blocks must hold at least as many frames as steadyGain passes per call, which is
        // 512. Raising its block size means enlarging them too.
        std::vector<double> freq(n, c.f0), gain(n, c.gain);
        const double g = steadyGain([&](auto in, auto out, auto nn) {
            eq.Process(in, out, freq.data(), c.bw, gain.data(), nn); }, c.fs, c.f0);
        EXPECT_NEAR(20.0 * std::log10(g), c.gain, 1e-3);
    }
    for (double f : {50.0, 1000.0, 15000.0}) {
        PeakingEq eq; eq.Init(44100.0);
        const uint32_t n = 512;
        std::vector<double> freq(n, 2000.0), gain(n, 0.0);
        const double g = steadyGain([&](auto in, auto out, auto nn) {
            eq.Process(in, out, freq.data(), 1.0, gain.data(), nn); }, 44100.0, f);
        EXPECT_NEAR(g, 1.0, 1e-6);
    }
}

// Swapping b0 and b2 leaves the magnitude unchanged at every frequency, so the gain tests cannot
// notice it. The first sample of the impulse response is b0 alone and does: about 0.905 here,
// against 1.032 for the unswapped form.
TEST(PeakingEq, OuterFeedForwardTermsAreExchanged)
{
    constexpr double fs = 48000.0, f0 = 1000.0, bw = 1.0, gainDb = 6.0;
    PeakingEq eq; eq.Init(fs);
    const uint32_t n = 3;
    double in[3] = {1.0, 0.0, 0.0}, out[3];
    double freq[3] = {f0, f0, f0}, gain[3] = {gainDb, gainDb, gainDb};
    eq.Process(in, out, freq, bw, gain, &n);
    // Dividing by 40 gives the square root of the amplitude gain, because the centre gain is A
    // squared: 6 dB gives A = 1.413 and a gain of 1.995.
    const double A = std::pow(10.0, gainDb / 40.0);
    const double w = 2 * kPi * f0 / fs;
    const double alpha = std::sin(w) * std::sinh(std::log(2.0) / 2 * bw * w / std::sin(w));
    const double a0 = 1 + alpha / A;
    EXPECT_NEAR(out[0], (1 - alpha * A) / a0, 1e-12); // the cookbook's b0 is 1 + alpha A
}

// If a first gain of -1 dB were mistaken for an unchanged setting and the design skipped, the
// measured gain would miss -1 dB.
TEST(PeakingEq, FirstGainOfMinusOneDbIsStillDesigned)
{
    PeakingEq eq; eq.Init(44100.0);
    const uint32_t n = 512;
    std::vector<double> freq(n, 1000.0), gain(n, -1.0);
    const double g = steadyGain([&](auto in, auto out, auto nn) {
        eq.Process(in, out, freq.data(), 1.0, gain.data(), nn); }, 44100.0, 1000.0);
    EXPECT_NEAR(20.0 * std::log10(g), -1.0, 1e-3);
}

// Half power at the cutoff is 20 log10(1 / sqrt 2) = -3.0103 dB. The second pair of measurements,
// at a quarter of the cutoff, checks the order of the slope: with a ratio near 1/4 the low-pass
// gives about 0.998 and the high-pass about 0.062.
TEST(Butterworth, MinusThreeDbAtTheCutoffAndTheCorrectSlopes)
{
    struct Case { double fs, fc; };
    const Case cases[] = {{44100.0, 1000.0}, {48000.0, 80.0}, {96000.0, 15000.0}, {32000.0, 4000.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fc);
        ButterworthLowpass lp; lp.Init(c.fs);
        ButterworthHighpass hp; hp.Init(c.fs);
        const double gl = steadyGain([&](auto in, auto out, auto n) { lp.Process(in, out, c.fc, n); }, c.fs, c.fc);
        const double gh = steadyGain([&](auto in, auto out, auto n) { hp.Process(in, out, c.fc, n); }, c.fs, c.fc);
        EXPECT_NEAR(20.0 * std::log10(gl), -3.0103, 2e-3);
        EXPECT_NEAR(20.0 * std::log10(gh), -3.0103, 2e-3);
        // Bilinear Butterworth: |H|^2 = 1 / (1 + (tan(pi f/fs) / tan(pi fc/fs))^(+-4)).
        const double f = c.fc / 4.0;
        const double ratio = std::tan(kPi * f / c.fs) / std::tan(kPi * c.fc / c.fs);
        // New filters keep the ringing of the first measurement out of the second.
        ButterworthLowpass lp2; lp2.Init(c.fs);
        ButterworthHighpass hp2; hp2.Init(c.fs);
        EXPECT_NEAR(steadyGain([&](auto in, auto out, auto n) { lp2.Process(in, out, c.fc, n); }, c.fs, f),
                    1.0 / std::sqrt(1.0 + std::pow(ratio, 4)), 1e-4);
        EXPECT_NEAR(steadyGain([&](auto in, auto out, auto n) { hp2.Process(in, out, c.fc, n); }, c.fs, f),
                    1.0 / std::sqrt(1.0 + std::pow(ratio, -4)), 1e-4);
    }
}

// The second call is fed zeros, so whatever comes out can stem only from state kept from the
// noise. The single-value form must drop that state when its frequency changes, and the block form
// must carry it on.
TEST(Butterworth, ScalarFormRestartsFromSilenceAtANewFrequencyBlockFormDoesNot)
{
    const uint32_t n = 64;
    std::vector<double> noise(n), zeros(n, 0.0), out(n);
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> u(-1, 1);
    for (auto& v : noise) v = u(rng);
    ButterworthLowpass scalar; scalar.Init(44100.0);
    scalar.Process(noise.data(), out.data(), 1000.0, &n);
    scalar.Process(zeros.data(), out.data(), 2000.0, &n);
    for (double v : out)
        ASSERT_EQ(v, 0.0);
    ButterworthLowpass block; block.Init(44100.0);
    std::vector<double> f1(n, 1000.0), f2(n, 2000.0);
    block.Process(noise.data(), out.data(), f1.data(), &n);
    block.Process(zeros.data(), out.data(), f2.data(), &n);
    EXPECT_NE(out[0], 0.0);
}

// The frames between the group starts hold 17000 Hz, so reading any of them would change the
// output. Exact equality with the steady run shows that they are ignored.
TEST(Butterworth, BlockFormReadsItsFrequencyAtEveryThirdFrame)
{
    const uint32_t n = 100; // 33 groups and one frame left over
    std::vector<double> in(n), steady(n, 1000.0), jumpy(n), a(n), b(n);
    for (uint32_t i = 0; i < n; ++i) {
        in[i] = std::sin(0.37 * i);
        jumpy[i] = (i % 3 == 0) ? 1000.0 : 17000.0;
    }
    jumpy[99] = 5.0; // the remainder frame keeps the group's design
    ButterworthHighpass x; x.Init(48000.0);
    ButterworthHighpass y; y.Init(48000.0);
    x.Process(in.data(), a.data(), steady.data(), &n);
    y.Process(in.data(), b.data(), jumpy.data(), &n);
    EXPECT_EQ(a, b);
}

// Covers both the single-value and the block form; each uses a new object because the rule
// concerns the first frequency a filter sees.
TEST(Butterworth, FirstHighpassFrequencyOfZeroIsDesignedAt10Hz)
{
    const uint32_t n = 64;
    std::vector<double> in(n, 0.0), a(n), b(n);
    in[0] = 1.0;
    ButterworthHighpass zero; zero.Init(44100.0);
    ButterworthHighpass ten; ten.Init(44100.0);
    zero.Process(in.data(), a.data(), 0.0, &n);
    ten.Process(in.data(), b.data(), 10.0, &n);
    // Equality alone would also hold if both filters stayed silent, so the first sample must be
    // non-zero.
    EXPECT_NE(a[0], 0.0);
    EXPECT_EQ(a, b);
    std::vector<double> fz(n, 0.0);
    ButterworthHighpass blockZero; blockZero.Init(44100.0);
    blockZero.Process(in.data(), a.data(), fz.data(), &n);
    EXPECT_EQ(a, b);
}

} // namespace
