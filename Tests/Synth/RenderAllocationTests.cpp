// Render paths of the signal units allocate nothing and write finite samples.
// This program counts every allocation while a counting scope is open.

#include "BlockArithmetic.h"
#include "BreakpointEnvelope.h"
#include "BufferFunctions.h"
#include "EnvelopeSegment.h"
#include "LfoOscillator.h"
#include "ParamRamp.h"
#include "PinkNoise.h"
#include "RandomSteps.h"
#include "VectorPrimitives.h"
#include "WhiteNoise.h"

#include <TestSupport/AllocationCounter.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kRate = 44100.0;
constexpr uint32_t kFrames = 512;

// Where the control allocations escape to, so that the compiler keeps them.
void* volatile gKept = nullptr;

// True only if no sample is NaN or infinite; an empty block passes.
bool AllFinite(const std::vector<double>& block)
{
    for (double s : block)
        if (!std::isfinite(s))
            return false;
    return true;
}

// Tests the counter itself. Without this, the zero counts expected below would also be met by a
// counter that sees nothing.
TEST(RenderAllocation, CountingOperatorNewSeesAllocations)
{
    AllocationCounter::Scope scope;
    std::vector<double>* probe = new std::vector<double>(8);
    // A compiler may remove a new and delete pair whose result is unused. Storing the pointers in
    // a volatile variable makes them observable, so both allocations stay.
    gKept = probe;
    gKept = probe->data();
    delete probe;
    // One allocation for the vector object and one for its eight elements. The delete before this
    // line does not lower the count.
    EXPECT_EQ(scope.Count(), 2u);
}

TEST(RenderAllocation, UnitsRenderWithoutAllocating)
{
    // Set-up, allowed to allocate.
    std::vector<double> out(kFrames), a(kFrames, 0.5), b(kFrames, 0.25), c(kFrames, -0.5),
        rate(kFrames, 3.0);
    std::vector<float> f32(kFrames, 0.3f);
    // Three segments need four levels, one at each end, but only three times and three curves; the
    // count of 3 given to Setup below must match.
    const std::vector<float> levels{0.0f, 1.0f, 0.6f, 0.0f};
    const std::vector<float> times{0.002f, 0.01f, 0.05f};
    const std::vector<float> curves{4.0f, 100.0f, -3.0f};
    ParamRamp ramp;
    ramp.Init(kRate);
    WhiteNoise white;
    white.Init(kRate);
    PinkNoise pink;
    pink.Init(kRate);
    RandomSteps steps;
    steps.Init(kRate);
    LfoOscillator lfo(kRate);
    BreakpointEnvelope env(kRate);
    EnvelopeSegment segment;
    segment.Init(kRate);
    bool finite = true;

    // Declared outside the counting scope so that the result outlives it and can be checked once
    // counting has stopped.
    std::size_t allocations = 0;
    {
        AllocationCounter::Scope scope;
        const uint32_t n = kFrames;
        // Many blocks rather than one, so that the units are also counted in later states: after
        // triggers, releases and changes of target.
        for (int block = 0; block < 200; ++block) {
            // The target switches between 0 and 1 every ten blocks, so the ramp is rendered
            // upwards, downwards and with its target unchanged.
            ramp.Render(out.data(), (block / 10) % 2, 0.0125, &n, 1);
            // Results are gathered in a flag instead of asserted here, because a failing assertion
            // builds a message, and its allocations would be counted.
            finite &= AllFinite(out);
            white.Render(out.data(), &n);
            finite &= AllFinite(out);
            pink.Render(out.data(), &n);
            finite &= AllFinite(out);
            steps.Render(out.data(), 20.0, &n, block % 7 == 0 ? 10 : -1);
            steps.Render(out.data(), rate.data(), &n, -1);
            finite &= AllFinite(out);
            // Both the fixed-rate and the modulated path run for each shape from 0 to 6, so a
            // shape that allocates cannot hide behind another.
            for (uint32_t shape = 0; shape < 7; ++shape) {
                lfo.Render(out.data(), shape, 2.5, block % 5 == 0 ? 3 : -1, &n);
                finite &= AllFinite(out);
                lfo.RenderModulated(out.data(), shape, rate.data(), -1, &n);
                finite &= AllFinite(out);
            }
            // Every 40 blocks the envelope is set up and triggered again inside the counted scope,
            // so these calls must not allocate either. The sixth argument takes 0, 1, 2, 3 and 0
            // again, and the trigger frames are 0, 40, 16, 56 and 32.
            if (block % 40 == 0) {
                env.Setup(levels.data(), times.data(), curves.data(), 3, 1,
                          static_cast<int16_t>(block / 40 % 4), 1);
                env.TriggerAt(block % 64);
            }
            // Within each 40-block cycle the release comes 20 blocks after the trigger and the
            // fast release 10 blocks later, so both act on an envelope that has already been
            // running.
            if (block % 40 == 20)
                env.ReleaseAt(100);
            if (block % 40 == 30)
                env.FastReleaseAt(5);
            env.Render(out.data(), &n);
            finite &= AllFinite(out);
            segment.Render(out.data(), 1.0, 0.0, &n, 0.3, 200.0);
            finite &= AllFinite(out);

            // The buffer functions work on vectors created before the scope opened, so any
            // allocation counted here is a function's own.
            lin2expBuffer(a.data(), out.data(), 0.0, 1.0, 1.0, 100.0, &n);
            expCurve96(out.data(), &n);
            diffProductBuffers(out.data(), a.data(), b.data(), &n);
            amplitudeModulate(out.data(), b.data(), 0.5, &n);
            powerMixBuffer(out.data(), b.data(), 5, &n);
            clipTopNormalize(out.data(), 0.7, &n);
            softSaturateBuffer(a.data(), out.data(), 0.5, &n);
            softSaturateBuffer(a.data(), out.data(), c.data(), &n);
            quantizeBufferFloat(f32.data(), &f32[1], &n);
            invertBuffer(out.data(), &n);
            crossfadeBuffers(out.data(), a.data(), b.data(), 0.3, &n);
            crossfadeBuffers(out.data(), b.data(), c.data(), &n);
            countCombine6(out.data(), a.data(), b.data(), c.data(), a.data(), b.data(), c.data(), &n);
            addBuffer(out.data(), a.data(), &n);
            offsetBuffer(out.data(), 0.1, &n);
            sum3Buffers(out.data(), a.data(), b.data(), c.data(), &n);
            sum6Buffers(out.data(), a.data(), b.data(), c.data(), a.data(), b.data(), c.data(), &n);
            signedDepthScale(out.data(), b.data(), -0.5, &n);
            ratioModulateBuffer(out.data(), c.data(), 2.0f, 1, &n);
            frequencyModulateBuffer(out.data(), b.data(), c.data(), 1, &n);
            glideBuffer(out.data(), b.data(), c.data(), 1.0, 20000.0, &n);
            multiplyBuffer(out.data(), a.data(), &n);
            scaleBuffer(out.data(), 0.5, &n);
            fillBuffer(b.data(), 0.5, 0.5, &n);
            scaleCopyBuffer(out.data(), a.data(), 2.0, &n);
            multiplyBuffers(out.data(), a.data(), b.data(), &n);
            finite &= AllFinite(out);
        }
        // Read while the scope is still open; the expectations follow after it closes, where the
        // test framework may allocate freely.
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(finite);
}

TEST(RenderAllocation, SeedingAllocatesNothing)
{
    // Voices build their LFOs on the render thread: the constructor seeds.
    std::size_t allocations = 0;
    {
        AllocationCounter::Scope scope;
        for (int i = 0; i < 100; ++i) {
            // Both objects are local and built anew on each pass, so the count covers construction
            // and Init, and nothing is added by the test for holding them.
            LfoOscillator lfo(kRate);
            WhiteNoise white;
            white.Init(kRate);
        }
        allocations = scope.Count();
    }
    // Zero over all 100 passes, so even a single allocation on first use would fail.
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
