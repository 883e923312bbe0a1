// One voice of each drum model, in nanoseconds per sample at 44.1 kHz with
// 512-frame blocks: default settings, and every modulation on.

#include <benchmark/benchmark.h>

#include "../../Tests/Synth/support/VoiceTestHost.h"

using namespace voice_test;

namespace {

constexpr uint32_t kBlock = 512;

void EveryModulationOn(TestHost& host, uint32_t pad) {
    host.Set(pad, 38, 1.0f); // LFO1 on, random steps at 3 x 20 Hz
    host.Set(pad, 39, 5.0f);
    host.Set(pad, 40, 3.0f);
    host.Set(pad, 41, 20.0f);
    host.Set(pad, 43, 1.0f); // global blend
    host.Set(pad, 44, 1.0f); // Env1 modulates LFO1
    host.Set(pad, 45, 0.5f);
    host.Set(pad, 13, 1.0f);                // accent
    for (uint32_t row = 0; row < 24; ++row) // every model row at three quarters
        host.Set(pad, 75 + row, 0.75f);
    // Bass drum: warp mode 3, both shifters.
    if (pad == 0)
        host.SetModel(pad, 4, 3.0f);
}

void RenderVoice(benchmark::State& state, uint32_t model, bool modulated) {
    TestHost host(44100.0, kBlock);
    const uint32_t pad = model;
    host.Set(pad, 20, 1.0f); // held: the note never ends
    if (modulated)
        EveryModulationOn(host, pad);
    TestVoice voice(host, static_cast<int32_t>(pad));
    DrumSynth* synth = BuildModel(host, voice, pad, 36.0f + pad);
    for (auto _ : state) {
        const int32_t end = synth->Render(kBlock, 0, -1, voice);
        benchmark::DoNotOptimize(host.PadBus(pad)[kBlock - 1]);
        if (end != -1)
            synth = BuildModel(host, voice, pad, 36.0f + pad);
    }
    state.counters["ns_per_sample"] =
        benchmark::Counter(double(state.iterations()) * kBlock,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK_CAPTURE(RenderVoice, BassDrum, 0u, false);
BENCHMARK_CAPTURE(RenderVoice, BassDrumModulated, 0u, true);
BENCHMARK_CAPTURE(RenderVoice, WoodDrum, 1u, false);
BENCHMARK_CAPTURE(RenderVoice, WoodDrumModulated, 1u, true);
BENCHMARK_CAPTURE(RenderVoice, ElectroHiHat, 2u, false);
BENCHMARK_CAPTURE(RenderVoice, ElectroHiHatModulated, 2u, true);
