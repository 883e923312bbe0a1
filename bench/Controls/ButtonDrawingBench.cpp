// What a display of the buttons, switch, selectors and pads costs: the controls that
// the meter timer redraws every 0.05 s (the part selector's flash poll, a pad's flash
// step) and the switch, which draws without a cached layer, each in a bitmap of its
// own size, flipped where the control is.
#include "TaVo_CheckButton.h"
#include "TaVo_GridSelector.h"
#include "TaVo_PadTriggerButton.h"
#include "TaVo_Switch.h"
#include "TaVo_TargetButton.h"

#include <AppKit/AppKit.h>

#include <benchmark/benchmark.h>

namespace {

// A bitmap of the control's size made current, in the control's orientation.
class ControlCanvas {
public:
    explicit ControlCanvas(NSView* view)
        : mPort(CGBitmapContextCreate(nullptr, static_cast<std::size_t>(view->bounds().size.width),
                                      static_cast<std::size_t>(view->bounds().size.height), 8, 0, nullptr,
                                      kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little))
    {
        if (view->isFlipped()) {
            CGContextTranslateCTM(mPort, 0, view->bounds().size.height);
            CGContextScaleCTM(mPort, 1, -1);
        }
        NSGraphicsContext::setCurrentContext(NSGraphicsContext::graphicsContextWithGraphicsPort(mPort, view->isFlipped()));
    }
    ~ControlCanvas()
    {
        NSGraphicsContext::setCurrentContext(nil);
        CGContextRelease(mPort);
    }
    ControlCanvas(const ControlCanvas&) = delete;
    ControlCanvas& operator=(const ControlCanvas&) = delete;

private:
    CGContextRef mPort;
};

template <class Control> Control* Make(NSRect frame)
{
    return static_cast<Control*>(Control::alloc()->initWithFrame(frame));
}

// One meter poll of the part selector: a trigger on one pad, then its display.
void BM_PartSelectorFlashPoll(benchmark::State& state)
{
    NSAutoreleaseScope pool;
    auto* grid = Make<TaVo_GridSelector>(NSMakeRect(0, 0, 99, 30));
    ControlCanvas canvas(grid);
    grid->drawRect(grid->bounds()); // the layers, once
    BOOL trigger = YES;
    for (auto _ : state) {
        for (NSInteger cell = 0; cell < 3; ++cell) grid->setTriggerState(cell == 1 && trigger, cell);
        grid->updateDisplay();
        grid->drawRect(grid->bounds());
        trigger = !trigger;
    }
    grid->release();
}
BENCHMARK(BM_PartSelectorFlashPoll);

// One flash step of a pad: its outline filled, the pad gradient, the frame.
void BM_PadFlashStep(benchmark::State& state)
{
    NSAutoreleaseScope pool;
    auto* pad = Make<TaVo_PadTriggerButton>(NSMakeRect(0, 0, 64, 64));
    ControlCanvas canvas(pad);
    NSInteger flag = 1;
    for (auto _ : state) {
        pad->setIntegerValue(flag);
        pad->drawRect(pad->bounds());
        flag = flag ? 0 : 1;
    }
    pad->release();
}
BENCHMARK(BM_PadFlashStep);

// The pad with its help text, as while a pad slider is dragged.
void BM_PadWithHelpText(benchmark::State& state)
{
    NSAutoreleaseScope pool;
    auto* pad = Make<TaVo_PadTriggerButton>(NSMakeRect(0, 0, 64, 64));
    pad->setHelpLabel("tuning"_ns, "+3.00 st"_ns);
    ControlCanvas canvas(pad);
    for (auto _ : state) pad->drawRect(pad->bounds());
    pad->release();
}
BENCHMARK(BM_PadWithHelpText);

// The effects tabs with labels and lamps: two gradient passes over the whole switch.
void BM_SwitchDisplay(benchmark::State& state)
{
    NSAutoreleaseScope pool;
    auto* tabs = Make<TaVo_Switch>(NSMakeRect(0, 0, 200, 20));
    tabs->newLabel("Distortion"_ns, 0);
    tabs->newLabel("Filter"_ns, 1);
    tabs->setHasToggle(YES);
    ControlCanvas canvas(tabs);
    for (auto _ : state) tabs->drawRect(tabs->bounds());
    tabs->release();
}
BENCHMARK(BM_SwitchDisplay);

// A target button composited from its cached look, with its label.
void BM_TargetButtonDisplay(benchmark::State& state)
{
    NSAutoreleaseScope pool;
    auto* target = Make<TaVo_TargetButton>(NSMakeRect(0, 0, 20, 20));
    target->setLabel("2"_ns);
    ControlCanvas canvas(target);
    target->drawRect(target->bounds());
    for (auto _ : state) target->drawRect(target->bounds());
    target->release();
}
BENCHMARK(BM_TargetButtonDisplay);

// A labelled check box.
void BM_CheckBoxDisplay(benchmark::State& state)
{
    NSAutoreleaseScope pool;
    auto* check = Make<TaVo_CheckButton>(NSMakeRect(0, 0, 100, 14));
    check->setLabel("Polyphonic"_ns);
    ControlCanvas canvas(check);
    for (auto _ : state) check->drawRect(check->bounds());
    check->release();
}
BENCHMARK(BM_CheckBoxDisplay);

} // namespace
