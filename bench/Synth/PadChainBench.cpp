/*
 * Measures the cost per sample of the pad chain's filter, distortion, output strip and modulation
 * sources, and of four oscillators. Setup runs outside the timed loop: buffers are allocated once,
 * and units that need working memory get raw pointers into them. A unit lives for a whole run, so
 * its state carries from one block to the next instead of restarting with each iteration. The
 * processing benchmarks restore the same noise before each block, because the filter and
 * distortion write their result over their input.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "DistortionUnit.h"
#include "DpwPulseOscillator.h"
#include "FilterSection.h"
#include "FmSineOscillator.h"
#include "OutputStrip.h"
#include "PulseOscillator.h"
#include "SineOscillator.h"
#include "SyncEnvelope.h"
#include "SyncLFO.h"

// The pad chain's units and the audio oscillators over 512-frame blocks at
// 48 kHz; items are samples, so the time per item is the cost per sample.
namespace {

constexpr uint32_t kFrames = 512;
constexpr double kRate = 48000.0;

// The fixed seed gives the same samples on each call, so runs and argument sets work on identical
// input. Values lie in [-1, 1).
std::vector<double> noise()
{
    std::vector<double> v(kFrames);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (auto& x : v)
        x = u(rng);
    return v;
}

void BM_FilterSectionTwoSlots(benchmark::State& state)
{
    // Declared before the units that hold pointers into them, so the buffers are destroyed after
    // those units.
    std::vector<double> scratch(8 * kFrames), lfoBlocks(2 * kFrames), env(kFrames, 0.5);
    const auto input = noise();
    std::vector<double> block(kFrames);
    SyncLFO lfo(kRate, lfoBlocks.data(), kFrames);
    lfo.enabled = 1;
    lfo.frequency = 3.0f;
    FilterSection section(kRate, scratch.data(), kFrames);
    section.enabled = 1;
    section.type = static_cast<uint32_t>(state.range(0));
    section.slope = static_cast<uint32_t>(state.range(1));
    section.cutoff = 1000.0f;
    section.damping = 0.3f;
    section.source1 = 0;
    section.source2 = 1;
    section.depth1 = 0.5f;
    section.depth2 = 0.5f;
    section.sourceBlock1 = lfo.output;
    section.sourceBlock2 = env.data();
    const uint32_t n = kFrames;
    for (auto _ : state) {
        lfo.Render(&n); // renews the source the section scales in place
        // Without this copy each pass would filter the previous pass's output. The sizes match, so
        // the assignment reuses the storage and allocates nothing, but the copy itself is part of
        // the measured time.
        block = input;
        section.UpdateRamps(&n);
        // An inactive section skips Render, and the iteration then measures little more than the
        // LFO, the copy and the ramp update.
        if (section.IsActive(&n))
            section.Render(block.data(), 0, &n);
        benchmark::DoNotOptimize(block.data());
    }
    // Each iteration counts as 512 items, so 1000 iterations report 512000 samples.
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_Distortion(benchmark::State& state)
{
    // Twelve blocks of 512 doubles, 6144 values or 48 KiB; the float scratch is a separate single
    // block.
    std::vector<double> scratch(12 * kFrames);
    std::vector<float> floats(kFrames);
    const auto input = noise();
    std::vector<double> block(kFrames);
    DistortionUnit unit(kRate, scratch.data(), kFrames);
    unit.floatScratch = floats.data();
    unit.enabled = 1;
    unit.mix = 0.7f;
    // Called after mix is assigned, since it takes no argument and the new value has to be in
    // place first.
    unit.UpdateWetLevel();
    unit.SetAlgorithm(static_cast<uint32_t>(state.range(0)));
    unit.SetTone(0, 0.4f);
    unit.SetTone(1, 0.5f);
    unit.SetTone(2, 0.3f);
    unit.filterMode = static_cast<uint32_t>(state.range(1));
    unit.filterFrequency = 2500.0f;
    const uint32_t n = kFrames;
    for (auto _ : state) {
        block = input;
        unit.UpdateRamps(&n);
        if (unit.IsActive())
            unit.Process(block.data(), &n);
        // Lets the block's address escape, so the compiler has to assume the samples are read and
        // cannot discard the work.
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_OutputStripStereo(benchmark::State& state)
{
    std::vector<double> buffer(2 * kFrames), block(kFrames);
    std::vector<float> left(kFrames), right(kFrames);
    const uint32_t maxFrames = kFrames;
    OutputStrip strip(kRate, buffer.data(), &maxFrames, 0.025f);
    const auto input = noise();
    const uint32_t n = kFrames;
    const bool moving = state.range(0) != 0;
    int64_t k = 0;
    for (auto _ : state) {
        block = input;
        // The moving case flips the pan every eight blocks: k 0 to 7 gives -0.5, 8 to 15 gives
        // 0.5, 16 to 23 gives -0.5 again. The still case passes the same 0.3 each time, so its
        // target never changes after the first block.
        const double pan = moving ? ((k++ / 8) % 2 ? 0.5 : -0.5) : 0.3;
        strip.SetTargets(0.8, pan, &n);
        strip.RenderPanned(left.data(), right.data(), block.data(), &n);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_PadModulationSources(benchmark::State& state)
{
    std::vector<double> lfoBlocks(2 * kFrames), env(kFrames);
    SyncLFO lfo(kRate, lfoBlocks.data(), kFrames);
    lfo.enabled = 1;
    lfo.shape = 0;
    lfo.frequency = 4.0f;
    SyncEnvelope envelope(kRate, env.data(), kFrames);
    envelope.attackTime = 0.01f;
    envelope.decayTime = 0.2f;
    envelope.sustainLevel = 0.5f;
    envelope.releaseTime = 0.3f;
    envelope.triggerMode = 1;
    // Triggered once before the loop, so the envelope runs on across iterations and no block pays
    // for a new trigger.
    envelope.Trigger(0);
    const uint32_t n = kFrames;
    for (auto _ : state) {
        lfo.Render(&n);
        envelope.Render(&n);
        benchmark::DoNotOptimize(env.data());
    }
    // One item here covers an LFO sample and an envelope sample together.
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_Oscillators(benchmark::State& state)
{
    std::vector<double> out(kFrames), freq(kFrames, 440.0), index(kFrames, 1.2);
    SineOscillator sine; sine.Init(kRate);
    FmSineOscillator fm; fm.Init(kRate);
    PulseOscillator pulse; pulse.Init(kRate);
    DpwPulseOscillator dpw; dpw.Init(kRate);
    const uint32_t n = kFrames;
    const int64_t which = state.range(0);
    for (auto _ : state) {
        // The kind is fixed for a run, so the switch takes the same branch each time and adds
        // little to a 512-sample block. Pulse takes its frequency as a single number, while the
        // others read one value per sample from a buffer.
        switch (which) {
        case 0: sine.Render(out.data(), freq.data(), 0.0f, 0.0f, &n); break;
        case 1: fm.Render(out.data(), freq.data(), 0.0, index.data(), &n); break;
        case 2: pulse.Render(out.data(), 440.0, 0.5f, &n, -1); break;
        default: dpw.Render(out.data(), freq.data(), 0.55f, &n, -1); break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

} // namespace

// type (0 LP, 1 HP, 2 BP, 3 notch), slope (0 one stage, 1 two)
BENCHMARK(BM_FilterSectionTwoSlots)->ArgNames({"type", "slope"})->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({3, 1});
// algorithm (0 Soft Clip, 1 Decimate), pre-filter mode (0 off, 1 LPF, 3 BPF)
BENCHMARK(BM_Distortion)->ArgNames({"algorithm", "filter"})->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 3});
BENCHMARK(BM_OutputStripStereo)->ArgName("panMoving")->Arg(0)->Arg(1);
BENCHMARK(BM_PadModulationSources);
// 0 sine, 1 self-modulated sine, 2 pulse, 3 DPW pulse
BENCHMARK(BM_Oscillators)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2)->Arg(3);
