/*
 * Proves that the oscillators, filters and a whole pad chain render without touching the heap.
 * Buffers, units and random generators are set up first; then a counting scope opens, many blocks
 * run with changing settings, and the count must still be 0. A separate test makes one allocation
 * on purpose, since a zero would mean nothing if the counter missed allocations. The outputs are
 * also checked for NaN and infinity, so a filter that blows up is caught in the block where it
 * happens.
 */
#include <TestSupport/AllocationCounter.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "BiquadBandpass.h"
#include "BiquadHighpass.h"
#include "BiquadLowpass.h"
#include "BiquadNotch.h"
#include "ButterworthHighpass.h"
#include "ButterworthLowpass.h"
#include "DistortionUnit.h"
#include "DpwPulseOscillator.h"
#include "FilterSection.h"
#include "FmSineOscillator.h"
#include "OutputStrip.h"
#include "PeakingEq.h"
#include "PulseOscillator.h"
#include "SineOscillator.h"
#include "SyncEnvelope.h"
#include "SyncLFO.h"

// Counts every allocation in this program, so a test can prove that the
// render paths of the signal units allocate nothing.
namespace {

constexpr double kRate = 48000.0;
constexpr uint32_t kMax = 256;

// Where the control allocations escape to, so that the compiler keeps them.
void* volatile gKept = nullptr;

// Stops at the first NaN or infinity; an empty vector counts as finite.
bool allFinite(const std::vector<double>& v)
{
    for (double x : v)
        if (!std::isfinite(x))
            return false;
    return true;
}

bool allFinite(const std::vector<float>& v)
{
    for (float x : v)
        if (!std::isfinite(x))
            return false;
    return true;
}

TEST(SignalChainAllocation, TheCounterSeesAnAllocation)
{
    AllocationCounter::Scope scope;
    auto* p = new double[4];
    // Storing the pointer in a volatile global is a visible side effect, without which the
    // compiler may drop the new and delete pair and the count would be 0.
    gKept = p;
    delete[] p;
    // The delete does not lower the count: it is a total of allocations, not of blocks still in
    // use.
    EXPECT_EQ(scope.Count(), 1u);
}

TEST(SignalChainAllocation, OscillatorsAndFiltersRenderWithoutAllocating)
{
    SineOscillator sine; sine.Init(kRate);
    FmSineOscillator fm; fm.Init(kRate);
    PulseOscillator pulse; pulse.Init(kRate);
    DpwPulseOscillator dpw; dpw.Init(kRate);
    BiquadLowpass lp; lp.Init(kRate);
    BiquadHighpass hp; hp.Init(kRate);
    BiquadBandpass bp; bp.Init(kRate);
    BiquadNotch no; no.Init(kRate);
    PeakingEq eq; eq.Init(kRate);
    ButterworthLowpass blp; blp.Init(kRate);
    ButterworthHighpass bhp; bhp.Init(kRate);
    const uint32_t n = kMax;
    // These vectors allocate, so they have to be built before the scope opens.
    std::vector<double> out(n), freq(n), index(n, 0.5), damping(n, 0.3), gain(n, 6.0);
    std::vector<double> x(n);
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> u(-1.0, 1.0);

    AllocationCounter::Scope scope;
    for (int b = 0; b < 20; ++b) {
        for (uint32_t i = 0; i < n; ++i)
            freq[i] = 100.0 + 40.0 * (b * n + i) / n; // moving settings recompute coefficients
        sine.Render(out.data(), freq.data(), 0.0f, 0.001f, &n);
        fm.Render(out.data(), freq.data(), 0.0, index.data(), &n);
        // The last argument is -1 except in block 3, where it is 10, so both cases run inside the
        // counted scope.
        pulse.Render(out.data(), freq[0], 0.5f, &n, b == 3 ? 10 : -1);
        dpw.Render(out.data(), freq.data(), 0.55f, &n, b == 5 ? 3 : -1);
        for (auto& v : x)
            v = u(rng);
        // The filters work in place, each taking the output of the one before. The four calls on
        // lp cover the pairings of per-frame and constant frequency and damping.
        lp.Process(x.data(), x.data(), freq.data(), damping.data(), &n);
        lp.Process(x.data(), x.data(), freq.data(), 0.3, &n);
        lp.Process(x.data(), x.data(), freq[0], damping.data(), &n);
        lp.Process(x.data(), x.data(), freq[0], 0.3, &n);
        hp.Process(x.data(), x.data(), freq.data(), damping.data(), &n);
        bp.Process(x.data(), x.data(), freq[0], 0.3, &n);
        no.Process(x.data(), x.data(), freq.data(), 0.3, &n);
        eq.Process(x.data(), x.data(), freq.data(), 1.0, gain.data(), &n);
        blp.Process(x.data(), x.data(), freq.data(), &n);
        bhp.Process(x.data(), x.data(), freq[0], &n);
        // Sits inside the counted scope, which works because a passing assertion builds no message
        // and so allocates nothing.
        ASSERT_TRUE(allFinite(x));
        ASSERT_TRUE(allFinite(out));
    }
    EXPECT_EQ(scope.Count(), 0u);
}

TEST(SignalChainAllocation, PadChainRendersWithoutAllocating)
{
    const uint32_t maxFrames = kMax;
    // The units are handed raw pointers into these blocks, so the vectors must outlive them and
    // must not be resized. Each size is a number of blocks of kMax frames, such as 2 for the LFO
    // and 12 for the distortion.
    std::vector<double> lfoBlocks(2 * kMax), envBlock(kMax), filterScratch(8 * kMax),
        distortionScratch(12 * kMax), stripBuffer(2 * kMax), pad(kMax);
    std::vector<float> floatScratch(kMax), left(kMax), right(kMax), inter(2 * kMax);
    SyncLFO lfo(kRate, lfoBlocks.data(), kMax);
    SyncEnvelope env(kRate, envBlock.data(), kMax);
    ASSERT_EQ(env.ok, 1);
    FilterSection filter(kRate, filterScratch.data(), kMax);
    DistortionUnit distortion(kRate, distortionScratch.data(), kMax);
    distortion.floatScratch = floatScratch.data();
    OutputStrip strip(kRate, stripBuffer.data(), &maxFrames, 0.025f);

    lfo.enabled = 1;
    env.attackTime = 0.005f;
    env.decayTime = 0.05f;
    env.sustainLevel = 0.5f;
    env.releaseTime = 0.1f;
    env.triggerMode = 1;
    filter.enabled = 1;
    filter.cutoff = 800.0f;
    filter.damping = 0.05f;
    filter.depth1 = 0.7f;
    filter.depth2 = 0.3f;
    filter.source2 = 1;
    // The filter reads the LFO and envelope blocks through these pointers, so both have to be
    // rendered before the filter in each pass.
    filter.sourceBlock1 = lfo.output;
    filter.sourceBlock2 = envBlock.data();
    distortion.enabled = 1;
    distortion.UpdateWetLevel();
    distortion.filterFrequency = 3000.0f;
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const uint32_t n = kMax;

    AllocationCounter::Scope scope;
    // The settings change with different periods, so that over 200 blocks many combinations meet.
    // The LFO shape, for one, moves on every 30 blocks and is back at 0 from block 180.
    for (int b = 0; b < 200; ++b) {
        // Settings change as the instrument's listener would change them.
        lfo.shape = static_cast<uint32_t>(b / 30) % 6;
        lfo.frequency = (b % 20 < 10) ? 2.0f : 9.0f;
        // Triggers fall at blocks 0, 25, 50 and so on, with the release 12 blocks later, so
        // attack, hold and release all get rendered.
        if (b % 25 == 0)
            env.Trigger(b % 7);
        if (b % 25 == 12)
            env.ReleaseAt(3);
        filter.type = static_cast<uint32_t>(b / 12) % 4;
        filter.slope = static_cast<uint32_t>(b / 50) % 2;
        filter.cutoff = (b % 16 < 8) ? 300.0f : 5000.0f;
        distortion.filterMode = static_cast<uint32_t>(b / 10) % 6;
        distortion.filterFrequency = (b % 9 < 4) ? 500.0f : 8000.0f;
        if (b % 40 == 0)
            distortion.SetAlgorithm(static_cast<uint32_t>(b / 40) % 2);
        // Sweeps the tone over 0 to 1 in scattered steps: block 1 gives 37 / 99 = 0.374, and block
        // 27 gives 99 / 99 = 1.
        distortion.SetTone(b % 3, static_cast<float>((b * 37) % 100) / 99.0f);

        lfo.Render(&n);
        env.Render(&n);
        // 40 blocks of noise are followed by 10 of silence, which lets the filter's path for a
        // dying tail run as well.
        const bool sounding = b % 50 < 40;
        for (auto& v : pad)
            v = sounding ? u(rng) : 0.0;
        distortion.UpdateRamps(&n);
        if (sounding && distortion.IsActive())
            distortion.Process(pad.data(), &n);
        // The ramps move on every block, even when the filter then turns out to be inactive, so
        // that they keep time with the settings.
        filter.UpdateRamps(&n);
        // With input the filter renders with 0 as its second argument. In silence it renders with
        // 1, and only if it has produced sound before.
        if (filter.IsActive(&n)) {
            if (sounding)
                filter.Render(pad.data(), 0, &n);
            else if (filter.producedSound)
                filter.Render(pad.data(), 1, &n);
        }
        strip.SetTargets((b % 30 < 15) ? 0.8 : 0.2, (b % 22 < 11) ? -0.6 : 0.9, &n);
        // One output form is written per block in turn. The other vectors keep older samples, or
        // the zeros they started with, so checking them all below is still valid.
        switch (b % 3) {
        case 0: strip.RenderMono(left.data(), pad.data(), &n); break;
        case 1: strip.RenderPanned(left.data(), right.data(), pad.data(), &n); break;
        default: strip.RenderInterleaved(inter.data(), pad.data(), &n); break;
        }
        ASSERT_TRUE(allFinite(pad)) << b;
        ASSERT_TRUE(allFinite(left)) << b;
        ASSERT_TRUE(allFinite(right)) << b;
        ASSERT_TRUE(allFinite(inter)) << b;
        ASSERT_TRUE(allFinite(lfoBlocks)) << b;
        ASSERT_TRUE(allFinite(envBlock)) << b;
        ASSERT_TRUE(std::isfinite(strip.meterPeak));
    }
    EXPECT_EQ(scope.Count(), 0u);
}

} // namespace
