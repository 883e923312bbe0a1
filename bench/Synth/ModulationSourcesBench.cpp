// Envelope, LFO bank and noise sources in time per sample at 44.1 kHz with
// 512-frame blocks; the "per_sample" counter is the time per sample.

#include "BreakpointEnvelope.h"
#include "LfoOscillator.h"
#include "PinkNoise.h"
#include "RandomSteps.h"
#include "WhiteNoise.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr double kRate = 44100.0;
constexpr uint32_t kFrames = 512;

// Time per sample: seconds per processed sample, shown as e.g. "2.1n".
void ReportPerSample(benchmark::State& state)
{
    // Inverting the rate turns samples per second into seconds per sample: 1000 blocks of 512
    // samples in 1.024 ms come out as 2n.
    state.counters["per_sample"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kFrames),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A drum model's amplitude envelope: attack, hold, decay to sustain, release.
void BM_EnvelopeRunning(benchmark::State& state)
{
    // Five levels enclose four segments: the first climbs from 0 to 1 in 5 ms, the second stays at
    // 1 for 3 ms, and the last two fall to 0.3 and then to 0.
    const std::vector<float> levels{0.0f, 1.0f, 1.0f, 0.3f, 0.0f};
    const std::vector<float> times{0.005f, 0.003f, 0.4f, 0.3f};
    // Only the attack's curve comes from the benchmark argument, 0 or 3, so the two runs differ in
    // that segment alone.
    const std::vector<float> curves{static_cast<float>(state.range(0)), 0.0f, -4.0f, -4.0f};
    BreakpointEnvelope env(kRate);
    std::vector<double> out(kFrames);
    const uint32_t n = kFrames;
    // The 4 is the number of segments: it must match the lengths of times and curves and be one
    // less than that of levels, because raw pointers carry no sizes.
    env.Setup(levels.data(), times.data(), curves.data(), 4, -1, 0, 0);
    int blocks = 0;
    for (auto _ : state) {
        if (++blocks == 80) {  // restart before it finishes
            blocks = 0;
            env.TriggerAt(0);
        }
        env.Render(out.data(), &n);
        benchmark::DoNotOptimize(out.data());
    }
    ReportPerSample(state);
}
BENCHMARK(BM_EnvelopeRunning)->Arg(0)->Arg(3)->ArgName("curve");

void BM_EnvelopeEventEveryBlock(benchmark::State& state)
{
    const std::vector<float> levels{0.0f, 1.0f, 0.5f, 0.0f};
    const std::vector<float> times{0.002f, 0.05f, 0.1f};
    const std::vector<float> curves{2.0f, -3.0f, -3.0f};
    BreakpointEnvelope env(kRate);
    std::vector<double> out(kFrames);
    const uint32_t n = kFrames;
    // Three segments here, again one fewer than the levels.
    env.Setup(levels.data(), times.data(), curves.data(), 3, 1, 3, 1);
    int blocks = 0;
    for (auto _ : state) {
        ++blocks;
        // Even blocks trigger and odd ones release, so every render has an event to handle. The
        // remainders keep the position inside the 512-frame block: at most 398 for a trigger and
        // 499 for a release. Block 402, for instance, triggers at 2, and block 501 releases at 1.
        // Varying the position also varies where the block is split.
        if (blocks % 2 == 0)
            env.TriggerAt(blocks % 400);
        else
            env.ReleaseAt(blocks % 500);
        env.Render(out.data(), &n);
        benchmark::DoNotOptimize(out.data());
    }
    ReportPerSample(state);
}
BENCHMARK(BM_EnvelopeEventEveryBlock);

void BM_LfoShape(benchmark::State& state)
{
    LfoOscillator lfo(kRate);
    std::vector<double> out(kFrames);
    const uint32_t n = kFrames;
    const uint32_t shape = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        // The rate is one number for the whole block, unlike in the modulated benchmark below.
        lfo.Render(out.data(), shape, 4.3, -1, &n);
        benchmark::DoNotOptimize(out.data());
    }
    ReportPerSample(state);
}
// DenseRange includes both ends, so this makes six runs, one for each shape number from 0 to 5.
BENCHMARK(BM_LfoShape)->DenseRange(0, 5)->ArgName("shape");

void BM_LfoShapeModulated(benchmark::State& state)
{
    LfoOscillator lfo(kRate);
    std::vector<double> out(kFrames), rate(kFrames);
    // The rate climbs from 2.0 to 2.0 + 511 * 0.01 = 7.11 within the block and starts again at 2.0
    // in the next, so it differs at every sample.
    for (uint32_t i = 0; i < kFrames; ++i)
        rate[i] = 2.0 + i * 0.01;
    const uint32_t n = kFrames;
    const uint32_t shape = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        lfo.RenderModulated(out.data(), shape, rate.data(), -1, &n);
        benchmark::DoNotOptimize(out.data());
    }
    ReportPerSample(state);
}
BENCHMARK(BM_LfoShapeModulated)->DenseRange(0, 5)->ArgName("shape");

void BM_WhiteNoise(benchmark::State& state)
{
    WhiteNoise noise;
    // Init comes once, before the timed loop, and the same source then renders all the blocks.
    noise.Init(kRate);
    std::vector<double> out(kFrames);
    const uint32_t n = kFrames;
    for (auto _ : state) {
        noise.Render(out.data(), &n);
        benchmark::DoNotOptimize(out.data());
    }
    ReportPerSample(state);
}
BENCHMARK(BM_WhiteNoise);

void BM_PinkNoise(benchmark::State& state)
{
    // Takes the same steps as the white noise benchmark, so the two per_sample figures can be
    // compared directly.
    PinkNoise noise;
    noise.Init(kRate);
    std::vector<double> out(kFrames);
    const uint32_t n = kFrames;
    for (auto _ : state) {
        noise.Render(out.data(), &n);
        benchmark::DoNotOptimize(out.data());
    }
    ReportPerSample(state);
}
BENCHMARK(BM_PinkNoise);

void BM_RandomSteps(benchmark::State& state)
{
    RandomSteps steps;
    steps.Init(kRate);
    std::vector<double> out(kFrames);
    const uint32_t n = kFrames;
    for (auto _ : state) {
        // The frame count is the third argument here and -1 the last, the reverse of the order in
        // LfoOscillator::Render.
        steps.Render(out.data(), 8.0, &n, -1);
        benchmark::DoNotOptimize(out.data());
    }
    ReportPerSample(state);
}
BENCHMARK(BM_RandomSteps);

}  // namespace
