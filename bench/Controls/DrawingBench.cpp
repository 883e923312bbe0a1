// Each of the style's gradients filled over the size of the control that uses it (as
// a layer render or a display does), and a display from a cached layer against
// rendering the same artwork again.
#include "TaVo_GUIStyle.h"
#include "TaVo_Layer.h"
#include "TaVo_Rect.h"

#include <AppKit/AppKit.h>

#include <benchmark/benchmark.h>

namespace {

CGContextRef Bitmap(int width, int height)
{
    return CGBitmapContextCreate(nullptr, static_cast<std::size_t>(width), static_cast<std::size_t>(height), 8, 0,
                                 nullptr, kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
}

using Accessor = TaVo_Gradient* (TaVo_GUIStyle::*)() const noexcept;

struct GradientUse {
    const char* name;
    Accessor gradient;
    NSSize size; // a typical control of those that draw it
    bool path;   // filled through the control's rounded outline
};

// Sizes as the editor's controls have them: a toolbar strip, a pad, a button, a
// slider's bar, a knob, a meter, a lamp.
const GradientUse kUses[] = {
    {"toolbar", &TaVo_GUIStyle::toolbarGradient, {600, 30}, false},
    {"rectFill", &TaVo_GUIStyle::rectFillGradient, {300, 40}, true},
    {"graphicView", &TaVo_GUIStyle::graphicViewGradient, {120, 60}, false},
    {"pad", &TaVo_GUIStyle::padGradient, {60, 60}, true},
    {"button", &TaVo_GUIStyle::buttonGradient, {80, 20}, true},
    {"highlight", &TaVo_GUIStyle::highlightGradient, {120, 18}, true},
    {"slider", &TaVo_GUIStyle::sliderGradient, {20, 120}, false},
    {"splitSlider", &TaVo_GUIStyle::splitSliderGradient, {20, 120}, false},
    {"sliderKnob", &TaVo_GUIStyle::sliderKnobGradient, {22, 9}, false},
    {"bubbleSlider", &TaVo_GUIStyle::bubbleSliderGradient, {120, 16}, false},
    {"meter", &TaVo_GUIStyle::meterGradient, {8, 120}, false},
    {"blueLightOn", &TaVo_GUIStyle::blueLightOnGradient, {16, 16}, false},
    {"blueLightOff", &TaVo_GUIStyle::blueLightOffGradient, {16, 16}, false},
};

void BM_StyleGradient(benchmark::State& state)
{
    const GradientUse& use = kUses[state.range(0)];
    state.SetLabel(use.name);
    NSAutoreleaseScope pool;
    TaVo_Gradient* gradient = (TaVo_GUIStyle::sharedStyle()->*use.gradient)();
    const NSRect rect = NSMakeRect(0, 0, use.size.width, use.size.height);
    CGContextRef port = Bitmap(static_cast<int>(use.size.width), static_cast<int>(use.size.height));
    NSGraphicsContext::setCurrentContext(NSGraphicsContext::graphicsContextWithGraphicsPort(port, NO));
    NSBezierPath* outline = TaVo_Rect::pathWithRect(rect, 4, 0, -1, 0);
    for (auto _ : state) {
        if (use.path)
            gradient->fillPath(outline, rect);
        else
            gradient->fillRect(rect);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(use.size.width * use.size.height));
    outline->release();
    NSGraphicsContext::setCurrentContext(nil);
    CGContextRelease(port);
}
BENCHMARK(BM_StyleGradient)->DenseRange(0, static_cast<int>(std::size(kUses)) - 1);

// A bar slider's static artwork: the frame, its outline and the split gradient.
void DrawSliderArtwork(NSRect rect, NSBezierPath* outline)
{
    NSColor::blackColor()->setFill();
    outline->fill();
    NSColor::colorWithCalibratedRed(0.301, 0.306, 0.306, 1)->setStroke();
    outline->strokeInside();
    TaVo_GUIStyle::sharedStyle()->splitSliderGradient()->fillRect(rect);
}

// One display of a 20 × 120 slider in a window-sized context: composite the cached
// frame, then a clipped lit bar.
void BM_DisplayFromCachedLayer(benchmark::State& state)
{
    NSAutoreleaseScope pool;
    const NSRect rect = NSMakeRect(0, 0, 20, 120);
    CGContextRef window = Bitmap(400, 300);
    NSGraphicsContext::setCurrentContext(NSGraphicsContext::graphicsContextWithGraphicsPort(window, NO));
    NSBezierPath* outline = TaVo_Rect::pathWithRect(rect, 4, 0, -1, 0);
    TaVo_Layer frame, bar;
    frame.render(window, rect.size, [&] { DrawSliderArtwork(rect, outline); });
    bar.render(window, rect.size, [&] {
        NSColor::colorWithCalibratedWhite(0.4, 1)->setFill();
        NSRectFill(rect);
    });
    for (auto _ : state) {
        frame.drawAtPoint(window, NSMakePoint(100, 100));
        CGContextSaveGState(window);
        CGContextClipToRect(window, CGRectMake(105, 105, 10, 60));
        bar.drawAtPoint(window, NSMakePoint(100, 100));
        CGContextRestoreGState(window);
    }
    outline->release();
    NSGraphicsContext::setCurrentContext(nil);
    CGContextRelease(window);
}
BENCHMARK(BM_DisplayFromCachedLayer);

// The same display drawing the artwork anew each time, what the cache saves.
void BM_DisplayDrawingTheArtworkAgain(benchmark::State& state)
{
    NSAutoreleaseScope pool;
    const NSRect rect = NSMakeRect(0, 0, 20, 120);
    CGContextRef window = Bitmap(400, 300);
    NSGraphicsContext::setCurrentContext(NSGraphicsContext::graphicsContextWithGraphicsPort(window, NO));
    NSBezierPath* outline = TaVo_Rect::pathWithRect(rect, 4, 0, -1, 0);
    for (auto _ : state) {
        CGContextSaveGState(window);
        CGContextTranslateCTM(window, 100, 100);
        DrawSliderArtwork(rect, outline);
        NSColor::colorWithCalibratedWhite(0.4, 1)->setFill();
        NSRectFill(NSMakeRect(5, 5, 10, 60));
        CGContextRestoreGState(window);
    }
    outline->release();
    NSGraphicsContext::setCurrentContext(nil);
    CGContextRelease(window);
}
BENCHMARK(BM_DisplayDrawingTheArtworkAgain);

} // namespace
