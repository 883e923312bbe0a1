// A drag step of a bar slider from the event to the redrawn pixels: the window hands
// the drag to the slider, which moves its value and sends its action, and the display
// pass composites the cached frame, the clipped lit bar and the handle. Alongside, the
// same step of the segment editor, which rebuilds its curve at each step.
#include "TaVo_BarSlider.h"
#include "TaVo_LineView.h"

#include <AppKit/AppKit.h>
#include <AppKit/TkEventDriver.h>

#include <benchmark/benchmark.h>

namespace {

// A headless window showing the control (which it takes over).
NSWindow* ShowIn(NSControl* control)
{
    NSApplicationLoad();
    NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
    NSWindow* window = NSWindow::alloc()->initWithContentRect(NSMakeRect(0, 0, 300, 200), NSTitledWindowMask,
                                                              NSBackingStoreBuffered, NO);
    window->setReleasedWhenClosed(NO);
    window->makeKeyAndOrderFront(nil);
    window->contentView()->addSubview(control);
    control->release();
    window->display();
    return window;
}

// A control in its window, pressed for the whole benchmark.
class PressedControl {
public:
    PressedControl(NSControl* control, NSPoint press) : mWindow(ShowIn(control)), mUser(mWindow)
    {
        mUser.mouseDown(press);
    }
    ~PressedControl()
    {
        mUser.mouseUp(NSMakePoint(0, 0));
        mWindow->close();
        mWindow->release();
    }
    void dragAndShow(NSPoint to)
    {
        mUser.dragTo(to);
        mWindow->displayIfNeeded();
    }

private:
    NSWindow* mWindow;
    TkEventDriver mUser;
};

void BM_BarSliderDragStep(benchmark::State& state)
{
    NSAutoreleaseScope pool;
    auto* slider = static_cast<TaVo_BarSlider*>(TaVo_BarSlider::alloc()->initWithFrame(NSMakeRect(100, 40, 20, 120)));
    PressedControl pressed(slider, NSMakePoint(110, 100));
    int step = 0;
    for (auto _ : state) {
        // Up and down the travel a point at a time, so that every step changes the value.
        const int offset = step % 160 < 80 ? step % 80 : 80 - step % 80;
        pressed.dragAndShow(NSMakePoint(110, 60 + offset));
        ++step;
    }
    benchmark::DoNotOptimize(slider->floatValue());
}
BENCHMARK(BM_BarSliderDragStep);

void BM_LineViewDragStep(benchmark::State& state)
{
    NSAutoreleaseScope pool;
    auto* view = static_cast<TaVo_LineView*>(TaVo_LineView::alloc()->initWithFrame(NSMakeRect(20, 40, 200, 100)));
    // The decay point of the envelope, at (trunc(192 × 0.1 / 3) + trunc(192 × 0.2 / 3), 92).
    PressedControl pressed(view, NSMakePoint(20 + 18, 40 + 90));
    int step = 0;
    for (auto _ : state) {
        const int offset = step % 80 < 40 ? step % 40 : 40 - step % 40;
        pressed.dragAndShow(NSMakePoint(20 + 18 + offset, 40 + 90 - offset));
        ++step;
    }
    benchmark::DoNotOptimize(view->timeForSegment(1));
}
BENCHMARK(BM_LineViewDragStep);

} // namespace
