// Cost of one Map and one UnMap per law (the render thread maps every model
// parameter of every sounding voice each block), and of one display string.
#include "PV_ParamSpecMap.h"

#include <benchmark/benchmark.h>

namespace {

// Rows of the standard table, one per law: "Pan" linear, "Filter Cutoff"
// exponential, "Filter Q" reversed exponential, "MIDI Root Key" stepped, "Volume" fader.
constexpr UInt32 kLawRows[] = {5, 68, 69, 1, 8};

void BM_Map(benchmark::State& state)
{
    const TaVo_StdParamMap table;
    const UInt32 row = kLawRows[state.range(0)];
    float position = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.Map(row, position));
        position = position < 1.0f ? position + 0.001f : 0.0f;
    }
    state.SetLabel(table.Name(row));
}
BENCHMARK(BM_Map)->DenseRange(0, 4);

void BM_MapBipolarRatio(benchmark::State& state)
{
    const TaVo_WoodDrumParamMap table; // "WD:Pitch Scalar", law 4
    float position = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.Map(0, position));
        position = position < 1.0f ? position + 0.001f : 0.0f;
    }
}
BENCHMARK(BM_MapBipolarRatio);

void BM_UnMap(benchmark::State& state)
{
    const TaVo_StdParamMap table;
    const UInt32 row = kLawRows[state.range(0)];
    const float value = table.Preset(row);
    for (auto _ : state) benchmark::DoNotOptimize(table.UnMap(row, value));
    state.SetLabel(table.Name(row));
}
BENCHMARK(BM_UnMap)->DenseRange(0, 4);

void BM_MapLinearValueCreatingDisplayString(benchmark::State& state)
{
    const TaVo_StdParamMap table;
    const UInt32 row = kLawRows[state.range(0)];
    for (auto _ : state) {
        CFStringRef text = nullptr;
        benchmark::DoNotOptimize(table.MapLinearValueCreatingDisplayString(row, 0.42f, &text));
        CFRelease(text);
    }
    state.SetLabel(table.Name(row));
}
BENCHMARK(BM_MapLinearValueCreatingDisplayString)->DenseRange(0, 4);

} // namespace
