/*
 * Measures what each filter class costs per sample, on noise that is the same for every case. Each
 * benchmark builds its own buffers and one filter, calls Init once with the sample rate, and then
 * times Process on the same input block over and over. There is one benchmark body for each form
 * of the Process call: the biquads take a frequency and a damping, the Butterworth filters a
 * frequency only, and the peaking filter a gain as well. The scalar bodies pass one frequency for
 * the whole block, while the block bodies pass a buffer chosen by the benchmark argument.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "BiquadBandpass.h"
#include "BiquadHighpass.h"
#include "BiquadLowpass.h"
#include "BiquadNotch.h"
#include "ButterworthHighpass.h"
#include "ButterworthLowpass.h"
#include "PeakingEq.h"

// Filters over 512-frame blocks of noise; items are samples, so the time per
// item is the cost per sample. "steady" keeps the setting (one design), "moving"
// changes the frequency at every sample (a design per sample, or per three
// samples for the Butterworth block form).
namespace {

constexpr uint32_t kFrames = 512;
constexpr double kRate = 48000.0;

// Buffers for one benchmark. Each holds kFrames values, the count handed to Process, so their
// sizes must change together with it.
struct Blocks {
    std::vector<double> in = std::vector<double>(kFrames), out = std::vector<double>(kFrames),
                        steady = std::vector<double>(kFrames, 1200.0),
                        moving = std::vector<double>(kFrames),
                        damping = std::vector<double>(kFrames, 0.4),
                        gain = std::vector<double>(kFrames, 6.0);
    Blocks()
    {
        // The fixed seed gives every benchmark the same noise, so differences in time come from
        // the filters and not from their input.
        std::mt19937 rng(1);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        for (uint32_t i = 0; i < kFrames; ++i) {
            in[i] = u(rng);
            // Rises from 200 Hz at the first sample to 200 + 10 * 511 = 5310 Hz at the last, well
            // below half the sample rate. No two neighbouring samples share a frequency, so a
            // design cannot be carried over from one to the next.
            moving[i] = 200.0 + 10.0 * i;
        }
    }
};

template <class Filter>
void BM_BiquadScalar(benchmark::State& state)
{
    Blocks b;
    Filter f;
    f.Init(kRate);
    const uint32_t n = kFrames;
    for (auto _ : state) {
        // Uses the same 1200 Hz and 0.4 as the steady block case, so comparing the two shows what
        // the per-sample frequency buffer costs.
        f.Process(b.in.data(), b.out.data(), 1200.0, 0.4, &n);
        // Handing over the pointer makes the buffer visible outside the loop, so the compiler
        // cannot drop the filter's writes as unused.
        benchmark::DoNotOptimize(b.out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

template <class Filter>
void BM_BiquadBlock(benchmark::State& state)
{
    Blocks b;
    Filter f;
    f.Init(kRate);
    const uint32_t n = kFrames;
    // Argument 0 picks the constant 1200 Hz and 1 picks the ramp. The reference avoids copying the
    // buffer.
    const auto& freq = state.range(0) ? b.moving : b.steady;
    for (auto _ : state) {
        f.Process(b.in.data(), b.out.data(), freq.data(), 0.4, &n);
        benchmark::DoNotOptimize(b.out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_PeakingEq(benchmark::State& state)
{
    Blocks b;
    PeakingEq f;
    f.Init(kRate);
    const uint32_t n = kFrames;
    const auto& freq = state.range(0) ? b.moving : b.steady;
    for (auto _ : state) {
        // The gain goes in as a buffer too, but holds 6.0 throughout, so only the frequency
        // differs between the steady and moving runs.
        f.Process(b.in.data(), b.out.data(), freq.data(), 1.0, b.gain.data(), &n);
        benchmark::DoNotOptimize(b.out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

template <class Filter>
void BM_ButterworthBlock(benchmark::State& state)
{
    Blocks b;
    Filter f;
    f.Init(kRate);
    const uint32_t n = kFrames;
    const auto& freq = state.range(0) ? b.moving : b.steady;
    for (auto _ : state) {
        // The Butterworth call has no damping argument, which is why it cannot share the biquad
        // template.
        f.Process(b.in.data(), b.out.data(), freq.data(), &n);
        benchmark::DoNotOptimize(b.out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

template <class Filter>
void BM_ButterworthScalar(benchmark::State& state)
{
    Blocks b;
    Filter f;
    f.Init(kRate);
    const uint32_t n = kFrames;
    for (auto _ : state) {
        f.Process(b.in.data(), b.out.data(), 1200.0, &n);
        benchmark::DoNotOptimize(b.out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

} // namespace

// Of the biquads, only the low-pass is timed in the scalar form. The block runs below carry
// moving:0 or moving:1 in their reported names.
BENCHMARK(BM_BiquadScalar<BiquadLowpass>);
BENCHMARK(BM_BiquadBlock<BiquadLowpass>)->ArgName("moving")->Arg(0)->Arg(1);
BENCHMARK(BM_BiquadBlock<BiquadHighpass>)->ArgName("moving")->Arg(0)->Arg(1);
BENCHMARK(BM_BiquadBlock<BiquadBandpass>)->ArgName("moving")->Arg(0)->Arg(1);
BENCHMARK(BM_BiquadBlock<BiquadNotch>)->ArgName("moving")->Arg(0)->Arg(1);
BENCHMARK(BM_PeakingEq)->ArgName("moving")->Arg(0)->Arg(1);
BENCHMARK(BM_ButterworthScalar<ButterworthLowpass>);
BENCHMARK(BM_ButterworthBlock<ButterworthLowpass>)->ArgName("moving")->Arg(0)->Arg(1);
BENCHMARK(BM_ButterworthBlock<ButterworthHighpass>)->ArgName("moving")->Arg(0)->Arg(1);
