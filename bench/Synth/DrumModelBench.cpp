// One voice of each drum model, in nanoseconds per sample (VoiceBenchCase.h:
// 48 kHz, 512-frame blocks, flush-to-zero on; default settings and every
// modulation on; held and retriggered every 0.25 s).

#include <benchmark/benchmark.h>

#include "VoiceBenchCase.h"

namespace {

// Shared body of all the cases registered below, which differ only in the three arguments after
// state. Setting up the voice falls outside the timed loop.
void RenderVoice(benchmark::State& state, uint32_t model, bool modulated, bool retriggered) {
    // Declared before the voice so that it covers both setup and rendering. Without it, decaying
    // tails could reach denormal numbers, which many processors handle far more slowly.
    const voice_bench::FlushToZero ftz;
    voice_bench::VoiceCase voice(model, modulated, retriggered);
    for (auto _ : state) {
        voice.RenderBlock();
        benchmark::DoNotOptimize(voice.Output()[voice_bench::kBlock - 1]);
    }
    // An inverted rate is elapsed time divided by samples, in seconds. For example, 1000 blocks of
    // 512 samples in 10.24 ms give 20e-9, printed as 20n.
    state.counters["ns_per_sample"] =
        benchmark::Counter(double(state.iterations()) * voice_bench::kBlock,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

// The captured values are model, modulated and retriggered, in that order. Each model number, 0 to
// 2, appears with all four combinations of the two flags.
BENCHMARK_CAPTURE(RenderVoice, BassDrumHeld, 0u, false, false);
BENCHMARK_CAPTURE(RenderVoice, BassDrumRetriggered, 0u, false, true);
BENCHMARK_CAPTURE(RenderVoice, BassDrumModulatedHeld, 0u, true, false);
BENCHMARK_CAPTURE(RenderVoice, BassDrumModulatedRetriggered, 0u, true, true);
BENCHMARK_CAPTURE(RenderVoice, WoodDrumHeld, 1u, false, false);
BENCHMARK_CAPTURE(RenderVoice, WoodDrumRetriggered, 1u, false, true);
BENCHMARK_CAPTURE(RenderVoice, WoodDrumModulatedHeld, 1u, true, false);
BENCHMARK_CAPTURE(RenderVoice, WoodDrumModulatedRetriggered, 1u, true, true);
BENCHMARK_CAPTURE(RenderVoice, ElectroHiHatHeld, 2u, false, false);
BENCHMARK_CAPTURE(RenderVoice, ElectroHiHatRetriggered, 2u, false, true);
BENCHMARK_CAPTURE(RenderVoice, ElectroHiHatModulatedHeld, 2u, true, false);
BENCHMARK_CAPTURE(RenderVoice, ElectroHiHatModulatedRetriggered, 2u, true, true);
