// What a drag step costs the fields and panels on the screen: a number field shown
// again with its controller's new text (once per drag step), a note field moved by a
// note, and a fill panel displayed from its cached layer against rendering it anew
// after a setter. Each in a headless window, as the editor's display pass draws it.
#include "TaVo_FillRect.h"
#include "TaVo_MIDINoteField.h"
#include "TaVo_NumberField.h"

#include <AppKit/AppKit.h>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

class Window {
public:
    Window()
    {
        NSApplicationLoad();
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
        mWindow = NSWindow::alloc()->initWithContentRect(NSMakeRect(0, 0, 300, 200), NSBorderlessWindowMask,
                                                         NSBackingStoreBuffered, NO);
        mWindow->setReleasedWhenClosed(NO);
        mWindow->makeKeyAndOrderFront(nil);
    }
    ~Window()
    {
        mWindow->close();
        mWindow->release();
    }
    template <class Control> Control* add(NSRect frame)
    {
        auto* control = static_cast<Control*>(Control::alloc()->initWithFrame(frame));
        mWindow->contentView()->addSubview(control);
        control->release();
        mWindow->displayIfNeeded();
        return control;
    }
    void display() { mWindow->displayIfNeeded(); }

private:
    NSWindow* mWindow = nil;
};

void BM_NumberFieldNewText(benchmark::State& state)
{
    NSAutoreleaseScope pool;
    Window window;
    auto* field = window.add<TaVo_NumberField>(NSMakeRect(20, 20, 48, 16));
    int step = 0;
    for (auto _ : state) {
        NSAutoreleaseScope turn;
        char text[16];
        std::snprintf(text, sizeof text, "%.1f dB", -0.1 * (step++ % 600));
        field->updateDisplayString(NSString::stringWithUTF8String(text), 0.5f);
        window.display();
    }
}
BENCHMARK(BM_NumberFieldNewText);

void BM_NoteFieldNextNote(benchmark::State& state)
{
    NSAutoreleaseScope pool;
    Window window;
    auto* field = window.add<TaVo_MIDINoteField>(NSMakeRect(20, 20, 40, 14));
    NSInteger note = 0;
    for (auto _ : state) {
        NSAutoreleaseScope turn;
        field->setNoteValue(note++ % 128);
        window.display();
    }
}
BENCHMARK(BM_NoteFieldNextNote);

// A 300 x 30 toolbar panel with its gradient and frame, displayed again unchanged
// (composited from the layer) or after a setter (rendered, then composited).
void BM_FillPanelDisplay(benchmark::State& state)
{
    const bool render = state.range(0) != 0;
    state.SetLabel(render ? "rendered anew" : "from the cached layer");
    NSAutoreleaseScope pool;
    Window window;
    auto* panel = window.add<TaVo_FillRect>(NSMakeRect(0, 100, 300, 30));
    panel->setGradientFill(TaVo_GUIStyle::sharedStyle()->toolbarGradient());
    panel->setFrameColor(NSColor::blackColor(), 2);
    window.display();
    for (auto _ : state) {
        if (render) panel->setRadius(5);
        else panel->setNeedsDisplay(YES);
        window.display();
    }
}
BENCHMARK(BM_FillPanelDisplay)->Arg(0)->Arg(1);

} // namespace
