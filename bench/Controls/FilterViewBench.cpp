// The filter picture redrawn after a change of its cutoff, as during a drag or while
// automation plays: the curve rebuilt and filled over the cached panel, in a headless
// window; and its first draw, which renders the panel's layer too.
#include "TaVo_FilterView.h"

#include "HeadlessWindow.h"

#include <AppKit/AppKit.h>

#include <benchmark/benchmark.h>

namespace {

struct FilterWindow : HeadlessWindow {
    FilterWindow() : HeadlessWindow(NSMakeSize(200, 120))
    {
        filter = add(static_cast<TaVo_FilterView*>(TaVo_FilterView::alloc()->initWithFrame(NSMakeRect(20, 20, 140, 70))));
        window->display();
    }
    TaVo_FilterView* filter = nil;
};

void BM_FilterRedraw(benchmark::State& state)
{
    FilterWindow editor;
    editor.filter->setMode(static_cast<UInt32>(state.range(0)));
    editor.filter->setRes(0.7f);
    int step = 0;
    for (auto _ : state) {
        editor.filter->setFrequency(static_cast<float>(step++ % 100) / 100.0f);
        editor.window->displayIfNeeded();
    }
    static const char* const kModes[] = {"low-pass", "high-pass", "band-pass", "band-stop"};
    state.SetLabel(kModes[state.range(0)]);
}
BENCHMARK(BM_FilterRedraw)->DenseRange(0, 3);

void BM_FilterFirstDraw(benchmark::State& state)
{
    FilterWindow editor;
    for (auto _ : state) {
        editor.filter->initCustomControl(); // the panel's layer is rendered again
        editor.window->displayIfNeeded();
    }
}
BENCHMARK(BM_FilterFirstDraw);

} // namespace
