// Costs of the host-side services: one announced parameter change with listeners
// of each kind, and MIDI hand-over to the render thread per block.
#include "FakeUnit.h"

#include <AudioToolbox/AudioToolbox.h>
#include <Host/MidiScheduler.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void CountingProc(void* refCon, void*, const AudioUnitParameter*, AudioUnitParameterValue) {
    ++*static_cast<long*>(refCon);
}

// AUParameterSet on a unit with range(0) synchronous listeners of that parameter and
// 100 registrations of other parameters.
void BM_ParameterSetSynchronousListeners(benchmark::State& state) {
    AudioUnit unit = FakeUnit::Open();
    long calls = 0;
    std::vector<AUParameterListenerRef> listeners(static_cast<std::size_t>(state.range(0)));
    const AudioUnitParameter watched{unit, 1, kAudioUnitScope_Global, 0};
    for (auto& listener : listeners) {
        AUListenerCreate(&CountingProc, &calls, nullptr, nullptr, 0.0f, &listener);
        AUListenerAddParameter(listener, nullptr, &watched);
        for (AudioUnitParameterID id = 2; id < 12; ++id) {
            const AudioUnitParameter other{unit, id, kAudioUnitScope_Global, 0};
            AUListenerAddParameter(listener, nullptr, &other);
        }
    }
    float value = 0.0f;
    for (auto _ : state) {
        AUParameterSet(nullptr, nullptr, &watched, value, 0);
        value = value > 90.0f ? 0.0f : value + 1.0f;
    }
    benchmark::DoNotOptimize(calls);
    for (AUParameterListenerRef listener : listeners) AUListenerDispose(listener);
    CloseComponent(unit);
}
BENCHMARK(BM_ParameterSetSynchronousListeners)->Arg(1)->Arg(10);

// MIDI hand-over of 16 events per 256-frame block: scheduling them and delivering
// them on the render side.
void BM_MidiDeliverBlock(benchmark::State& state) {
    Host::MidiScheduler scheduler(4096);
    std::int64_t blockStart = 0;
    long delivered = 0;
    for (auto _ : state) {
        for (int i = 0; i < 16; ++i) scheduler.ScheduleNoteOn(blockStart + (i * 37) % 256, 0, 60, 100);
        scheduler.DeliverBlock(blockStart, 256, [&](UInt32, const Host::MidiEvent&) { ++delivered; });
        blockStart += 256;
    }
    benchmark::DoNotOptimize(delivered);
}
BENCHMARK(BM_MidiDeliverBlock);

} // namespace
