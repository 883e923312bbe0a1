// The whole instrument at 44.1 kHz stereo in 512-frame and 64-frame blocks
// (BenchSession.h): the demo pattern, and eight voices with every section on.
// The counter "realtime" is seconds of audio rendered per second of wall time.
#include "BenchSession.h"

#include <benchmark/benchmark.h>

namespace {

using instrument_bench::Session;

void ReportRealTime(benchmark::State& state, UInt32 block)
{
    state.counters["realtime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * block / instrument_bench::kSampleRate, benchmark::Counter::kIsRate);
}

void BM_TypicalPattern(benchmark::State& state)
{
    Session session(static_cast<UInt32>(state.range(0)));
    instrument_bench::TypicalPattern pattern;
    for (auto _ : state) {
        pattern.Schedule(session);
        benchmark::DoNotOptimize(session.RenderBlock());
    }
    ReportRealTime(state, session.Block());
}
BENCHMARK(BM_TypicalPattern)->Arg(512)->Arg(64)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_EightVoicesEverySectionOn(benchmark::State& state)
{
    Session session(static_cast<UInt32>(state.range(0)));
    instrument_bench::EightVoices voices(session);
    for (auto _ : state) {
        voices.Schedule(session);
        benchmark::DoNotOptimize(session.RenderBlock());
    }
    ReportRealTime(state, session.Block());
}
BENCHMARK(BM_EightVoicesEverySectionOn)->Arg(512)->Arg(64)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
