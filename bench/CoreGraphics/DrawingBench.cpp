// What a control's display costs: the cached artwork rendered once (a shading over a
// slider's frame), then each display composites layers; text measuring for labels.
#include <AppKit/NSFont.h>
#include <AppKit/NSStringDrawing.h>

#include <CoreGraphics/CoreGraphics.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSDictionary.h>
#include <Foundation/NSString.h>

#include <benchmark/benchmark.h>

namespace {

// Times three parts of showing a control apart from each other: filling a frame with a shading,
// compositing three prepared layers, and measuring a short string. The two drawing cases work on a
// memory bitmap and create their objects before the loop. The shading takes its colours from this
// callback, which copies its one input, the position from 0 to 1 along the axis, to red, green and
// blue and sets full alpha.
void Grey(void*, const CGFloat* in, CGFloat* out)
{
    out[0] = out[1] = out[2] = in[0];
    out[3] = 1;
}

// Null data and a row size of 0 leave the allocation and the row stride to Core Graphics. The
// caller owns the context and must release it.
CGContextRef Bitmap(int width, int height)
{
    return CGBitmapContextCreate(nullptr, static_cast<std::size_t>(width), static_cast<std::size_t>(height), 8, 0,
                                 nullptr, kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
}

// A vertical shading over a 30 × 200 slider frame, as a layer render does.
void BM_AxialShadingSliderFrame(benchmark::State& state)
{
    CGContextRef c = Bitmap(30, 200);
    const CGFunctionCallbacks callbacks{0, &Grey, nullptr};
    // One input and four outputs, matching what Grey reads and writes.
    CGFunctionRef f = CGFunctionCreate(nullptr, 1, nullptr, 4, nullptr, &callbacks);
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    // The axis is given in unit space; the scale in the loop stretches it, so 0.5 along it lands
    // at y = 100 with grey 0.5.
    CGShadingRef s = CGShadingCreateAxial(space, {0, 0}, {0, 1}, f, false, false);
    for (auto _ : state) {
        // Scaling accumulates in the context: without the save and restore, a second pass would
        // draw at 900 × 40000.
        CGContextSaveGState(c);
        CGContextConcatCTM(c, CGAffineTransformMakeScale(30, 200));
        CGContextClipToRect(c, CGRectMake(0, 0, 1, 1));
        CGContextDrawShading(c, s);
        CGContextRestoreGState(c);
    }
    state.SetItemsProcessed(state.iterations() * 30 * 200);
    CGShadingRelease(s);
    CGColorSpaceRelease(space);
    CGFunctionRelease(f);
    CGContextRelease(c);
}
BENCHMARK(BM_AxialShadingSliderFrame);

// One display of a bar slider: the frame layer, the clipped bar layer, the handle.
void BM_SliderDisplayFromLayers(benchmark::State& state)
{
    CGContextRef window = Bitmap(400, 300);
    CGLayerRef frame = CGLayerCreateWithContext(window, CGSizeMake(30, 200), nullptr);
    CGLayerRef bar = CGLayerCreateWithContext(window, CGSizeMake(30, 200), nullptr);
    CGLayerRef handle = CGLayerCreateWithContext(window, CGSizeMake(22, 9), nullptr);
    CGContextSetGrayFillColor(CGLayerGetContext(frame), 0.2, 1);
    CGContextFillRect(CGLayerGetContext(frame), CGRectMake(0, 0, 30, 200));
    CGContextSetGrayFillColor(CGLayerGetContext(bar), 0.4, 1);
    CGContextFillRect(CGLayerGetContext(bar), CGRectMake(5, 5, 20, 190));
    CGContextSetGrayFillColor(CGLayerGetContext(handle), 0.8, 1);
    CGContextFillRect(CGLayerGetContext(handle), CGRectMake(0, 0, 22, 9));
    // Set once and kept for all passes, so a layer drawn at (0, 0) lands at (100, 50) in the
    // bitmap.
    CGContextTranslateCTM(window, 100, 50);
    for (auto _ : state) {
        CGContextDrawLayerAtPoint(window, {0, 0}, frame);
        CGContextSaveGState(window);
        // Shows the bar from y = 5 to 125 of its 190 points. The state is restored before the
        // handle is drawn, since this clip would cut the handle, which spans y = 120 to 129.
        CGContextClipToRect(window, CGRectMake(5, 5, 20, 120));
        CGContextDrawLayerAtPoint(window, {0, 0}, bar);
        CGContextRestoreGState(window);
        CGContextDrawLayerAtPoint(window, {4, 120}, handle);
    }
    CGLayerRelease(frame);
    CGLayerRelease(bar);
    CGLayerRelease(handle);
    CGContextRelease(window);
}
BENCHMARK(BM_SliderDisplayFromLayers);

void BM_MeasureLabel(benchmark::State& state)
{
    // Encloses the loop because the attributes made here are used in every pass.
    NSAutoreleaseScope pool;
    NSDictionary* attributes =
        NSDictionary::dictionaryWithEntries({{NSFontAttributeName, NSFont::fontWithName("Lucida Grande"_ns, 9)}});
    for (auto _ : state) {
        NSSize size = NSStringDrawing::sizeWithAttributes("Filter Cutoff"_ns, attributes);
        benchmark::DoNotOptimize(size);
    }
}
BENCHMARK(BM_MeasureLabel);

} // namespace
