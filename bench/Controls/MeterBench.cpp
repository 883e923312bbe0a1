// The meter timer's tick: the editor's four meters (the master and one per pad) fed
// new peak levels and drawn again in a headless window, as 20 times a second; and the
// tick of a silent editor, which draws nothing.
#include "TaVo_Meter.h"

#include "HeadlessWindow.h"

#include <AppKit/AppKit.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

namespace {

// The master meter upright, the pads' across, at the editor's sizes.
struct MeterWindow : HeadlessWindow {
    MeterWindow() : HeadlessWindow(NSMakeSize(200, 200))
    {
        const NSRect frames[] = {NSMakeRect(10, 20, 10, 150), NSMakeRect(40, 20, 120, 8), NSMakeRect(40, 60, 120, 8),
                                 NSMakeRect(40, 100, 120, 8)};
        for (std::size_t i = 0; i < meters.size(); ++i)
            meters[i] = add(static_cast<TaVo_Meter*>(TaVo_Meter::alloc()->initWithFrame(frames[i])));
        window->display();
    }
    std::array<TaVo_Meter*, 4> meters{};
};

void BM_MeterTick(benchmark::State& state)
{
    MeterWindow editor;
    std::size_t tick = 0;
    for (auto _ : state) {
        // A drum pattern's peaks: each meter between -30 dB and full scale.
        for (std::size_t i = 0; i < editor.meters.size(); ++i) {
            const float level = 0.5f + 0.5f * std::sin(0.7f * static_cast<float>(tick + 3 * i));
            editor.meters[i]->refreshChannel1(level * level, 0.8f * level * level);
        }
        editor.window->displayIfNeeded();
        ++tick;
    }
    // The main thread's time the meters take per second at the editor's 20 ticks a second.
    state.counters["cpu_per_second_at_20Hz"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 20.0, benchmark::Counter::kIsRate |
                                                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_MeterTick);

void BM_MeterTickWhenSilent(benchmark::State& state)
{
    MeterWindow editor;
    for (auto _ : state) {
        for (TaVo_Meter* meter : editor.meters) meter->refreshChannel1(0, 0);
        editor.window->displayIfNeeded();
    }
}
BENCHMARK(BM_MeterTickWhenSilent);

} // namespace
